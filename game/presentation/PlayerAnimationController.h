#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/common/AnimationStateType.h"

namespace Korvane::Zintaro {

class BaseAnimationState;

// Switches a competitor's character between its animation states (the state
// components on the skin object). Exactly one is current once a skin is placed.
class PlayerAnimationController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> animationStatesContainer;  // the skin object

    // Collects every state component of `animationStatesContainer`.
    void Initialize();
    // Leaves the current state (even when it is the one asked for, so a second
    // Throw restarts the throw) and enters the state of that type, if there is one.
    void SetAnimationState(AnimationStateType newState);

    BaseAnimationState* CurrentAnimationState() const { return _currentAnimationState.get(); }
    const std::vector<engine::Ref<BaseAnimationState>>& AnimationStates() const { return _animationStates; }

private:
    std::vector<engine::Ref<BaseAnimationState>> _animationStates;
    engine::Ref<BaseAnimationState> _currentAnimationState;
};

}  // namespace Korvane::Zintaro
