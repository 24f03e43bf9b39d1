#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/NullHttp.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/curl/CurlHttp.h"
#include "game/progression/LeagueManager.h"
#include "game/services/ComfortSettings.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace Korvane::Zintaro;

// A geolocation service on a loopback port; each path prefix answers one way.
class GeoServer : public zintaro::test::LoopbackHttpServer {
public:
    GeoServer() {
        Answer("/good/json", 200, R"({"status":"success","country":"Germany","countryCode":"DE","city":"Bonn"})");
        Answer("/unknown/json", 200, R"({"countryCode":"XX"})");
        Answer("/lowercase/json", 200, R"({"countryCode":"de"})");
        Answer("/html/json", 200, "<html><body>Service unavailable</body></html>");
        Answer("/array/json", 200, R"(["DE"])");
        Answer("/number/json", 200, R"({"countryCode":276})");
        Answer("/fail/json", 200, R"({"status":"fail","message":"reserved range"})");
        Answer("/error/json", 500, R"({"countryCode":"DE"})");
        Answer("/huge/json", 200,
               R"({"countryCode":"DE","padding":")" + std::string(LeagueManager::MAX_GEO_ANSWER_BYTES, 'x') + "\"}");
        Start();
    }
};

using zintaro::test::ClosedLoopbackPort;

FlagRef Flag(const std::string& code) {
    auto f = std::make_shared<FlagImage>();
    f->countryCode = code;
    f->stripes = {engine::Color::White()};
    return f;
}

std::shared_ptr<LeagueDataScriptable> Data() {
    auto d = std::make_shared<LeagueDataScriptable>();
    d->data = {LeagueData{"First", 10, 100, engine::Color::White(), "cup"}};
    d->leagueNemes = {"X"};
    d->leagueIcons = {"star"};
    d->leagueColors = {engine::Color::White()};
    for (const char* code : {"DE", "FR", "US"}) d->CountryData.push_back({code, Flag(code)});
    d->fallbackCountry = d->CountryData[2];
    return d;
}

struct LookupCase {
    const char* name;
    std::string prefix;  // empty: a port nobody listens on
    std::string country;  // afterwards
    std::string error;   // part of the error logged, empty for none
    bool rebuilt;        // the rows were rebuilt (with the new flag, if any)
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class CountryLookupTest : public testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
    }
    void TearDown() override {
        world.Clear();
        LeagueManager::SetHttp(nullptr);
        LeagueManager::SetGeoEndpoint(LeagueManager::DEFAULT_GEO_ENDPOINT);
        engine::PlayerPrefs::Close();
    }

    LeagueManager* MakeManager() {
        engine::World::ConstructionScope scope(world);
        auto* m = engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>();
        m->leagueDataScriptable = Data();
        return m;
    }

    // Frames with the HTTP client polled each frame, as the main loop does,
    // until the lookup has ended.
    bool RunLookup(engine::Http& http) {
        runtime.Frame(1.0f / 60.0f);  // Start: the lookup begins
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (world.routineCount() > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            http.Poll();
            runtime.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    engine::World world;
    engine::Runtime runtime{world};
};

std::vector<std::string> ErrorLines(const zintaro::test::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

const LeaderboardEntry& PlayerRow(const LeagueManager& m) {
    for (const auto& e : m.CurrentLeagueLeaderboard)
        if (e.nick == "YOU") return e;
    throw std::runtime_error("no player row");
}

TEST_P(CountryLookupTest, OnlyAGoodAnswerChangesTheCountry) {
    const LookupCase& c = GetParam();
    GeoServer server;
    engine::CurlHttp http;
    LeagueManager::SetHttp(&http);
    LeagueManager::SetGeoEndpoint(c.prefix.empty() ? "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort())
                                                   : server.Url(c.prefix));
    LeagueManager* m = MakeManager();
    ASSERT_EQ(m->playerCountry.countryCode, "US");  // the fallback until the lookup answers
    // Rows rebuilt after the lookup are drawn outside the seeding, so their
    // filler rows change; a lookup that changes nothing leaves them alone.
    const auto copyBefore = m->CurrentLeagueLeaderboard;

    zintaro::test::LogCapture log;
    ASSERT_TRUE(RunLookup(http));
    EXPECT_EQ(m->playerCountry.countryCode, c.country);
    EXPECT_EQ(PlayerRow(*m).flag, m->playerCountry.flag);
    EXPECT_EQ(PlayerRow(*m).flag->countryCode, c.country);
    const std::vector<std::string> errors = ErrorLines(log);
    if (c.error.empty()) {
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else if (c.error == "Er") {
        EXPECT_EQ(errors, std::vector<std::string>{"Er"});
    } else {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    if (!c.rebuilt) {
        ASSERT_EQ(m->CurrentLeagueLeaderboard.size(), copyBefore.size());
        for (size_t i = 0; i < copyBefore.size(); ++i) {
            EXPECT_EQ(m->CurrentLeagueLeaderboard[i].nick, copyBefore[i].nick);
            EXPECT_EQ(m->CurrentLeagueLeaderboard[i].trophies, copyBefore[i].trophies);
        }
    }
    EXPECT_EQ(http.PendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CountryLookupTest,
    testing::Values(LookupCase{"GoodAnswer", "/good", "DE", "", true},
                    LookupCase{"UnknownCode", "/unknown", "US", "", true},
                    LookupCase{"CodesAreCaseSensitive", "/lowercase", "US", "", true},
                    LookupCase{"NotJson", "/html", "US", "other than a JSON object with a text countryCode", false},
                    LookupCase{"NotAnObject", "/array", "US", "other than a JSON object with a text countryCode", false},
                    LookupCase{"CodeNotAText", "/number", "US", "other than a JSON object with a text countryCode", false},
                    LookupCase{"NoCode", "/fail", "US", "other than a JSON object with a text countryCode", false},
                    LookupCase{"ServerError", "/error", "US", "Er", false},
                    LookupCase{"TooLarge", "/huge", "US", "Er", false},
                    LookupCase{"NobodyListening", "", "US", "Er", false}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Offline (no HTTP client, or one without a network) no request is made, so
// no error line is logged and the fallback country stays. A request that is
// made and fails logs "Er" (the loopback cases above).
TEST(CountryLookup, OfflineMakesNoRequestAndLogsNoError) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    for (bool nullHttp : {false, true}) {
        engine::World world;
        engine::Runtime runtime{world};
        engine::NullHttp offline;
        LeagueManager::SetHttp(nullHttp ? &offline : nullptr);
        LeagueManager* m = nullptr;
        {
            engine::World::ConstructionScope scope(world);
            m = engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>();
            m->leagueDataScriptable = Data();
        }
        zintaro::test::LogCapture log;
        for (int i = 0; i < 5; ++i) {
            offline.Poll();
            runtime.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(world.routineCount(), 0u);
        EXPECT_EQ(ErrorLines(log), std::vector<std::string>{}) << nullHttp;
        EXPECT_EQ(m->playerCountry.countryCode, "US");
        world.Clear();
    }
    LeagueManager::SetHttp(nullptr);
    engine::PlayerPrefs::Close();
}

TEST(CountryLookup, WithTheLookupSwitchedOffNoRequestLeavesTheMachine) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    GeoServer server;
    engine::CurlHttp http;
    LeagueManager::SetHttp(&http);
    LeagueManager::SetGeoEndpoint(server.Url("/good"));
    for (bool on : {false, true}) {
        ComfortSettings::SetCountryLookup(on);
        engine::World world;
        engine::Runtime runtime{world};
        {
            engine::World::ConstructionScope scope(world);
            engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>()->leagueDataScriptable = Data();
        }
        runtime.Frame(1.0f / 60.0f);
        EXPECT_EQ(http.PendingCount(), on ? 1u : 0u) << "lookup " << (on ? "on" : "off");
        world.Clear();
    }
    ComfortSettings::Reset();
    LeagueManager::SetHttp(nullptr);
    LeagueManager::SetGeoEndpoint(LeagueManager::DEFAULT_GEO_ENDPOINT);
    engine::PlayerPrefs::Close();
}

TEST(CountryLookup, DestroyingTheManagerCancelsTheRequest) {
    engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    GeoServer server;
    engine::CurlHttp http;
    LeagueManager::SetHttp(&http);
    LeagueManager::SetGeoEndpoint(server.Url("/good"));
    {
        engine::World world;
        engine::Runtime runtime{world};
        {
            engine::World::ConstructionScope scope(world);
            engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>()->leagueDataScriptable = Data();
        }
        runtime.Frame(1.0f / 60.0f);
        EXPECT_EQ(http.PendingCount(), 1u);
    }
    EXPECT_EQ(http.PendingCount(), 0u);
    for (int i = 0; i < 20; ++i) http.Poll();  // nothing left to call back into
    LeagueManager::SetHttp(nullptr);
    LeagueManager::SetGeoEndpoint(LeagueManager::DEFAULT_GEO_ENDPOINT);
    engine::PlayerPrefs::Close();
}

}  // namespace
