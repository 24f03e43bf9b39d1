#pragma once
#include <cstdint>

namespace Korvane::Zintaro {

// The eight full screens of the game.
enum class UiPanelType : int32_t {
    Menu = 0,
    InGame = 1,
    Win = 2,
    GameOver = 3,
    Shop = 4,
    Leaderboard = 5,
    Settings = 6,
    WinBonusLevel = 7,
};

const char* UiPanelTypeName(UiPanelType type);

}  // namespace Korvane::Zintaro
