/*
 * Turns the match's events into the screen shown: a start leads to the in-game panel, a cancel to
 * the menu, a finish to one of three result panels. These switches all pass through SwitchPanel,
 * which makes sure the panel exists, building it if need be, before the base controller changes to
 * it. When a panel becomes current, a coroutine waits out its transition and then logs it. The
 * subscriptions made in Awake are taken back in OnDestroy.
 */
#include "game/ui/screens/UiManager.h"

#include "engine/core/Log.h"

#include "engine/automation/EventLog.h"
#include "game/ui/screens/DeferredScreens.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

void UiManager::Awake() {
    MController::Awake();
    // A controller that wakes while another one is registered does not take its place.
    if (!instance_) instance_.Reset(this);
    GameManager::onGameStarted.Subscribe(this, &UiManager::OnGameStarted);
    GameManager::onGameCanceled.Subscribe(this, &UiManager::OnGameCanceled);
    GameManager::onGameFinished.Subscribe(this, &UiManager::OnGameFinished);
}

void UiManager::OnDestroy() {
    GameManager::onGameStarted.Unsubscribe(this, &UiManager::OnGameStarted);
    GameManager::onGameCanceled.Unsubscribe(this, &UiManager::OnGameCanceled);
    GameManager::onGameFinished.Unsubscribe(this, &UiManager::OnGameFinished);
}

void UiManager::Start() { SwitchPanel(UiPanelType::Menu); }

void UiManager::AddPanel(MUI::MView<UiPanelType>* panel) {
    if (!panel) return;
    ViewReferences.push_back(panel);
    panels.push_back(panel);
    panel->HideImmediately();
}

void UiManager::SwitchPanel(UiPanelType panelToOpen) {
    bool present = false;
    for (MUI::MView<UiPanelType>* p : panels) present = present || (p && p->Type() == panelToOpen);
    if (!present && deferredScreens) present = deferredScreens->Build(panelToOpen);
    if (!present) {
        // insert() reports true in .second only for a type not yet in the set, so repeated
        // switches to the same missing screen warn once.
        if (_reportedMissing.insert(panelToOpen).second)
            engine::Log::Warning("UiManager: the scene has no {} screen; staying on the current one",
                                 UiPanelTypeName(panelToOpen));
        return;
    }
    MController::SwitchPanel(panelToOpen);
}

void UiManager::SetCurrentView(MUI::MBaseView* view) {
    MController::SetCurrentView(view);
    if (auto* panel = dynamic_cast<MUI::MView<UiPanelType>*>(view)) StartCoroutine(LogWhenShown(panel));
}

// The switch is logged once the new panel has completed its show, so a script
// waiting for it can press the panel's buttons at once.
engine::Routine UiManager::LogWhenShown(MUI::MView<UiPanelType>* panel) {
    engine::Ref<MUI::MView<UiPanelType>> shown(panel);
    // Read before the first wait, because the panel may be gone when the coroutine resumes; the
    // Ref is tested after each wait for the same reason.
    const UiPanelType type = panel->Type();
    co_await engine::NextFrame();  // the show starts right after the panel becomes current
    while (shown && shown->isInTransition) co_await engine::NextFrame();
    // A panel that was replaced while it was still fading in is not logged.
    if (shown && shown.get() == CurrentView()) {
        engine::Log::Debug("Screen: {}", UiPanelTypeName(type));
        engine::EventLog::Record("panel", {{"name", UiPanelTypeName(type)}});
    }
}

std::optional<UiPanelType> UiManager::CurrentPanelType() const {
    auto* panel = dynamic_cast<MUI::MView<UiPanelType>*>(CurrentView());
    if (!panel) return std::nullopt;
    return panel->Type();
}

UiPanelType UiManager::PanelAfterGameFinished(bool bonusWorld, bool winnerIsUser) {
    // Tested first, so in a bonus world the winner makes no difference.
    if (bonusWorld) return UiPanelType::WinBonusLevel;
    return winnerIsUser ? UiPanelType::Win : UiPanelType::GameOver;
}

void UiManager::OnGameStarted() { SwitchPanel(UiPanelType::InGame); }
void UiManager::OnGameCanceled() { SwitchPanel(UiPanelType::Menu); }

void UiManager::OnGameFinished(PlayerController* winner) {
    const LevelManager* levels = LevelManager::Instance();
    const World* world = levels ? levels->CurrentWorld() : nullptr;
    const bool bonus = world && world->IsBonusWorld;
    // A null winner counts as a lost match: GameOver, or WinBonusLevel in a bonus world.
    SwitchPanel(PanelAfterGameFinished(bonus, winner && winner->Type == PlayerType::User));
}

}  // namespace Korvane::Zintaro
