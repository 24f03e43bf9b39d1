/*
 * Numbers a character's animation states and gives each a printable name.
 */
#pragma once

namespace Korvane::Zintaro {

// The value that selects one of a character's animation states.
enum class AnimationStateType : int { Idle = 0, Loaded = 1, Throw = 2, Walk = 3, Win = 4, Lose = 5 };

inline const char* AnimationStateTypeName(AnimationStateType type) {
    switch (type) {
        case AnimationStateType::Idle: return "Idle";
        case AnimationStateType::Loaded: return "Loaded";
        case AnimationStateType::Throw: return "Throw";
        case AnimationStateType::Walk: return "Walk";
        case AnimationStateType::Win: return "Win";
        case AnimationStateType::Lose: return "Lose";
    }
    // Reached only by a number cast from outside 0 to 5; with no default case, compilers can warn
    // when a new state lacks its name.
    return "?";
}

}  // namespace Korvane::Zintaro
