#pragma once
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// Walking to the next slot, forwards or backwards as the current world's path goes.
class AnimationStateWalk : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 0.0f;
    static constexpr float HAND_RATE = 5.0f;
    static constexpr const char* _walkForwardFlag = "WalkForward";
    static constexpr const char* _walkBackFlag = "WalkBack";

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Walk;
    }
    void ActivateState() override;
    void DeactivateState() override;
};

}  // namespace Korvane::Zintaro
