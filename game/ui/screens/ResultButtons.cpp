#include "game/ui/screens/ResultButtons.h"

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"

namespace Korvane::Zintaro {

void ResultButtons::Show(engine::GameObject* button) {
    if (!button) return;
    button->SetActive(true);
    for (engine::UiButtonBinding* binding : button->GetComponentsInChildren<engine::UiButtonBinding>(false))
        engine::EventLog::Record("buttonShown", {{"handler", binding->handler}});
}

}  // namespace Korvane::Zintaro
