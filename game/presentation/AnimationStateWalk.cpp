/*
 * Raises one of two walking flags on the animator, chosen by the current world's direction, and
 * lowers both when the state ends.
 */
#include "game/presentation/AnimationStateWalk.h"

#include "engine/animation/Animator.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"

namespace Korvane::Zintaro {

void AnimationStateWalk::ActivateState() {
    BaseAnimationState::ActivateState();
    SetHands(HAND_WEIGHT, HAND_RATE);
    const LevelManager* levels = LevelManager::Instance();
    const World* world = levels ? levels->CurrentWorld() : nullptr;
    // Without a level manager or a current world the walk goes forward.
    const bool forward = !world || world->walkingForward;
    if (_animator) _animator->SetBool(forward ? _walkForwardFlag : _walkBackFlag, true);
}

void AnimationStateWalk::DeactivateState() {
    BaseAnimationState::DeactivateState();
    if (!_animator) return;
    // Both flags are cleared, so the world's direction need not be the same as at activation.
    _animator->SetBool(_walkForwardFlag, false);
    _animator->SetBool(_walkBackFlag, false);
}

}  // namespace Korvane::Zintaro
