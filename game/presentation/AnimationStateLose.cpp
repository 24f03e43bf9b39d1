#include "game/presentation/AnimationStateLose.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"

namespace Korvane::Zintaro {

void AnimationStateLose::ActivateState() {
    BaseAnimationState::ActivateState();
    SetHands(HAND_WEIGHT, HAND_RATE);
    if (_animator) _animator->SetBool(FLAG, true);
    // Half a turn about the vertical axis: facing the camera behind the path.
    transform()->SetLocalEulerAngles(engine::Vector3(0.0f, 180.0f, 0.0f));
}

void AnimationStateLose::DeactivateState() {
    BaseAnimationState::DeactivateState();
    if (_animator) _animator->SetBool(FLAG, false);
    transform()->SetLocalEulerAngles(engine::Vector3(0.0f));
}

}  // namespace Korvane::Zintaro
