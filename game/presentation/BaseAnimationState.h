#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/common/AnimationStateType.h"

namespace engine {
class Animator;
}

namespace Korvane::Zintaro {

class IkController;

// One of a character's animation states, a component on the skin object.
// The competitor's PlayerAnimationController activates exactly one at a time.
class BaseAnimationState : public engine::Behaviour {
public:
    bool IsActive = false;
    // The hand controller on the same object.
    engine::Ref<Korvane::Zintaro::IkController> IkController;

    // The state's value.
    virtual Korvane::Zintaro::AnimationStateType AnimationStateType() const = 0;
    // Looks up the hand controller and the body graph on this object.
    void Awake() override;
    virtual void ActivateState();
    virtual void DeactivateState();

    engine::Animator* BodyAnimator() const { return _animator.get(); }

protected:
    // Sets the hands' target weight and blend rate (the entry step of every state).
    void SetHands(float weight, float lerpTime);

    engine::Ref<engine::Animator> _animator;  // the body graph
};

}  // namespace Korvane::Zintaro
