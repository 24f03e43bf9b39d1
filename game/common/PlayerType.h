#pragma once
#include <string_view>

namespace Korvane::Zintaro {

// A competitor of the match. The value also indexes the standing spot on a
// slot, the skin slot and the progress row of the competitor.
enum class PlayerType { User = 0, BotA = 1, BotB = 2 };

inline constexpr int PLAYER_TYPE_COUNT = 3;

constexpr std::string_view PlayerTypeName(PlayerType type) {
    switch (type) {
        case PlayerType::User: return "User";
        case PlayerType::BotA: return "BotA";
        case PlayerType::BotB: return "BotB";
    }
    return "User";
}

}  // namespace Korvane::Zintaro
