#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace zintaro::sim {

// The shares of the player's throws.
struct Accuracy {
    double perfect = 0.6, nearMiss = 0.25, wild = 0.15;
    double Total() const { return perfect + nearMiss + wild; }
};

// A player who swipes whenever the human's launcher waits for a swipe: each
// throw drawn perfect, near miss (either side) or wild by the shares, and
// swiped for real through the primary touch, as the automation's "throw" does.
class ScriptedPlayer {
public:
    ScriptedPlayer(Accuracy accuracy, int seed) : accuracy_(accuracy), rng_(seed) {}
    // Feeds the touch for the next frame; call before each frame.
    void BeforeFrame(float frameSeconds);
    int throws() const { return throws_; }

private:
    std::string NextKind();

    Accuracy accuracy_;
    engine::RandomGenerator rng_;
    bool swiping_ = false;
    engine::Vector2 from_{0.0f}, to_{0.0f};
    float seconds_ = 0.0f, elapsed_ = 0.0f;
    int throws_ = 0;
};

}  // namespace zintaro::sim
