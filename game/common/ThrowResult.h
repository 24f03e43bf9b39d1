#pragma once
#include <string_view>

namespace Korvane::Zintaro {

enum class ThrowResult { Scored = 0, Missed = 1 };

constexpr std::string_view ThrowResultName(ThrowResult result) {
    return result == ThrowResult::Scored ? "Scored" : "Missed";
}

// What a ball reports to its owner, once.
struct ThrowResultData {
    ThrowResult result = ThrowResult::Missed;
    bool perfectGoal = false;  // scored without touching the rim or any obstacle
};

enum class BallState { InHand = 0, InAir = 1, Scrored = 2, Missed = 3, WaitingToBeDestroyed = 4 };

}  // namespace Korvane::Zintaro
