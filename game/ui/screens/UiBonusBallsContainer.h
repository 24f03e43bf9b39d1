#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace Korvane::Zintaro {

// The row of balls left in a bonus level, one image a ball, used from the end of the row.
class UiBonusBallsContainer : public engine::Behaviour {
public:
    static constexpr float BALL_USED_TIME = 0.1f;     // seconds
    static constexpr float BALL_USED_ROTATION = 265.0f;  // degrees about z

    // Every ball back at full size, upright.
    void Reset();
    // Shrinks and spins away the last ball still shown (`ballsLeft` counts it).
    void OnBallUsed(int ballsLeft);

    void SetBalls(std::vector<engine::Image*> balls);
    const std::vector<engine::Ref<engine::Image>>& Balls() const { return balls; }

private:
    std::vector<engine::Ref<engine::Image>> balls;
};

}  // namespace Korvane::Zintaro
