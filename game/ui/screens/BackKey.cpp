#include "game/ui/screens/BackKey.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/PauseOverlay.h"
#include "game/ui/screens/QuitConfirmation.h"
#include "game/ui/screens/UiPanelGameOver.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelMenu.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiPanelWinBonusLevel.h"
#include "game/ui/screens/UiPlanelShop.h"

namespace Korvane::Zintaro {

namespace {

// Shown and settled: the one screen a back key is for.
bool Settled(const MUI::MBaseView* view) {
    return view && view->gameObject()->activeInHierarchy() && !view->isInTransition;
}

// Presses the button of `screen` bound to `handler` when the screen offers it
// (shown and pressable), as the player's press would.
void PressOffered(const MUI::MBaseView* screen, std::string_view handler) {
    for (engine::Button* b : screen->gameObject()->GetComponentsInChildren<engine::Button>(false)) {
        if (b->handlerName != handler || !b->IsInteractable()) continue;
        b->Press();
        return;
    }
}

}  // namespace

bool BackKey::PopupShown() const {
    const engine::GameObject* container = engine::GameObject::FindWithTag(PopupManager::POPUP_CONTAINER_TAG);
    if (!container) return false;
    for (const engine::Transform* child : container->transform()->children())
        if (child->gameObject()->activeSelf()) return true;
    return false;
}

void BackKey::Update() {
    // A window whose screen has gone (the match was left, or started from the menu) goes with it.
    if (pause && pause->IsOpen() && !Settled(inGame.get())) pause->Close();
    if (quitConfirmation && quitConfirmation->IsOpen() && !Settled(menu.get())) quitConfirmation->Close();

    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (_wasEditing) return;  // the key ends the name's edit, and only that
    using engine::publisher::Pellmark;
    if (Pellmark::IsShowingOverlay()) return;
    // The publisher's screens lie over everything: the key closes them (the
    // consent switches are stored as they are flipped), not the screen beneath.
    if (Pellmark::IsShowingGdprSettings()) return Pellmark::CloseGdprSettings();
    if (Pellmark::IsShowingCohortDebugMenu()) return Pellmark::CloseCohortDebugMenu();
    if (PopupShown()) return;

    if (pause && pause->IsOpen()) pause->OnButtonResume();
    else if (quitConfirmation && quitConfirmation->IsOpen()) quitConfirmation->OnButtonCancelQuit();
    else if (Settled(settings.get())) settings->OnButtonClose();
    else if (Settled(leaderboard.get())) leaderboard->OnButtonClose();
    else if (Settled(shop.get())) shop->OnButtonClose();
    else if (Settled(inGame.get())) { if (pause) pause->Open(); }
    else if (Settled(menu.get())) { if (quitConfirmation) quitConfirmation->Open(); }
    else if (Settled(win.get())) PressOffered(win.get(), WIN_CLOSE);
    else if (Settled(bonusResult.get())) PressOffered(bonusResult.get(), BONUS_CONTINUE);
    else if (Settled(gameOver.get())) PressOffered(gameOver.get(), GAME_OVER_CLOSE);
}

void BackKey::OnEnable() { engine::FocusNavigator::SetKeyPressGuard(this); }
void BackKey::OnDisable() { engine::FocusNavigator::ClearKeyPressGuard(this); }

bool BackKey::TakeKeyPress(engine::Button& button) {
    if (button.handlerName != MATCH_CANCEL || !pause || !Settled(inGame.get())) return false;
    if (!button.transform()->IsChildOf(inGame->transform())) return false;
    pause->Open();
    return true;
}

// Read after every Update of the frame, so the next frame's key knows whether
// the field was being edited when it came.
void BackKey::LateUpdate() { _wasEditing = nameInput && nameInput->isFocused(); }

}  // namespace Korvane::Zintaro
