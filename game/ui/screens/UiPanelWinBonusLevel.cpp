/*
 * Runs the result screen of a bonus level, from working out the gems to leaving for the menu.
 * Showing it fixes the reward from the first player's slot index and offers the video at once, the
 * refusal after a delay. Both choices end in one coroutine that pays, logs the amount, hides the
 * two choice buttons and then reveals Continue. The _rewarded flag is shared by these paths: it is
 * cleared on showing and set before a payout begins, so a later press finds it set and does
 * nothing.
 */
#include "game/ui/screens/UiPanelWinBonusLevel.h"

#include <string>

#include "engine/automation/EventLog.h"
#include "engine/publisher/Pellmark.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/presentation/EffectData.h"
#include "game/progression/DataProvider.h"
#include "game/shop/CustomizationManager.h"
#include "game/ui/screens/ResultButtons.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;

engine::UiLayoutContract UiPanelWinBonusLevel::Contract() {
    return {"ui/WinBonusLevel",
            Handlers().names(),
            {{"Reward/Amount", UiFieldKind::Text},
             {"TopBar/Gems", UiFieldKind::Animator},
             {"TopBar/Gems/Amount", UiFieldKind::Text},
             {"ButtonMultiply", UiFieldKind::Button},
             {"ButtonNoThanks", UiFieldKind::Button},
             {"ButtonContinue", UiFieldKind::Button}}};
}

// The table is built on the first call and shared afterwards. Contract() takes its handler names
// from here, so a handler added to the table also enters the layout contract.
const engine::UiHandlerTable<UiPanelWinBonusLevel>& UiPanelWinBonusLevel::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPanelWinBonusLevel>()
                                  .On("OnMultiplyPressed", &UiPanelWinBonusLevel::OnMultiplyPressed)
                                  .On("OnNoThanksPressed", &UiPanelWinBonusLevel::OnNoThanksPressed)
                                  .On("OnContinuePressed", &UiPanelWinBonusLevel::OnContinuePressed);
    return table;
}

// The paths looked up here must match those listed in Contract().
void UiPanelWinBonusLevel::OnLayoutBuilt(const engine::UiLayout&) {
    engine::GameObject* root = gameObject();
    rewardLabel.Reset(UiLayout::Get<engine::Text>(root, "Reward/Amount"));
    multiplyBtn.Reset(UiLayout::Get<engine::Button>(root, "ButtonMultiply"));
    noThanks.Reset(UiLayout::Get<engine::Button>(root, "ButtonNoThanks"));
    continueBtn.Reset(UiLayout::Get<engine::Button>(root, "ButtonContinue"));
    if (engine::GameObject* gems = UiLayout::FindObject(root, "TopBar/Gems")) {
        // The counter is a component added in code. If the layout has no gem object, gemCounter
        // stays unset and OnRewardGemsCo adds the gems to the balance directly.
        auto* counter = gems->AddComponent<PopupGemCounter>();
        counter->text.Reset(UiLayout::Get<engine::Text>(root, "TopBar/Gems/Amount"));
        counter->gemsAwardParticle = EffectPrefab("GemBurst");
        gemCounter.Reset(counter);
    }
}

// Sums the first `slots` entries of the table: 3 gives entries 0, 1 and 2. Zero or a negative
// count gives 0, and a count past the end gives the total of the whole table.
int UiPanelWinBonusLevel::RewardForSlots(int slots) {
    int sum = 0;
    const auto& table = GameConfig::BONUS_GAME_REWARD_PER_SLOT;
    for (int i = 0; i < slots && i < static_cast<int>(table.size()); ++i) sum += table[static_cast<size_t>(i)];
    return sum;
}

void UiPanelWinBonusLevel::Hide() {
    MView::Hide();
    TakePresses(this, false);
}

void UiPanelWinBonusLevel::Show() {
    MView::Show();
    TakePresses(this, true);
    _rewarded = false;
    GameManager* game = GameManager::Instance();
    const PlayerController* human = game && !game->players.empty() ? game->players[0].get() : nullptr;
    // Worked out once here, and both buttons pay from this stored value. With no game or no
    // players the slot index counts as 0, so the reward is 0.
    reward = RewardForSlots(human ? human->CurrentSlotIndex() : 0);
    if (rewardLabel) {
        rewardLabel->text = std::to_string(reward);
        // The payout animation scales this label, so each showing starts again from normal size.
        rewardLabel->transform()->SetLocalScale(engine::Vector3(1.0f));
    }
    if (gemCounter) gemCounter->UpdateCounter(Data::DataProvider::GetPlayerGems());
    if (continueBtn) continueBtn->gameObject()->SetActive(false);
    if (multiplyBtn) {
        ResultButtons::Show(multiplyBtn->gameObject());
        multiplyBtn->interactable = Pellmark::IsRewardedVideoAvailable();
    }
    if (noThanks) noThanks->gameObject()->SetActive(false);
    StartCoroutine(ShowNoThanksLater());
}

engine::Routine UiPanelWinBonusLevel::ShowNoThanksLater() {
    co_await engine::WaitForSeconds(NO_THANKS_DELAY);
    // A reward taken during the delay leaves the button hidden.
    if (!noThanks || _rewarded) co_return;
    ResultButtons::Show(noThanks->gameObject());
    noThanks->interactable = true;
}

// Video availability can change while the screen is open, so it is polled each frame and the
// button is written only on a change.
void UiPanelWinBonusLevel::Update() {
    if (!multiplyBtn) return;
    const bool available = Pellmark::IsRewardedVideoAvailable();
    if (multiplyBtn->interactable != available) multiplyBtn->interactable = available;
}

void UiPanelWinBonusLevel::OnMultiplyPressed() {
    if (_rewarded || !Pellmark::IsRewardedVideoAvailable()) return;
    Pellmark::ShowRewardedVideo(
        [self = engine::Ref<UiPanelWinBonusLevel>(this)](bool success) {
            if (self) self->OnRewardVideoCompleted(success);
        },
        VIDEO_PLACEMENT);
    if (multiplyBtn) multiplyBtn->interactable = false;
    if (noThanks) noThanks->interactable = false;
}

void UiPanelWinBonusLevel::OnRewardVideoCompleted(bool success) {
    if (success) {
        MultiplyAndRewardGems();
        return;
    }
    // A failed video leaves _rewarded false, so the player can try again or decline.
    if (multiplyBtn) multiplyBtn->interactable = Pellmark::IsRewardedVideoAvailable();
    if (noThanks) noThanks->interactable = true;
}

void UiPanelWinBonusLevel::MultiplyAndRewardGems() {
    if (_rewarded) return;
    // Set before the animation, because the payment itself starts only about 0.6 seconds later:
    // 0.2 growing, 0.2 shrinking and 0.2 pausing. A reward of 20 shows and pays 100.
    _rewarded = true;
    const int amount = reward * RV_MULTIPLIER;
    if (!rewardLabel) {
        StartCoroutine(OnRewardGemsCo(amount));
        return;
    }
    rewardLabel->text = std::to_string(amount);
    engine::Ref<UiPanelWinBonusLevel> self(this);
    _labelPunch = engine::Sequence::Create()
                      .Append(engine::Tween::Scale(rewardLabel->transform(), 2.0f, 0.2f).SetEase(engine::Ease::InExpo))
                      .Append(engine::Tween::Scale(rewardLabel->transform(), 1.0f, 0.2f).SetEase(engine::Ease::OutBounce))
                      .AppendInterval(0.2f)
                      .AppendCallback([self, amount] {
                          if (self) self->StartCoroutine(self->OnRewardGemsCo(amount));
                      })
                      .SetLink(gameObject());
}

void UiPanelWinBonusLevel::OnNoThanksPressed() {
    if (_rewarded) return;
    _rewarded = true;
    StartCoroutine(OnRewardGemsCo(reward));
}

engine::Routine UiPanelWinBonusLevel::OnRewardGemsCo(int amount) {
    // The gems start from the reward label, or from the panel itself if there is no label.
    const engine::Vector3 from = PopupGemCounter::ScreenPointOf(rewardLabel ? rewardLabel->transform() : transform());
    if (gemCounter) gemCounter->GemsRewarded(from, amount);
    else Data::DataProvider::AddPlayerGems(amount);
    engine::EventLog::Record("bonusResult", {{"gems", amount}});
    if (multiplyBtn) multiplyBtn->gameObject()->SetActive(false);
    if (noThanks) noThanks->gameObject()->SetActive(false);
    // Payment and logging come before this wait, so Continue appears only once they are done.
    co_await engine::WaitForSeconds(CONTINUE_DELAY);
    if (continueBtn) ResultButtons::Show(continueBtn->gameObject());
}

void UiPanelWinBonusLevel::OnContinuePressed() {
    // Ends any coroutine of this panel still waiting before the game is cancelled.
    StopAllCoroutines();
    if (GameManager* game = GameManager::Instance()) game->CancelGame();
    if (CustomizationManager* customization = CustomizationManager::Instance()) customization->SelectLastUnlockedSkinsAndBalls();
}

}  // namespace Korvane::Zintaro
