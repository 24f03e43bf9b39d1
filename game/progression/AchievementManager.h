#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/match/MatchLinks.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/progression/AchievementProgress.h"

namespace Korvane::Zintaro {

// Keeps one live record per designed achievement and routes the progress that
// gameplay reports by type to every record of that type.
class AchievementManager : public engine::Behaviour, public AchievementReporter {
public:
    // The live manager, or none.
    static AchievementManager* Instance() { return _instance.get(); }

    // Set before the manager is woken (the scene does this).
    std::shared_ptr<const AchievementDataScriptable> achievementRawData;
    // Filled at first start, in data order; records keep their addresses from then on.
    std::vector<AchievementProgress> availableAchievements;

    // ReportProgress(value) on every record of the type, in list order. Reports
    // made before the first start find no records and do nothing.
    void ReportAchievementProgress(AchievementType type, int value) override;
    // The record with this id, or none.
    AchievementProgress* GetAchievement(std::string_view id);

    void Awake() override;
    void Start() override;

private:
    static inline engine::Ref<AchievementManager> _instance;
};

}  // namespace Korvane::Zintaro
