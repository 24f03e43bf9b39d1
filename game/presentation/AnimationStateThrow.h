#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/presentation/BaseAnimationState.h"

namespace Korvane::Zintaro {

// The release: the rig plays its throw, the body jumps (one of two jumps at
// random), and the hands leave the rig 0.2 s later.
class AnimationStateThrow : public BaseAnimationState {
public:
    static constexpr float HAND_WEIGHT = 1.0f;
    static constexpr float HAND_RATE = 50.0f;
    static constexpr float RELEASE_DELAY = 0.2f;  // seconds until DisableIk
    static constexpr float RELEASED_HAND_RATE = 6.0f;
    static constexpr const char* RIG_STATE = "Throw";
    static constexpr const char* JUMP_TRIGGER_PREFIX = "Jump_";

    engine::Ref<engine::Animator> throwAnimator;  // the competitor's "ThrowController"

    Korvane::Zintaro::AnimationStateType AnimationStateType() const override {
        return Korvane::Zintaro::AnimationStateType::Throw;
    }
    void ActivateState() override;
    void DeactivateState() override;
    void DisableIk();

    bool DisableIkPending() const;

private:
    engine::Routine DisableIkLater();
    engine::RoutineHandle _disableIk;
};

}  // namespace Korvane::Zintaro
