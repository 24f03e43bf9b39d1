#pragma once
#include "engine/animation/AvatarIK.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
}

namespace Korvane::Zintaro {

// Blends both hands of a character onto the throwing rig's hand targets. The
// weight eases towards its target at `_lerpTime` per second; the body graph's
// IK pass then puts the hands on the targets by that weight.
class IkController : public engine::Behaviour, public engine::AnimatorIKReceiver {
public:
    engine::Ref<engine::Transform> rightHandTarget;  // may be absent
    engine::Ref<engine::Transform> leftHandTarget;   // may be absent
    float _currentHandIkWeight = 0.0f;
    float _targetHandIkWeight = 0.0f;
    float _lerpTime = 15.0f;  // blend rate per second

    void SetIkTargetWeight(float weight, float lerpTime);

    void Awake() override;
    void Update() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    void ApplyHand(engine::AvatarIKGoal goal, const engine::Ref<engine::Transform>& target);
    engine::Ref<engine::Animator> _animator;  // the body graph
};

}  // namespace Korvane::Zintaro
