#include "game/ui/screens/QuitConfirmation.h"

#include "engine/core/Runtime.h"
#include "engine/publisher/Pellmark.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;

engine::UiLayoutContract QuitConfirmation::Contract() {
    return {"ui/QuitConfirm",
            Handlers().names(),
            {{"Dim", UiFieldKind::Image},
             {"Panel/Question", UiFieldKind::Text},
             {"Panel/Buttons/ButtonQuit", UiFieldKind::Button},
             {"Panel/Buttons/ButtonCancel", UiFieldKind::Button}}};
}

const engine::UiHandlerTable<QuitConfirmation>& QuitConfirmation::Handlers() {
    static const auto table = engine::UiHandlerTable<QuitConfirmation>()
                                  .On("OnButtonQuit", &QuitConfirmation::OnButtonQuit)
                                  .On("OnButtonCancelQuit", &QuitConfirmation::OnButtonCancelQuit);
    return table;
}

void QuitConfirmation::OnOpened() { engine::publisher::Pellmark::HideCrossPromo(); }

// Back on the menu, which shows its tile again (a window closed because the
// menu itself went leaves the tile put away, as the menu's hiding did).
void QuitConfirmation::OnButtonCancelQuit() {
    Close();
    engine::publisher::Pellmark::ShowCrossPromo();
}

void QuitConfirmation::OnButtonQuit() {
    Close();
    engine::Application::Quit();
}

}  // namespace Korvane::Zintaro
