/*
 * Plays matches on small made-up worlds and checks how wins move the level number, the world and
 * the stage, what is stored, and which stage and theme come next. Stored values have to be set
 * before Build, which reads them. A win then takes two steps: UnlockNewLevel advances and stores
 * the counters, and CancelGame closes the match and brings in the world and stage they point to.
 * Further tests ask World directly for generated and endless stages, whose draws must be
 * repeatable. The last group follows ThemeManager, which moves on when a completed world is
 * replaced.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "game/common/StoredKeys.h"
#include "game/levels/ThemeManager.h"
#include "game/common/GameConfig.h"
#include "game/match/MatchFixture.h"
#include "support/LogCapture.h"
#include "support/Recorder.h"

using namespace Korvane::Zintaro;
using namespace Korvane::Zintaro::Testing;
using Reward = LevelManager::LevelCompleteReward;

namespace {

class Progression : public MatchFixture {
protected:
    // Three worlds: normal, bonus, normal.
    void BuildThree() { Build({TestWorld("A", 4, false), TestWorld("Bonus", 9, true), TestWorld("C", 5, false)}); }
    // Wins the current stage and closes the match, as the result screen does.
    void WinAndClose() {
        // The win has to come first: closing the match without it replays the same level.
        levels->UnlockNewLevel();
        game->CancelGame();
    }
};

}  // namespace

TEST_F(Progression, AFreshInstallPlaysLevelOneOfTheFirstWorldWithThreeStages) {
    BuildThree();
    // The level number counts from 1, while the world and stage indexes below count from 0.
    EXPECT_EQ(levels->CurrentGlobalLevelId, 1);
    EXPECT_EQ(levels->NumberOfUnlockedWorlds, 0);
    EXPECT_EQ(levels->CurrentWorldIndex(), 0);
    EXPECT_EQ(levels->CurrentLocalLevelIndex(), 0);
    EXPECT_EQ(levels->NumberOfStagesInCurrentWorld(), 3);
    EXPECT_FALSE(levels->IsInBonusLevel());
    EXPECT_FALSE(levels->IsInEndlessMode());
    EXPECT_EQ(levels->CurrentWorld()->gameObject()->name(), "World A");
    // Nothing is stored until the player wins.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentGlobalLevelId"));
}

TEST_F(Progression, WinningTheThirdStageCompletesTheFirstWorld) {
    BuildThree();
    // Kept to compare addresses later, which shows whether the world was rebuilt or merely carried
    // on.
    World* first = levels->CurrentWorld();
    WinAndClose();
    WinAndClose();
    EXPECT_EQ(levels->CurrentWorld(), first);  // the same instance for its stages
    levels->UnlockNewLevel();
    // Three wins take the level number from 1 to 4. The third also completes the world, so the
    // world index moves to 1 and the stage index returns to 0.
    EXPECT_EQ(levels->CurrentGlobalLevelId, 4);
    EXPECT_EQ(levels->NumberOfUnlockedWorlds, 1);
    EXPECT_EQ(levels->CurrentWorldIndex(), 1);
    EXPECT_EQ(levels->CurrentLocalLevelIndex(), 0);
    EXPECT_EQ(fakes.reports.Count("UnlockWorlds 1"), 1);
    for (const char* key : {"CurrentGlobalLevelId", "NumberOfUnlockedWorlds", "_currentWorldIndex", "_currentlStageIndex"})
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(key)) << key;
    // The old world stays on screen until the match is closed.
    EXPECT_EQ(levels->CurrentWorld(), first);
    game->CancelGame();
    EXPECT_EQ(levels->CurrentWorld()->gameObject()->name(), "World Bonus");
    EXPECT_TRUE(levels->IsInBonusLevel());
    EXPECT_EQ(levels->NumberOfStagesInCurrentWorld(), 1);
}

TEST_F(Progression, ABonusWorldCountsAsAWorldButNotAsALevel) {
    BuildThree();
    for (int i = 0; i < 3; ++i) WinAndClose();
    // Completing the first world has already made a report, so the record is emptied to count just
    // what the bonus win adds.
    fakes.reports.Clear();
    ASSERT_TRUE(levels->IsInBonusLevel());
    WinAndClose();
    // Still 4, as after the first world: the bonus win raises the number of worlds from 1 to 2 but
    // leaves the level number alone.
    EXPECT_EQ(levels->CurrentGlobalLevelId, 4);
    EXPECT_EQ(levels->NumberOfUnlockedWorlds, 2);
    EXPECT_EQ(levels->CurrentWorldIndex(), 2);
    EXPECT_EQ(fakes.reports.Count("UnlockWorlds 1"), 0);
    // Later worlds have five stages.
    EXPECT_EQ(levels->NumberOfStagesInCurrentWorld(), 5);
    EXPECT_EQ(levels->NumberOfLevelsInWorld(0), 3);
    EXPECT_EQ(levels->NumberOfLevelsInWorld(2), 5);
}

TEST_F(Progression, AfterTheLastTemplateTheWorldsRepeatInEndlessMode) {
    BuildThree();
    // Three stages of the first world, one bonus stage and five stages of the third world. The
    // level number ends at 1 + 3 + 5 = 9, since the bonus win is not counted.
    for (int i = 0; i < 3 + 1 + 5; ++i) WinAndClose();
    EXPECT_EQ(levels->NumberOfUnlockedWorlds, 3);
    EXPECT_EQ(levels->CurrentWorldIndex(), 0);
    EXPECT_TRUE(levels->IsInEndlessMode());
    EXPECT_EQ(levels->CurrentWorld()->gameObject()->name(), "World A");
    EXPECT_EQ(levels->CurrentGlobalLevelId, 1 + 3 + 5);
}

TEST_F(Progression, AStoredWorldIndexBeyondTheListStartsAgainAtTheFirstWorld) {
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 7);
    // Stage 2 would be valid in the first world, so its reset to 0 shows that an unusable world
    // index discards the stored stage too.
    engine::PlayerPrefs::SetInt("_currentlStageIndex", 2);
    BuildThree();
    EXPECT_EQ(levels->CurrentWorldIndex(), 0);
    EXPECT_EQ(levels->CurrentLocalLevelIndex(), 0);
    EXPECT_EQ(levels->CurrentWorld()->gameObject()->name(), "World A");
}

TEST_F(Progression, StoredProgressOutsideItsRangeIsHeldToItAndAWinCannotOverflow) {
    struct Case {
        const char* key;
        int stored;
        int levelAfterWin, worldsAfterWin, stageAfterWin;
    };
    // Each row stores one bad value and leaves the other keys unset. A level of INT_MIN or 0 is
    // raised to 1, so a win gives 2. A level of INT_MAX is lowered to MAX_COUNT and stays there
    // after the win instead of overflowing. A world count of -3 becomes 0 and remains 0, because
    // one win does not complete a three-stage world.
    const Case cases[] = {
        {"CurrentGlobalLevelId", INT_MAX, StoredKeys::MAX_COUNT, 0, 1},
        {"CurrentGlobalLevelId", INT_MIN, 2, 0, 1},
        {"CurrentGlobalLevelId", 0, 2, 0, 1},
        {"_currentlStageIndex", INT_MAX, 2, 1, 0},  // held to stage 4: a win completes the world
        {"_currentlStageIndex", INT_MIN, 2, 0, 1},
        {"NumberOfUnlockedWorlds", INT_MAX, 2, StoredKeys::MAX_COUNT, 1},
        {"NumberOfUnlockedWorlds", -3, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // The objects of the previous case are cleared and an empty store put in place, so no
        // progress carries over from one row to the next.
        world.Clear();
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::PlayerPrefs::SetInt(c.key, c.stored);
        // Must be open before the build, because that is when the stored value is read and the
        // warning logged.
        zintaro::test::LogCapture logs;
        BuildThree();
        EXPECT_EQ(logs.Warnings(c.key), 1);
        levels->UnlockNewLevel();
        EXPECT_EQ(levels->CurrentGlobalLevelId, c.levelAfterWin);
        EXPECT_EQ(levels->NumberOfUnlockedWorlds, c.worldsAfterWin);
        EXPECT_EQ(levels->CurrentLocalLevelIndex(), c.stageAfterWin);
        // The limited value also has to reach the store, or the bad one would come back at the
        // next start.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), c.levelAfterWin);
    }
}

TEST_F(Progression, TheRewardOfALevelNumber) {
    // Multiples of 3 give a key and multiples of 5 a mystery box. Where both apply, as at 15 and
    // 30, the key wins, so the order of the two tests matters.
    const std::pair<int, Reward> cases[] = {{3, Reward::Key},         {6, Reward::Key},   {15, Reward::Key},
                                            {5, Reward::MysteryBox},  {10, Reward::MysteryBox}, {25, Reward::MysteryBox},
                                            {7, Reward::None},        {1, Reward::None},  {30, Reward::Key}};
    for (auto [level, reward] : cases) EXPECT_EQ(LevelManager::RewardForReachingLevel(level), reward) << level;
}

TEST_F(Progression, TheGhostRunsAheadByTheFlightTime) {
    // A 2 s animation at normalised 0.25 and a 1.5 s flight: (1.5 + 0.5) / 2 = 1, whose fraction is 0.
    EXPECT_FLOAT_EQ(LevelManager::GhostTime(1.5f, 0.25f, 2.0f), 0.0f);
    // (1.0 + 3.5 * 4) / 4 = 3.75, whose fraction is 0.75.
    EXPECT_NEAR(LevelManager::GhostTime(1.0f, 3.5f, 4.0f), 0.75f, 1e-5f);  // a looping state past 1
    // An animation of length zero gives 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(LevelManager::GhostTime(1.0f, 0.5f, 0.0f), 0.0f);
}

TEST_F(Progression, BotAimPointsLieWithinTheirRanges) {
    BuildThree();
    // A fixed seed makes the 500 draws the same on each run.
    engine::Random::InitState(4);
    // Without a board the target is the origin: the offsets are the aim points' x.
    for (int i = 0; i < 500; ++i) {
        const float x = levels->GetBootAimPosition().x;
        // BOT_AIM_OFFSET is a range and not a point: its x is the lower bound and its y the upper.
        EXPECT_GE(x, GameConfig::BOT_AIM_OFFSET.x);
        EXPECT_LE(x, GameConfig::BOT_AIM_OFFSET.y);
    }
}

TEST_F(Progression, ADesignedStageBeyondTheListIsGeneratedTheSameEachTime) {
    // The designed stages and the list to draw from have no name in common, so a result shows
    // which of the two it came from.
    Build({TestWorld("A", 4, false, {"SMiddle", "AUpDown", "AV"}, {}, {"ALeftRight", "ASquared", "ADiamond"})});
    World* world = levels->CurrentWorld();
    EXPECT_EQ(world->GetLevel(1)->stageAnimation, "AUpDown");
    const std::string generated = world->GetLevel(3)->stageAnimation;
    const std::vector<std::string> allowed = {"ALeftRight", "ASquared", "ADiamond"};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), generated), allowed.end());
    // Reseeding the shared generator and asking for another stage in between must not change what
    // stage 3 becomes.
    engine::Random::InitState(1234);
    world->GetLevel(0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(world->GetLevel(3)->stageAnimation, generated);
    // Drawing the stage leaves the shared generator where it was, for the bots' draws that follow.
    const auto before = engine::Random::GetState();
    world->GetLevel(3);
    EXPECT_EQ(engine::Random::GetState(), before);
    EXPECT_FALSE(world->GetLevel(3)->obstaclePrefab);
    EXPECT_EQ(world->GetLevel(3)->obstacleAnimation, "");
    // Stages from 3 on draw from their own seeds: over a few of them every listed animation shows up.
    std::set<std::string> seen;
    for (int stage = 3; stage < 40; ++stage) seen.insert(world->GetLevel(stage)->stageAnimation);
    EXPECT_EQ(seen.size(), allowed.size());
}

TEST_F(Progression, AGeneratedStageCombinesAnObstacleOnlyWithTheBoardsItsMovementFits) {
    ObstaclePrefab fussy, unfit;
    // Each obstacle gives its name, its movements and, for a movement, the boards it must not be
    // paired with. "Wide" is barred from AUpDown, and "Only" from both AUpDown and SMiddle.
    fussy.info = {"Fussy", {"Wide", "Narrow"}, {{"Wide", {"AUpDown"}}}};
    unfit.info = {"Unfit", {"Only"}, {{"Only", {"AUpDown", "SMiddle"}}}};
    Build({TestWorld("A", 4, false, {"SMiddle", "SMiddle", "SMiddle"}, {fussy, unfit}, {"AUpDown", "ALeftRight", "SMiddle"})});
    World* world = levels->CurrentWorld();
    std::map<std::string, std::set<std::string>> seen;  // board -> obstacle/movement
    for (int stage = 3; stage < 300; ++stage) {
        const auto level = world->GetLevel(stage);
        seen[level->stageAnimation].insert(level->obstaclePrefab.info.name + "/" + level->obstacleAnimation);
    }
    // Just "Narrow" is left for AUpDown. Since "Unfit" has no movement for this board, the whole
    // obstacle drops out instead of appearing with an empty movement. Comparing complete sets also
    // shows that each allowed pair does turn up in the 297 stages drawn.
    EXPECT_EQ(seen["AUpDown"], (std::set<std::string>{"Fussy/Narrow"}));
    EXPECT_EQ(seen["SMiddle"], (std::set<std::string>{"Fussy/Wide", "Fussy/Narrow"}));
    EXPECT_EQ(seen["ALeftRight"], (std::set<std::string>{"Fussy/Wide", "Fussy/Narrow", "Unfit/Only"}));
}

TEST_F(Progression, WithoutItsOwnListAGeneratedStageUsesTheThirteenBoardAnimations) {
    Build({TestWorld("A", 4, false)});
    std::set<std::string> seen;
    // No stages were designed for this world, so even stage 0 is generated.
    for (int stage = 0; stage < 200; ++stage) seen.insert(levels->CurrentWorld()->GetLevel(stage)->stageAnimation);
    EXPECT_EQ(seen.size(), World::BOARD_ANIMATIONS.size());
    for (auto name : World::BOARD_ANIMATIONS) EXPECT_EQ(seen.count(std::string(name)), 1u) << name;
}

TEST_F(Progression, EndlessModePlaysTheEndlessStagesOfItsSliceInANormalWorld) {
    // A pool of ten, easiest first: stage s of a five-stage world plays entry 2s or 2s + 1.
    std::vector<Level> pool(10);
    // Each pool entry gets a different board, so the board seen in play identifies the entry that
    // was drawn.
    for (size_t i = 0; i < pool.size(); ++i) pool[i].stageAnimation = std::string(World::BOARD_ANIMATIONS[i]);
    auto withPool = [&](WorldPrefab prefab) {
        // The original builder is copied before the member is overwritten, because the new one has
        // to call it. Builder and pool are captured by value, so the returned prefab does not
        // depend on locals of this function.
        auto build = prefab.build;
        prefab.build = [build, pool](engine::Transform* parent) {
            World* w = build(parent);
            w->endlessLevels = pool;
            return w;
        };
        return prefab;
    };
    Build({withPool(TestWorld("A", 4, false, {"SMiddle", "SMiddle", "SMiddle"})), withPool(TestWorld("Bonus", 9, true, {"SMiddle"}))});
    EXPECT_EQ(levels->CurrentLevel->stageAnimation, "SMiddle") << "designed stages come first";
    for (int i = 0; i < 3; ++i) WinAndClose();
    EXPECT_EQ(levels->CurrentLevel->stageAnimation, "SMiddle") << "a bonus world keeps its own stage";
    WinAndClose();
    ASSERT_TRUE(levels->IsInEndlessMode());
    std::map<int, std::set<std::string>> seen;  // stage index -> boards played
    for (int pass = 0; pass < 4; ++pass) {
        for (int stage = 0; stage < 5; ++stage) {
            ASSERT_EQ(levels->CurrentLocalLevelIndex(), stage);
            const std::string board = levels->CurrentLevel->stageAnimation;
            // Closing without a win must bring back the same entry. A fresh draw on each retry
            // would let a player swap a hard board for another by losing.
            game->CancelGame();  // a lost match: the same level again
            EXPECT_EQ(levels->CurrentLevel->stageAnimation, board);
            seen[stage].insert(board);
            WinAndClose();
        }
        EXPECT_TRUE(levels->IsInBonusLevel());
        WinAndClose();
    }
    // Over four passes both entries of the slice have to come up, and no others: stage 3, for
    // example, plays boards 6 and 7.
    for (int stage = 0; stage < 5; ++stage)
        EXPECT_EQ(seen[stage], (std::set<std::string>{std::string(World::BOARD_ANIMATIONS[2 * stage]),
                                                      std::string(World::BOARD_ANIMATIONS[2 * stage + 1])}))
            << "stage " << stage;
}

TEST_F(Progression, AnEndlessStageIsDrawnFromItsSliceOfAPoolOfAnySize) {
    struct Case {
        size_t pool;
        int index, stages;
        size_t lo, hi;  // the slice [lo, hi)
    };
    // The bounds follow index * pool / stages and (index + 1) * pool / stages, rounded down, with
    // at least one entry in the slice. For a pool of 3, stage 2 of 5 starts at 6 / 5 = 1 and would
    // end at 9 / 5 = 1, so the end becomes 2.
    const Case cases[] = {
        {10, 0, 5, 0, 2}, {10, 4, 5, 8, 10}, {3, 0, 5, 0, 1}, {3, 2, 5, 1, 2}, {3, 4, 5, 2, 3},
        {1, 3, 5, 0, 1},  {7, 9, 5, 5, 7},   // an index beyond the world's stages takes the last slice
        {7, -1, 5, 0, 1}, {4, 0, 0, 0, 4},   // a world of no stages counts as one
    };
    for (const Case& c : cases) {
        std::set<size_t> picks;
        // Twenty successive level numbers must reach each entry of the slice and nothing outside
        // it.
        for (int level = 0; level < 20; ++level) picks.insert(World::EndlessLevelIndex(c.pool, c.index, c.stages, level));
        std::set<size_t> slice;
        for (size_t i = c.lo; i < c.hi; ++i) slice.insert(i);
        EXPECT_EQ(picks, slice) << c.pool << " " << c.index << "/" << c.stages;
    }
}

TEST_F(Progression, OnlyTheCurrentStagesSlotsAreShown) {
    Build({TestWorld("A", 4, false)});
    World* world = levels->CurrentWorld();
    auto level = world->GetLevel(0);
    ASSERT_EQ(level->slots.size(), 4u);
    for (auto& slot : world->playerSlotPath) EXPECT_TRUE(slot->gameObject()->activeSelf());
    EXPECT_EQ(levels->GetSlot(3), world->playerSlotPath[3].get());
    // One past the last slot gives null, not an access beyond the path.
    EXPECT_EQ(levels->GetSlot(4), nullptr);
    EXPECT_FLOAT_EQ(levels->GetBallTavelTime(2), PlayerSlot::DEFAULT_BALL_TRAVEL_TIME);
}

namespace {

class Themes : public MatchFixture {
protected:
    ThemeManager* MakeThemes(int count) {
        engine::World::ConstructionScope scope(world);
        auto* t = engine::GameObject::Create("Themes")->AddComponent<ThemeManager>();
        // The list is filled after the component has been added, so the manager starts out with no
        // themes. The themes differ in name and in one colour value.
        for (int i = 0; i < count; ++i) t->themes.push_back(Theme{std::to_string(i), {}, {0.1f * i, 0, 0}, {}});
        return t;
    }
};

}  // namespace

TEST_F(Themes, EveryCompletedWorldBringsTheNextThemeAndTheListWraps) {
    ThemeManager* t = MakeThemes(4);
    EXPECT_EQ(t->CurrentTheme(), 0);
    // With four themes the index goes from 3 back to 0. Each step is also checked in the store, so
    // a restart would resume at the same theme.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int e : expected) {
        t->UnlockNewTheme();
        EXPECT_EQ(t->CurrentTheme(), e);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentTheme"), e);
    }
}

TEST_F(Themes, AStoredThemeBeyondTheListStartsAgainAtTheFirst) {
    // Stored before the manager is created. Index 9 is outside a list of 6, and the correction to
    // 0 must be written back as well as returned.
    engine::PlayerPrefs::SetInt("_currentTheme", 9);
    zintaro::test::LogCapture logs;
    ThemeManager* t = MakeThemes(6);
    EXPECT_EQ(t->CurrentTheme(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentTheme"), 0);
    EXPECT_EQ(logs.Warnings("stored theme 9"), 1);
}

TEST_F(Themes, ANewWorldIsBuiltWithTheNextTheme) {
    // The manager is created before Build, so it is already there when the first world is made.
    ThemeManager* t = MakeThemes(6);
    Build({TestWorld("A", 4, false), TestWorld("B", 4, false)});
    for (int i = 0; i < 3; ++i) {
        levels->UnlockNewLevel();
        EXPECT_EQ(t->CurrentTheme(), 0);  // the world is replaced only when the match closes
        game->CancelGame();
    }
    // The third close replaces the completed world A and so advances the theme once. The first two
    // closes stayed within that world and left it at 0.
    EXPECT_EQ(t->CurrentTheme(), 1);
    EXPECT_EQ(levels->CurrentWorld()->gameObject()->name(), "World B");
}
