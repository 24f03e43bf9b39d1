/*
 * Plays the show and hide animations of panel pieces, and separately names the game's panel types.
 * A transition raises its flag when it starts and lowers it when the clip sends OnTransitionDone,
 * which is what a waiting panel polls for.
 */
#include "game/ui/framework/MView.h"

#include <algorithm>

#include "engine/animation/TweenManager.h"
#include "game/ui/framework/UiPanelType.h"

namespace MUI {

void MTransition::Awake() {
    _animator = GetComponent<engine::Animator>();
    RegisterMessage("OnTransitionDone", [this] { OnTransitionDone(); });
}

// A duration scale of 0.5 gives speed 2. The floor of 0.01 prevents division by zero and caps the
// speed at 100.
void MTransition::Play(const char* state) {
    isInTransition = true;
    if (!_animator) return;
    // Shorter transitions when the tweens are shortened (the player's reduced motion).
    _animator->speed = 1.0f / std::max(0.01f, engine::TweenManager::CurrentDurationScale());
    // Starting at time 0 replays the state from its beginning even if it is already playing.
    _animator->Play(state, 0, 0.0f);
}

void MTransition::Show() { Play("Show"); }

void MTransition::Hide() { Play("Hide"); }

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
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace Korvane::Zintaro
