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

// Seconds between the launcher's arming and the start of the swipe, drawn
// uniformly from the range each throw: a player looks before throwing.
struct ReleaseDelay {
    float min = 0.0f, max = 0.0f;
};

// A player who swipes whenever the human's launcher waits for a swipe (after
// the release delay): each throw drawn perfect, near miss (either side) or
// wild by the shares, and swiped for real through the primary touch, as the
// automation's "throw" does.
class ScriptedPlayer {
public:
    ScriptedPlayer(Accuracy accuracy, int seed, ReleaseDelay delay = {})
        : accuracy_(accuracy), delay_(delay), rng_(seed) {}
    // Feeds the touch for the next frame; call before each frame.
    void BeforeFrame(float frameSeconds);
    int throws() const { return throws_; }

private:
    std::string NextKind();

    Accuracy accuracy_;
    ReleaseDelay delay_;
    engine::RandomGenerator rng_;
    float waited_ = 0.0f, wait_ = -1.0f;  // seconds armed so far; the delay drawn for this throw (-1: none yet)
    bool swiping_ = false;
    engine::Vector2 from_{0.0f}, to_{0.0f};
    float seconds_ = 0.0f, elapsed_ = 0.0f;
    int throws_ = 0;
};

}  // namespace zintaro::sim
