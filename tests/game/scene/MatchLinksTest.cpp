// The main scene hands the match every subsystem it reaches, and the links
// go with the scene.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/levels/LevelManager.h"
#include "game/match/AbTestController.h"
#include "game/match/MatchLinks.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/PlayerSessionStats.h"
#include "app/host/HeadlessGame.h"
#include "game/shop/CustomizationManager.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

// Starts the main scene from the data directory and checks that the match's links lead to the live
// subsystems, then that both the links and the static access to them are gone once the game is
// destroyed. The inner block of the test sets that order: its end destroys the game, and the null
// checks come after it.
HeadlessGame::Options Game() {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = 7;
    return o;
}

}  // namespace

TEST(MatchLinks, TheMainSceneFillsEveryLinkAndTheyGoWithTheScene) {
    {
        HeadlessGame game(Game());
        game.RunFor(0.2);
        const MatchLinks* links = MatchLinks::Instance();
        ASSERT_NE(links, nullptr);
        ASSERT_TRUE(LevelManager::Instance() && CustomizationManager::Instance() && AchievementManager::Instance() &&
                    PlayerSessionStats::Instance());
        // The cast gives the address of the interface part of the manager, which is what the link
        // holds.
        EXPECT_EQ(links->stage.get(), static_cast<MatchStage*>(LevelManager::Instance()));
        EXPECT_EQ(links->outfitter.get(), static_cast<MatchOutfitter*>(CustomizationManager::Instance()));
        EXPECT_EQ(links->achievements.get(), static_cast<AchievementReporter*>(AchievementManager::Instance()));
        EXPECT_EQ(links->sessionGems.get(), static_cast<SessionGems*>(PlayerSessionStats::Instance()));
        // For these five the test asks only whether they are set, not which object they lead to.
        for (const bool linked : {static_cast<bool>(links->haptics), static_cast<bool>(links->cohort),
                                  static_cast<bool>(links->botIdentity), static_cast<bool>(links->camera),
                                  static_cast<bool>(links->animation)})
            EXPECT_TRUE(linked);
        const AbTestController* ab = AbTestController::Instance();
        ASSERT_NE(ab, nullptr);
        // The test controller must draw on the same cohort source as the match.
        EXPECT_EQ(ab->cohortSource.get(), links->cohort.get());
    }
    EXPECT_EQ(MatchLinks::Instance(), nullptr);
    EXPECT_EQ(MatchLinks::Stage(), nullptr);
}
