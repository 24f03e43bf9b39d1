/*
 * Runs LeagueManager's country lookup against loopback HTTP servers and fake clients, checking
 * which country, leaderboard rows and error lines result. A test hands a client and an endpoint to
 * LeagueManager's static setters, builds a manager inside a construction scope and steps frames;
 * the first frame starts the lookup, and polling the client brings the answer back to it. Those
 * setters and the preferences store are shared by the whole process, so the fixture resets them
 * around each test. The client and endpoint must be set before the frame that starts the lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/NullHttp.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/HttpCompletionQueue.h"
#include "engine/platform/curl/CurlHttp.h"
#include "game/common/StoredKeys.h"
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
    // The lookup appends /json to its endpoint, so giving it Url("/good") as the endpoint selects
    // the first route. The routes are registered before Start.
    GeoServer() {
        Answer("/good/json", 200, R"({"status":"success","country":"Germany","countryCode":"DE","city":"Bonn"})");
        Answer("/unknown/json", 200, R"({"countryCode":"XX"})");
        Answer("/lowercase/json", 200, R"({"countryCode":"de"})");
        Answer("/html/json", 200, "<html><body>Service unavailable</body></html>");
        Answer("/array/json", 200, R"(["DE"])");
        Answer("/number/json", 200, R"({"countryCode":276})");
        Answer("/fail/json", 200, R"({"status":"fail","message":"reserved range"})");
        // The body is the same good code as elsewhere, so only the 500 status can make this answer
        // fail.
        Answer("/error/json", 500, R"({"countryCode":"DE"})");
        // The padding alone is MAX_GEO_ANSWER_BYTES long, so the whole body is over that limit
        // whatever its value. The code in it is a valid DE, which leaves the size as the one
        // reason to refuse it.
        Answer("/huge/json", 200,
               R"({"countryCode":"DE","padding":")" + std::string(LeagueManager::MAX_GEO_ANSWER_BYTES, 'x') + "\"}");
        Start();
    }
};

using zintaro::test::ClosedLoopbackPort;

// Each call makes a new image, even for a code used before, so two flags with one code are still
// different objects.
FlagRef Flag(const std::string& code) {
    auto f = std::make_shared<FlagImage>();
    f->countryCode = code;
    f->stripes = {engine::Color::White()};
    return f;
}

// One league with a target of 100 and three known countries. The server's "DE" is in the list,
// while "XX" and "de" are not, and those two leave the player with the fallback.
std::shared_ptr<LeagueDataScriptable> Data() {
    auto d = std::make_shared<LeagueDataScriptable>();
    d->data = {LeagueData{"First", 10, 100, engine::Color::White(), "cup"}};
    d->leagueNemes = {"X"};
    d->leagueIcons = {"star"};
    d->leagueColors = {engine::Color::White()};
    for (const char* code : {"DE", "FR", "US"}) d->CountryData.push_back({code, Flag(code)});
    // Index 2 is US, the last code pushed above. It differs from the DE the server sends, so a
    // lookup that worked can be told from one that did not.
    d->fallbackCountry = d->CountryData[2];
    return d;
}

struct LookupCase {
    const char* name;
    std::string prefix;  // empty: a port nobody listens on
    std::string country;  // afterwards
    std::string error;   // part of the error logged, empty for none
    bool rebuilt;        // the rows were rebuilt (with the new flag, if any)
    // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class CountryLookupTest : public testing::TestWithParam<LookupCase> {
protected:
    // A new in-memory store gives each test empty preferences, so the lookup setting and the
    // trophies start at their defaults.
    void SetUp() override {
        engine::Time::Reset();
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
    }
    // The client passed to SetHttp is a local of the test body, so the static pointer has to be
    // dropped before another test makes a manager. The endpoint is static too and would otherwise
    // keep pointing at this test's server.
    void TearDown() override {
        world.Clear();
        LeagueManager::SetHttp(nullptr);
        LeagueManager::SetGeoEndpoint(LeagueManager::DEFAULT_GEO_ENDPOINT);
        engine::PlayerPrefs::Close();
    }

    // The data is assigned after AddComponent but before the scope closes. The manager wakes when
    // the scope ends and builds its rows from that data, so the caller gets one that already has
    // the fallback country. The world owns it; the pointer is good until the world is cleared.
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
        // The limit is wall-clock time, because the server answers in real time while the frames
        // advance game time by a fixed step. A lookup that hangs makes this return false after
        // five seconds instead of blocking the run.
        const auto until = std::chrono::steady_clock::now() + 5s;
        // A running lookup is a routine in the world. If the first frame began none, as with the
        // setting turned off, the loop is skipped and the result is true.
        while (world.routineCount() > 0) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Polling comes before the frame, so an answer that has arrived is delivered first and
            // the waiting routine can go on in the same pass.
            http.Poll();
            runtime.Frame(1.0f / 60.0f);
            // The short sleep leaves the server time to answer instead of spinning through frames.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Declared before the runtime, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    engine::World world;
    engine::Runtime runtime{world};
};

std::vector<std::string> ErrorLines(const zintaro::test::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

// The reference points into the manager's own rows, so it is good only until they are rebuilt. A
// missing row throws, which GoogleTest reports as a failure of the test.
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
    // A case without a prefix gets a loopback port that nobody listens on, so the connection
    // itself fails and no HTTP answer arrives.
    LeagueManager::SetGeoEndpoint(c.prefix.empty() ? "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort())
                                                   : server.Url(c.prefix));
    LeagueManager* m = MakeManager();
    ASSERT_EQ(m->playerCountry.countryCode, "US");  // the fallback until the lookup answers
    // Rows rebuilt after the lookup are drawn outside the seeding, so their
    // filler rows change; a lookup that changes nothing leaves them alone.
    const auto copyBefore = m->CurrentLeagueLeaderboard;

    // The capture starts after the manager has woken, so the lines counted below come from the
    // lookup and not from building the league.
    zintaro::test::LogCapture log;
    ASSERT_TRUE(RunLookup(http));
    EXPECT_EQ(m->playerCountry.countryCode, c.country);
    // The row must hold the very flag object of the player's country. A lookup that changed the
    // country without rebuilding the rows would fail here for DE.
    EXPECT_EQ(PlayerRow(*m).flag, m->playerCountry.flag);
    EXPECT_EQ(PlayerRow(*m).flag->countryCode, c.country);
    const std::vector<std::string> errors = ErrorLines(log);
    if (c.error.empty()) {
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else if (c.error == "Er") {
        // "Er" is compared as the whole line, since a search for two letters would also accept
        // longer messages that happen to contain them.
        EXPECT_EQ(errors, std::vector<std::string>{"Er"});
    } else {
        // This has to be an ASSERT, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // An unknown code keeps US but still rebuilds the rows, so that case skips this comparison. It
    // applies where the answer was refused or never came, and there each nick and trophy count
    // must be as before.
    if (!c.rebuilt) {
        ASSERT_EQ(m->CurrentLeagueLeaderboard.size(), copyBefore.size());
        for (size_t i = 0; i < copyBefore.size(); ++i) {
            EXPECT_EQ(m->CurrentLeagueLeaderboard[i].nick, copyBefore[i].nick);
            EXPECT_EQ(m->CurrentLeagueLeaderboard[i].trophies, copyBefore[i].trophies);
        }
    }
    // An ended lookup leaves no request behind in the client, whether it succeeded or failed.
    EXPECT_EQ(http.PendingCount(), 0u);
}

// The cases fall into three groups. A well-formed answer logs nothing and rebuilds the rows, even
// if its code is unknown: "XX" ends with US and no error. A 200 answer of the wrong shape logs one
// descriptive line. A bad status, an oversized body or a refused connection logs exactly "Er". The
// lambda turns each case name into the test's suffix, so names must be unique and made of letters,
// digits or underscores.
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

// An HTTP client with a network that keeps every request it is asked for and
// answers each with a good geolocation answer.
class RecordingHttp : public engine::Http {
public:
    struct Request {
        std::string url;
        engine::HttpOptions options;
    };
    using Http::Get;
    // The answer is queued at once, but the callback runs only from Poll, so the caller has its
    // request id before it is called back. The using declaration above keeps the base class's
    // other Get overloads visible, which this override would hide.
    engine::RequestId Get(std::string url, engine::HttpOptions options, Callback done) override {
        requests.push_back({url, options});
        engine::HttpResponse answer;
        answer.ok = true;
        answer.status = 200;
        answer.body = R"({"countryCode":"DE"})";
        _queue.Push(++_lastId, std::move(done), std::move(answer));
        return _lastId;
    }
    void Poll() override { _queue.Deliver(); }
    void Cancel(engine::RequestId id) override { _queue.Cancel(id); }
    size_t PendingCount() const override { return _queue.Size(); }

    std::vector<Request> requests;

private:
    engine::HttpCompletionQueue _queue;
    // Incremented before use, so the first request gets id 1.
    engine::RequestId _lastId = 0;
};

// The player's setting decides whether the one request is made at all.
TEST_F(CountryLookupTest, TheStoredSettingTurnsTheRequestOff) {
    struct Case {
        const char* name;
        // An absent setting is a case of its own: it counts as on, while a stored 0 turns the
        // lookup off.
        std::optional<int> stored;  // none: never set
        size_t requests;
        const char* country;
    };
    const Case cases[] = {
        {"never set", std::nullopt, 1, "DE"},
        {"turned on", 1, 1, "DE"},
        {"turned off", 0, 0, "US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lasts for the whole test, so the setting of the previous round has to be
        // removed for "never set" to mean that.
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) LeagueManager::SetCountryLookupEnabled(*c.stored == 1);
        EXPECT_EQ(LeagueManager::CountryLookupEnabled(), c.requests == 1);
        RecordingHttp http;
        LeagueManager::SetHttp(&http);
        // Nothing connects to this address, as the recording client answers by itself; it is only
        // compared with the recorded URL.
        LeagueManager::SetGeoEndpoint("http://geo.example");
        LeagueManager* m = MakeManager();
        zintaro::test::LogCapture log;
        ASSERT_TRUE(RunLookup(http));
        ASSERT_EQ(http.requests.size(), c.requests);
        if (c.requests == 1) {
            EXPECT_EQ(http.requests[0].url, "http://geo.example/json");
            EXPECT_FALSE(http.requests[0].options.followRedirects);
        }
        EXPECT_EQ(m->playerCountry.countryCode, c.country);
        EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
        // The manager must go while this round's client still exists, and before the next round
        // creates another manager in the same world.
        world.Clear();
    }
}

// What reaches the service: a GET of /json with the client's user agent, no
// query, no cookie, no body, and no second request when it answers with a redirect.
TEST_F(CountryLookupTest, TheRequestCarriesNothingButItselfAndARedirectIsNotFollowed) {
    // The handlers run on the server's thread, so they take the lock for each write.
    struct Seen {
        std::mutex lock;
        std::vector<std::string> paths;
        std::multimap<std::string, std::string> headers;
        std::string query, body;
    } seen;
    zintaro::test::LoopbackHttpServer geo;
    geo.routes().Get("/json", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> hold(seen.lock);
        seen.paths.push_back(req.path);
        seen.headers = std::multimap<std::string, std::string>(req.headers.begin(), req.headers.end());
        // Parameters are joined as "key=value;", so even one of them would make the text
        // non-empty.
        for (const auto& [k, v] : req.params) seen.query += k + "=" + v + ";";
        seen.body = req.body;
        res.status = 302;
        res.set_header("Location", "/elsewhere");
        res.set_header("Connection", "close");  // the server then stops at once
    });
    // This route would give a good answer. If the redirect were followed, a second path would be
    // recorded and the country would become DE.
    geo.routes().Get("/elsewhere", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> hold(seen.lock);
        seen.paths.push_back(req.path);
        res.set_content(R"({"countryCode":"DE"})", "application/json");
    });
    geo.Start();
    engine::CurlHttp http;
    LeagueManager::SetHttp(&http);
    LeagueManager::SetGeoEndpoint(geo.Url(""));
    LeagueManager* m = MakeManager();
    zintaro::test::LogCapture log;
    ASSERT_TRUE(RunLookup(http));
    // The server is stopped first, because the checks below read what was seen without taking the
    // lock.
    geo.Stop();
    EXPECT_EQ(seen.paths, std::vector<std::string>{"/json"});
    EXPECT_EQ(seen.query, "");
    EXPECT_EQ(seen.body, "");
    std::vector<std::string> names;
    for (const auto& [k, v] : seen.headers) {
        // HTTP header names ignore case, so they are lowered before comparing. Sorting then makes
        // the check independent of their order, and a repeated header would still show up as an
        // extra name.
        std::string lower = k;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
        // httplib adds the peer's address and port as headers of its own.
        if (lower.rfind("remote_", 0) == 0 || lower.rfind("local_", 0) == 0) continue;
        names.push_back(lower);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"accept", "host", "user-agent"}));
    EXPECT_EQ(m->playerCountry.countryCode, "US");  // a redirect is not an answer
}

// Offline (no HTTP client, or one without a network) no request is made, so
// no error line is logged and the fallback country stays. A request that is
// made and fails logs "Er" (the loopback cases above).
TEST_F(CountryLookupTest, OfflineMakesNoRequestAndLogsNoError) {
    // The first round has no client at all, the second one a client without a network. Both must
    // behave alike.
    for (bool nullHttp : {false, true}) {
        // This world hides the fixture's member of the same name, so each round starts with a
        // world of its own.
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
        // The offline client was declared after the world and is destroyed before it, so the
        // manager is removed here while the client still exists.
        world.Clear();
    }
}

// The setting is written through ComfortSettings here, which shows that it reaches the manager's
// own check.
TEST_F(CountryLookupTest, WithTheLookupSwitchedOffNoRequestLeavesTheMachine) {
    GeoServer server;
    engine::CurlHttp http;
    LeagueManager::SetHttp(&http);
    LeagueManager::SetGeoEndpoint(server.Url("/good"));
    // Off comes first, so its count of 0 is taken before this client has made a request.
    for (bool on : {false, true}) {
        ComfortSettings::SetCountryLookup(on);
        engine::World world;
        engine::Runtime runtime{world};
        {
            engine::World::ConstructionScope scope(world);
            engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>()->leagueDataScriptable = Data();
        }
        runtime.Frame(1.0f / 60.0f);
        // The client has not been polled, so a request that was made still counts as pending,
        // however quickly the server answered.
        EXPECT_EQ(http.PendingCount(), on ? 1u : 0u) << "lookup " << (on ? "on" : "off");
        world.Clear();
    }
    ComfortSettings::Reset();
}

// The client outlives the inner world, and the request is still open when the world goes out of
// scope. The count must fall from 1 to 0 without a poll, so it is the destruction that cancels the
// request, not a delivered answer.
TEST_F(CountryLookupTest, DestroyingTheManagerCancelsTheRequest) {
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
}

}  // namespace
