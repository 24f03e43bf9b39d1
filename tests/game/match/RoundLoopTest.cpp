/*
 * Plays whole matches without physics: the fake launchers keep each throw's callbacks, and the
 * tests decide when a ball leaves the hand and how it lands. Build sets up the managers and the
 * first match, Round lands the three balls in roster order, and Settle steps frames until the
 * walkers arrive. Turn results, wins and starts reach the same log as the throws, so its order
 * shows how the phases interleave. The cohort tests at the end repeat the scene with an experiment
 * switched on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Random.h"
#include "game/match/AbTestController.h"
#include "game/match/MatchFixture.h"

using namespace Korvane::Zintaro;
using namespace Korvane::Zintaro::Testing;
using R = ThrowResult;

namespace {

// Adds the game manager's static events to the fixture's log. The handlers are static functions,
// so that Unsubscribe can be given the same pointers as Subscribe, and they find the running
// test's log through `current`.
class RoundLoop : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        GameManager::onPlayerFinishedHisTurn.Subscribe(&RecordTurn);
        GameManager::onGameFinished.Subscribe(&RecordFinish);
        GameManager::onGameStarted.Subscribe(&RecordStart);
        current = &log;
    }
    void TearDown() override {
        // The events are static and outlive the test, so the handlers are removed before the base
        // class clears the world; left in place, they would write to the log of a finished test.
        GameManager::onPlayerFinishedHisTurn.Unsubscribe(&RecordTurn);
        GameManager::onGameFinished.Unsubscribe(&RecordFinish);
        GameManager::onGameStarted.Unsubscribe(&RecordStart);
        MatchFixture::TearDown();
    }
    static void RecordTurn(PlayerController* p, ThrowResult r) {
        current->Add(std::string(PlayerTypeName(p->Type)) + " " + std::string(ThrowResultName(r)));
    }
    static void RecordFinish(PlayerController* winner) { current->Add(std::string(PlayerTypeName(winner->Type)) + " wins"); }
    static void RecordStart() { current->Add("started"); }
    static inline zintaro::test::Recorder* current = nullptr;

    // Every racing competitor lands its ball with the given result, in roster order.
    void Round(R user, R botA, R botB) {
        // Land launches a ball that is still in hand first, and does nothing for a launcher that
        // has no callbacks.
        L(PlayerType::User).Land(user);
        L(PlayerType::BotA).Land(botA);
        L(PlayerType::BotB).Land(botB);
        // Waits for the scorers to arrive, so the next round can land its balls at once.
        Settle();
    }
};

}  // namespace

TEST_F(RoundLoop, StartPositionsAreAPermutationAndEveryoneThrowsFromSlotZero) {
    Build({TestWorld("A", 5, false)});
    std::set<int> positions;
    for (PlayerController* p : players) {
        positions.insert(p->Position());
        EXPECT_EQ(p->CurrentSlotIndex(), 0);
        EXPECT_TRUE(p->InGame());
    }
    EXPECT_EQ(positions, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(game->InGamePlayers.size(), 3u);
    // The first frame inside Build already asks for the throws, in roster order whatever start
    // positions were drawn.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"User throws", "BotA throws", "BotB throws"}));
    EXPECT_EQ(game->PlayersLeftToThrowInRound(), 3);
}

TEST_F(RoundLoop, WhenEveryBallMissesTheNextPhaseBeginsBeforeTheLastResultIsAnnounced) {
    Build({TestWorld("A", 5, false)});
    log.Clear();
    Round(R::Missed, R::Missed, R::Missed);
    // The last miss leaves nobody to wait for, so the next throws are asked for while BotB's
    // result is still being handled. A subscriber told of that miss finds the new phase already
    // running.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"User Missed", "BotA Missed", "User throws", "BotA throws",
                                                      "BotB throws", "BotB Missed"}));
}

TEST_F(RoundLoop, ScorersWalkAndTheNextPhaseWaitsForTheirArrival) {
    Build({TestWorld("A", 5, false)});
    log.Clear();
    L(PlayerType::User).Land(R::Scored);
    L(PlayerType::BotA).Land(R::Missed);
    L(PlayerType::BotB).Land(R::Missed);
    // All three results are in, yet no new throw is logged, because User is still on its way.
    EXPECT_EQ(log.events(), (std::vector<std::string>{"User Scored", "BotA Missed", "BotB Missed"}));
    EXPECT_TRUE(P(PlayerType::User).IsWalking());
    EXPECT_EQ(game->PlayersToMove(), 1);
    Settle();
    EXPECT_EQ(log.Count("User throws"), 1);
    EXPECT_EQ(P(PlayerType::User).CurrentSlotIndex(), 1);
    EXPECT_LT(glm::length(P(PlayerType::User).transform()->position() -
                          PlayerController::SpotPosition(*levels->GetSlot(1), P(PlayerType::User).StandingSpotIndex())),
              PlayerController::ARRIVAL_DISTANCE);
}

TEST_F(RoundLoop, TheFirstToScoreFromTheLastSlotWinsAndLaterFinishersAreOnlyAppended) {
    Build({TestWorld("A", 4, false)});
    // Three scores take User and BotA from slot 0 to slot 3, the last of four, while BotB stays on
    // slot 0.
    for (int i = 0; i < 3; ++i) Round(R::Scored, R::Scored, R::Missed);
    log.Clear();
    // Both reach the end in the same round: the result that arrives first wins.
    L(PlayerType::User).Launch();
    // Both balls are put in the air first, because a flying ball keeps its result callback through
    // a launcher's Reset. User's later score can then still arrive after BotA has won.
    L(PlayerType::BotA).Launch();
    L(PlayerType::BotA).Land(R::Scored);
    L(PlayerType::User).Land(R::Scored);
    L(PlayerType::BotB).Land(R::Missed);
    EXPECT_EQ(log.Count("BotA wins"), 1);
    EXPECT_EQ(log.Count("User wins"), 0);
    ASSERT_EQ(game->leaderboard.size(), 2u);
    EXPECT_EQ(game->leaderboard[0].get(), &P(PlayerType::BotA));
    EXPECT_EQ(game->leaderboard[1].get(), &P(PlayerType::User));
    // BotB is finished too, although it never reached the end and is not on the leaderboard.
    for (PlayerController* p : players) EXPECT_TRUE(p->FinishedGame());
    // The human lost: the level stays.
    EXPECT_EQ(levels->CurrentGlobalLevelId, 1);
}

TEST_F(RoundLoop, TheHumansWinUnlocksTheNextLevel) {
    Build({TestWorld("A", 4, false), TestWorld("B", 4, false)});
    // Four slots take four scores: three to reach the last slot and one thrown from it.
    for (int i = 0; i < 4; ++i) Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(log.Count("User wins"), 1);
    EXPECT_EQ(levels->CurrentGlobalLevelId, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), 2);
    EXPECT_EQ(game->leaderboard.size(), 1u);
}

TEST_F(RoundLoop, GameStartedIsRaisedOnceAtTheHumansFirstLaunch) {
    Build({TestWorld("A", 5, false)});
    EXPECT_FALSE(game->DidPlayerThrowFirstBall());
    // Called directly here; the human's launch in the round that follows must not raise the event
    // a second time.
    game->OnPlayerStartedGame();
    EXPECT_TRUE(game->DidPlayerThrowFirstBall());
    Round(R::Missed, R::Missed, R::Missed);
    EXPECT_EQ(log.Count("started"), 1);
}

TEST_F(RoundLoop, FeverCountsScoresInARowAndAMissEndsIt) {
    Build({TestWorld("A", 6, false)});
    PlayerController& user = P(PlayerType::User);
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(user.FeverCount(), 1);
    EXPECT_FALSE(user.InFever());
    Round(R::Scored, R::Missed, R::Missed);
    // The second score in a row is where fever begins, the same threshold at which a ball becomes
    // a fever ball.
    EXPECT_EQ(user.FeverCount(), 2);
    EXPECT_TRUE(user.InFever());
    Round(R::Missed, R::Missed, R::Missed);
    EXPECT_EQ(user.FeverCount(), 0);
    // A miss costs the fever but not the ground gained.
    EXPECT_EQ(user.CurrentSlotIndex(), 2);
}

TEST_F(RoundLoop, SixScoresFinishASixSlotPath) {
    Build({TestWorld("A", 6, false)});
    PlayerController& user = P(PlayerType::User);
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_EQ(user.CurrentSlotIndex(), 1);
    // Five scores in all bring the human to index 5, the last slot, which is not yet the finish.
    // The sixth moves the index to 6, one past the end.
    for (int i = 0; i < 4; ++i) Round(R::Scored, R::Missed, R::Missed);
    EXPECT_FALSE(user.FinishedGame());
    Round(R::Scored, R::Missed, R::Missed);
    EXPECT_TRUE(user.FinishedGame());
    EXPECT_EQ(user.CurrentSlotIndex(), 6);
    EXPECT_EQ(log.Count("User wins"), 1);
}

TEST_F(RoundLoop, ABonusLevelIsTheHumanAloneWithNineBalls) {
    Build({TestWorld("Bonus", 9, true), TestWorld("B", 4, false)});
    EXPECT_EQ(game->InGamePlayers.size(), 1u);
    EXPECT_FALSE(P(PlayerType::BotA).InGame());
    EXPECT_FALSE(P(PlayerType::BotA).gameObject()->activeSelf());
    PlayerController& user = P(PlayerType::User);
    EXPECT_EQ(user.BonusLevelBalls(), 9);
    int scores = 0;
    for (int ball = 0; ball < 9; ++ball) {
        // Balls 0, 3 and 6 miss and the other six score, so the human ends on slot 6 of 9 and the
        // match closes because the balls run out, not because the path does.
        const R result = ball == 8 ? R::Scored : (ball % 3 == 0 ? R::Missed : R::Scored);
        scores += result == R::Scored;
        // Taken before Land and compared before Settle, so that walking does not hide the step
        // back.
        const float zBefore = user.transform()->position().z;
        L(PlayerType::User).Land(result);
        if (ball == 8) {
            // The last ball scored: the human steps back before finishing.
            EXPECT_FLOAT_EQ(user.transform()->position().z, zBefore - PlayerController::BONUS_FINISH_STEP_BACK);
        }
        Settle();
    }
    EXPECT_EQ(user.BonusLevelBalls(), 0);
    EXPECT_EQ(user.CurrentSlotIndex(), scores);
    EXPECT_EQ(log.Count("User wins"), 1);
    EXPECT_EQ(log.Count("User throws"), 9);
    // A bonus world counts as a world, not as a level.
    EXPECT_EQ(levels->CurrentGlobalLevelId, 1);
    EXPECT_EQ(levels->NumberOfUnlockedWorlds, 1);
}

TEST_F(RoundLoop, ABonusLevelWhoseLastBallMissesStillEndsWithTheHuman) {
    Build({TestWorld("Bonus", 9, true)});
    PlayerController& user = P(PlayerType::User);
    for (int ball = 0; ball < 9; ++ball) {
        const float zBefore = user.transform()->position().z;
        L(PlayerType::User).Land(R::Missed);
        if (ball == 8) {
            // Without a final score there is no step back, and the human still wins from slot 0.
            EXPECT_FLOAT_EQ(user.transform()->position().z, zBefore);
        }
        Settle();
    }
    EXPECT_EQ(log.Count("User wins"), 1);
}

TEST_F(RoundLoop, CancelGamePutsEveryoneBackOnSlotZeroAndDropsLateResults) {
    Build({TestWorld("A", 5, false)});
    game->OnPlayerStartedGame();
    Round(R::Scored, R::Scored, R::Missed);
    // Mid-round: the human's ball is in the air, the bots still hold theirs.
    L(PlayerType::User).Launch();
    // Copied before the cancel, to play the part of a ball that still flies when its match is
    // gone.
    auto flying = L(PlayerType::User).inAir;
    game->CancelGame();
    EXPECT_FALSE(game->DidPlayerThrowFirstBall());
    for (PlayerController* p : players) {
        EXPECT_EQ(p->CurrentSlotIndex(), 0);
        EXPECT_FALSE(p->FinishedGame());
        EXPECT_EQ(p->FeverCount(), 0);
        const auto spot = PlayerController::SpotPosition(*levels->GetSlot(0), p->StandingSpotIndex());
        EXPECT_LT(glm::length(p->transform()->position() - spot), 1e-4f);
        // The cancel has already set up a new match, so each launcher has been asked for a fresh
        // throw.
        EXPECT_TRUE(launchers[static_cast<size_t>(p->Type)]->Holding());
    }
    log.Clear();
    // A score from the old match must neither be announced nor use up one of the three throws the
    // new one waits for.
    flying(ThrowResultData{R::Scored, true});
    EXPECT_TRUE(log.events().empty());
    EXPECT_EQ(game->PlayersLeftToThrowInRound(), 3);
}

TEST_F(RoundLoop, AStandingCompetitorIsNotMovedWhenItsStartPositionChanges) {
    Build({TestWorld("A", 5, false)});
    PlayerController& botA = P(PlayerType::BotA);
    const auto before = botA.transform()->position();
    // Same world, new set-up: already on slot 0, so nobody moves.
    for (int seed = 0; seed < 5; ++seed) {
        // Different seeds vary the drawn start positions, so an unwanted move would show in at
        // least some of the five set-ups.
        engine::Random::InitState(seed);
        game->CancelGame();
        EXPECT_EQ(botA.transform()->position(), before);
    }
}


namespace {

// The same scene with the player in an experiment cohort.
class CohortRoundLoop : public RoundLoop {
protected:
    // Call this before Build, so that the cohort is in place when the match is set up.
    void WithCohort(const std::string& cohort) {
        fakes.cohort = cohort;
        engine::World::ConstructionScope scope(world);
        engine::GameObject::Create("AbTest")->AddComponent<AbTestController>()->cohortSource.Reset(&fakes);
    }
    // Needs the three balls in hand and nobody walking. The limit of 600 frames ends the loop if
    // the walker never arrives.
    int FramesToWalkOneSlot() {
        L(PlayerType::User).Land(R::Scored);
        L(PlayerType::BotA).Land(R::Missed);
        L(PlayerType::BotB).Land(R::Missed);
        int frames = 0;
        while (P(PlayerType::User).IsWalking() && frames < 600) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST_F(CohortRoundLoop, WithRandomPositionsEachCompetitorStandsOnTheSpotOfItsStartPosition) {
    WithCohort("PlayerRandomPosition");
    Build({TestWorld("A", 5, false)});
    for (PlayerController* p : players) {
        EXPECT_EQ(p->StandingSpotIndex(), p->Position());
        const auto spot = PlayerController::SpotPosition(*levels->GetSlot(0), p->Position());
        EXPECT_LT(glm::length(p->transform()->position() - spot), 1e-4f);
    }
}

TEST_F(CohortRoundLoop, TheHigherRhythmWalksThreeTimesAsFast) {
    Build({TestWorld("A", 5, false)});
    const int normal = FramesToWalkOneSlot();
    // The first scene is removed before the second Build refills the fixture's pointers. Nobody
    // won the first match, so both runs measure the same walk from slot 0 to slot 1.
    world.Clear();
    log.Clear();
    WithCohort("HigherRhythm");
    Build({TestWorld("A", 5, false)});
    const int fast = FramesToWalkOneSlot();
    // Two units at 5 and at 15 units a second, within a frame.
    EXPECT_NEAR(normal, 24, 1);
    EXPECT_NEAR(fast, 8, 1);
}
