// What leaves the machine and what is written about the player, over a whole
// loop of the real game: from the menu through a won match and its result
// back to the menu.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationScript.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "engine/publisher/Pellmark.h"
#include "game/common/StoredKeys.h"
#include "game/match/GameManager.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace {

using namespace Korvane::Zintaro;
using zintaro::test::TempDir;

// A geolocation service on loopback that keeps the path of every request it gets.
class GeoService : public zintaro::test::LoopbackHttpServer {
public:
    GeoService() {
        routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock_);
            paths_.push_back(req.path);
            res.set_header("Connection", "close");
            res.set_content(R"({"countryCode":"DE"})", "application/json");
        });
        Start();
    }
    ~GeoService() override { Stop(); }
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> hold(lock_);
        return paths_;
    }

private:
    std::mutex lock_;
    std::vector<std::string> paths_;
};

// Stores `key` = `value` in the save file of `dir` before the game starts.
void Store(const TempDir& dir, const char* key, int value) {
    auto store = engine::SqliteStore::Open(dir / "prefs.sqlite");
    ASSERT_TRUE(store);
    store->Set(key, value);
}

HeadlessGame::Options Loop(const TempDir& dir) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.dataDir = dir.path();
    o.seed = 7;
    std::string script;
    for (int i = 0; i < 40; ++i) script += R"({"until": "armed", "throw": "perfect"})" "\n";
    std::vector<std::string> errors;
    o.script = engine::AutomationScript::Parse(script, errors);
    return o;
}

// A won match, its result screen closed, and a while on the menu after.
void PlayALoop(HeadlessGame& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0));
    game.RunFor(1.0);
    GameManager::Instance()->CancelGame();
    game.RunFor(2.0);
}

TEST(Privacy, TheCountryLookupAtStartIsTheOnlyRequestAndTheSettingOrOfflineTurnsItOff) {
    struct Case {
        const char* name;
        std::optional<int> stored;  // the lookup setting; none: never set
        bool offline;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"the setting never touched", std::nullopt, false, {"/json"}},
        {"the setting on", 1, false, {"/json"}},
        {"the setting off", 0, false, {}},
        {"--offline", std::nullopt, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("privacy");
        if (c.stored) Store(dir, StoredKeys::COUNTRY_LOOKUP.name.data(), *c.stored);
        GeoService geo;
        HeadlessGame::Options o = Loop(dir);
        o.offline = c.offline;
        o.geoEndpoint = geo.Url("");
        {
            HeadlessGame game(std::move(o));
            PlayALoop(game);
        }
        EXPECT_EQ(geo.paths(), c.requests);
    }
}

TEST(Privacy, WithAnalyticsConsentOffNothingIsWrittenToTheAnalyticsFile) {
    for (int consent : {1, 0}) {
        SCOPED_TRACE(consent);
        TempDir dir("privacy");
        Store(dir, engine::publisher::Pellmark::CONSENT_ANALYTICS_KEY, consent);
        int reported = 0;
        {
            HeadlessGame game(Loop(dir));
            PlayALoop(game);
            reported = game.Count("analytics");
        }
        // The game reported its events either way; only consent lets them into the file.
        EXPECT_GE(reported, 2);
        const auto file = dir / "analytics.jsonl";
        std::string lines;
        if (std::filesystem::exists(file)) lines = zintaro::test::ReadFileBytes(file);
        const int written = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
        EXPECT_EQ(written, consent == 1 ? reported : 0) << lines;
    }
}

}  // namespace
