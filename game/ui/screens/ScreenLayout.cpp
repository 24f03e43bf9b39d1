/*
 * Gathers the layout contracts of the screens, windows and popups, and loads a layout against its
 * contract. Load reads the layout with the current texts and then walks its node tree, refusing it
 * when a show or hide clip lacks its closing event. AddTransitions works later, on the built
 * objects, and gives a transition component to the animators that have both states. Faults are
 * collected as strings in the caller's list, and LogFaults reports them.
 */
#include "game/ui/screens/ScreenLayout.h"

#include <filesystem>

#include "engine/animation/Animator.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "game/progression/AchievementManager.h"
#include "game/services/LocalizationController.h"
#include "game/shop/RewardPopups.h"
#include "game/ui/screens/PauseOverlay.h"
#include "game/ui/screens/QuitConfirmation.h"
#include "game/ui/screens/UiPanelMenu.h"
#include "game/ui/screens/UiPanelGameOver.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/ui/screens/UiPlanelShop.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiPanelWinBonusLevel.h"
#include "game/ui/screens/UiWorldBar.h"

namespace Korvane::Zintaro {

// Nothing registers itself here: the contract of a new screen has to be added to this list by
// hand.
std::vector<engine::UiLayoutContract> ScreenLayout::All() {
    std::vector<engine::UiLayoutContract> all = {UiPanelMenu::Contract(),     UiPanelSettings::Contract(),
                                                 UiPanelInGame::Contract(),   UiWorldBar::Contract(),
                                                 UiWorldBarBanner::Contract(),
                                                 UiPanelWin::Contract(),      UiPanelWinBonusLevel::Contract(),
                                                 UiPanelGameOver::Contract(), UiPanelLeaderBoard::Contract(),
                                                 UiPlanelShop::Contract(),    PauseOverlay::Contract(),
                                                 QuitConfirmation::Contract(), AchievementManager::ToastContract()};
    for (auto& popup : RewardPopups::Contracts()) all.push_back(std::move(popup));
    return all;
}

// Prefers the texts of the running controller and falls back on a privately loaded set while there
// is none. A reference to the private set lasts only until a later call drops or replaces it, so
// fetch it anew rather than keep it.
const engine::Localization& ScreenLayout::Texts() {
    static std::unique_ptr<engine::Localization> own;
    static std::string ownRoot;
    if (LocalizationController* controller = LocalizationController::Instance()) {
        own.reset();  // the texts read before the controller came are not needed twice
        return controller->Service();
    }
    // The private set belongs to one resource root and is read again when the root has changed
    // since.
    if (!own || ownRoot != engine::Resources::Root()) {
        own = std::make_unique<engine::Localization>();
        ownRoot = engine::Resources::Root();
        own->Load(std::filesystem::path(ownRoot) / LocalizationController::TABLES_FOLDER);
    }
    return *own;
}

namespace {

// Both clips are required, so an animator with only one of them, or with other names such as
// Appear, is not held to the closing-event rule.
bool IsTransition(const engine::UiLayoutNode& n) {
    if (!n.animator) return false;
    bool show = false, hide = false;
    for (const auto& clip : n.animator->clips) {
        show = show || clip->name() == "Show";
        hide = hide || clip->name() == "Hide";
    }
    return show && hide;
}

void CheckTransitions(const engine::UiLayoutNode& n, const std::string& file, std::vector<std::string>& errors) {
    if (IsTransition(n)) {
        for (const auto& clip : n.animator->clips) {
            if (clip->name() != "Show" && clip->name() != "Hide") continue;
            bool ends = false;
            // The event may lie up to 0.0001 before the end, which absorbs rounding in the times:
            // in a clip of length 0.5, an event at 0.49995 passes and one at 0.49 does not.
            for (const auto& e : clip->events())
                ends = ends || (e.functionName == "OnTransitionDone" && e.time >= clip->length() - 1e-4f);
            if (!ends)
                errors.push_back(fmt::format("{}: {}: the {} clip must end with the event OnTransitionDone", file,
                                             n.path, clip->name()));
        }
    }
    for (const auto& c : n.children) CheckTransitions(c, file, errors);
}

}  // namespace

std::shared_ptr<const engine::UiLayout> ScreenLayout::Load(const engine::UiLayoutContract& contract,
                                                           std::vector<std::string>& errors) {
    auto layout = engine::UiLayout::Load(contract, &Texts(), errors);
    if (!layout) return nullptr;
    // The list may already hold faults from earlier layouts, so only those added from here on
    // decide whether this one is refused.
    const size_t before = errors.size();
    CheckTransitions(layout->root(), engine::Resources::FilePath(contract.resource).value_or(contract.resource), errors);
    return errors.size() == before ? layout : nullptr;
}

void ScreenLayout::AddTransitions(engine::GameObject* root, std::vector<MUI::MTransition*>& out) {
    for (engine::Animator* animator : root->GetComponentsInChildren<engine::Animator>(true)) {
        const auto& controller = animator->controller();
        if (!controller || controller->layers.empty()) continue;
        const auto& layer = controller->layers[0];
        // The built animator is judged by the states of its first layer, where the check at
        // loading went by clip names; an animator without both is passed over.
        if (layer.FindState("Show") < 0 || layer.FindState("Hide") < 0) continue;
        out.push_back(animator->gameObject()->AddComponent<MUI::MTransition>());
    }
}

void ScreenLayout::LogFaults(const std::vector<std::string>& errors) {
    for (const auto& e : errors) engine::DataReader::ReportFault(e);
}

}  // namespace Korvane::Zintaro
