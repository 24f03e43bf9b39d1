/*
 * Turns the key-value save into JSON text and back. Export reads the store entry by entry and
 * writes one document. Import runs the other way in stages: the file's bytes are read, the game's
 * data is turned into limits, the text is parsed and checked against rules built from those
 * limits, and only then is the store opened for writing. Faults travel as text through
 * out-parameters, and the two commands turn them into lines on the error stream and an exit code.
 * The stages must keep this order, since the promise that a refused file changes nothing rests on
 * it.
 */
#include "app/common/SaveCommand.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "game/levels/ThemeManager.h"
#include "game/levels/WorldList.h"
#include "game/match/DifficultyManager.h"
#include "game/match/DifficultySettings.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/shop/ShopInventoryScriptable.h"

namespace fs = std::filesystem;
using Korvane::Zintaro::StoredKeyLimits;
using Korvane::Zintaro::StoredKeyRules;

namespace zintaro::app {

namespace {

// GameHost and PrintPrefs spell the same name out themselves, so a new name has to be changed
// there too, or these commands would work on a file the game doesn't use.
constexpr const char* kSaveFileName = "prefs.sqlite";
// Faults listed for one refused file; a file with more is plainly not a save.
constexpr size_t kMaxFaultsShown = 20;

// Compares against the names ValueKindName gives, the same function the export writes kinds with,
// so both directions share one spelling. The match is exact: "Int" gives nothing.
std::optional<engine::ValueKind> KindNamed(std::string_view name) {
    for (auto kind : {engine::ValueKind::Int, engine::ValueKind::Float, engine::ValueKind::String})
        if (name == engine::ValueKindName(kind)) return kind;
    return std::nullopt;
}

// The entry's value as the kind it names, or why it is not one.
std::optional<engine::StoredValue> ValueOf(engine::ValueKind kind, const nlohmann::json& v, std::string& why) {
    switch (kind) {
        case engine::ValueKind::Int:
            // Also true for unsigned numbers, but not for 2.0, which the parser holds as a
            // floating-point number; that one ends in the message about a whole number.
            if (v.is_number_integer()) {
                // Non-negative numbers are read as unsigned, which may not fit a signed 64-bit one.
                const bool fits = v.is_number_unsigned()
                                      ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                      : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                            v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
                // The cast can't lose anything after the range test: 2147483647 passes, 2147483648
                // is refused with its own text in the message.
                if (fits) return static_cast<int32_t>(v.get<int64_t>());
                why = fmt::format("{} does not fit a 32-bit integer", v.dump());
                return std::nullopt;
            }
            why = fmt::format("kind int needs a whole number, found {}", v.type_name());
            return std::nullopt;
        case engine::ValueKind::Float:
            // Whole numbers are taken too, so a hand-edited 3 is read as 3.0.
            if (v.is_number()) {
                const double d = v.get<double>();
                // The range is tested as a double, before narrowing, because converting a double
                // outside float's range is undefined. 1e39 is refused here; 0.1 passes and becomes
                // the nearest float.
                if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                    return static_cast<float>(d);
                why = fmt::format("{} does not fit a float", v.dump());
                return std::nullopt;
            }
            why = fmt::format("kind float needs a number, found {}", v.type_name());
            return std::nullopt;
        case engine::ValueKind::String:
            if (v.is_string()) return v.get<std::string>();
            why = fmt::format("kind string needs a text, found {}", v.type_name());
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives the file's bytes, or nothing with the reason in `error`. Type and size are tested before
// opening, so a directory or a huge file is turned away without being read.
std::optional<std::string> ReadWhole(const std::string& file, std::string& error) {
    std::error_code ec;
    // A missing file also ends here, as the error_code overload returns false instead of throwing.
    if (!fs::is_regular_file(file, ec)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // When the size can't be found, file_size returns the largest uintmax_t, so that case is
    // refused by the same test.
    if (fs::file_size(file, ec) > kMaxSaveExportBytes) {
        error = fmt::format("larger than {} bytes, not a save export", kMaxSaveExportBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Tests `in`, which fails when the file couldn't be opened. An empty file gets through:
    // inserting no characters sets failbit on `bytes`, not on `in`, and the empty text is left to
    // the JSON parser.
    if (!in) {
        error = "can't be read";
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace

// Faults in the document's frame (JSON, format, version, the list itself) end the reading at once,
// since nothing after them could be judged. Faults in single entries are collected and the loop
// goes on, so one run reports them together. Sound entries are still returned beside faulty ones,
// so a caller must look at `faults` before using the result.
std::vector<engine::KeyValueStore::Entry> ReadSaveExport(std::string_view text, const StoredKeyRules& rules,
                                                         std::vector<std::string>& faults) {
    std::vector<engine::KeyValueStore::Entry> entries;
    std::string why;
    size_t byte = 0;
    const std::optional<nlohmann::json> parsed = engine::DataReader::ParseStrict<nlohmann::json>(text, why, byte);
    if (!parsed) {
        faults.push_back(fmt::format("{} ({})", byte > 0 ? "not complete JSON" : "not valid JSON", why));
        return entries;
    }
    const nlohmann::json& doc = *parsed;
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    // The tests run left to right, so `format` is dereferenced only when the document is an object
    // that has the member.
    if (!doc.is_object() || format == doc.end() || !format->is_string() || *format != kSaveFormat) {
        faults.push_back(fmt::format("not a save export (expected an object with \"format\": \"{}\")", kSaveFormat));
        return entries;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) {
        faults.push_back("\"version\" must be a whole number");
        return entries;
    }
    if (version->get<int64_t>() != kSaveFormatVersion) {
        // Version 2 gets the hint about a newer game, version 0 only the mismatch.
        faults.push_back(fmt::format("format version {} is not {}, the one this game reads{}", version->dump(),
                                     kSaveFormatVersion,
                                     version->get<int64_t>() > kSaveFormatVersion ? " (written by a newer game)" : ""));
        return entries;
    }
    // An unknown member is a fault but doesn't return, so the entries are still checked and
    // reported in the same run.
    for (const auto& [member, value] : doc.items())
        if (member != "format" && member != "version" && member != "entries")
            faults.push_back(fmt::format("unknown member \"{}\"", member));
    const auto list = doc.find("entries");
    if (list == doc.end() || !list->is_array()) {
        faults.push_back("\"entries\" must be a list");
        return entries;
    }
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& e = (*list)[i];
        const std::string where = fmt::format("entries[{}]", i);
        // Without a usable key the entry can only be named by its position, counted from 0; the
        // later faults name the key instead.
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || e["key"].get<std::string>().empty()) {
            faults.push_back(where + ": expected {\"key\": text, \"kind\": ..., \"value\": ...}");
            continue;
        }
        const std::string key = e["key"].get<std::string>();
        // The cut to 80 bytes is for messages only; the checks below use the whole key.
        const std::string named = fmt::format("key \"{}\"", key.substr(0, 80));
        // Holds one name, so an entry with several unknown members adds one fault, not one for
        // each.
        std::string unknownMember;
        for (const auto& [member, value] : e.items())
            if (member != "key" && member != "kind" && member != "value") unknownMember = member;
        if (!unknownMember.empty()) {
            faults.push_back(fmt::format("{}: unknown member \"{}\"", named, unknownMember));
            continue;
        }
        // The key is remembered before its kind and value are checked, so a second copy is
        // reported as a duplicate even when the first was faulty.
        if (!seen.insert(key).second) {
            faults.push_back(named + ": listed twice");
            continue;
        }
        const auto kindText = e.find("kind");
        const auto kind = kindText != e.end() && kindText->is_string() ? KindNamed(kindText->get<std::string>())
                                                                       : std::nullopt;
        if (!kind) {
            faults.push_back(named + ": \"kind\" must be \"int\", \"float\" or \"string\"");
            continue;
        }
        if (!e.contains("value")) {
            faults.push_back(named + ": no \"value\"");
            continue;
        }
        // Comes before KindOf and Check, so those two are asked only about keys the rules know.
        if (!rules.Known(key)) {
            faults.push_back(named + ": not a key the game keeps");
            continue;
        }
        if (*kind != rules.KindOf(key)) {
            faults.push_back(fmt::format("{}: the game keeps it as {}, not {}", named,
                                         engine::ValueKindName(rules.KindOf(key)), engine::ValueKindName(*kind)));
            continue;
        }
        std::string why;
        // The declared kind equals the game's own by now, so the converted value has the type that
        // Check is to judge and the store is to hold.
        auto value = ValueOf(*kind, e["value"], why);
        if (!value) {
            faults.push_back(named + ": " + why);
            continue;
        }
        if (std::string refused = rules.Check(key, *value); !refused.empty()) {
            faults.push_back(named + ": " + refused);
            continue;
        }
        entries.push_back({key, std::move(*value)});
    }
    return entries;
}

// Collects counts, item IDs, goals and language codes from the designer data. One unreadable main
// list fails the whole call, because limits with a gap would refuse good values.
std::optional<StoredKeyLimits> LoadStoredKeyLimits(const std::string& assetsDir, std::string& error) {
    namespace Z = Korvane::Zintaro;
    // The root is shared by the whole process and stays set after the call; the loads by relative
    // name below depend on it.
    engine::Resources::SetRoot(assetsDir);
    StoredKeyLimits limits;
    const auto worlds = engine::Resources::Load<Z::AbTestScriptable>("worlds/WorldList");
    const auto themes = engine::Resources::Load<Z::ThemeList>("themes/Themes");
    const auto catalogue = Z::ShopInventoryScriptable::Load();
    const auto achievements = Z::AchievementDataScriptable::Load();
    engine::Localization languages;
    const bool languagesRead = languages.Load(fs::path(assetsDir) / "localization");
    if (!worlds || !themes || !catalogue || !achievements || !languagesRead) {
        error = fmt::format("the game's data in {} can't be read (see zintaro check-data)", assetsDir);
        return std::nullopt;
    }
    limits.worlds = static_cast<int>(worlds->availableWorldPrefabs.size());
    limits.themes = static_cast<int>(themes->themes.size());
    // Every table a cohort may play: a stored level is good for the longest.
    std::set<int> tables{Z::DifficultyManager::TableFor("")};
    // Several cohorts may share a table; the set makes each load once. With tables of 30 and 45
    // chances the limit becomes 45.
    for (const auto& [cohort, table] : Z::DifficultyManager::_difficultyDictionnary) tables.insert(table);
    for (int table : tables)
        if (auto settings = engine::Resources::Load<Z::DifficultySettings>(Z::DifficultyManager::TablePath(table)))
            limits.difficultyLevels = std::max(limits.difficultyLevels, static_cast<int>(settings->successChances.size()));
    // Anything that isn't a Skin counts as a ball, so a new item type would land among the balls
    // unless it is given its own case here.
    auto addItem = [&limits](const Z::BaseShopItem& item) {
        (item.ItemType == Z::ShopItemType::Skin ? limits.skins : limits.balls).insert(item.itemId);
    };
    for (const auto& item : catalogue->manuallyUnlockedItems) addItem(item);
    for (const auto& item : catalogue->purchasableShopItems) addItem(item);
    for (const auto& item : catalogue->achievementItems) addItem(item);
    for (const auto& a : achievements->achievementData) limits.achievementGoals[a.achievementID] = a.goal;
    for (const std::string& code : languages.EnabledLanguages()) limits.languages.insert(code);
    return limits;
}

// Builds the whole text in memory first and touches the target last, so a store that can't be read
// leaves an existing export alone.
int ExportSave(const std::string& dataDir, const std::string& file, std::ostream& out, std::ostream& err) {
    const fs::path saveFile = fs::path(dataDir) / kSaveFileName;
    // The ordered type keeps members as inserted, so "format" and "version" lead the file; the
    // plain one would sort "entries" first.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    std::error_code ec;
    if (fs::exists(saveFile, ec)) {
        // Only reads: the save file is never created, moved aside, repaired or written.
        auto store = engine::SqliteStore::Open(saveFile, engine::SqliteStore::Access::ReadOnly);
        if (!store) {
            err << "zintaro save export: " << saveFile.string() << " can't be read (see the log line above)\n";
            return 1;
        }
        for (const auto& entry : store->AllEntries()) {
            nlohmann::ordered_json e;
            e["key"] = entry.key;
            e["kind"] = engine::ValueKindName(engine::KindOf(entry.value));
            // Stores the held type as a JSON number or text. A float 0.1 is widened to
            // 0.10000000149011612, which narrows to the very same float on import.
            std::visit([&e](const auto& v) { e["value"] = v; }, entry.value);
            entries.push_back(std::move(e));
        }
    }
    nlohmann::ordered_json doc;
    doc["format"] = kSaveFormat;
    doc["version"] = kSaveFormatVersion;
    doc["entries"] = std::move(entries);
    // Texts the game stored are UTF-8; anything else would not be JSON, so it is replaced.
    const std::string text = doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::string error;
    std::error_code typeEc;
    const auto type = fs::status(file, typeEc).type();
    if (type == fs::file_type::character) {
        // A device such as /dev/stdout is written as it is.
        std::ofstream device(file, std::ios::binary);
        device << text;
        // Output is buffered, so a failed write may show only at the flush.
        if (!device.flush()) error = "can't be written";
    } else if (type != fs::file_type::not_found && type != fs::file_type::regular) {
        error = "not a file that can be written";
    } else {
        engine::OwnerOnlyFiles::Replace(file, text, &error);
    }
    if (!error.empty()) {
        err << "zintaro save export: " << file << ": " << error << "\n";
        return 1;
    }
    // With /dev/stdout as the target this line would end up mixed into the JSON.
    if (type != fs::file_type::character)
        out << "Exported " << doc["entries"].size() << " keys from " << saveFile.string() << " to " << file << "\n";
    return 0;
}

// Everything that can refuse the file runs before the data directory is created or the store
// opened. After that come the test for a running game, the backup and the replacement, each
// reached only if the one before succeeded.
int ImportSave(const std::string& dataDir, const std::string& assetsDir, const std::string& file,
               std::ostream& out, std::ostream& err) {
    const std::string prefix = "zintaro save import: " + file + ": ";
    std::string error;
    const auto text = ReadWhole(file, error);
    if (!text) {
        err << prefix << error << "; nothing was changed\n";
        return 1;
    }
    // The data's own faults are logged; the console keeps quiet below errors.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto limits = LoadStoredKeyLimits(assetsDir, error);
    if (!limits) {
        err << prefix << error << "; nothing was changed\n";
        return 1;
    }
    const StoredKeyRules rules(*limits);
    std::vector<std::string> faults;
    const auto entries = ReadSaveExport(*text, rules, faults);
    if (!faults.empty()) {
        // With 23 faults, 20 are printed, followed by "... and 3 more".
        for (size_t i = 0; i < faults.size() && i < kMaxFaultsShown; ++i) err << prefix << faults[i] << "\n";
        if (faults.size() > kMaxFaultsShown) err << prefix << "... and " << faults.size() - kMaxFaultsShown << " more\n";
        err << "zintaro save import: " << file << " was refused; nothing was changed\n";
        return 1;
    }

    std::error_code ec;
    engine::OwnerOnlyFiles::CreateDirectories(dataDir, ec);
    if (ec) {
        err << "zintaro save import: the data directory " << dataDir << " can't be created: " << ec.message() << "\n";
        return 1;
    }
    const fs::path saveFile = fs::path(dataDir) / kSaveFileName;
    // Must be asked before Open below, which creates a missing file; asked later, a first import
    // would seem to have an old save to back up.
    const bool hadSave = fs::exists(saveFile, ec);
    if (const std::optional<long> game = engine::SqliteStore::WriterElsewhere(saveFile)) {
        err << "zintaro save import: the game is running with this save (process " << *game
            << "); close it and import again; nothing was changed\n";
        return 1;
    }
    auto store = engine::SqliteStore::Open(saveFile);
    // Open can succeed and still give a store that can't be written, so both are tested; `store`
    // is tested again before IsNewerVersion because it may be null.
    if (!store || !store->Writable()) {
        err << "zintaro save import: " << saveFile.string()
            << (store && store->IsNewerVersion() ? " was written by a newer version of the game"
                                                 : " can't be written (see the log line above)")
            << "; nothing was changed\n";
        return 1;
    }
    std::optional<fs::path> backup;
    if (hadSave) {
        backup = store->BackUp();
        // Stopping here keeps the rule that an existing save is replaced only once its copy
        // exists.
        if (!backup) {
            err << "zintaro save import: the old save can't be kept: " << store->LastError()
                << "; nothing was changed\n";
            return 1;
        }
    }
    // A fresh file renamed into place: nothing of the old one is carried over.
    if (!store->ReplaceAll(entries)) {
        err << "zintaro save import: " << store->LastError() << "; the save file is as it was\n";
        return 1;
    }
    out << "Imported " << entries.size() << " keys from " << file << " into " << saveFile.string();
    // Empty on a first import, where there was no save to keep.
    if (backup) out << "; the old save is kept as " << backup->string();
    out << "\n";
    return 0;
}

}  // namespace zintaro::app
