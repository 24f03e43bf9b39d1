/*
 * Follows the stick with a three-state machine that only a return below kRest re-arms.
 */
#include "engine/platform/StickFlick.h"

namespace engine {

std::optional<Vector2> StickFlick::Feed(Vector2 stick, double now) {
    const float length = glm::length(stick);
    if (length < kRest) {
        state_ = State::Rest;
        return std::nullopt;
    }
    if (state_ == State::Rest) {
        state_ = State::Leaving;
        left_ = now;
    }
    if (state_ != State::Leaving || length < kRim) return std::nullopt;
    // Spent even when too slow, so holding the rim can't fire later.
    state_ = State::Spent;
    if (now - left_ > kMaxSeconds) return std::nullopt;
    return stick / length;
}

}  // namespace engine
