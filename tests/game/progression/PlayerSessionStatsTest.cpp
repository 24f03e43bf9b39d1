/*
 * Drives PlayerSessionStats through the static GameManager events and checks the gems and trophies
 * it reports and the trophies that reach PlayerPrefs. Each test builds a scene, plays a match by
 * raising events, then in most cases saves the result with a multiplier. The events outlive a test
 * while the stats object belongs to the test's world, so clearing the world has to end its
 * subscription. An in-memory store keeps saved values from passing between tests.
 */
#include "game/progression/PlayerSessionStats.h"

#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/progression/DataProvider.h"
#include "game/progression/LeagueManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

namespace {

using namespace Korvane::Zintaro;
using Data::DataProvider;

// A table with a single league whose reward is 75 and whose trophy target the caller picks, so a
// test decides whether one win completes it.
std::shared_ptr<LeagueDataScriptable> Leagues(int target) {
    auto d = std::make_shared<LeagueDataScriptable>();
    d->data = {LeagueData{"Only", 75, target, engine::Color::White(), "cup"}};
    d->leagueNemes = {"More"};
    d->leagueIcons = {"star"};
    d->leagueColors = {engine::Color::White()};
    auto flag = std::make_shared<FlagImage>();
    flag->countryCode = "DE";
    d->CountryData = {{"DE", flag}};
    d->fallbackCountry = d->CountryData[0];
    return d;
}

class PlayerSessionStatsTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while PlayerPrefs is still open.
        world.Clear();
        engine::PlayerPrefs::Close();
    }
    void MakeScene(int leagueTarget) {
        engine::World::ConstructionScope scope(world);
        engine::GameObject* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<LeagueManager>()->leagueDataScriptable = Leagues(leagueTarget);
        stats = managers->AddComponent<PlayerSessionStats>();
    }
    // A match as the match raises it: started, `scored` throws of the player, then won or lost.
    void PlayMatch(int scored, bool won) {
        GameManager::onGameStarted.Raise();
        for (int i = 0; i < scored; ++i) stats->AddInGameGems(PlayerController::GEMS_PER_SCORE);
        PlayerController winner;  // only its Type is read
        winner.Type = won ? PlayerType::User : PlayerType::BotB;
        GameManager::onGameFinished.Raise(&winner);
    }

    engine::World world;
    // Not owned: the world holds the component, so this pointer dangles after world.Clear() until
    // a scene is built again.
    PlayerSessionStats* stats = nullptr;
};

// Expected totals after the multiplier. Five throws at 4 gems give 20, and a win gives 20 trophies
// however many throws scored; a multiplier of 3 turns both into 60.
struct WinCase {
    int multiplier;
    int gems, trophies;
};

TEST_F(PlayerSessionStatsTest, AWonMatchCreditsItsTrophiesMultipliedByTheVideo) {
    for (const WinCase& c : {WinCase{1, 20, 20}, WinCase{3, 60, 60}}) {
        // Without this wipe the second case would start from the 20 trophies saved by the first
        // and end at 80 instead of 60.
        engine::PlayerPrefs::DeleteAll();
        world.Clear();
        MakeScene(1000);
        PlayMatch(5, true);
        const auto [league, completed] = stats->SaveCurrentSessionResult(c.multiplier);
        EXPECT_EQ(stats->CollectedInGameGems(), c.gems) << c.multiplier;
        EXPECT_EQ(stats->TrophiesInSession(), c.trophies) << c.multiplier;
        EXPECT_EQ(DataProvider::GetPlayerTrophies(), c.trophies) << c.multiplier;
        EXPECT_FALSE(completed);
        EXPECT_EQ(league.leagueName, "Only");
        // Gems are the win screen's to credit, through the gem counter.
        EXPECT_EQ(DataProvider::GetPlayerGems(), 0);
    }
}

TEST_F(PlayerSessionStatsTest, ALostMatchEarnsNoTrophiesAndANewMatchStartsFromNothing) {
    MakeScene(1000);
    PlayMatch(3, false);
    EXPECT_EQ(stats->TrophiesInSession(), 0);
    EXPECT_EQ(stats->CollectedInGameGems(), 12);
    GameManager::onGameStarted.Raise();
    EXPECT_EQ(stats->CollectedInGameGems(), 0);
    EXPECT_EQ(stats->TrophiesInSession(), 0);
}

TEST_F(PlayerSessionStatsTest, TheWinThatReachesTheTargetCompletesTheLeague) {
    MakeScene(100);
    DataProvider::SetPlayerTrophies(90);
    PlayMatch(0, true);
    // 90 saved trophies plus 20 for the win make 110, past the target of 100. The count then
    // restarts at 0; the 10 left over are not carried on.
    const auto [league, completed] = stats->SaveCurrentSessionResult(1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(league.leagueReward, 75);
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 0);
}

TEST_F(PlayerSessionStatsTest, WithoutALeagueManagerNothingIsCreditedAndItSaysSo) {
    {
        engine::World::ConstructionScope scope(world);
        stats = engine::GameObject::Create("Stats")->AddComponent<PlayerSessionStats>();
    }
    PlayMatch(1, true);
    // Capturing has to start before the save, which is the call that logs the error. Its 60 is the
    // 20 for the win times 3.
    zintaro::test::LogCapture log;
    const auto [league, completed] = stats->SaveCurrentSessionResult(3);
    EXPECT_FALSE(completed);
    EXPECT_EQ(log.Errors("no LeagueManager; 60 trophies were not credited"), 1);
    EXPECT_EQ(DataProvider::GetPlayerTrophies(), 0);
}

TEST_F(PlayerSessionStatsTest, AGoneStatsObjectNoLongerListensToTheMatch) {
    MakeScene(1000);
    // The count is compared with itself, not with a fixed number, so other listeners on the static
    // event do not matter.
    const size_t started = GameManager::onGameStarted.Count();
    world.Clear();
    EXPECT_EQ(GameManager::onGameStarted.Count(), started - 1);
    GameManager::onGameStarted.Raise();  // reaches nothing that is gone
}

}  // namespace
