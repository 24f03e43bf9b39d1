#include "game/ui/screens/PauseOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/ui/FocusNavigator.h"
#include "game/ui/screens/UiPanelInGame.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;

engine::UiLayoutContract PauseOverlay::Contract() {
    return {"ui/Pause",
            Handlers().names(),
            {{"Dim", UiFieldKind::Image},
             {"Panel/Title", UiFieldKind::Text},
             {"Panel/Buttons/ButtonResume", UiFieldKind::Button},
             {"Panel/Buttons/ButtonMenu", UiFieldKind::Button},
             {"Panel/Buttons/ButtonQuit", UiFieldKind::Button}}};
}

const engine::UiHandlerTable<PauseOverlay>& PauseOverlay::Handlers() {
    static const auto table = engine::UiHandlerTable<PauseOverlay>()
                                  .On("OnButtonResume", &PauseOverlay::OnButtonResume)
                                  .On("OnButtonMenu", &PauseOverlay::OnButtonMenu)
                                  .On("OnButtonQuit", &PauseOverlay::OnButtonQuit);
    return table;
}

void PauseOverlay::OnOpened() {
    engine::Application::SetGamePaused(true);
    // The keys land on going on with the match first, whatever the layout's order.
    engine::FocusNavigator::Offer(engine::UiLayout::Get<engine::Button>(gameObject(), "Panel/Buttons/ButtonResume"));
}
void PauseOverlay::OnClosed() {
    engine::FocusNavigator::Offer(nullptr);
    engine::Application::SetGamePaused(false);
}

// A pause never outlives its window.
void PauseOverlay::OnDestroy() {
    if (IsOpen()) engine::Application::SetGamePaused(false);
}

void PauseOverlay::OnButtonResume() { Close(); }

// The clock runs again before the match is abandoned, so the cancel and the
// next match's set-up happen as they do from the in-game display.
void PauseOverlay::OnButtonMenu() {
    Close();
    if (inGame) inGame->OnButtonCancel();
}

void PauseOverlay::OnButtonQuit() {
    Close();
    engine::Application::Quit();
}

}  // namespace Korvane::Zintaro
