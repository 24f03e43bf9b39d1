#pragma once
#include <set>

#include "engine/core/Ref.h"
#include "game/ui/framework/MController.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class DeferredScreens;
class PlayerController;

// The scene's panel controller: decides which screen follows which event of
// the match and which button. A screen the scene does not hold yet is
// reported once and the switch is skipped; the current screen stays.
class UiManager : public MUI::MController<UiPanelType> {
public:
    static UiManager* Instance() { return instance_.get(); }

    // The screens built after start-up; a switch to one not built yet builds it.
    engine::Ref<DeferredScreens> deferredScreens;

    // Registers a screen after the controller has woken (screens built later
    // than the controller); it starts hidden like every other panel.
    void AddPanel(MUI::MView<UiPanelType>* panel);

    void SwitchPanel(UiPanelType panelToOpen) override;
    // Every new current panel is logged as {"event":"panel","name":<type>} once it is shown.
    void SetCurrentView(MUI::MBaseView* view) override;
    // The type of the current panel, none when no panel is current.
    std::optional<UiPanelType> CurrentPanelType() const;

    // The panel each match event leads to.
    static UiPanelType PanelAfterGameFinished(bool bonusWorld, bool winnerIsUser);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnGameStarted();
    void OnGameCanceled();
    void OnGameFinished(PlayerController* winner);
    engine::Routine LogWhenShown(MUI::MView<UiPanelType>* panel);

    std::set<UiPanelType> _reportedMissing;
    static inline engine::Ref<UiManager> instance_;
};

}  // namespace Korvane::Zintaro
