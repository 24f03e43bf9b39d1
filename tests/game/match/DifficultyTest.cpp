/*
 * Checks how the difficulty manager picks a table, moves its level after a match, turns the score
 * gap into a bot's chance, and recovers from bad stored values or faulty tables. State passes
 * through PlayerPrefs, backed here by a fresh in-memory store for each test, so a test writes its
 * stored level and history first and then calls Make. The last test covers the experiment flags
 * that a cohort name switches on.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PlayerPrefsArray.h"
#include "engine/publisher/Pellmark.h"
#include "game/match/AbTestController.h"
#include "game/match/DifficultyManager.h"
#include "game/match/MatchFixture.h"
#include "support/LogCapture.h"
#include "support/FakeMatchLinks.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using namespace Korvane::Zintaro::Testing;

namespace {

// Holds a bare world without a match or a Runtime; the tests call the manager directly and no
// frames are run.
class Difficulty : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
    }
    void TearDown() override { world.Clear(); }

    // Creates a manager and loads the given table at once. Preferences have to be written before
    // this call, as the level and history it reports come from them.
    DifficultyManager* Make(int table = 1) {
        auto* d = engine::GameObject::Create("Difficulty")->AddComponent<DifficultyManager>();
        d->LoadSettings(table);
        return d;
    }
    // Stores the last two outcomes, older first: 1 is a human win, 0 a loss and 3 an empty place.
    static void History(int a, int b) {
        const int32_t h[] = {a, b};
        engine::PlayerPrefsArray::SetIntArray("HISTORY", h);
    }
    PlayerController* Competitor(PlayerType type) {
        auto* pc = engine::GameObject::Create(std::string(PlayerTypeName(type)))->AddComponent<PlayerController>();
        pc->Type = type;
        return pc;
    }

    engine::World world;
};

}  // namespace

TEST_F(Difficulty, TheLevelFollowsTheShareOfWinsOverTheLastMatches) {
    struct Case {
        int history0, history1, level;
        bool humanWins;
        int levelAfter;
        std::array<int, 2> historyAfter;
    };
    // The share covers the two stored outcomes plus the new one, leaving out empty places. More
    // than half raises the level by one and anything else lowers it, within the table. For {1, 0}
    // and a loss that is 1, 0, 0, or 1/3, so level 3 becomes 2. The oldest outcome then drops out
    // and {0, 0} is stored.
    const Case cases[] = {
        {3, 3, 1, true, 2, {3, 1}},   // a new player's first win: 1/1
        {1, 0, 3, false, 2, {0, 0}},  // 1/3
        {0, 1, 2, true, 3, {1, 1}},   // 2/3
        {3, 3, 0, false, 0, {3, 0}},  // no level below 0
        {1, 1, 5, true, 5, {1, 1}},   // no level above the last of Difficulty1 (index 5)
        {3, 1, 2, false, 1, {1, 0}},  // 1/2 is not more than half
    };
    for (const Case& c : cases) {
        History(c.history0, c.history1);
        engine::PlayerPrefs::SetInt("CURRENT_DIFFICULTY_LEVEL", c.level);
        // Made after the preferences are written, so each case starts from its own values although
        // earlier managers are still in the world.
        DifficultyManager* d = Make();
        PlayerController* winner = Competitor(c.humanWins ? PlayerType::User : PlayerType::BotA);
        d->AdjustDifficulty(winner);
        EXPECT_EQ(d->CurrentDifficulty(), c.levelAfter) << c.history0 << "," << c.history1;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CURRENT_DIFFICULTY_LEVEL"), c.levelAfter);
        EXPECT_EQ(d->History(), c.historyAfter);
        // Read back from the store as well, since the next session sees only what was saved.
        const auto stored = engine::PlayerPrefsArray::GetIntArray("HISTORY", std::vector<int32_t>{});
        EXPECT_EQ(stored, (std::vector<int32_t>{c.historyAfter[0], c.historyAfter[1]}));
    }
}

TEST_F(Difficulty, AFreshInstallStartsAtLevelOneWithNoRecord) {
    DifficultyManager* d = Make();
    EXPECT_EQ(d->CurrentDifficulty(), 1);
    EXPECT_EQ(d->History(), (std::array<int, 2>{3, 3}));
}

TEST_F(Difficulty, TheChanceGoesFromMinimumWhenTheBotLeadsToMaximumWhenItTrails) {
    engine::PlayerPrefs::SetInt("CURRENT_DIFFICULTY_LEVEL", 2);
    DifficultyManager* d = Make();
    // The argument is the human's slot minus the bot's. A gap of -3 gives the minimum, 3 the
    // maximum and 0 the midpoint; a gap of 4 counts as 3.
    const SuccessChances& c = d->Settings()->successChances[2];
    EXPECT_FLOAT_EQ(d->SuccessChance(2 - 5), c.MinSuccessChance);  // human on 2, bot on 5
    EXPECT_FLOAT_EQ(d->SuccessChance(4 - 0), c.MaxSuccessChance);  // clamped to 3
    EXPECT_FLOAT_EQ(d->SuccessChance(0), 0.5f * (c.MinSuccessChance + c.MaxSuccessChance));
}

TEST_F(Difficulty, TheHumansThrowsAreAlwaysMeantToScore) {
    DifficultyManager* d = Make();
    EXPECT_TRUE(d->TryToShoot(Competitor(PlayerType::User)));
}

TEST_F(Difficulty, BotThrowsScoreAsOftenAsTheChanceSays) {
    engine::PlayerPrefs::SetInt("CURRENT_DIFFICULTY_LEVEL", 0);
    DifficultyManager* d = Make();
    PlayerController* bot = Competitor(PlayerType::BotA);
    // A fixed seed makes the count the same on each run.
    engine::Random::InitState(3);
    int yes = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) yes += d->TryToShoot(bot);
    // Without a match both stand on slot 0: gap 0, the middle of level 0.
    const float expected = d->SuccessChance(0) / 100.0f;
    // Over 4000 throws the standard deviation of the share is at most about 0.008, so 0.03 allows
    // nearly four of them.
    EXPECT_NEAR(static_cast<float>(yes) / n, expected, 0.03f);
}

TEST_F(Difficulty, AStoredLevelBeyondTheTableIsBroughtBackIntoIt) {
    zintaro::test::LogCapture logs;
    engine::PlayerPrefs::SetInt("CURRENT_DIFFICULTY_LEVEL", 12);
    DifficultyManager* d = Make(1);
    const int last = static_cast<int>(d->Settings()->successChances.size()) - 1;
    EXPECT_EQ(d->CurrentDifficulty(), last);
    // The corrected level is written back too, so the bad value does not return at the next start.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CURRENT_DIFFICULTY_LEVEL"), last);
    EXPECT_EQ(logs.Warnings("outside the table"), 1);
    // Reading it keeps the game going: no read beyond the table.
    EXPECT_GT(d->SuccessChance(0), 0.0f);
    engine::PlayerPrefs::SetInt("CURRENT_DIFFICULTY_LEVEL", -4);
    EXPECT_EQ(Make(1)->CurrentDifficulty(), 0);
}

TEST_F(Difficulty, AStoredHistoryOfAnotherLengthOrUnknownOutcomesStartsAfresh) {
    // The first has three entries instead of two; the others hold 7, INT32_MIN or 2, none of which
    // is an outcome (0, 1) or the empty mark (3).
    const std::vector<std::vector<int32_t>> stored = {{1, 1, 1}, {7, 1}, {1, INT32_MIN}, {2, 2}};
    for (const auto& h : stored) {
        world.Clear();
        zintaro::test::LogCapture logs;
        engine::PlayerPrefsArray::SetIntArray("HISTORY", h);
        EXPECT_EQ(Make()->History(), (std::array<int, 2>{3, 3})) << h[0] << "," << h[1];
        // One warning covers the whole record, even for {2, 2}, where both entries are bad. The
        // capture lives inside the loop, so its count starts again for each record.
        EXPECT_EQ(logs.Warnings("HISTORY"), 1);
    }
}

TEST_F(Difficulty, TheCohortChoosesTheTable) {
    EXPECT_EQ(DifficultyManager::TableFor(""), 1);
    EXPECT_EQ(DifficultyManager::TableFor("Difficulty1"), 1);
    EXPECT_EQ(DifficultyManager::TableFor("Difficulty2"), 2);
    // A cohort from another experiment falls back to the first table, just like an empty name.
    EXPECT_EQ(DifficultyManager::TableFor("HigherRhythm"), 1);
    EXPECT_EQ(Make(2)->Settings()->successChances.size(),
              engine::Resources::Load<DifficultySettings>("Difficulty/Difficulty2")->successChances.size());
}

TEST_F(Difficulty, TheShippedTablesRiseWithTheLevel) {
    for (const char* path : {"Difficulty/Difficulty1", "Difficulty/Difficulty2"}) {
        auto table = engine::Resources::Load<DifficultySettings>(path);
        ASSERT_TRUE(table) << path;
        ASSERT_GE(table->successChances.size(), 5u) << path;
        for (size_t i = 1; i < table->successChances.size(); ++i) {
            // Stricter than the loader, whose message asks only that chances do not fall from one
            // level to the next: the shipped tables must really rise.
            EXPECT_GT(table->successChances[i].MinSuccessChance, table->successChances[i - 1].MinSuccessChance) << path;
            EXPECT_GT(table->successChances[i].MaxSuccessChance, table->successChances[i - 1].MaxSuccessChance) << path;
        }
    }
}

TEST_F(Difficulty, AFaultyTableNamesItsFileAndField) {
    zintaro::test::TempDir dir("difficulty");
    std::filesystem::create_directories(dir / "Difficulty");
    // Level 0 has its maximum (20) below its minimum (40). Level 1 has a maximum over 100 and a
    // minimum (10) below that of level 0. The load must report all of these, not stop at the
    // first.
    zintaro::test::WriteFileBytes(dir / "Difficulty" / "Difficulty1.json",
                                  R"({"successChances": [{"MinSuccessChance": 40, "MaxSuccessChance": 20},
                                                         {"MinSuccessChance": 10, "MaxSuccessChance": 120}]})");
    engine::Resources::SetRoot(dir.path().string());
    zintaro::test::LogCapture logs;
    EXPECT_FALSE(engine::Resources::Load<DifficultySettings>("Difficulty/Difficulty1"));
    EXPECT_EQ(logs.Errors("successChances[0]: expected MaxSuccessChance (20) not below MinSuccessChance (40)"), 1);
    EXPECT_EQ(logs.Errors("successChances[1].MaxSuccessChance"), 1);
    EXPECT_EQ(logs.Errors("successChances[1]: expected chances that do not fall below those of the level before"), 1);
    EXPECT_EQ(logs.Errors("Difficulty1.json"), 4);  // every fault names the file
    // The root is shared by all loads, so it is put back before the temporary directory goes out
    // of scope.
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
}

TEST_F(Difficulty, TheCohortSetsAtMostOneFlag) {
    struct Case {
        const char* cohort;
        bool random, rhythm, difficulty, league;
    };
    // Both difficulty cohorts raise the same flag, an empty name raises none, and the lower-case
    // entry shows that names are matched by case.
    const Case cases[] = {{"", false, false, false, false},
                          {"PlayerRandomPosition", true, false, false, false},
                          {"HigherRhythm", false, true, false, false},
                          {"Difficulty1", false, false, true, false},
                          {"Difficulty2", false, false, true, false},
                          {"IsCounterLeague", false, false, false, true},
                          {"higherrhythm", false, false, false, false}};
    for (const Case& c : cases) {
        zintaro::test::FakeMatchLinks fakes;
        fakes.cohort = c.cohort;
        // Declared after fakes, so it is destroyed first and its objects never outlive the links
        // they call.
        engine::World local;
        fakes.AddTo(*engine::GameObject::Create("Managers"));  // woken at once: the links are registered
        auto* ab = engine::GameObject::Create("AbTest")->AddComponent<AbTestController>();
        EXPECT_EQ(ab->IsPlayerRandomPosition(), c.random) << c.cohort;
        EXPECT_EQ(ab->IsHigherRhythm(), c.rhythm) << c.cohort;
        EXPECT_EQ(ab->IsNewDifficulty(), c.difficulty) << c.cohort;
        EXPECT_EQ(ab->IsCounterLeague(), c.league) << c.cohort;
        // The static query must agree with the component that was just created.
        EXPECT_EQ(AbTest::IsHigherRhythm(), c.rhythm) << c.cohort;
    }
}
