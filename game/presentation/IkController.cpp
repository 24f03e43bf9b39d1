#include "game/presentation/IkController.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace Korvane::Zintaro {

void IkController::Awake() { _animator = GetComponent<engine::Animator>(); }

void IkController::SetIkTargetWeight(float weight, float lerpTime) {
    _targetHandIkWeight = weight;
    _lerpTime = lerpTime;
}

void IkController::Update() {
    // The fraction is clamped to 0..1: a rate times frame time above 1 lands on
    // the target in one frame, a negative one leaves the weight where it is.
    _currentHandIkWeight =
        engine::Mathf::Lerp(_currentHandIkWeight, _targetHandIkWeight, _lerpTime * engine::Time::smoothDeltaTime);
}

void IkController::ApplyHand(engine::AvatarIKGoal goal, const engine::Ref<engine::Transform>& target) {
    _animator->SetIKPositionWeight(goal, _currentHandIkWeight);
    _animator->SetIKRotationWeight(goal, _currentHandIkWeight);
    if (!target) return;
    _animator->SetIKPosition(goal, target->position());
    _animator->SetIKRotation(goal, target->rotation());
}

void IkController::OnAnimatorIK(int) {
    if (!_animator) return;
    ApplyHand(engine::AvatarIKGoal::RightHand, rightHandTarget);
    ApplyHand(engine::AvatarIKGoal::LeftHand, leftHandTarget);
}

}  // namespace Korvane::Zintaro
