#include "game/progression/AchievementManager.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"

namespace Korvane::Zintaro {

void AchievementManager::Awake() {
    if (_instance && _instance.get() != this) engine::Log::Error("Achievement Manager instance already exists!");
    _instance.Reset(this);
}

void AchievementManager::Start() {
    if (!achievementRawData) {
        engine::Log::Error("AchievementManager: no achievement data assigned; no achievement can progress");
        return;
    }
    availableAchievements.clear();
    availableAchievements.reserve(achievementRawData->achievementData.size());
    for (const BaseAchievementData& data : achievementRawData->achievementData) availableAchievements.emplace_back(data);
}

void AchievementManager::ReportAchievementProgress(AchievementType type, int value) {
    // A handler of an unlock may report again; records are never added after
    // the first start, so indices stay valid. The tiers of one kind are stored
    // as one step, so they never disagree in the file.
    engine::PlayerPrefs::Transaction step;
    for (size_t i = 0; i < availableAchievements.size(); ++i)
        if (availableAchievements[i].achievementType == type) availableAchievements[i].ReportProgress(value);
}

AchievementProgress* AchievementManager::GetAchievement(std::string_view id) {
    for (auto& a : availableAchievements)
        if (a.achievementID == id) return &a;
    return nullptr;
}

}  // namespace Korvane::Zintaro
