#include "game/ui/framework/MView.h"

#include "game/ui/framework/UiPanelType.h"

namespace MUI {

void MTransition::Awake() {
    _animator = GetComponent<engine::Animator>();
    RegisterMessage("OnTransitionDone", [this] { OnTransitionDone(); });
}

void MTransition::Show() {
    isInTransition = true;
    if (_animator) _animator->Play("Show", 0, 0.0f);
}

void MTransition::Hide() {
    isInTransition = true;
    if (_animator) _animator->Play("Hide", 0, 0.0f);
}

}  // namespace MUI

namespace Korvane::Zintaro {

const char* UiPanelTypeName(UiPanelType type) {
    switch (type) {
        case UiPanelType::Menu: return "Menu";
        case UiPanelType::InGame: return "InGame";
        case UiPanelType::Win: return "Win";
        case UiPanelType::GameOver: return "GameOver";
        case UiPanelType::Shop: return "Shop";
        case UiPanelType::Leaderboard: return "Leaderboard";
        case UiPanelType::Settings: return "Settings";
        case UiPanelType::WinBonusLevel: return "WinBonusLevel";
    }
    return "?";
}

}  // namespace Korvane::Zintaro
