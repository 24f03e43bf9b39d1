/*
 * Tests the league feature from its pure parts up to the manager in a scene and the shipped data
 * files. The first group cuts the rows around the player from a given ranking, with a callback
 * that supplies filler rows. The scene group stores a league index and trophies, wakes a
 * LeagueManager on small hand-made data, and checks the seeded rankings, the step to the next
 * league and the stored results. The last group feeds JSON texts to the data reader and looks for
 * the field named in each error.
 */
#include "game/progression/LeagueManager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/VectorArt.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/common/StoredKeys.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace {

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;
using Data::DataProvider;

// Each call makes a new image, so a test that wants to recognise a flag later has to keep the one
// it passed in. The code also serves as the country name.
FlagRef Flag(const std::string& code) {
    auto f = std::make_shared<FlagImage>();
    f->countryCode = code;
    f->countryName = code;
    f->stripes = {engine::Color::White()};
    return f;
}

// The icon name is built from the target, so a target of 100 gives icon_100.
LeagueData League(std::string name, int reward, int target) {
    return LeagueData{std::move(name), reward, target, engine::Color(1, 0, 0, 1), "icon_" + std::to_string(target)};
}

// Three designed leagues, four extra names, three extra icons, two extra colours, three countries.
std::shared_ptr<LeagueDataScriptable> SmallData() {
    auto d = std::make_shared<LeagueDataScriptable>();
    d->data = {League("First", 10, 100), League("Second", 20, 200), League("Third", 30, 300)};
    d->leagueNemes = {"Extra A", "Extra B", "Extra C", "Extra D"};
    d->leagueIcons = {"icon A", "icon B", "icon C"};
    d->leagueColors = {engine::Color(0, 1, 0, 1), engine::Color(0, 0, 1, 1)};
    for (const char* code : {"DE", "FR", "US"}) d->CountryData.push_back({code, Flag(code)});
    // The fallback is a copy of the US entry and holds the same flag, which the manager tests
    // expect on the player's row.
    d->fallbackCountry = d->CountryData[2];
    return d;
}

// "p:nick:trophies" for each row; bots of a test ranking are named after their trophies.
std::vector<std::string> Describe(const std::vector<LeaderboardEntry>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(fmt::format("{}:{}:{}", r.position, r.nick, r.trophies));
    return out;
}

// Positions follow the order of the list and start at 1, so {20, 12} becomes bot20 at 1 and bot12
// at 2. Nothing is sorted, so the caller must pass falling numbers.
std::vector<LeaderboardEntry> Ranking(const std::vector<int>& trophies) {
    std::vector<LeaderboardEntry> g;
    for (size_t i = 0; i < trophies.size(); ++i)
        g.emplace_back(Flag("DE"), "bot" + std::to_string(trophies[i]), trophies[i], static_cast<int>(i + 1));
    return g;
}

// ---------------------------------------------------------------------------
// The rows around the player, cut from a given ranking.

const std::vector<int> kWorkedExample = {100, 91, 80, 72, 60, 53, 45, 38, 30, 22, 15, 9, 0};

// One ranking, one trophy count and the rows that must come out. `expected` covers only the
// leading rows, and whatever is left up to eleven must be fillers.
struct CutCase {
    const char* name;
    std::vector<int> ranking;
    int player;
    std::vector<std::string> expected;  // every row that is not a filler, in order
    int playerPosition;
    friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
};

class LeaderboardCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(LeaderboardCutTest, ShowsElevenRowsAroundThePlayer) {
    const CutCase& c = GetParam();
    const FlagRef playerFlag = Flag("US");
    std::vector<std::pair<int, int>> fillerCalls;
    // The callback notes the trophies and position it is asked for, so the fillers can be checked
    // even though their trophies are drawn and not fixed.
    const auto cut = LeagueManager::CutAroundPlayer(Ranking(c.ranking), c.player, playerFlag, [&](int t, int p) {
        fillerCalls.emplace_back(t, p);
        return LeaderboardEntry(Flag("FR"), "filler", t, p);
    });
    // The count is eleven however short the ranking is. It is asserted because the code below
    // indexes into the rows.
    ASSERT_EQ(cut.rows.size(), 11u);
    EXPECT_EQ(cut.playerPosition, c.playerPosition);
    const std::vector<std::string> all = Describe(cut.rows);
    // Only the leading rows can be compared by text, since the trophies of the fillers vary within
    // a range.
    const std::vector<std::string> fixed(all.begin(), all.begin() + static_cast<long>(c.expected.size()));
    EXPECT_EQ(fixed, c.expected);

    // Exactly one row is the player's, with the player's flag.
    int you = 0;
    for (const auto& r : cut.rows)
        if (r.nick == "YOU") {
            ++you;
            EXPECT_EQ(r.flag, playerFlag);
            // The position in the player's row must agree with the one returned beside the rows.
            EXPECT_EQ(r.position, c.playerPosition);
        }
    EXPECT_EQ(you, 1);

    // The rest are fillers at consecutive positions whose trophies fall from the player's count.
    ASSERT_EQ(fillerCalls.size(), 11 - c.expected.size());
    // The fillers count down from the player's trophies, not from the last bot shown. With 40
    // trophies the first filler has 26 to 35, even though the last bot above it has 30.
    int previous = c.player;
    // Filler positions go on from the last fixed row, so after a row at 10 the first filler is at
    // 11.
    int position = cut.rows[c.expected.size() - 1].position;
    for (const auto& [t, p] : fillerCalls) {
        EXPECT_EQ(p, ++position);
        // Once a filler has reached 0, the ones after it stay at 0 and do not go negative.
        if (previous == 0) {
            EXPECT_EQ(t, 0);
        } else {
            // A step is 5 to 14, but from below 5 the whole rest must go: from 3 the only value
            // that passes is 0.
            EXPECT_GE(previous - t, previous >= 5 ? 5 : previous);
            EXPECT_LE(previous - t, 14);
        }
        EXPECT_GE(t, 0);
        previous = t;
    }
}

// The player's position is one more than the number of bots with strictly more trophies, which
// puts the player above a tie: 38 has seven bots above it and lands at 8. Bots from there on move
// down by one. The top three stay visible when the player is far down, followed by up to five rows
// above the player and two below. At position 12 that gives rows 1 to 3 and 7 to 14, which is
// eleven without a filler.
INSTANTIATE_TEST_SUITE_P(
    Rows, LeaderboardCutTest,
    testing::Values(
        CutCase{"WorkedExample", kWorkedExample, 40,
                {"1:bot100:100", "2:bot91:91", "3:bot80:80", "4:bot72:72", "5:bot60:60", "6:bot53:53",
                 "7:bot45:45", "8:YOU:40", "9:bot38:38", "10:bot30:30"},
                8},
        CutCase{"PlayerAboveTheTopRow", kWorkedExample, 150,
                {"1:YOU:150", "2:bot100:100", "3:bot91:91", "4:bot80:80", "5:bot72:72", "6:bot60:60",
                 "7:bot53:53", "8:bot45:45", "9:bot38:38", "10:bot30:30"},
                1},
        CutCase{"PlayerTiedWithTheTopRow", kWorkedExample, 100,
                {"1:YOU:100", "2:bot100:100", "3:bot91:91", "4:bot80:80", "5:bot72:72", "6:bot60:60",
                 "7:bot53:53", "8:bot45:45", "9:bot38:38", "10:bot30:30"},
                1},
        CutCase{"TieInsideTheTopThreeGoesToThePlayer", kWorkedExample, 91,
                {"1:bot100:100", "2:YOU:91", "3:bot91:91", "4:bot80:80", "5:bot72:72", "6:bot60:60",
                 "7:bot53:53", "8:bot45:45", "9:bot38:38", "10:bot30:30"},
                2},
        CutCase{"TieBelowTheTopThreeGoesToThePlayer", kWorkedExample, 38,
                {"1:bot100:100", "2:bot91:91", "3:bot80:80", "4:bot72:72", "5:bot60:60", "6:bot53:53",
                 "7:bot45:45", "8:YOU:38", "9:bot38:38", "10:bot30:30"},
                8},
        CutCase{"NoTrophiesSitsAboveTheLastRow", kWorkedExample, 0,
                {"1:bot100:100", "2:bot91:91", "3:bot80:80", "8:bot38:38", "9:bot30:30", "10:bot22:22",
                 "11:bot15:15", "12:bot9:9", "13:YOU:0", "14:bot0:0"},
                13},
        CutCase{"DeepInTheRankingShowsTwoRowsBelowAndNoFiller", kWorkedExample, 10,
                {"1:bot100:100", "2:bot91:91", "3:bot80:80", "7:bot45:45", "8:bot38:38", "9:bot30:30",
                 "10:bot22:22", "11:bot15:15", "12:YOU:10", "13:bot9:9", "14:bot0:0"},
                12},
        CutCase{"ShortRankingIsToppedUp", {20, 12, 3, 0}, 0,
                {"1:bot20:20", "2:bot12:12", "3:bot3:3", "4:YOU:0", "5:bot0:0"}, 4},
        CutCase{"ShortRankingWithThePlayerOnTop", {9, 0}, 9, {"1:YOU:9", "2:bot9:9", "3:bot0:0"}, 1}),
    [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The manager in a scene.

class LeagueManagerTest : public testing::Test {
protected:
    // Each test begins with an empty store and the same random seed. Stored trophies or a league
    // index must be set before MakeManager, which builds the league from them.
    void SetUp() override {
        engine::Time::Reset();
        PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        engine::publisher::Pellmark::Initialize({}, {});
        engine::Random::InitState(1234);
    }
    void TearDown() override {
        // The scene is cleared while the publisher link and the store are still open.
        world.Clear();
        engine::publisher::Pellmark::Shutdown();
        // The HTTP client and the geo endpoint are static on LeagueManager, so they are put back
        // or they would reach the next test.
        LeagueManager::SetHttp(nullptr);
        LeagueManager::SetGeoEndpoint(LeagueManager::DEFAULT_GEO_ENDPOINT);
        PlayerPrefs::Close();
    }

    // The data is assigned while the construction scope is open, after the component was added but
    // before it wakes. The league is therefore already built when this returns, without a frame
    // having run.
    LeagueManager* MakeManager(std::shared_ptr<const LeagueDataScriptable> data) {
        engine::World::ConstructionScope scope(world);
        auto* m = engine::GameObject::Create("Leagues")->AddComponent<LeagueManager>();
        m->leagueDataScriptable = std::move(data);
        return m;
    }
    // Started at once, so its records exist before the test reports.
    AchievementManager* MakeAchievements(std::vector<BaseAchievementData> designed) {
        auto data = std::make_shared<AchievementDataScriptable>();
        data->achievementData = std::move(designed);
        AchievementManager* m = nullptr;
        {
            engine::World::ConstructionScope scope(world);
            m = engine::GameObject::Create("Achievements")->AddComponent<AchievementManager>();
            m->achievementRawData = data;
        }
        // The scope has closed by now, so the manager wakes with its data, and this frame starts
        // it.
        runtime.Frame(1.0f / 60.0f);
        return m;
    }

    engine::World world;
    engine::Runtime runtime{world};
};

TEST_F(LeagueManagerTest, WakingBuildsTheStoredLeagueWithTheFallbackFlag) {
    // Index 1 picks the second designed league, with a target of 200.
    StoredKeys::Set(StoredKeys::CURRENT_LEAGUE_INDEX, 1);
    StoredKeys::Set(StoredKeys::PLAYER_TROPHIES, 57);
    auto data = SmallData();
    LeagueManager* m = MakeManager(data);
    EXPECT_EQ(LeagueManager::Instance(), m);
    EXPECT_EQ(m->CurrentLeagueIndex(), 1);
    EXPECT_EQ(m->CurrentLeagueData().leagueName, "Second");

    // The ranking falls strictly from the target to a last row of 0, at positions 1, 2, 3, ...
    const auto& g = m->GlobalLeaderboard();
    // Steps are at most 14, so getting from 200 down to 0 takes more than 200 / 14 of them. The
    // check asks for at least 15 rows.
    ASSERT_GE(g.size(), 200u / 14 + 1);
    EXPECT_EQ(g.front().trophies, 200);
    EXPECT_EQ(g.back().trophies, 0);
    for (size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(g[i].position, static_cast<int>(i + 1));
        // The ranking holds bots only. The player is added when the visible rows are cut from it.
        EXPECT_NE(g[i].nick, "YOU");
        EXPECT_NE(g[i].flag, nullptr);
        // The last gap is left out, because it is whatever remains down to 0 and can be smaller
        // than 5. With 16 rows the loop checks the gaps up to the one between rows 14 and 15.
        if (i + 1 < g.size() - 1) {
            EXPECT_GE(g[i].trophies - g[i + 1].trophies, 5);
            EXPECT_LE(g[i].trophies - g[i + 1].trophies, 14);
        }
    }
    ASSERT_EQ(m->CurrentLeagueLeaderboard.size(), LeagueManager::LEADERBOARD_ROWS);
    const auto you = std::find_if(m->CurrentLeagueLeaderboard.begin(), m->CurrentLeagueLeaderboard.end(),
                                  [](const LeaderboardEntry& e) { return e.nick == "YOU"; });
    // Asserted, because the iterator is dereferenced next.
    ASSERT_NE(you, m->CurrentLeagueLeaderboard.end());
    EXPECT_EQ(you->trophies, 57);
    EXPECT_EQ(you->position, m->PlayerPosition());
    // Only waking has happened and no frame has run, so the player still carries the fallback
    // flag.
    EXPECT_EQ(you->flag, data->fallbackCountry.flag);
}

TEST_F(LeagueManagerTest, TwoBuildsOfOneLeagueAreIdenticalAndLeaveTheSharedSequenceAlone) {
    auto data = SmallData();
    LeagueManager* m = MakeManager(data);
    // These are copies on purpose. The rebuild below replaces the contents of both lists, and
    // references would end up comparing the new build with itself.
    const auto firstRanking = m->GlobalLeaderboard();
    const auto firstRows = m->CurrentLeagueLeaderboard;

    const auto before = engine::Random::GetState();
    m->InitializeCurrentLeague();
    // The build may draw random numbers, but it must leave the shared generator where it was, or
    // building a league would change every later draw in the game.
    EXPECT_EQ(engine::Random::GetState(), before);

    const auto& again = m->GlobalLeaderboard();
    ASSERT_EQ(again.size(), firstRanking.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].nick, firstRanking[i].nick);
        EXPECT_EQ(again[i].flag, firstRanking[i].flag);
        EXPECT_EQ(again[i].trophies, firstRanking[i].trophies);
    }
    // The filler rows of a league start are part of the seeded sequence too.
    EXPECT_EQ(Describe(m->CurrentLeagueLeaderboard), Describe(firstRows));

    // Another league index is another crowd.
    auto firstNicks = [](const LeagueManager* manager) {
        // Compares the names of the first ten bots, which is enough to tell two crowds apart.
        std::vector<std::string> nicks;
        for (size_t i = 0; i < 10; ++i) nicks.push_back(manager->GlobalLeaderboard()[i].nick);
        return nicks;
    };
    // The names are copied out here because clearing the world destroys this manager.
    const auto league0 = firstNicks(m);
    world.Clear();
    StoredKeys::Set(StoredKeys::CURRENT_LEAGUE_INDEX, 1);
    EXPECT_NE(firstNicks(MakeManager(data)), league0);
}

TEST_F(LeagueManagerTest, LeaguesPastTheDesignedListAreSynthesisedTheSameOnEveryRun) {
    auto data = SmallData();
    const auto before = engine::Random::GetState();
    // Three leagues are designed, at indexes 0 to 2, so index 5 has to be made up.
    const LeagueData five = data->GetLeagueData(5);
    EXPECT_EQ(engine::Random::GetState(), before);
    // Target and reward come from the last designed league, while name, icon and colour are picked
    // from the extra lists.
    EXPECT_EQ(five.trophiesToWin, 300);
    EXPECT_EQ(five.leagueReward, 30);
    EXPECT_NE(std::find(data->leagueNemes.begin(), data->leagueNemes.end(), five.leagueName), data->leagueNemes.end());
    EXPECT_NE(std::find(data->leagueIcons.begin(), data->leagueIcons.end(), five.leagueIcon), data->leagueIcons.end());
    EXPECT_NE(std::find(data->leagueColors.begin(), data->leagueColors.end(), five.leagueColor),
              data->leagueColors.end());

    engine::Random::InitState(999);  // whatever the game drew meanwhile
    // The same index must give the same league after the shared generator was reseeded, so the
    // pick cannot depend on what was drawn before.
    const LeagueData again = data->GetLeagueData(5);
    EXPECT_EQ(again.leagueName, five.leagueName);
    EXPECT_EQ(again.leagueIcon, five.leagueIcon);
    EXPECT_EQ(again.leagueColor, five.leagueColor);

    // Across many endless leagues the draws vary.
    std::set<std::string> names;
    // Indexes 3 to 39 are 37 made-up leagues drawing from four names. More than one distinct name
    // shows that the index really affects the pick.
    for (int i = 3; i < 40; ++i) names.insert(data->GetLeagueData(i).leagueName);
    EXPECT_GT(names.size(), 1u);
    // Designed leagues are plain copies; a negative index reads as the first.
    EXPECT_EQ(data->GetLeagueData(2).leagueName, "Third");
    EXPECT_EQ(data->GetLeagueData(-3).leagueName, "First");
}

TEST_F(LeagueManagerTest, CompletingALeagueMovesToTheNextWithNoTrophies) {
    // The achievements exist before any progress is reported. Both goals, 1000 and 5, lie far
    // above what this test reaches, so the progress values stay plain counts.
    AchievementManager* achievements = MakeAchievements({{"trophies", AchievementType::WinTrophies, 1000, "_T"},
                                                         {"leagues", AchievementType::CompleteLeagues, 5, "_L"}});
    StoredKeys::Set(StoredKeys::PLAYER_TROPHIES, 90);
    LeagueManager* m = MakeManager(SmallData());
    EXPECT_FALSE(m->ShowNewLeaugeNotiffication());

    // 90 + 20 = 110 passes the first league's target of 100. The returned league is the one just
    // completed, so its reward can be shown, while the manager has already moved on to the second.
    const auto [league, completed] = m->UpdateLeagueProgress(20);
    EXPECT_TRUE(completed);
    EXPECT_EQ(league.leagueName, "First");
    EXPECT_EQ(league.leagueReward, 10);
    // The 10 trophies above the target are not carried over.
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 0);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_LEAGUE_INDEX), 1);
    EXPECT_EQ(m->CurrentLeagueIndex(), 1);
    EXPECT_EQ(m->CurrentLeagueData().leagueName, "Second");
    EXPECT_EQ(StoredKeys::Get(StoredKeys::NEW_LEAGUE_NOTIFICATION), 1);
    EXPECT_TRUE(m->ShowNewLeaugeNotiffication());
    EXPECT_EQ(m->GlobalLeaderboard().front().trophies, 200);
    // The new league's rows are built with no trophies: the player sits at its last (0) row.
    EXPECT_EQ(m->PlayerPosition(), m->GlobalLeaderboard().back().position);
    // The achievement counts the 20 trophies won, not the stored balance, which is back at 0.
    EXPECT_EQ(achievements->GetAchievement("trophies")->currentProgress, 20);
    EXPECT_EQ(achievements->GetAchievement("leagues")->currentProgress, 1);
}

TEST_F(LeagueManagerTest, TrophiesShortOfTheTargetRebuildTheRows) {
    StoredKeys::Set(StoredKeys::PLAYER_TROPHIES, 50);
    LeagueManager* m = MakeManager(SmallData());
    // 50 + 20 = 70 stays below the target of 100, so the league index does not move and the
    // returned league is the current one.
    const auto [league, completed] = m->UpdateLeagueProgress(20);
    EXPECT_FALSE(completed);
    EXPECT_EQ(league.leagueName, "First");
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 70);
    EXPECT_EQ(StoredKeys::Get(StoredKeys::CURRENT_LEAGUE_INDEX), 0);
    const auto you = std::find_if(m->CurrentLeagueLeaderboard.begin(), m->CurrentLeagueLeaderboard.end(),
                                  [](const LeaderboardEntry& e) { return e.nick == "YOU"; });
    ASSERT_NE(you, m->CurrentLeagueLeaderboard.end());
    // The rows show the new total straight after the call, with no frame in between.
    EXPECT_EQ(you->trophies, 70);
}

TEST_F(LeagueManagerTest, WithoutDataTheManagerLogsAndStaysIdle) {
    zintaro::test::LogCapture log;
    LeagueManager* m = MakeManager(nullptr);
    // The error is logged on waking, before any frame has run.
    EXPECT_EQ(log.Errors("LeagueManager can't be initialized (no LeagueDataScriptable object assigned!)"), 1);
    runtime.Frame(1.0f / 60.0f);  // Start: no country lookup without data
    EXPECT_EQ(world.routineCount(), 0u);
    EXPECT_TRUE(m->CurrentLeagueLeaderboard.empty());
    const auto [league, completed] = m->UpdateLeagueProgress(20);
    EXPECT_FALSE(completed);
    // Trophies are still credited without league data, 0 + 20 = 20, but no league can be
    // completed.
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 20);
}

TEST_F(LeagueManagerTest, ShippedDataHasRisingLeaguesAndFortyCountries) {
    zintaro::test::LogCapture log;
    const auto data = LeagueDataScriptable::Load();
    // Stops here if loading failed, since the data is dereferenced below. The message shows the
    // first log line, which can name the cause.
    ASSERT_NE(data, nullptr) << (log.lines().empty() ? "" : log.lines().front().text);
    ASSERT_GE(data->data.size(), 8u);
    // Starts at 1 so that each league is compared with the one before it. Target and reward must
    // both rise strictly, and equal neighbours fail.
    for (size_t i = 1; i < data->data.size(); ++i) {
        EXPECT_GT(data->data[i].trophiesToWin, data->data[i - 1].trophiesToWin) << i;
        EXPECT_GT(data->data[i].leagueReward, data->data[i - 1].leagueReward) << i;
    }
    EXPECT_FALSE(data->leagueNemes.empty());
    EXPECT_FALSE(data->leagueIcons.empty());
    EXPECT_FALSE(data->leagueColors.empty());
    EXPECT_GE(data->CountryData.size(), 40u);
    for (const auto& c : data->CountryData) {
        // Asserted, because the stripes are read through this pointer two lines down.
        ASSERT_NE(c.flag, nullptr);
        EXPECT_EQ(c.countryCode.size(), 2u);
        EXPECT_FALSE(c.flag->stripes.empty());
    }
    EXPECT_NE(data->fallbackCountry.flag, nullptr);
}

// A league icon the vector art lacks would show as the plain trophy: the
// shipped data names none, and a missing one is named by its field.
TEST(LeagueIcons, EveryIconTheLeagueDataNamesIsInTheVectorArt) {
    // This test has no fixture, so it sets the data folder itself.
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    const auto shipped = LeagueDataScriptable::Load();
    ASSERT_NE(shipped, nullptr);
    // Comparing with an empty list, instead of asking whether the result is empty, makes a failure
    // print the missing icons.
    EXPECT_EQ(LeagueManager::MissingLeagueIcons(*shipped, engine::VectorArt::Default()), std::vector<std::string>{});

    engine::DataReader reader("icons.json");
    // This art knows only cup and star, so exactly one entry in each of the two lists below has no
    // picture.
    const auto art = engine::VectorArt::FromJson(
        nlohmann::json::parse(R"({"icons": {"cup": {"shapes": [{"circle": [0.5, 0.5, 0.4], "color": "#FFD700"}]},
                                             "star": {"shapes": [{"star": [0.5, 0.5, 0.4, 0.2, 5], "color": "#FFD700"}]}}})"),
        reader);
    LeagueDataScriptable leagues;
    leagues.data.resize(2);
    leagues.data[0].leagueIcon = "cup";
    leagues.data[1].leagueIcon = "shield";
    leagues.leagueIcons = {"star", "comet"};
    // The designed leagues are reported before the extra icons, each with its field path and
    // index. Entries that have a picture are left out.
    EXPECT_EQ(LeagueManager::MissingLeagueIcons(leagues, art),
              (std::vector<std::string>{"data[1].leagueIcon: shield", "leagueIcons[1]: comet"}));
}

// A pair of JSON texts and part of the error they must cause. A case whose `fault` is empty
// expects no errors at all.
struct DataFaultCase {
    const char* name;
    const char* leagues;
    const char* countries;
    const char* fault;  // part of the logged fault
    friend void PrintTo(const DataFaultCase& c, std::ostream* os) { *os << c.name; }
};

class LeagueDataFaults : public testing::TestWithParam<DataFaultCase> {};

// The smallest leagues text that passes. Each failing case changes one of the two documents and
// keeps the other good, so the error can only come from the changed one.
constexpr const char* kGoodLeagues =
    R"({"data":[{"leagueName":"A","leagueReward":1,"trophiesToWin":100,"leagueColor":"#FF0000","leagueIcon":"cup"}],
        "leagueNemes":["X"],"leagueIcons":["star"],"leagueColors":["#00FF00"]})";
constexpr const char* kGoodCountries =
    R"({"fallbackCountry":"DE","countries":[{"code":"DE","name":"Germany","direction":"horizontal",
        "stripes":["#000000","#DD0000","#FFCE00"]}]})";

TEST_P(LeagueDataFaults, NameTheFileAndTheField) {
    const auto& c = GetParam();
    // Nothing is read from disk. The paths only tell each reader which file name to put in front
    // of its errors.
    engine::DataReader leagues("data/leagues/Leagues.json"), countries("data/countries.json");
    // The returned data is not needed, since the errors collect in the two readers.
    LeagueDataScriptable::FromJson(nlohmann::json::parse(c.leagues), leagues, nlohmann::json::parse(c.countries),
                                   countries);
    // Errors from both readers are joined, so a case need not say which document it breaks, and a
    // failure prints the whole list.
    std::string all;
    for (const auto& e : leagues.errors()) all += e + "\n";
    for (const auto& e : countries.errors()) all += e + "\n";
    if (std::string(c.fault).empty()) {
        EXPECT_EQ(all, "");
    } else {
        // A partial match is enough, so a case can leave out the file name or the end of the
        // message.
        EXPECT_NE(all.find(c.fault), std::string::npos) << all;
    }
}

// Most cases sit just past a limit: a target of 0 where 1 is the least, four stripes where three
// are allowed, an empty name list where one entry is needed. For a repeated country code, the
// error points at the second use, countries[1]. A fallback code must belong to a listed country.
INSTANTIATE_TEST_SUITE_P(
    Files, LeagueDataFaults,
    testing::Values(
        DataFaultCase{"Good", kGoodLeagues, kGoodCountries, ""},
        DataFaultCase{"NoExtraNames",
                      R"({"data":[{"leagueName":"A","leagueReward":1,"trophiesToWin":100,"leagueColor":"#FF0000",
                          "leagueIcon":"cup"}],"leagueNemes":[],"leagueIcons":["star"],"leagueColors":["#00FF00"]})",
                      kGoodCountries, "data/leagues/Leagues.json: leagueNemes: expected at least 1 entries"},
        DataFaultCase{"ZeroTarget",
                      R"({"data":[{"leagueName":"A","leagueReward":1,"trophiesToWin":0,"leagueColor":"#FF0000",
                          "leagueIcon":"cup"}],"leagueNemes":["X"],"leagueIcons":["star"],"leagueColors":["#00FF00"]})",
                      kGoodCountries, "data[0].trophiesToWin: expected an integer in 1..1000000"},
        DataFaultCase{"BadColour",
                      R"({"data":[{"leagueName":"A","leagueReward":1,"trophiesToWin":100,"leagueColor":"red",
                          "leagueIcon":"cup"}],"leagueNemes":["X"],"leagueIcons":["star"],"leagueColors":["#00FF00"]})",
                      kGoodCountries, "data[0].leagueColor"},
        DataFaultCase{"TwiceOneCode", kGoodLeagues,
                      R"({"fallbackCountry":"DE","countries":[
                          {"code":"DE","name":"Germany","direction":"horizontal","stripes":["#000000"]},
                          {"code":"DE","name":"Again","direction":"horizontal","stripes":["#000000"]}]})",
                      "data/countries.json: countries[1].code: \"DE\" occurs more than once"},
        DataFaultCase{"BadDirection", kGoodLeagues,
                      R"({"fallbackCountry":"DE","countries":[
                          {"code":"DE","name":"Germany","direction":"diagonal","stripes":["#000000"]}]})",
                      "countries[0].direction: expected \"horizontal\" or \"vertical\""},
        DataFaultCase{"FourStripes", kGoodLeagues,
                      R"({"fallbackCountry":"DE","countries":[{"code":"DE","name":"Germany","direction":"vertical",
                          "stripes":["#000000","#000000","#000000","#000000"]}]})",
                      "countries[0].stripes: expected 1 to 3 colours"},
        DataFaultCase{"UnknownFallback", kGoodLeagues,
                      R"({"fallbackCountry":"ZZ","countries":[
                          {"code":"DE","name":"Germany","direction":"horizontal","stripes":["#000000"]}]})",
                      "fallbackCountry: \"ZZ\" is not one of the countries"}),
    [](const testing::TestParamInfo<DataFaultCase>& info) { return info.param.name; });

}  // namespace
