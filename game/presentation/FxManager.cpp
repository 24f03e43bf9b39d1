/*
 * Plays effects in answer to the match's events, which Awake connects to the three handlers. A
 * scored throw makes the board react, with more on top when the thrower is the user. A match won
 * by the user starts the level-done effects, and a cancelled game stops them. The animators and
 * particle systems may be unset, so each is checked before use.
 */
#include "game/presentation/FxManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleSystem.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CameraShake.h"
#include "game/services/ComfortSettings.h"

namespace Korvane::Zintaro {

void FxManager::Awake() {
    Singleton<FxManager>::Awake();
    // Only the registered instance subscribes; a second one would answer the same events again and
    // double each vibration.
    if (!IsRegisteredInstance()) return;
    _subscriptions.push_back(GameManager::onPlayerFinishedHisTurn.SubscribeScoped(this, &FxManager::OnPlayerFinishedHisTurn));
    _subscriptions.push_back(GameManager::onGameFinished.SubscribeScoped(this, &FxManager::OnGameFinished));
    _subscriptions.push_back(GameManager::onGameCanceled.SubscribeScoped(this, &FxManager::OnGameCanceled));
}

std::shared_ptr<engine::Texture> FxManager::GetFlag() const {
    if (flags.empty()) return nullptr;
    // The list's size is passed as the upper bound, so this relies on the integer Range leaving
    // that bound out.
    return flags[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(flags.size())))];
}

void FxManager::OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result) {
    if (result != ThrowResult::Scored || !player) return;
    if (boardHitAnimator) boardHitAnimator->Play(BOARD_HIT_STATE, 0, 0.0f);
    if (boardNetAnimator) boardNetAnimator->Play(NET_STATE, 0, 0.0f);
    if (player->Type == PlayerType::User) {
        if (CameraShake* shake = CameraShake::Instance()) shake->Shake(ShakeType::Small);
        if (boardScoreConfetti) boardScoreConfetti->Play(true);
        MatchLinks::Vibrate(VibrationIntensity::Heavy);
    }
    // The highlight's states are named after the thrower's PlayerType. It
    // flashes a bright pane over the board, so reduced motion leaves it out.
    if (boardHighLightAnimator && !ComfortSettings::ReducedMotion()) boardHighLightAnimator->Play(PlayerTypeName(player->Type), 0, 0.0f);
}

void FxManager::OnGameFinished(PlayerController* winner) {
    // A match that ends without a winner, or with another player's win, starts nothing here.
    if (!winner || winner->Type != PlayerType::User) return;
    MatchLinks::Vibrate(VibrationIntensity::Heavy);
    for (const auto& fx : onLevelDoneFx)
        if (fx) fx->Play(true);
}

void FxManager::OnGameCanceled() {
    for (const auto& fx : onLevelDoneFx)
        if (fx) fx->Stop(true);
}

}  // namespace Korvane::Zintaro
