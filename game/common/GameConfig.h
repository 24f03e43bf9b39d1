#pragma once
#include <array>
#include <string_view>

#include "engine/core/Math.h"

namespace Korvane::Zintaro {

// The game's tuning constants, in one place. The pairs are ranges: x is the
// lower bound, y the upper.
struct GameConfig {
    static constexpr int UNLOCK_COMMON_SKIN_PRICE = 400;
    static constexpr int UNLOCK_UNIQUE_SKIN_PRICE = 800;
    static constexpr int UNLOCK_COMMON_BALL_PRICE = 200;
    static constexpr int UNLOCK_UNIQUE_BALL_PRICE = 400;
    static constexpr int REWARDED_VDO_FREE_GEMS = 100;
    // Level numbers that are multiples of 5 but not of 3 give a mystery box.
    static constexpr int MYSTERY_BOX_INTERVAL = 5;
    // Level numbers that are multiples of 3 give a chest key.
    static constexpr int FREE_KEY_INTERVAL = 3;
    static constexpr int CHANCESS_TO_GET_UNIQUE_ITEM_FROM_MYSTERY_BOX = 30;
    static constexpr std::string_view AUTO_SELECT_SKIN_KEY = "AUTO_SELECT_SKIN_KEY";
    static constexpr std::string_view AUTO_SELECT_SKIN_BALL = "AUTO_SELECT_SKIN_BALL";
    // Gems for a score in a bonus level, by the slot thrown from. Nine balls
    // can earn only the first nine entries.
    static constexpr std::array<int, 10> BONUS_GAME_REWARD_PER_SLOT = {1, 3, 6, 10, 15, 20, 25, 30, 35, 100};
    // Largest swipe angles, in degrees, of a perfect throw and of a near miss.
    static constexpr float PRTFECT_ANGLE = 10.0f;
    static constexpr float ALTERNATIVE_ANGLE = 30.0f;
    // Sideways aim offsets of bots, in world units along x.
    static constexpr engine::Vector2 BOT_AIM_OFFSET{-1.2f, 1.2f};
    static constexpr engine::Vector2 BOT_SUCCESS_SHOT{-0.45f, 0.45f};
    // Bot delays in seconds: after taking the ball, and after the human's launch.
    static constexpr engine::Vector2 BOT_THROW_COOLDOWN_BEFORE_PLAYER{0.0f, 2.0f};
    static constexpr engine::Vector2 BOT_THROW_COOLDOWN_AFTER_PLAYER{0.0f, 2.0f};
};

}  // namespace Korvane::Zintaro
