#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/screens/ModalOverlay.h"

namespace Korvane::Zintaro {

class UiPanelInGame;

// The pause window of a match: while it shows the game clock stands still
// (no physics step, no bot's delay, no ball's flight, no result) and no swipe
// throws. Resume goes on where the match stood; Menu abandons the match
// through the in-game display's own cancel; Quit ends the program as closing
// the window does.
class PauseOverlay : public ModalOverlay {
public:
    engine::Ref<UiPanelInGame> inGame;

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<PauseOverlay>& Handlers();

    void OnButtonResume();
    void OnButtonMenu();
    void OnButtonQuit();
    void OnDestroy() override;

protected:
    const char* Name() const override { return "Pause"; }
    void OnOpened() override;
    void OnClosed() override;
};

}  // namespace Korvane::Zintaro
