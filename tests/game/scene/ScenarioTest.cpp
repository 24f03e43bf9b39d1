// The real game, played headless through the automation driver.
#include <gtest/gtest.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Ball.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/levels/LevelManager.h"
#include "game/match/PlayerSlot.h"
#include "game/levels/ThemeManager.h"
#include "game/levels/World.h"
#include "game/match/BaseLauncher.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "app/host/HeadlessGame.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using nlohmann::json;

namespace {

std::vector<engine::ScriptLine> Script(const std::string& text) {
    std::vector<std::string> errors;
    auto lines = engine::AutomationScript::Parse(text, errors);
    EXPECT_TRUE(lines) << (errors.empty() ? "" : errors.front());
    return lines.value_or(std::vector<engine::ScriptLine>{});
}

std::string Throws(const std::string& kind, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += R"({"until": "armed", "throw": ")" + kind + "\"}\n";
    return out;
}

HeadlessGame::Options Game(const std::string& script, int seed = 7) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = seed;
    o.script = Script(script);
    return o;
}

bool Is(const json& e, const char* event) { return e.value("event", std::string()) == event; }

// Plays matches until `wins` of them were won by the human, closing each one as
// its result screen would.
int PlayUntilHumanWins(HeadlessGame& game, int wins, int maxMatches) {
    const int wonBefore = game.Count("onGameFinished", "winner", "User");
    const int finishedBefore = game.Count("onGameFinished");
    int won = 0, handled = 0;
    while (won < wins && handled < maxMatches) {
        if (!game.RunUntil([&] { return game.Count("onGameFinished") > finishedBefore + handled; }, 200.0)) return won;
        ++handled;
        won = game.Count("onGameFinished", "winner", "User") - wonBefore;
        game.RunFor(0.5);
        GameManager::Instance()->CancelGame();
    }
    return won;
}

}  // namespace

TEST(Scenario, PerfectThrowsWinTheFirstLevelAndReachTheSecondWorldAfterTheThirdStage) {
    HeadlessGame game(Game(Throws("perfect", 60)));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 120.0));
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), 2);
    for (const auto& e : game.events())
        if (Is(e, "onPlayerFinishedHisTurn") && e["player"] == "User") {
            EXPECT_EQ(e["result"], "Scored");
        }
    // The result screen closes the match; two more won stages finish the first world.
    game.RunFor(0.5);
    GameManager::Instance()->CancelGame();
    EXPECT_EQ(LevelManager::Instance()->CurrentWorldIndex(), 0);
    EXPECT_EQ(LevelManager::Instance()->CurrentLocalLevelIndex(), 1);
    ASSERT_EQ(PlayUntilHumanWins(game, 2, 6), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NumberOfUnlockedWorlds"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentWorldIndex"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentlStageIndex"), 0);
    const World* world = LevelManager::Instance()->CurrentWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->gameObject()->name(), "World Desert");
    EXPECT_EQ(ThemeManager::Instance()->CurrentTheme(), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentTheme"), 1);
}

TEST(Scenario, ARoundOfMissesStartsTheNextThrowingPhaseBeforeItsLastResult) {
    HeadlessGame game(Game(Throws("wild", 30)));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("armed") >= 12 || game.Count("onGameFinished") > 0; }, 200.0));
    // Every competitor races in every round until a match is decided, so the
    // results come three a round; the "armed" lines open the throwing phases.
    const auto& events = game.events();
    std::vector<size_t> results, armed;
    for (size_t i = 0; i < events.size(); ++i) {
        if (Is(events[i], "onGameFinished")) break;
        if (Is(events[i], "onPlayerFinishedHisTurn")) results.push_back(i);
        if (Is(events[i], "armed")) armed.push_back(i);
    }
    int allMissRounds = 0;
    for (size_t round = 0; 3 * round + 2 < results.size() && round + 1 < armed.size(); ++round) {
        const size_t second = results[3 * round + 1], last = results[3 * round + 2];
        const size_t nextPhase = armed[round + 1];
        bool allMissed = true;
        for (size_t k = 0; k < 3; ++k) allMissed = allMissed && events[results[3 * round + k]]["result"] == "Missed";
        if (allMissed) {
            ++allMissRounds;
            // Nobody walks: the next phase is armed before the round's last result is announced.
            EXPECT_GT(nextPhase, second) << "round " << round;
            EXPECT_LT(nextPhase, last) << "round " << round;
        } else {
            EXPECT_GT(nextPhase, last) << "round " << round;
        }
    }
    EXPECT_GE(allMissRounds, 1);
}

TEST(Scenario, BotsNeverThrowBeforeTheHumansFirstLaunchOfAMatch) {
    HeadlessGame game(Game(R"({"wait": 6, "until": "armed", "throw": "perfect"})" "\n" R"({"wait": 60})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched") >= 3; }, 30.0));
    double human = -1.0;
    for (const auto& e : game.events()) {
        if (!Is(e, "ballLaunched")) continue;
        const double t = e["t"].get<double>();
        if (e["player"] == "User") {
            human = t;
            continue;
        }
        ASSERT_GE(human, 6.0) << "a bot threw at " << t << " before the human";
        EXPECT_LE(t, human + 2.0 + 2.5 / 60.0 + 0.05);  // the delay after the launch, the aiming frames
    }
    EXPECT_EQ(game.Count("onGameStarted"), 1);

    // A new match: the bots hold their balls again until the human throws.
    game.RunUntil([&] { return game.Count("onPlayerFinishedHisTurn") >= 3; }, 20.0);
    GameManager::Instance()->CancelGame();
    const int launched = game.Count("ballLaunched");
    game.RunFor(8.0);
    EXPECT_EQ(game.Count("ballLaunched"), launched);
    EXPECT_FALSE(GameManager::Instance()->DidPlayerThrowFirstBall());
}

TEST(Scenario, ABonusWorldEndsAfterNineBalls) {
    HeadlessGame game(Game(Throws("perfect", 4) + Throws("wild", 2) + Throws("perfect", 6)));
    // Stored progress before the main scene is built: the bonus world of the list.
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 2);
    engine::PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
    engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0));
    ASSERT_TRUE(LevelManager::Instance()->IsInBonusLevel());
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 1);
    EXPECT_EQ(game.Count("onPlayerFinishedHisTurn"), 9);
    EXPECT_EQ(game.Count("onPlayerFinishedHisTurn", "player", "User"), 9);
    EXPECT_EQ(game.Count("ballLaunched", "player", "BotA") + game.Count("ballLaunched", "player", "BotB"), 0);
    EXPECT_EQ(GameManager::Instance()->InGamePlayers.size(), 1u);
    const PlayerController* human = GameManager::Instance()->HumanPlayer();
    EXPECT_EQ(human->BonusLevelBalls(), 0);
    EXPECT_EQ(human->CurrentSlotIndex(), game.Count("onPlayerFinishedHisTurn", "result", "Scored"));
    game.RunFor(3.0);
    EXPECT_EQ(game.Count("armed"), 9);  // no tenth ball
    // A bonus world counts as a completed world but not as a level.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NumberOfUnlockedWorlds"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_currentWorldIndex"), 3);
}

TEST(Scenario, CancelGameMidRoundPutsEveryoneBackOnSlotZero) {
    HeadlessGame game(Game(Throws("perfect", 2) + R"({"wait": 60})"));
    // Two rounds in, with balls in the air or in hand.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onPlayerLaunchedBall") == 2; }, 60.0));
    game.RunFor(0.4);
    GameManager* manager = GameManager::Instance();
    ASSERT_TRUE(manager->DidPlayerThrowFirstBall());
    const int resultsBefore = game.Count("onPlayerFinishedHisTurn");
    auto botLaunches = [&] { return game.Count("ballLaunched", "player", "BotA") + game.Count("ballLaunched", "player", "BotB"); };
    const int botLaunchesBefore = botLaunches();
    manager->CancelGame();
    EXPECT_FALSE(manager->DidPlayerThrowFirstBall());
    EXPECT_EQ(game.Count("onGameCanceled"), 1);
    for (const auto& member : manager->InGamePlayers) {
        EXPECT_EQ(member->CurrentSlotIndex(), 0);
        EXPECT_FALSE(member->FinishedGame());
        EXPECT_EQ(member->FeverCount(), 0);
        const PlayerSlot* first = LevelManager::Instance()->GetSlot(0);
        const engine::Vector3 spot = PlayerController::SpotPosition(*first, member->StandingSpotIndex());
        EXPECT_LT(glm::length(member->transform()->position() - spot), 0.01f) << PlayerTypeName(member->Type);
        EXPECT_TRUE(member->Launcher()->HoldsBall());
    }
    // Balls still flying from the cancelled match land without counting in the new one.
    game.RunFor(5.0);
    EXPECT_EQ(game.Count("onPlayerFinishedHisTurn"), resultsBefore);
    EXPECT_FALSE(manager->DidPlayerThrowFirstBall());
    EXPECT_EQ(botLaunches(), botLaunchesBefore);  // the bots wait for the human's first ball again
}

TEST(Scenario, ARepeatOfPerfectThrowsEndsWithTheWonMatch) {
    HeadlessGame game(Game(R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished", "with": {"winner": "User"}}
{"app": "quit"})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.quit(); }, 200.0));
    ASSERT_FALSE(game.driver()->failed()) << game.driver()->failure();
    ASSERT_EQ(game.Count("onGameFinished", "winner", "User"), 1);
    // The repeat throws on every turn of the match and not once after it; the quit follows the end.
    int armed = 0, thrown = 0, finishedAt = -1, quitAt = -1;
    const auto& events = game.events();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const json& e = events[i];
        if (Is(e, "onGameFinished")) finishedAt = i;
        if (Is(e, "app") && e["state"] == "quit") quitAt = i;
        if (finishedAt >= 0) {
            EXPECT_FALSE(Is(e, "ballLaunched") && e["player"] == "User") << "a throw after the end, event " << i;
            continue;
        }
        armed += Is(e, "armed");
        thrown += Is(e, "ballLaunched") && e["player"] == "User";
    }
    EXPECT_GT(thrown, 3);
    EXPECT_EQ(thrown, armed);
    EXPECT_GT(quitAt, finishedAt);
}

TEST(Scenario, AtTheWinNoBallFliesInTheShotAndNobodyThrowsAgain) {
    // Seeds whose last round leaves bots' balls in the air when the human scores the winner.
    int seen = 0;
    for (int seed : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(seed);
        HeadlessGame game(Game(R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})"
                               "\n{\"wait\": 8}\n",
                               seed));
        std::vector<Ball*> flying;
        ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0));
        for (Ball* ball : engine::World::Current().FindObjectsOfType<Ball>())
            if (ball->State() == BallState::InAir) flying.push_back(ball);
        seen += static_cast<int>(flying.size());
        for (Ball* ball : flying)
            for (engine::MeshRenderer* r : ball->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
                EXPECT_FALSE(r->enabled()) << "a ball in the air still shows in the close-up";
        const double finishedAt = game.time();
        const int turnsBefore = game.Count("onPlayerFinishedHisTurn");
        game.RunFor(6.0);
        for (const json& e : game.events()) {
            if (Is(e, "ballLaunched")) {
                EXPECT_LE(e["t"].get<double>(), finishedAt) << "a throw after the win: " << e.dump();
            }
        }
        // The winner's own turn and every hidden ball still report their result.
        EXPECT_GE(game.Count("onPlayerFinishedHisTurn") - turnsBefore, static_cast<int>(flying.size()));
    }
    EXPECT_GT(seen, 0) << "no seed left a ball in the air at the win: the hiding went untested";
}

TEST(Scenario, AScriptedMatchPlaysTheSameTwice) {
    const std::string script = Throws("perfect", 2) + Throws("near-left", 1) + Throws("perfect", 1) +
                               Throws("near-right", 1) + Throws("wild", 1) + Throws("perfect", 8);
    std::vector<json> first, second;
    for (auto* log : {&first, &second}) {
        HeadlessGame game(Game(script, 99));
        game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 200.0);
        game.RunFor(1.0);
        *log = game.events();
    }
    ASSERT_GT(first.size(), 20u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "event " << i;
}

TEST(Scenario, ProgressSurvivesInTheSaveFile) {
    zintaro::test::TempDir dir("match-save");
    {
        HeadlessGame::Options o = Game(Throws("perfect", 12));
        o.prefsFile = dir / "prefs.sqlite";
        HeadlessGame game(std::move(o));
        ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished", "winner", "User") == 1; }, 120.0));
    }
    HeadlessGame::Options o = Game("");
    o.prefsFile = dir / "prefs.sqlite";
    HeadlessGame game(std::move(o));
    game.RunFor(0.2);
    EXPECT_EQ(LevelManager::Instance()->CurrentGlobalLevelId, 2);
    EXPECT_EQ(LevelManager::Instance()->CurrentLocalLevelIndex(), 1);
}

// Desert designs its five stages; a sixth, as a designer's tool may ask for, is generated.
TEST(Scenario, TwoMatchesOnOneGeneratedStageDoNotReplayTheBotsLaunchTimes) {
    struct Run {
        std::string board;
        std::vector<double> botLaunches;  // seconds after the human's launch of the same round
    };
    auto play = [](int seed) {
        // The first throw waits while the stage is set up.
        HeadlessGame game(Game(R"({"wait": 0.5, "until": "armed", "throw": "perfect"})" "\n" + Throws("perfect", 6), seed));
        game.Frame();
        LevelManager* levels = LevelManager::Instance();
        const int desert = 1;
        levels->NumberOfUnlockedWorlds = 1;
        levels->PlayStage(desert, 5);
        GameManager::Instance()->CancelGame();
        Run run;
        run.board = levels->CurrentLevel->stageAnimation;
        EXPECT_LE(levels->CurrentWorld()->preDesignedLevels.size(), 5u) << "the stage is designed, not generated";
        double human = 0.0;
        game.OnEvent([&](const json& e) {
            if (!Is(e, "ballLaunched")) return;
            if (e["player"] == "User") human = e["t"].get<double>();
            else run.botLaunches.push_back(e["t"].get<double>() - human);
        });
        EXPECT_TRUE(game.RunUntil([&] { return run.botLaunches.size() >= 6 || game.quit(); }, 60.0));
        return run;
    };
    const Run first = play(7), second = play(8);
    EXPECT_EQ(first.board, second.board) << "a generated stage looks the same every time";
    ASSERT_GE(first.botLaunches.size(), 6u);
    ASSERT_GE(second.botLaunches.size(), 6u);
    EXPECT_NE(std::vector<double>(first.botLaunches.begin(), first.botLaunches.begin() + 6),
              std::vector<double>(second.botLaunches.begin(), second.botLaunches.begin() + 6));
}

TEST(Scenario, APausedMatchStandsStillUntilItResumes) {
    // The pause comes right after the human's first launch, while the bots
    // wait out their delays and the human's ball flies; the script waits
    // out the pause on real time.
    HeadlessGame game(Game(R"({"until": "armed", "throw": "perfect"})" "\n"
                           R"({"app": "pause"})" "\n"
                           R"({"wait": 5})" "\n"
                           R"({"app": "resume"})" "\n" +
                           Throws("perfect", 3)));
    int whilePaused = 0, launchesAfter = 0, resultsAfter = 0;
    bool resumed = false;
    game.OnEvent([&](const json& e) {
        const bool counted = Is(e, "ballLaunched") || Is(e, "onPlayerFinishedHisTurn");
        if (counted && engine::Application::paused()) ++whilePaused;
        if (resumed && Is(e, "ballLaunched")) ++launchesAfter;
        if (resumed && Is(e, "onPlayerFinishedHisTurn")) ++resultsAfter;
    });
    ASSERT_TRUE(game.RunUntil([] { return engine::Application::paused(); }, 20.0));
    const double pausedAt = game.time();
    const long framesAt = game.frames();
    ASSERT_TRUE(game.RunUntil([] { return !engine::Application::paused(); }, 20.0));
    resumed = true;
    // Only the frame of the resume moved the game clock.
    EXPECT_NEAR(game.time() - pausedAt, 1.0 / 60.0, 1e-6) << "the game clock ran while paused";
    EXPECT_GE(game.frames() - framesAt, 5 * 60 - 1);
    EXPECT_EQ(whilePaused, 0);
    // The round goes on where it stood: both bots throw and every ball of the round has its result.
    ASSERT_TRUE(game.RunUntil([&] { return resultsAfter >= 3; }, 20.0));
    EXPECT_GE(launchesAfter, 2);
    EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
}
