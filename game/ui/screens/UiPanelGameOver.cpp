/*
 * Fills and runs the screen after a lost match. OnLayoutBuilt finds the fields and loads the lose
 * texts once; each Show then picks a text, writes the winner and hides the buttons, which come
 * back only when OnShowed has started the delay and it has run out. Both buttons lead to
 * OnButtonCancelGame, the video button by way of its callback. They share _leaving, which lets one
 * press through and drops the others until the next Show.
 */
#include "game/ui/screens/UiPanelGameOver.h"

#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/FlagSprites.h"
#include "game/ui/screens/ResultButtons.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/TextKeyList.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;

engine::UiLayoutContract UiPanelGameOver::Contract() {
    return {"ui/GameOver",
            Handlers().names(),
            {{"MainLabel", UiFieldKind::Text},
             {"Winner/Label", UiFieldKind::Text},
             {"Winner/Flag", UiFieldKind::Image},
             {"Buttons", UiFieldKind::Object}}};
}

const engine::UiHandlerTable<UiPanelGameOver>& UiPanelGameOver::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPanelGameOver>()
                                  .On("OnButtonWatchAdToSkipLevel", &UiPanelGameOver::OnButtonWatchAdToSkipLevel)
                                  .On("OnButtonCancelGame", &UiPanelGameOver::OnButtonCancelGame);
    return table;
}

bool UiPanelGameOver::LoadLoseTexts(const engine::Localization* texts, std::vector<std::string>& keys,
                                    std::vector<std::string>& errors) {
    return TextKeyList::Load(LOSE_TEXTS, "loseTexts", texts, keys, errors);
}

void UiPanelGameOver::OnLayoutBuilt(const engine::UiLayout&) {
    engine::GameObject* root = gameObject();
    mainLabel.Reset(UiLayout::Get<engine::Text>(root, "MainLabel"));
    winnerLabel.Reset(UiLayout::Get<engine::Text>(root, "Winner/Label"));
    flagIcon.Reset(UiLayout::Get<engine::Image>(root, "Winner/Flag"));
    popupContainer.Reset(UiLayout::FindObject(root, "Buttons"));
    std::vector<std::string> errors;
    // A faulty list is reported but does not stop the screen: Show leaves the main label alone
    // when no key was loaded.
    if (!LoadLoseTexts(&ScreenLayout::Texts(), loseTexts, errors))
        for (const auto& e : errors) engine::DataReader::ReportFault(e);
}

std::string UiPanelGameOver::WinnerText(const std::string& name) {
    std::string text = LocalizationController::Translate("_PLAYER_X_WON");
    const auto at = text.find("{0}");
    // The 3 is the length of "{0}". Only the first placeholder is replaced, and a translation
    // without one is returned unchanged.
    if (at != std::string::npos) text.replace(at, 3, name);
    return text;
}

void UiPanelGameOver::Hide() {
    MView::Hide();
    TakePresses(this, false);
}

void UiPanelGameOver::Show() {
    // The panel is reused from match to match, so the flag set by the last press has to be cleared
    // or both buttons would stay dead.
    _leaving = false;
    if (popupContainer) popupContainer->SetActive(false);
    if (mainLabel && !loseTexts.empty())
        mainLabel->text = LocalizationController::Translate(
            loseTexts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(loseTexts.size())))]);
    GameManager* game = GameManager::Instance();
    // The winner is the first entry of the leaderboard. With no game or an empty board, the label
    // and the flag keep what they had.
    const PlayerController* winner = game && !game->leaderboard.empty() ? game->leaderboard[0].get() : nullptr;
    if (winner) {
        if (winnerLabel) winnerLabel->text = WinnerText(winner->playeName ? winner->playeName->text : std::string());
        if (flagIcon) {
            flagIcon->sprite = winner->flag ? FlagSprites::FromTexture(winner->flag->sprite) : engine::Sprite{};
            // The image is switched off when there is no flag texture, so the row shows no empty
            // picture.
            flagIcon->gameObject()->SetActive(static_cast<bool>(flagIcon->sprite.texture));
        }
    }
    MView::Show();
    TakePresses(this, true);
}

void UiPanelGameOver::OnShowed() {
    MView::OnShowed();
    StartCoroutine(ShowPopupAfterDelay());
}

engine::Routine UiPanelGameOver::ShowPopupAfterDelay() {
    co_await engine::WaitForSeconds(BUTTONS_DELAY);
    ShowPopupDelayed();
}

void UiPanelGameOver::ShowPopupDelayed() { ResultButtons::Show(popupContainer.get()); }

void UiPanelGameOver::OnButtonWatchAdToSkipLevel() {
    if (_leaving) return;
    if (!Pellmark::IsRewardedVideoAvailable()) {
        if (PopupManager* popups = PopupManager::Instance())
            popups->CreateTooltip(LocalizationController::Translate("_TRY_AGAIN_LATER"));
        return;
    }
    _leaving = true;
    if (popupContainer) popupContainer->SetActive(false);
    Pellmark::ShowRewardedVideo(
        [self = engine::Ref<UiPanelGameOver>(this)](bool watched) {
            if (watched)
                if (LevelManager* levels = LevelManager::Instance()) levels->UnlockNewLevel();
            if (!self) return;
            // OnButtonCancelGame returns at once while _leaving is set, so it is cleared just
            // before the call, which sets it again. This path is taken whether or not the video
            // was watched to the end.
            self->_leaving = false;
            self->OnButtonCancelGame();
        },
        VIDEO_PLACEMENT);
}

void UiPanelGameOver::OnButtonCancelGame() {
    if (_leaving) return;
    _leaving = true;
    if (popupContainer) popupContainer->SetActive(false);
    // The callback captures nothing and looks the game up when the interstitial is over, so it
    // does not depend on this panel still existing.
    Pellmark::ShowInterstitial([] {
        if (GameManager* game = GameManager::Instance()) game->CancelGame();
    });
}

}  // namespace Korvane::Zintaro
