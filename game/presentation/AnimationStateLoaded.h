#pragma once
#include "engine/core/Ref.h"
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// Holding the ball: the hands go onto the throwing rig, which holds still.
class AnimationStateLoaded : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 1.0f;
    static constexpr float HAND_RATE = 15.0f;
    static constexpr const char* RIG_STATE = "Idle";

    engine::Ref<engine::Animator> throwAnimator;  // the competitor's "ThrowController"

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Loaded;
    }
    void ActivateState() override;
};

}  // namespace Korvane::Zintaro
