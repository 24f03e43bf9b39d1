#include "game/ui/screens/QuitConfirmation.h"

#include "engine/core/Runtime.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/publisher/Pellmark.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;

namespace {
constexpr const char* CANCEL = "Panel/Buttons/ButtonCancel";
}  // namespace

engine::UiLayoutContract QuitConfirmation::Contract() {
    return {"ui/QuitConfirm",
            Handlers().names(),
            {{"Dim", UiFieldKind::Image},
             {"Panel/Question", UiFieldKind::Text},
             {"Panel/Buttons/ButtonQuit", UiFieldKind::Button},
             {CANCEL, UiFieldKind::Button}}};
}

const engine::UiHandlerTable<QuitConfirmation>& QuitConfirmation::Handlers() {
    static const auto table = engine::UiHandlerTable<QuitConfirmation>()
                                  .On("OnButtonQuit", &QuitConfirmation::OnButtonQuit)
                                  .On("OnButtonCancelQuit", &QuitConfirmation::OnButtonCancelQuit);
    return table;
}

void QuitConfirmation::OnOpened() {
    engine::publisher::Pellmark::HideCrossPromo();
    // The keys land on staying first: a Return pressed at once does not end the game.
    engine::FocusNavigator::Offer(engine::UiLayout::Get<engine::Button>(gameObject(), CANCEL));
}

void QuitConfirmation::OnClosed() { engine::FocusNavigator::Offer(nullptr); }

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
