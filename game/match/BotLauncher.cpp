/*
 * Times and aims a bot's throws. ThrowBall puts a ball in the hand and starts a routine that waits
 * for the human's first throw, then for a random cooldown, then has the aim target recalculated
 * and launches. While the bot still waits, each launch by the human replaces that routine with one
 * using a new cooldown. Initialize must have subscribed to the human's launches for this to
 * happen.
 */
#include "game/match/BotLauncher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/match/MatchLinks.h"
#include "game/match/AbTestController.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/PhysicsHelper.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"

namespace Korvane::Zintaro {

void BotLauncher::Initialize() {
    // Keeps a repeated Initialize from subscribing again.
    if (_onPlayerLaunchedBall) return;
    _onPlayerLaunchedBall = PlayerLauncher::onPlayerLaunchedBall.SubscribeScoped(this, &BotLauncher::OnPlayerLaunchedBall);
}

void BotLauncher::Deinitialize() { _onPlayerLaunchedBall.Reset(); }

void BotLauncher::Restart(float cooldown) {
    // Only one countdown may run; an older one left alive could launch before the new cooldown
    // ends.
    if (_routine) StopCoroutine(_routine);
    _routine = StartCoroutine(LaunchProjectileAsBoot(cooldown));
}

void BotLauncher::ThrowBall(std::function<void()> onBallThrowed, std::function<void(ThrowResultData)> onThrowResult) {
    // The random ball is drawn once and kept as the template, so later throws use the same one.
    if (!ballPrefab) {
        if (const MatchOutfitter* outfitter = MatchLinks::Outfitter())
            if (const BallPrefab* random = outfitter->RandomBall()) ballPrefab = *random;
    }
    BaseLauncher::ThrowBall(std::move(onBallThrowed), std::move(onThrowResult));
    _waitingToThrow = true;
    Restart(engine::Random::Range(GameConfig::BOT_THROW_COOLDOWN_BEFORE_PLAYER.x,
                                  GameConfig::BOT_THROW_COOLDOWN_BEFORE_PLAYER.y));
}

void BotLauncher::OnPlayerLaunchedBall() {
    if (!_waitingToThrow) return;
    float high = GameConfig::BOT_THROW_COOLDOWN_AFTER_PLAYER.y;
    // Only the upper bound shrinks, say from 3 seconds to 1; the lower bound stays.
    if (AbTest::IsHigherRhythm()) high /= 3.0f;
    Restart(engine::Random::Range(GameConfig::BOT_THROW_COOLDOWN_AFTER_PLAYER.x, high));
}

void BotLauncher::Reset() {
    BaseLauncher::Reset();
    StopAllCoroutines();
    // Drops the handle of the stopped routine, so Restart does not try to stop it again.
    _routine = {};
}

engine::Routine BotLauncher::LaunchProjectileAsBoot(float cooldown) {
    // Placed before the cooldown, so the delay is counted from the human's first throw and not
    // from the moment the bot got its ball.
    co_await engine::WaitWhile([] {
        const GameManager* game = GameManager::Instance();
        return !game || !game->DidPlayerThrowFirstBall();
    });
    co_await engine::WaitForSeconds(cooldown);
    MatchStage* levels = MatchLinks::Stage();
    PlayerController* pc = playerController();
    const int stage = pc ? pc->CurrentSlotIndex() : 0;
    if (!levels) co_return;
    co_await levels->RecalculatePerfectAimTarget(stage);
    levels = MatchLinks::Stage();  // the scene may have gone meanwhile
    // The ball may have been launched or removed during the waits above.
    if (!HoldsBall() || !levels) co_return;
    const engine::Vector3 aim = AbTest::IsNewDifficulty() ? levels->GetBootAimPosition(pc) : levels->GetBootAimPosition();
    const engine::Vector3 origin = (spawnPoint ? spawnPoint.get() : transform())->position();
    // The velocity is worked out so that the flight from the hand to the aim point takes the
    // stage's travel time.
    const engine::Vector3 velocity = PhysicsHelper::GetProjectileVelocity(aim, origin, levels->GetBallTavelTime(stage));
    LaunchCurrentBall(velocity, levels->VisualTarget(), pc);
    // Cleared only after a launch; a routine that gave up above leaves the bot ready to be
    // restarted by the human's next launch.
    _waitingToThrow = false;
}

}  // namespace Korvane::Zintaro
