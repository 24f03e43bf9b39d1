#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/match/Ball.h"

namespace Korvane::Zintaro {

// The match's own templates, built from primitives: balls and the balls'
// fever effects. The customisation hands them to the launchers and balls.
struct MatchTemplates {
    static constexpr float BALL_RADIUS = 0.25f;
    static constexpr float BALL_MASS = 0.6f;
    static constexpr float BALL_BOUNCINESS = 0.55f;
    static constexpr const char* DEFAULT_BALL = "DefaultBall";

    // An orange ball with dark seams (its colours given).
    static BallPrefab MakeBall(const std::string& ballSkinID, engine::Color body, engine::Color seams);
    static BallPrefab DefaultBall();
    static BallFeverFxPrefab BallFeverFx();
};

}  // namespace Korvane::Zintaro
