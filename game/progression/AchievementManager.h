#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiLayout.h"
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

    // The toast telling that `achievement` unlocked, naming it (its translated
    // description with its goal), built from ui/AchievementToast over the
    // tooltip layer where the layout places it, clear of the screens' tables.
    // Toasts come one at a time: while one is shown the next waits for it (the
    // live manager brings it on). Without the layout or the layer a plain
    // tooltip says the same at once.
    static void ShowUnlockedToast(const AchievementProgress& achievement);
    // The name of an achievement as the player reads it.
    static std::string DisplayName(const AchievementProgress& achievement);
    static engine::UiLayoutContract ToastContract();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static void ShowToast(const std::string& name);

    static inline engine::Ref<AchievementManager> _instance;
    static inline engine::Ref<engine::GameObject> _toast;  // the toast shown
    static inline std::deque<std::string> _waitingToasts;
};

}  // namespace Korvane::Zintaro
