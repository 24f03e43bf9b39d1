#include "app/common/CheckDataCommand.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "app/common/CareerBudget.h"
#include "app/host/GameHost.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/WorldData.h"
#include "game/match/DifficultyManager.h"
#include "game/match/DifficultySettings.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/shop/ShopInventoryScriptable.h"

namespace fs = std::filesystem;

namespace zintaro::app {

namespace {

// Frames enough for the start-up scene to load the main scene and set up the first match.
constexpr int kSetUpFrames = 10;

// Resource paths (relative, without ".json") of every JSON file under `root`, in order.
std::vector<std::string> JsonResources(const fs::path& root) {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), root, ec);
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

int CheckData(const std::string& assetsDir, std::ostream& out) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        out << "check-data: " << assetsDir << " is not a folder\n";
        return 1;
    }
    // The faults are this command's output; the console keeps quiet below errors.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    host::HostOptions options;
    options.assetsDir = assetsDir;
    host::GameHost game(std::move(options));  // resets the fault count
    if (game.ok()) {
        game.Start();
        for (int i = 0; i < kSetUpFrames; ++i) game.Frame(1.0f / 60.0f);
    }
    // Every file is read as JSON (cached from the start-up where it was
    // loaded), and those the start-up may not reach are loaded by their kind.
    for (const std::string& path : JsonResources(assetsDir)) {
        if (!engine::Resources::LoadJson(path)) continue;
        if (StartsWith(path, "Difficulty/"))
            engine::Resources::Load<Korvane::Zintaro::DifficultySettings>(path);
        else if (path == CareerBudget::RESOURCE)
            engine::Resources::Load<CareerBudget>(path);
        else if (StartsWith(path, "obstacles/"))
            engine::Resources::Load<Korvane::Zintaro::ObstacleData>(path);
        else if (StartsWith(path, "worlds/") && path != "worlds/WorldList" && path != "worlds/Decorations")
            engine::Resources::Load<Korvane::Zintaro::WorldData>(path);
    }
    // Every difficulty table a cohort may play is there (the game refuses to
    // start in a cohort whose table is missing).
    std::set<int> tables{Korvane::Zintaro::DifficultyManager::TableFor("")};
    for (const auto& [cohort, table] : Korvane::Zintaro::DifficultyManager::_difficultyDictionnary) tables.insert(table);
    for (int table : tables) {
        const std::string path = Korvane::Zintaro::DifficultyManager::TablePath(table);
        if (!fs::is_regular_file(fs::path(assetsDir) / (path + ".json"), ec))
            engine::DataReader::ReportFault(
                fmt::format("{}.json: missing; a cohort plays difficulty table {}", (fs::path(assetsDir) / path).string(), table));
    }
    // Each item that an achievement unlocks names one the game has.
    namespace Z = Korvane::Zintaro;
    if (const auto catalogue = Z::ShopInventoryScriptable::Load())
        if (const auto achievements = Z::AchievementDataScriptable::Load())
            for (const Z::AchievementBasedShopItem& item : catalogue->achievementItems) {
                const auto& all = achievements->achievementData;
                if (std::none_of(all.begin(), all.end(), [&](const auto& a) { return a.achievementID == item.achievementId; }))
                    engine::DataReader::ReportFault(fmt::format(
                        "{}.json: the item \"{}\": achievementId: \"{}\" is not an achievement of {}.json",
                        (fs::path(assetsDir) / Z::ShopInventoryScriptable::RESOURCE_PATH).string(), item.itemId,
                        item.achievementId, (fs::path(assetsDir) / Z::AchievementDataScriptable::RESOURCE_PATH).string()));
            }
    const int faults = engine::DataReader::FaultCount();
    for (const std::string& fault : engine::DataReader::Faults()) out << fault << "\n";
    if (faults > static_cast<int>(engine::DataReader::Faults().size()))
        out << "... and " << faults - engine::DataReader::Faults().size() << " more\n";
    out << "check-data: " << assetsDir << ": " << (faults == 0 ? "no faults" : std::to_string(faults) + " fault(s)")
        << "\n";
    return faults == 0 ? 0 : 1;
}

}  // namespace zintaro::app
