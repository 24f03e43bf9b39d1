#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/FocusNavigator.h"

namespace engine {
class InputField;
}

namespace Korvane::Zintaro {

class PauseOverlay;
class QuitConfirmation;
class UiPanelGameOver;
class UiPanelInGame;
class UiPanelLeaderBoard;
class UiPanelMenu;
class UiPanelSettings;
class UiPanelWin;
class UiPanelWinBonusLevel;
class UiPlanelShop;

// The desktop's back key (Escape), as a phone's back button, on the one screen
// shown and settled (a screen still fading in or out ignores it):
//   settings, leaderboard, shop   back to the menu, through the close button;
//   a match                       opens the pause window; again: resumes;
//   the menu                      asks whether to quit; again: cancels;
//   win, bonus result, game over  the screen's own way on (close, continue,
//                                 try again) once the screen offers it; before,
//                                 nothing, so no reward or advert is skipped.
// The publisher's consent screen or cohort menu, when open, is closed first.
// Nothing happens while a reward popup or an advert is over the screen, and a
// key that ends the edit of the name field does only that.
//
// It also guards the keys' and the controller's presses: the match's own
// cancel button, pressed from them, opens the pause window (whose Menu asks
// to leave) instead of leaving the match at once.
class BackKey : public engine::Behaviour, public engine::KeyPressGuard {
public:
    engine::Ref<UiPanelMenu> menu;
    engine::Ref<UiPanelInGame> inGame;
    engine::Ref<UiPanelSettings> settings;
    engine::Ref<UiPanelLeaderBoard> leaderboard;
    engine::Ref<UiPlanelShop> shop;
    engine::Ref<UiPanelWin> win;
    engine::Ref<UiPanelWinBonusLevel> bonusResult;
    engine::Ref<UiPanelGameOver> gameOver;
    engine::Ref<PauseOverlay> pause;
    engine::Ref<QuitConfirmation> quitConfirmation;
    engine::Ref<engine::InputField> nameInput;

    // The handlers of the result screens' ways on, pressed by the key.
    static constexpr const char* WIN_CLOSE = "OnButtonClosePopup";
    static constexpr const char* BONUS_CONTINUE = "OnContinuePressed";
    static constexpr const char* GAME_OVER_CLOSE = "OnButtonCancelGame";
    // The match's own button that leaves it.
    static constexpr const char* MATCH_CANCEL = "OnButtonCancel";

    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    bool TakeKeyPress(engine::Button& button) override;

private:
    bool PopupShown() const;
    bool _wasEditing = false;
};

}  // namespace Korvane::Zintaro
