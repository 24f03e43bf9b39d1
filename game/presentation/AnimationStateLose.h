#pragma once
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// The end of a lost match: the character turns round to the camera and hangs its head.
class AnimationStateLose : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 0.0f;
    static constexpr float HAND_RATE = 10.0f;
    static constexpr const char* FLAG = "Lose";

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Lose;
    }
    void ActivateState() override;
    void DeactivateState() override;
};

}  // namespace Korvane::Zintaro
