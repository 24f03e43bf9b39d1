/*
 * Keeps one achievement's count in step with its stored value and announces the unlock. The
 * unlocked state is not stored; it follows from comparing the count with the goal.
 */
#include "game/progression/AchievementProgress.h"

#include <algorithm>
#include <climits>

#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/services/LocalizationController.h"
#include "game/services/PellmarkProxy.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

engine::Event<const AchievementProgress&> AchievementProgress::onAchievementUnlocked;

AchievementProgress::AchievementProgress(const BaseAchievementData& data) : BaseAchievementData(data) {
    currentProgress = Data::DataProvider::GetAchievementProgress(achievementID);
    // A goal raised in the data locks the achievement again: 10 stored against a new goal of 20
    // loads as 10 of 20.
    if (currentProgress >= goal) {
        isUnlocked = true;
        currentProgress = goal;
    }
}

void AchievementProgress::ReportProgress(int progress) {
    if (isUnlocked) return;
    // A sum past the int range would wrap round below the goal.
    const long long sum = static_cast<long long>(currentProgress) + progress;
    currentProgress = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    if (currentProgress >= goal) {
        // Set before the event, so a handler that reports the same type again returns at the top
        // instead of unlocking twice.
        isUnlocked = true;
        currentProgress = goal;
        onAchievementUnlocked.Raise(*this);
        Pellmark::TrackCustomEvent(ANALYTICS_EVENT_PREFIX + achievementID, Pellmark::Properties{});
        AchievementManager::ShowUnlockedToast(*this);
    }
    Data::DataProvider::SaveAchievementProgress(achievementID, currentProgress);
}

float AchievementProgress::GetNormalizedProgression() const {
    // Avoids a division by zero; such a goal counts as reached.
    if (goal <= 0) return 1.0f;
    return std::clamp(static_cast<float>(currentProgress) / static_cast<float>(goal), 0.0f, 1.0f);
}

}  // namespace Korvane::Zintaro
