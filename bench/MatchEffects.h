#pragma once
// What the windowed benchmarks do to a match so that every effect of the
// presentation runs at once.
#include "engine/animation/Animator.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleSystem.h"
#include "game/levels/LevelBoard.h"
#include "game/presentation/FxManager.h"

namespace bench {

// Keeps every effect of the match going, called once a frame: the celebration
// (cannons and confetti rain), the board's confetti and the burning net.
inline void KeepEffectsRunning(long frame) {
    using namespace Korvane::Zintaro;
    FxManager* fx = FxManager::Instance();
    if (!fx) return;
    if (frame % 120 == 0)
        for (const auto& ps : fx->onLevelDoneFx)
            if (ps) ps->Play(true);
    if (frame % 60 == 0 && fx->boardScoreConfetti) fx->boardScoreConfetti->Play(true);
    if (frame % 300 == 0) {
        if (auto* board = engine::FindObjectOfType<LevelBoard>(); board && board->netAnimator)
            board->netAnimator->SetTrigger("Burn");
    }
}

}  // namespace bench
