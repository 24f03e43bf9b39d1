#pragma once
#include <string>

#include "game/common/AchievementType.h"

namespace Korvane::Zintaro {

// One designed achievement.
struct BaseAchievementData {
    // Unique; the key of its stored progress ("Achievement_" + id) and the
    // achievementId of the shop item it unlocks.
    std::string achievementID;
    AchievementType achievementType = AchievementType::CompleteGames;
    int goal = 1;  // the count at which it unlocks, at least 1
    // A localisation term whose translation has one placeholder for the goal.
    std::string description;
};

}  // namespace Korvane::Zintaro
