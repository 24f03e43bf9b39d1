/*
 * Tests the life of an achievement: loading stored progress, counting reports, unlocking once, and
 * telling listeners, analytics and the tooltip. The fixture runs on an in-memory store and a
 * manager with a catalogue made up by each test. Its witness writes unlocks and analytics events
 * into one list, so their order can be checked. Records are created in the manager's first frame,
 * so stored progress has to be written before that. The last tests check the share of the goal,
 * the shipped catalogue and the messages for faulty entries.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/ui/framework/Popups.h"
#include "support/LogCapture.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace {

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;
using engine::publisher::Pellmark;
using Data::DataProvider;

// Notes unlocks (with the progress stored at that moment) and analytics events, in one order.
struct Witness : engine::Object {
    zintaro::test::Recorder seen;
    // Reads the store while the handler runs, which shows whether the new progress has been saved
    // by then.
    void OnUnlocked(const AchievementProgress& a) {
        seen.Add("unlocked " + a.achievementID + " stored " +
                 std::to_string(DataProvider::GetAchievementProgress(a.achievementID)));
    }
    void OnAnalytics(const nlohmann::json& line) {
        seen.Add("analytics " + line["event"].get<std::string>() + " " + line["properties"].dump());
    }
};

class AchievementTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // A new in-memory store for each test, so no progress is left over from another one.
        PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        Pellmark::Initialize({}, {});
        AchievementProgress::onAchievementUnlocked.Subscribe(&witness, &Witness::OnUnlocked);
        Pellmark::onAnalyticsEvent.Subscribe(&witness, &Witness::OnAnalytics);
    }
    void TearDown() override {
        // The events are static while the witness is a member of the fixture, so it is taken off
        // them before it is destroyed. The scene is cleared next, while Pellmark and the store are
        // still open.
        AchievementProgress::onAchievementUnlocked.Unsubscribe(&witness, &Witness::OnUnlocked);
        Pellmark::onAnalyticsEvent.Unsubscribe(&witness, &Witness::OnAnalytics);
        world.Clear();
        Pellmark::Shutdown();
        PlayerPrefs::Close();
    }

    // With start false the manager is returned before its first frame and so has no records yet.
    AchievementManager* MakeManager(std::vector<BaseAchievementData> designed, bool start = true) {
        auto data = std::make_shared<AchievementDataScriptable>();
        data->achievementData = std::move(designed);
        AchievementManager* m = nullptr;
        {
            // AddComponent returns a manager without its catalogue, so the data is assigned inside
            // the scope, before any frame runs.
            engine::World::ConstructionScope scope(world);
            m = engine::GameObject::Create("Achievements")->AddComponent<AchievementManager>();
            m->achievementRawData = data;
        }
        // One frame starts the manager, which turns the catalogue and the stored progress into
        // records.
        if (start) runtime.Frame(1.0f / 60.0f);
        return m;
    }

    Witness witness;
    engine::World world;
    // Takes a reference to the world, so it has to be declared after it.
    engine::Runtime runtime{world};
};

TEST_F(AchievementTest, ReachingTheGoalUnlocksOnceAndKeepsNoProgressBeyondIt) {
    // Stored before the manager exists, because its first frame loads the progress.
    DataProvider::SaveAchievementProgress("games10", 9);
    AchievementManager* m = MakeManager({{"games10", AchievementType::CompleteGames, 10, "_GAMES"}});
    AchievementProgress* a = m->GetAchievement("games10");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isUnlocked);
    EXPECT_EQ(a->currentProgress, 9);

    // 9 + 3 would be 12, but the record and the store both stop at the goal of 10.
    m->ReportAchievementProgress(AchievementType::CompleteGames, 3);
    EXPECT_TRUE(a->isUnlocked);
    EXPECT_EQ(a->currentProgress, 10);
    EXPECT_EQ(DataProvider::GetAchievementProgress("games10"), 10);
    // The handlers run before the analytics event and before the progress is stored.
    EXPECT_EQ(witness.seen.events(),
              (std::vector<std::string>{"unlocked games10 stored 9", "analytics ach_unlocked:games10 {}"}));

    // Later reports change nothing, not even the store.
    PlayerPrefs::SetInt("Achievement_games10", 42);
    m->ReportAchievementProgress(AchievementType::CompleteGames, 5);
    // 42 is a marker put straight under the record's key. If the finished achievement were saved
    // again, the marker would be overwritten.
    EXPECT_EQ(PlayerPrefs::GetInt("Achievement_games10"), 42);
    EXPECT_EQ(a->currentProgress, 10);
    EXPECT_EQ(witness.seen.events().size(), 2u);
}

TEST_F(AchievementTest, StoredProgressAtOrAboveTheGoalLoadsUnlockedWithoutAnEvent) {
    // The stored 25 is above the goal of 10, so the record loads as unlocked with its progress cut
    // to 10.
    DataProvider::SaveAchievementProgress("lowered", 25);  // the goal was 30 in an older catalogue
    DataProvider::SaveAchievementProgress("exact", 5);
    AchievementManager* m = MakeManager({{"lowered", AchievementType::PerfectSwish, 10, "_S"},
                                         {"exact", AchievementType::PerfectSwish, 5, "_S"}});
    for (const char* id : {"lowered", "exact"}) {
        const AchievementProgress* a = m->GetAchievement(id);
        EXPECT_TRUE(a->isUnlocked) << id;
        EXPECT_EQ(a->currentProgress, a->goal) << id;
    }
    // A report to records that loaded unlocked raises no event either.
    m->ReportAchievementProgress(AchievementType::PerfectSwish, 1);
    EXPECT_TRUE(witness.seen.events().empty());
    // Only the record in memory was cut to its goal. The store keeps 25 through both the loading
    // and the report.
    EXPECT_EQ(DataProvider::GetAchievementProgress("lowered"), 25);
}

TEST_F(AchievementTest, ReportsReachEveryRecordOfTheTypeAndOnlyThose) {
    AchievementManager* m = MakeManager({{"angel3", AchievementType::WatchAds_Skin_Angel, 3, "_A"},
                                         {"devil3", AchievementType::WatchAds_Skin_Devil, 3, "_D"},
                                         {"angel5", AchievementType::WatchAds_Skin_Angel, 5, "_A"}});
    // A shop button's video counts 1; the daily discount's video counts 3.
    m->ReportAchievementProgress(AchievementType::WatchAds_Skin_Angel, 1);
    // 1 + 3 makes 4: angel3 is cut to its goal of 3 and unlocks, while angel5 keeps the full 4 and
    // stays short of its 5.
    m->ReportAchievementProgress(AchievementType::WatchAds_Skin_Angel, 3);
    EXPECT_TRUE(m->GetAchievement("angel3")->isUnlocked);
    EXPECT_EQ(m->GetAchievement("angel3")->currentProgress, 3);
    EXPECT_EQ(m->GetAchievement("angel5")->currentProgress, 4);
    EXPECT_EQ(DataProvider::GetAchievementProgress("angel5"), 4);
    EXPECT_EQ(m->GetAchievement("devil3")->currentProgress, 0);
    // A record that got no report is never written, so its key does not exist at all.
    EXPECT_FALSE(PlayerPrefs::HasKey("Achievement_devil3"));
    // The first report had saved 1, and the handler runs before the second is saved, so it still
    // reads 1.
    EXPECT_EQ(witness.seen.Count("unlocked angel3 stored 1"), 1);
    EXPECT_EQ(m->GetAchievement("nothing"), nullptr);
    m->ReportAchievementProgress(AchievementType::KnockBalls, 1);  // no record of that type: nothing
}

TEST_F(AchievementTest, ReportsBeforeTheFirstStartFindNoRecords) {
    AchievementManager* m = MakeManager({{"games1", AchievementType::CompleteGames, 1, "_G"}}, false);
    // The goal is 1, so this report would unlock the achievement if a record were there to take
    // it.
    m->ReportAchievementProgress(AchievementType::CompleteGames, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Achievement_games1"));
    // The frame creates the record, still locked: the early report was dropped, not kept for
    // later.
    runtime.Frame(1.0f / 60.0f);
    ASSERT_EQ(m->availableAchievements.size(), 1u);
    EXPECT_FALSE(m->availableAchievements[0].isUnlocked);
}

TEST_F(AchievementTest, ASecondManagerLogsAndTakesOver) {
    AchievementManager* first = MakeManager({});
    EXPECT_EQ(AchievementManager::Instance(), first);
    // The capture begins once the first manager exists, so the single error counted belongs to the
    // second.
    zintaro::test::LogCapture log;
    AchievementManager* second = MakeManager({});
    EXPECT_EQ(log.Errors("Achievement Manager instance already exists!"), 1);
    EXPECT_EQ(AchievementManager::Instance(), second);
}

TEST_F(AchievementTest, AnUnlockShowsTheTooltip) {
    {
        engine::World::ConstructionScope scope(world);
        // The tagged object is the container for tooltips, and it is set up with the PopupManager
        // before any achievement can unlock.
        engine::GameObject::Create("Tooltips")->SetTag(PopupManager::TOOLTIP_CONTAINER_TAG);
        auto* popups = engine::GameObject::Create("Popups")->AddComponent<PopupManager>();
        // Stands in for a prefab: the function builds a bare Tooltip under the parent it is given,
        // enough for the test to count.
        popups->tooltopPrefab.build = [](engine::Transform* parent) {
            return engine::GameObject::Create("Tooltip", parent)->AddComponent<Tooltip>();
        };
    }
    AchievementManager* m = MakeManager({{"bounce", AchievementType::BounceRim, 2, "_B"}});
    m->ReportAchievementProgress(AchievementType::BounceRim, 1);
    EXPECT_TRUE(engine::FindObjectsOfType<Tooltip>().empty());
    // The second report reaches the goal of 2, and only then does a tooltip appear.
    m->ReportAchievementProgress(AchievementType::BounceRim, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Tooltip>().size(), 1u);
}

struct ProgressionCase {
    int progress, goal;
    float expected;
};

TEST(AchievementProgression, IsTheShareOfTheGoalWithinZeroAndOne) {
    PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    for (const ProgressionCase& c : {ProgressionCase{3, 5, 0.6f}, ProgressionCase{0, 5, 0.0f},
                                     ProgressionCase{5, 5, 1.0f}, ProgressionCase{1, 3, 1.0f / 3.0f},
                                     ProgressionCase{-2, 5, 0.0f}, ProgressionCase{7, 5, 1.0f}}) {
        AchievementProgress a(BaseAchievementData{"x", AchievementType::CompleteGames, c.goal, "_X"});
        // Set directly on the record, past the limit that reports keep to, so that -2 and 7 of 5
        // reach the calculation and must come out as 0 and 1.
        a.currentProgress = c.progress;
        EXPECT_FLOAT_EQ(a.GetNormalizedProgression(), c.expected) << c.progress << "/" << c.goal;
    }
    PlayerPrefs::Close();
}

TEST(AchievementData, ShippedAchievementsCoverEveryTypeWithSeveralGoalsForTheCommonOnes) {
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    zintaro::test::LogCapture log;
    const auto data = AchievementDataScriptable::Load();
    // Without data the rest cannot run, so the failure shows the first captured log line, if there
    // is one.
    ASSERT_NE(data, nullptr) << (log.lines().empty() ? "" : log.lines().front().text);
    std::map<AchievementType, std::set<int>> goals;
    for (const auto& a : data->achievementData) {
        // insert gives false when the goal is already in the set, so the same goal twice for one
        // type fails, while two types may share a goal.
        EXPECT_TRUE(goals[a.achievementType].insert(a.goal).second) << a.achievementID << ": goal twice";
        EXPECT_EQ(a.description.front(), '_') << a.achievementID;
    }
    // The map gains a key for each type met in the data, so its size reaches the count only if
    // every type occurs. This comes before the loop below, where goals[common] would itself add a
    // missing type.
    EXPECT_EQ(goals.size(), static_cast<size_t>(ACHIEVEMENT_TYPE_COUNT));
    for (AchievementType common : {AchievementType::CompleteGames, AchievementType::PerfectSwish,
                                   AchievementType::WinTrophies, AchievementType::CompleteLeagues})
        EXPECT_GE(goals[common].size(), 3u) << ToString(common);
}

// One faulty catalogue: the name labels the test, and the fault is a piece of text that the first
// error must contain.
struct AchievementFaultCase {
    const char* name;
    const char* json;
    const char* fault;
    // GoogleTest finds this function by the argument's type and prints the case by its name
    // instead of its raw bytes.
    friend void PrintTo(const AchievementFaultCase& c, std::ostream* os) { *os << c.name; }
};

class AchievementDataFaults : public testing::TestWithParam<AchievementFaultCase> {};

TEST_P(AchievementDataFaults, NameTheFileAndTheField) {
    // The path is only a label for the messages here, as the JSON comes from the case itself.
    engine::DataReader reader("data/achievements/Achievements.json");
    AchievementDataScriptable::FromJson(nlohmann::json::parse(GetParam().json), reader);
    // Fatal, because front() on an empty list of errors would be undefined.
    ASSERT_FALSE(reader.ok());
    EXPECT_NE(reader.errors().front().find(GetParam().fault), std::string::npos) << reader.errors().front();
}

// Each entry breaks one rule: a type that does not exist, a goal below 1, an id used twice, a
// missing description. The repeated id is reported at the second entry, index 1. The case names
// become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, AchievementDataFaults,
    testing::Values(
        AchievementFaultCase{"UnknownType",
                             R"({"achievementData":[{"achievementID":"a","achievementType":"WinGames","goal":3,
                                 "description":"_A"}]})",
                             "data/achievements/Achievements.json: achievementData[0].achievementType: \"WinGames\""},
        AchievementFaultCase{"GoalZero",
                             R"({"achievementData":[{"achievementID":"a","achievementType":"CompleteGames","goal":0,
                                 "description":"_A"}]})",
                             "achievementData[0].goal: expected an integer in 1.."},
        AchievementFaultCase{"SameIdTwice",
                             R"({"achievementData":[
                                 {"achievementID":"a","achievementType":"CompleteGames","goal":1,"description":"_A"},
                                 {"achievementID":"a","achievementType":"BounceRim","goal":2,"description":"_A"}]})",
                             "achievementData[1].achievementID: \"a\" occurs more than once"},
        AchievementFaultCase{"NoDescription",
                             R"({"achievementData":[{"achievementID":"a","achievementType":"CompleteGames","goal":1}]})",
                             "achievementData[0].description: missing"}),
    [](const testing::TestParamInfo<AchievementFaultCase>& info) { return info.param.name; });

}  // namespace
