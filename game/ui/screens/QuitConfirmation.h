#pragma once
#include "engine/ui/UiLayout.h"
#include "game/ui/screens/ModalOverlay.h"

namespace Korvane::Zintaro {

// The question the back key asks on the menu before the game ends: Quit ends
// the program as closing the window does, Cancel goes back to the menu. The
// menu's cross-promotion tile, drawn above every screen, is put away meanwhile.
class QuitConfirmation : public ModalOverlay {
public:
    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<QuitConfirmation>& Handlers();

    void OnButtonQuit();
    void OnButtonCancelQuit();

protected:
    const char* Name() const override { return "QuitConfirm"; }
    void OnOpened() override;
    void OnClosed() override;
};

}  // namespace Korvane::Zintaro
