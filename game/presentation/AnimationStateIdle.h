#pragma once
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// Standing without a ball: the hands hang free.
class AnimationStateIdle : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 0.0f;
    static constexpr float HAND_RATE = 10.0f;

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Idle;
    }
    void ActivateState() override;
};

}  // namespace Korvane::Zintaro
