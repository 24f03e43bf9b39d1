// Calibration of the board, the balls and the aim constants: measured over
// hundreds of throws on moving boards without obstacles.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/LevelManager.h"
#include "game/match/PlayerSlot.h"
#include "game/levels/World.h"
#include "game/match/Ball.h"
#include "game/match/BaseLauncher.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/PhysicsHelper.h"
#include "game/match/PlayerController.h"
#include "app/host/HeadlessGame.h"
#include "game/shop/CustomizationManager.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::Vector3;

namespace {

// The board animations that move.
std::vector<std::string> MovingBoards() {
    std::vector<std::string> out;
    // The first letter alone decides what counts as moving: a name that starts with 'A' is taken.
    // front() needs a non-empty name, so the list in World must not hold an empty one.
    for (auto name : World::BOARD_ANIMATIONS)
        if (name.front() == 'A') out.emplace_back(name);
    return out;
}

// With nullopt no script drives the game, and the test makes its own throws. The seed is fixed so
// that the measured rates can be compared between runs.
HeadlessGame::Options Options(std::optional<std::vector<engine::ScriptLine>> script = std::nullopt) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = 11;
    o.script = std::move(script);
    // The swipe tests below do their counting in OnEvent callbacks, so they don't look back at
    // stored events.
    o.keepEvents = false;
    return o;
}

struct Tally {
    int throws = 0;
    int scored = 0;
    // Zero throws give a rate of 0.0 rather than a division by zero. That would pass an upper
    // bound, so the bot test also checks the number of throws.
    double Rate() const { return throws ? static_cast<double>(scored) / throws : 0.0; }
};

// Throws one ball from `thrower`'s hand as a bot's launcher does, at the
// board's target shifted sideways by `offset`, and waits for its result.
bool ThrowAt(HeadlessGame& game, PlayerController* thrower, float offset) {
    LevelManager* levels = LevelManager::Instance();
    const int stage = thrower->CurrentSlotIndex();
    // The ghost is placed for this slot before the aim target is read. The same slot index picks
    // the flight time below, so target and velocity belong together.
    levels->PlaceGhostNow(stage);
    Vector3 aim = levels->GetPerfectAimTarget()->position();
    aim.x += offset;
    engine::Transform* hand = thrower->Launcher()->spawnPoint.get();
    const BallPrefab* prefab = CustomizationManager::Instance()->GetBallPrefab("DefaultBall");
    Ball* ball = engine::Instantiate(*prefab, hand->position(), hand->rotation());
    const Vector3 velocity = PhysicsHelper::GetProjectileVelocity(aim, hand->position(), levels->GetBallTavelTime(stage));
    std::optional<ThrowResult> result;
    ball->Launch(velocity, levels->levelBoard->visualTarget.get(), [&](ThrowResultData d) { result = d.result; }, thrower);
    // Frames run here until the callback has filled `result`, or until the limit of 10.0 is
    // reached.
    game.RunUntil([&] { return result.has_value(); }, 10.0);
    // Let the ball clear the hoop before the next one.
    game.RunFor(0.2);
    // An empty optional is unequal to Scored, so a throw that reports nothing in time counts as a
    // miss.
    return result == ThrowResult::Scored;
}

// Puts `pc` on slot `slot` of the current path at once.
void PlaceOn(PlayerController* pc, int slot) {
    pc->Launcher()->Reset();  // its match ball would sit where the test balls start
    // The index goes first, because the move below takes the player to the current slot. ThrowAt
    // later reads the same index as its stage.
    pc->SetCurrentSlotIndex(slot);
    pc->MovePlayerToCurrentSlotSlot(true, nullptr);
}

}  // namespace

TEST(Calibration, BotThrowsByAimOffsetOnMovingBoards) {
    HeadlessGame game(Options());
    game.RunFor(0.5);  // the first match is set up and waits for the human
    const auto boards = MovingBoards();
    PlayerController* bot = GameManager::Instance()->players[1].get();
    LevelBoard* board = LevelManager::Instance()->levelBoard.get();
    const int slots = static_cast<int>(LevelManager::Instance()->CurrentWorld()->playerSlotPath.size());
    // A generator of the test's own, apart from the game's seed, so the pauses and offsets drawn
    // here form one fixed sequence.
    engine::RandomGenerator pick(5);
    Tally inside, outside;
    for (int i = 0; i < 480; ++i) {
        // The 480 throws fall into 20 blocks of 24, each with its own setup. Throw 100 is in block
        // 4 and so uses board 4 % boards.size() and slot 4 % slots.
        if (i % 24 == 0) {
            board->InitializeLevel("", boards[static_cast<size_t>(i / 24) % boards.size()], ObstaclePrefab{});
            PlaceOn(bot, (i / 24) % slots);
        }
        // A random moment of the board's motion.
        game.RunFor(pick.Range(0.0f, 0.6f));
        // Even throws aim to score and odd ones aim aside, which makes 240 of each kind.
        const bool aimedToScore = i % 2 == 0;
        // The side is drawn for both kinds of throw, though only the ones aimed aside use it. Each
        // throw thus takes three draws: pause, side and offset.
        const float side = pick.Range(0, 2) == 0 ? -1.0f : 1.0f;
        // The two ranges meet at BOT_SUCCESS_SHOT.y: hits are drawn up to it, and misses start
        // there and run out to BOT_AIM_OFFSET.y, mirrored by `side`.
        const float offset = aimedToScore ? pick.Range(GameConfig::BOT_SUCCESS_SHOT.x, GameConfig::BOT_SUCCESS_SHOT.y)
                                          : side * pick.Range(GameConfig::BOT_SUCCESS_SHOT.y, GameConfig::BOT_AIM_OFFSET.y);
        Tally& t = aimedToScore ? inside : outside;
        ++t.throws;
        t.scored += ThrowAt(game, bot, offset);
    }
    std::printf("[calibration] bot aimed within 0.45: %d/%d scored (%.1f %%)\n", inside.scored, inside.throws,
                100.0 * inside.Rate());
    std::printf("[calibration] bot aimed 0.45..1.2 aside: %d/%d scored (%.1f %%)\n", outside.scored, outside.throws,
                100.0 * outside.Rate());
    EXPECT_GE(inside.throws, 200);
    EXPECT_GE(outside.throws, 200);
    // With 240 throws of each kind, at least 216 of the inner ones must score and at most 48 of
    // the outer ones may.
    EXPECT_GE(inside.Rate(), 0.90);
    EXPECT_LE(outside.Rate(), 0.20);
}

TEST(Calibration, PerfectSwipesScoreOnMovingBoards) {
    std::string script;
    // There are 20 more lines than the 220 throws the loop asks for, since the loop checks its
    // count only after a match has ended.
    for (int i = 0; i < 240; ++i) script += R"({"until": "armed", "throw": "perfect"})" "\n";
    std::vector<std::string> errors;
    HeadlessGame game(Options(engine::AutomationScript::Parse(script, errors)));
    const auto boards = MovingBoards();
    size_t next = 0;
    Tally perfect;
    int finished = 0;
    game.OnEvent([&](const nlohmann::json& e) {
        if (e["event"] == "onPlayerFinishedHisTurn" && e["player"] == "User") {
            ++perfect.throws;
            // The comparison adds 1 for a scored throw and 0 for any other result.
            perfect.scored += e["result"] == "Scored";
        }
        if (e["event"] == "onGameFinished") ++finished;
    });
    // Each call takes the next board and starts over after the last one.
    auto movingBoard = [&] {
        LevelManager::Instance()->levelBoard->InitializeLevel("", boards[next++ % boards.size()], ObstaclePrefab{});
    };
    // The main scene is built during this frame, so there is no level board to set up before it.
    game.Frame();
    movingBoard();
    // `finished` grows inside the event callback and `handled` follows it in the loop, so each
    // finished match is cancelled once.
    int handled = 0;
    while (perfect.throws < 220 && !game.quit()) {
        ASSERT_TRUE(game.RunUntil([&] { return finished > handled || game.quit(); }, 200.0));
        if (finished > handled) {
            handled = finished;
            game.RunFor(0.5);
            GameManager::Instance()->CancelGame();
            // The moving board is set again after the cancel, for the match that comes next.
            movingBoard();
        }
    }
    std::printf("[calibration] perfect swipes: %d/%d scored (%.1f %%) over %d matches\n", perfect.scored, perfect.throws,
                100.0 * perfect.Rate(), handled);
    EXPECT_GE(perfect.throws, 200);
    EXPECT_GE(perfect.Rate(), 0.95);
}

TEST(Calibration, NearMissesAndWildSwipesMissAndAreClassifiedAsPlanned) {
    const char* kinds[] = {"near-left", "near-right", "wild"};
    std::string script;
    // The kinds take turns, 20 throws of each. For i = 1 the line reads {"until": "armed",
    // "throw": "near-right"}.
    for (int i = 0; i < 60; ++i) script += std::string(R"({"until": "armed", "throw": ")") + kinds[i % 3] + "\"}\n";
    std::vector<std::string> errors;
    HeadlessGame game(Options(engine::AutomationScript::Parse(script, errors)));
    std::vector<std::string> launched;
    Tally human;
    int finished = 0;
    game.OnEvent([&](const nlohmann::json& e) {
        if (e["event"] == "ballLaunched" && e["player"] == "User") launched.push_back(e["kind"]);
        if (e["event"] == "onPlayerFinishedHisTurn" && e["player"] == "User") {
            ++human.throws;
            human.scored += e["result"] == "Scored";
        }
        if (e["event"] == "onGameFinished") ++finished;
    });
    const auto boards = MovingBoards();
    game.Frame();
    LevelManager::Instance()->levelBoard->InitializeLevel("", boards[0], ObstaclePrefab{});
    int handled = 0;
    while (human.throws < 60 && !game.quit()) {
        // A timeout only ends the loop here. The check on launched.size() below then tells whether
        // enough balls were thrown.
        if (!game.RunUntil([&] { return finished > handled || game.quit(); }, 300.0)) break;
        if (finished > handled) {
            handled = finished;
            game.RunFor(0.5);
            GameManager::Instance()->CancelGame();
            // The first match is played on boards[0], and after it `handled` is 1, so the second
            // gets boards[1].
            LevelManager::Instance()->levelBoard->InitializeLevel("", boards[static_cast<size_t>(handled) % boards.size()],
                                                                  ObstaclePrefab{});
        }
    }
    std::printf("[calibration] near-miss and wild swipes: %d/%d scored\n", human.scored, human.throws);
    ASSERT_GE(launched.size(), 60u);
    // Launches are recorded in script order, so the same i % 3 that built the script gives the
    // expected kind.
    for (size_t i = 0; i < launched.size(); ++i) EXPECT_EQ(launched[i], kinds[i % 3]) << "throw " << i;
    // Of 60 throws no more than 3 may score.
    EXPECT_LE(human.Rate(), 0.05);
}
