#pragma once
#include <optional>

#include "engine/core/Math.h"

namespace engine {

// Recognises a flick of a controller stick: pushed from rest to near its rim
// within a short time. It fires once per flick, with the direction the stick
// points when it reaches the rim (y up, length 1); a slow push, or a stick
// held at the rim, fires nothing until it has been back at rest.
class StickFlick {
public:
    // Below this the stick is at rest.
    static constexpr float kRest = 0.3f;
    // From this on the stick is at its rim.
    static constexpr float kRim = 0.85f;
    // The longest time from leaving rest to reaching the rim that still counts as a flick.
    static constexpr double kMaxSeconds = 0.25;

    // The stick's position this frame (dead zone already out) and the real time.
    std::optional<Vector2> Feed(Vector2 stick, double now);
    // Forgets a flick in progress; the stick must come back to rest first.
    void Reset() { state_ = State::Spent; }

private:
    enum class State { Rest, Leaving, Spent };
    State state_ = State::Rest;
    double left_ = 0.0;  // when the stick left rest
};

}  // namespace engine
