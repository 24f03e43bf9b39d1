/*
 * Sets the hoop board up for a level and reacts to scored throws on it. Starting a level swaps the
 * obstacle, restarts the net and starts the visible and ghost boards on one animation from time
 * zero, which keeps them in step for aiming. Later animation changes fade both boards alike. The
 * finished-turn event fires the gem burst in bonus worlds and sets the net burning at most once
 * per level.
 */
#include "game/levels/LevelBoard.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/core/World.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

void LevelBoard::Awake() {
    _onPlayerFinishedHisTurn =
        GameManager::onPlayerFinishedHisTurn.SubscribeScoped(this, &LevelBoard::OnPlayerFinishedHisTurn);
    if (bonusGemParticle) {
        bonusGemParticle->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
        bonusGemParticle->Clear();
    }
}

void LevelBoard::InitializeLevel(const std::string& obstacleAnimationName, const std::string& boardAnimationName,
                                 const ObstaclePrefab& obstacle) {
    // The old obstacle goes even when the new level has none, and CurrentObstacle() then returns
    // null.
    if (_currentObstacle) engine::Destroy(_currentObstacle->gameObject());
    _currentObstacle = nullptr;
    if (obstacle) {
        Obstacle* instance = engine::Instantiate(obstacle, obstacleContainer.get());
        if (instance) {
            instance->transform()->SetLocalPosition(engine::Vector3(0.0f));
            _currentObstacle = instance;
            instance->PlayAnimation(obstacleAnimationName);
        }
    }
    if (netAnimator) netAnimator->SetTrigger("Restart");
    burntInCurrentLevel = false;
    if (mainAnimator) mainAnimator->Play(boardAnimationName, 0, 0.0f);
    if (ghostAnimator) ghostAnimator->Play(boardAnimationName, 0, 0.0f);
}

void LevelBoard::PlayAnimation(const std::string& animationName, const std::string& boardAnimationName) {
    if (_currentObstacle) _currentObstacle->PlayAnimation(animationName);
    if (mainAnimator) mainAnimator->CrossFade(boardAnimationName, 0.3f, 0);
    if (ghostAnimator) ghostAnimator->CrossFade(boardAnimationName, 0.3f, 0);
}

void LevelBoard::OnPlayerFinishedHisTurn(PlayerController* player, ThrowResult result) {
    if (result != ThrowResult::Scored || !player) return;
    const LevelManager* levels = LevelManager::Instance();
    const World* world = levels ? levels->CurrentWorld() : nullptr;
    if (world && world->IsBonusWorld && bonusGemParticle) {
        const GameManager* game = GameManager::Instance();
        // The slot number counts from 1 and falls back to 1 without a first player. Slot 3 reads
        // reward entry 2, while 0 would give -1 and is raised to entry 0.
        const int k = game && !game->players.empty() && game->players[0] ? game->players[0]->CurrentSlotIndex() : 1;
        const auto& rewards = GameConfig::BONUS_GAME_REWARD_PER_SLOT;
        const int slotThrownFrom = std::clamp(k - 1, 0, static_cast<int>(rewards.size()) - 1);
        bonusGemParticle->gameObject()->SetActive(true);
        bonusGemParticle->SetBurstCount(0, rewards[static_cast<size_t>(slotThrownFrom)]);
        bonusGemParticle->Play();
    }
    // The count must exceed FeverMax, as reaching it is not enough. The flag holds the trigger
    // back until InitializeLevel clears it.
    if (!burntInCurrentLevel && player->FeverCount() > PlayerController::FeverMax) {
        if (netAnimator) netAnimator->SetTrigger("Burn");
        burntInCurrentLevel = true;
    }
}

}  // namespace Korvane::Zintaro
