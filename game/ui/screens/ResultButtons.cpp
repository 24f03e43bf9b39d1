/*
 * Switches on a button object, then logs the named handlers under it; a null object is ignored.
 */
#include "game/ui/screens/ResultButtons.h"

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace Korvane::Zintaro {

void ResultButtons::Show(engine::GameObject* button) {
    if (!button) return;
    button->SetActive(true);
    // Runs after SetActive, because the false argument leaves out inactive objects.
    for (engine::Button* b : button->GetComponentsInChildren<engine::Button>(false))
        if (!b->handlerName.empty()) engine::EventLog::Record("buttonShown", {{"handler", b->handlerName}});
}

}  // namespace Korvane::Zintaro
