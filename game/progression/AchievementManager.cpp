/*
 * Builds the achievement records at Start, passes reported progress on to them and shows unlocks
 * as toasts. A record that reaches its goal calls back into ShowUnlockedToast, which shows its
 * text or queues it, and Update brings on the next text once the current toast is gone. The
 * instance, the shown toast and the queue are static, so a manager woken later takes them over and
 * empties the queue.
 */
#include "game/progression/AchievementManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/Popups.h"
#include "engine/platform/PlayerPrefs.h"

namespace Korvane::Zintaro {

void AchievementManager::Awake() {
    if (_instance && _instance.get() != this) engine::Log::Error("Achievement Manager instance already exists!");
    // The error does not stop the takeover: the manager woken last becomes the instance.
    _instance.Reset(this);
    _waitingToasts.clear();  // of a scene gone
}

void AchievementManager::Start() {
    if (!achievementRawData) {
        engine::Log::Error("AchievementManager: no achievement data assigned; no achievement can progress");
        return;
    }
    // Each record reads its stored progress while it is built, so a repeated Start rebuilds the
    // list from storage.
    availableAchievements.clear();
    availableAchievements.reserve(achievementRawData->achievementData.size());
    for (const BaseAchievementData& data : achievementRawData->achievementData) availableAchievements.emplace_back(data);
}

void AchievementManager::ReportAchievementProgress(AchievementType type, int value) {
    // A handler of an unlock may report again; records are never added after
    // the first start, so indices stay valid. The tiers of one kind are stored
    // as one step, so they never disagree in the file.
    engine::PlayerPrefs::Transaction step;
    // With goals 10 and 50 for one type and 9 stored for both, a report of 1 unlocks the first and
    // brings the second to 10.
    for (size_t i = 0; i < availableAchievements.size(); ++i)
        if (availableAchievements[i].achievementType == type) availableAchievements[i].ReportProgress(value);
}

AchievementProgress* AchievementManager::GetAchievement(std::string_view id) {
    for (auto& a : availableAchievements)
        if (a.achievementID == id) return &a;
    return nullptr;
}

engine::UiLayoutContract AchievementManager::ToastContract() {
    return {"ui/AchievementToast", {}, {{"Card", engine::UiFieldKind::Image}, {"Card/Title", engine::UiFieldKind::Text},
                                        {"Card/Name", engine::UiFieldKind::Text}}};
}

std::string AchievementManager::DisplayName(const AchievementProgress& achievement) {
    return engine::Localization::Format(LocalizationController::Translate(achievement.description),
                                        {std::to_string(achievement.goal)});
}

void AchievementManager::ShowUnlockedToast(const AchievementProgress& achievement) {
    // The finished text is queued, not the record, so a waiting toast does not depend on the
    // record any more.
    if (_toast) _waitingToasts.push_back(DisplayName(achievement));
    else ShowToast(DisplayName(achievement));
}

void AchievementManager::Update() {
    // Relies on _toast reading as empty once the tooltip has removed its object.
    if (!_toast && !_waitingToasts.empty()) {
        // Moved out before pop_front, which destroys the element that front refers to.
        const std::string next = std::move(_waitingToasts.front());
        _waitingToasts.pop_front();
        ShowToast(next);
    }
}

void AchievementManager::ShowToast(const std::string& name) {
    engine::GameObject* layer = engine::GameObject::FindWithTag(PopupManager::TOOLTIP_CONTAINER_TAG);
    std::vector<std::string> errors;
    LocalizationController* texts = LocalizationController::Instance();
    const auto layout = layer ? engine::UiLayout::Load(ToastContract(), texts ? &texts->Service() : nullptr, errors) : nullptr;
    // A missing layer also ends here, but with no errors to log. This path leaves _toast unset, so
    // it does not hold up the queue.
    if (!layout) {
        for (const auto& e : errors) engine::Log::Error("{}", e);
        if (PopupManager* popups = PopupManager::Instance())
            popups->CreateTooltip(LocalizationController::Translate(AchievementProgress::UNLOCKED_TOOLTIP) + "\n" + name);
        return;
    }
    engine::GameObject* root = layout->Build(layer->transform());
    _toast.Reset(root);
    // The tooltip removes itself at the end of its clip and logs what it says.
    auto* tooltip = root->AddComponent<Tooltip>();
    tooltip->label = engine::UiLayout::Get<engine::Text>(root, "Card/Name");
    tooltip->Init(name);
}

}  // namespace Korvane::Zintaro
