/*
 * Runs the base activation first, then sets the idle hand values.
 */
#include "game/presentation/AnimationStateIdle.h"

namespace Korvane::Zintaro {

void AnimationStateIdle::ActivateState() {
    BaseAnimationState::ActivateState();
    SetHands(HAND_WEIGHT, HAND_RATE);
}

}  // namespace Korvane::Zintaro
