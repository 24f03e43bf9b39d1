#pragma once

#include "engine/ui/Canvas.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace engine {
class GameObject;
}

namespace Korvane::Zintaro {

// The buttons a result screen offers as its sequence goes on.
class ResultButtons {
public:
    // Activates `button` and logs {"event":"buttonShown","handler":...} for every
    // button under it that is now active, so a script can press it when it appears.
    static void Show(engine::GameObject* button);
};

// A screen on its way out takes no more presses: a tap meant for what comes
// next (the next match's first swipe) goes through it while it fades.
inline void TakePresses(MUI::MView<UiPanelType>* screen, bool on) {
    if (engine::CanvasGroup* group = screen ? screen->canvasGroup() : nullptr) group->blocksRaycasts = on;
}

}  // namespace Korvane::Zintaro
