#pragma once
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// The end of a won match: the character turns round to the camera and cheers.
class AnimationStateWin : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 0.0f;
    static constexpr float HAND_RATE = 10.0f;
    static constexpr const char* FLAG = "Win";

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Win;
    }
    void ActivateState() override;
    void DeactivateState() override;
};

}  // namespace Korvane::Zintaro
