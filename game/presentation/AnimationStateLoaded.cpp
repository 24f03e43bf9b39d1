/*
 * Runs the base activation, sets the holding hand values and restarts the rig's state from its
 * beginning.
 */
#include "game/presentation/AnimationStateLoaded.h"

#include "engine/animation/Animator.h"

namespace Korvane::Zintaro {

void AnimationStateLoaded::ActivateState() {
    BaseAnimationState::ActivateState();
    SetHands(HAND_WEIGHT, HAND_RATE);
    if (throwAnimator) throwAnimator->Play(RIG_STATE, 0, 0.0f);
}

}  // namespace Korvane::Zintaro
