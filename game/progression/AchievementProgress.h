#pragma once
#include "engine/core/Event.h"
#include "game/progression/BaseAchievementData.h"

namespace Korvane::Zintaro {

// The live record of one achievement: its design, the stored progress and
// whether it is unlocked.
class AchievementProgress : public BaseAchievementData {
public:
    // Raised once per achievement, when it reaches its goal; before the
    // analytics event, the tooltip and the storing of the new progress.
    static engine::Event<const AchievementProgress&> onAchievementUnlocked;

    int currentProgress = 0;
    bool isUnlocked = false;

    // Reads the stored progress; at or above the goal the record starts
    // unlocked with progress equal to the goal, and raises nothing.
    explicit AchievementProgress(const BaseAchievementData& data);

    // Adds `progress` and stores the result; at the goal the achievement
    // unlocks. Nothing happens (nothing is stored) once it is unlocked.
    void ReportProgress(int progress);

    // currentProgress / goal within 0..1.
    float GetNormalizedProgression() const;

    static constexpr const char* ANALYTICS_EVENT_PREFIX = "ach_unlocked:";
    static constexpr const char* UNLOCKED_TOOLTIP = "_ACHIEVEMENT_UNLOCKED";
};

}  // namespace Korvane::Zintaro
