/*
 * Drives two popups that give something in return for watching a video. The mystery box picks its
 * prize in Init, opens its box after a successful video and pays out when the opening ends. The
 * daily discount reports progress on an achievement instead and has no opening step. Both are
 * wired by OnLayoutBuilt before Init fills them, and both receive the video's result through a
 * callback that checks whether the popup still exists.
 */
#include "game/shop/PopupMysteryBox.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
#include "engine/publisher/Pellmark.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/shop/AchievementBasedShopItem.h"
#include "game/shop/ItemIcons.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/RewardPopups.h"
#include "game/shop/ShopManager.h"

namespace Korvane::Zintaro {

using engine::publisher::Pellmark;
using engine::UiLayout;
using Data::DataProvider;

namespace {

void Buzz() { CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium); }

// A null widget is skipped, so parts that a layout leaves out need no check by the caller.
void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- the box

void PopupMysteryBoxChest::Awake() {
    animator = GetComponent<engine::Animator>();
    RegisterMessage("OnOpenAnimationDone", [this] { OnOpenAnimationDone(); });
}

void PopupMysteryBoxChest::Open(const ChestReward& reward, const BaseShopItem* itemReward,
                                std::function<void()> callback) {
    // The callback and the reward are stored before the clip starts, because without an animator
    // the last line of this function ends the opening at once and calls back before Open returns.
    onOpenedCallback = std::move(callback);
    _reward = reward;
    onOpened.Raise(reward);
    if (animator) animator->SetTrigger("Open");
    if (reward.type == ChestReward::RewardType::Skin) {
        Show(rewardGemText, false);
        Show(rewardGem, false);
        // Without an item the picture keeps the sprite it had, though it is still shown.
        if (rewardSkin && itemReward) rewardSkin->sprite = ItemIcons::For(*itemReward);
        Show(rewardSkin, true);
    } else {
        if (rewardGemText) rewardGemText->text = "+ " + std::to_string(reward.amount);
        Show(rewardSkin, false);
    }
    if (!animator) OnOpenAnimationDone();
}

void PopupMysteryBoxChest::OnOpenAnimationDone() {
    // Works on a copy, so the function being run stays alive even if it replaces the stored
    // callback. An empty callback is skipped.
    if (auto callback = onOpenedCallback) callback();
}

// ---------------------------------------------------------------- mystery box

engine::UiLayoutContract PopupMysteryBox::Contract() {
    using K = engine::UiFieldKind;
    engine::UiLayoutContract c;
    c.resource = "ui/MysteryBox";
    c.handlers = Handlers().names();
    // These paths are the ones OnLayoutBuilt asks for, and the two lists have to change together.
    c.fields = {{"Panel/Header/Title", K::Text},  {"Panel/Gems", K::Object},       {"Panel/Box", K::Animator},
                {"Panel/Box/Reward/RewardGemText", K::Text}, {"Panel/Box/Reward/RewardGem", K::Image}, {"Panel/Box/Reward/RewardSkin", K::Image},
                {"Panel/Open", K::Button},              {"Panel/Continue", K::Button},
                {"Panel/Continue/Label", K::Text},      {"Panel/RewardName", K::Text}};
    return c;
}

const engine::UiHandlerTable<PopupMysteryBox>& PopupMysteryBox::Handlers() {
    // Built once on first use. The names are those offered to the layout through Contract(), so
    // renaming one means changing the layout too.
    static const auto table = engine::UiHandlerTable<PopupMysteryBox>()
                                  .On("OnOpenPressed", &PopupMysteryBox::OnOpenPressed)
                                  .On("ClosePopup", &PopupMysteryBox::ClosePopup);
    return table;
}

void PopupMysteryBox::OnLayoutBuilt(engine::GameObject* root) {
    Type = PopupType::MysteryBox;
    headerText = UiLayout::Get<engine::Text>(root, "Panel/Header/Title");
    if (engine::GameObject* gems = UiLayout::FindObject(root, "Panel/Gems")) gemCounter = RewardPopups::AttachGemCounter(gems);
    openBtn = UiLayout::Get<engine::Button>(root, "Panel/Open");
    continueBtn = UiLayout::Get<engine::Button>(root, "Panel/Continue");
    continueBtnText = UiLayout::Get<engine::Text>(root, "Panel/Continue/Label");
    rewardNameText = UiLayout::Get<engine::Text>(root, "Panel/RewardName");
    if (engine::GameObject* box = UiLayout::FindObject(root, "Panel/Box")) {
        chest = box->AddComponent<PopupMysteryBoxChest>();
        // These paths start at the box, not at the root, which is why they lack the "Panel/Box"
        // part found in Contract().
        chest->rewardGemText = UiLayout::Get<engine::Text>(box, "Reward/RewardGemText");
        chest->rewardGem = UiLayout::Get<engine::Image>(box, "Reward/RewardGem");
        chest->rewardSkin = UiLayout::Get<engine::Image>(box, "Reward/RewardSkin");
    }
}

void PopupMysteryBox::Init(const std::any& initData, PopupManager* popupManager) {
    Buzz();
    BasePopup::Init(initData, popupManager);
    // Data of another type gives null here, and the popup goes on with the data it already had.
    if (const auto* d = std::any_cast<MysteryBoxPopupData>(&initData)) data = *d;
    // The kind of prize follows from the data alone: an item makes it a skin reward, even if the
    // item is a ball, and no item makes it gemsReward gems. RewardName tells balls and skins apart
    // later.
    reward = data.rewardItem ? ChestReward{ChestReward::RewardType::Skin, 1}
                             : ChestReward{ChestReward::RewardType::Gems, gemsReward};
    const bool gems = reward.type == ChestReward::RewardType::Gems;
    // The counter is of use only when gems can fly into it, so it is hidden for an item.
    if (gemCounter) gemCounter->gameObject()->SetActive(gems);
    if (gems) {
        // A label with a LocalizedText is given the key, so that component keeps charge of the
        // text. A plain label receives the translated string directly.
        if (auto* localized = headerText ? headerText->GetComponent<engine::LocalizedText>() : nullptr)
            localized->SetKey("_GEM_BOX");
        else if (headerText)
            headerText->text = engine::LocalizedText::Translate("_GEM_BOX");
    }
    Show(rewardNameText, false);
    Show(continueBtn, false);
    // The way out appears only after CONTINUE_DELAY, and OnRewardVideoCompleted cancels this wait
    // if the video is finished first.
    StartCoroutine(ShowContinueLater());
}

// For 50 gems the text of "_REWARD_X_GEMS" is filled with "50", and for an item the pattern is
// filled with its name. An item that is not a ball uses the skin wording, and a missing item gives
// an empty string.
std::string PopupMysteryBox::RewardName(const ChestReward& reward, const BaseShopItem* item) {
    using engine::Localization;
    if (reward.type == ChestReward::RewardType::Gems)
        return Localization::Format(engine::LocalizedText::Translate("_REWARD_X_GEMS"), {std::to_string(reward.amount)});
    if (!item) return {};
    const char* kind = item->ItemType == ShopItemType::Ball ? "_REWARD_NEW_BALL" : "_REWARD_NEW_SKIN";
    return Localization::Format(engine::LocalizedText::Translate(kind), {item->itemName});
}

engine::Routine PopupMysteryBox::ShowContinueLater() {
    co_await engine::WaitForSeconds(CONTINUE_DELAY);
    Show(continueBtn, true);
}

void PopupMysteryBox::Update() {
    // Follows the availability of a video frame by frame, so the button comes alive as soon as one
    // is ready.
    if (openBtn) openBtn->interactable = Pellmark::IsRewardedVideoAvailable();
}

void PopupMysteryBox::OnOpenPressed() {
    // Asked again at the press, since the button shows only what was true at the last Update.
    if (!Pellmark::IsRewardedVideoAvailable()) return;
    Buzz();
    // The popup may be gone when the video ends, and the Ref then turns the callback into nothing.
    engine::Ref<PopupMysteryBox> self(this);
    Pellmark::ShowRewardedVideo(
        [self](bool success) {
            if (self) self->OnRewardVideoCompleted(success);
        },
        VIDEO_PLACEMENT);
    if (openBtn) openBtn->interactable = false;
}

void PopupMysteryBox::OnRewardVideoCompleted(bool success) {
    if (!success) {
        // A video that failed or was left early costs nothing: the box stays closed and the player
        // may try again.
        if (openBtn) openBtn->interactable = Pellmark::IsRewardedVideoAvailable();
        return;
    }
    Buzz();
    engine::Ref<PopupMysteryBox> self(this);
    if (chest)
        chest->Open(reward, data.rewardItem, [self] {
            if (self) self->OnChestOpened();
        });
    Show(openBtn, false);
    // Stops a ShowContinueLater that is still waiting, which would otherwise bring Continue up
    // while the box is opening.
    StopAllCoroutines();
    Show(continueBtn, false);
    // Without a box there is no clip to wait for, so the prize is paid directly. This comes after
    // the hiding above because OnChestOpened ends by showing Continue.
    if (!chest) OnChestOpened();
}

// Pays the prize, names it and opens the way out. It must run once for each successful video, as
// nothing in it checks whether the prize was already given.
void PopupMysteryBox::OnChestOpened() {
    Buzz();
    if (reward.type == ChestReward::RewardType::Skin) {
        if (data.rewardItem)
            if (ShopManager* shop = ShopManager::Instance()) shop->ManuallyUnlockItem(*data.rewardItem);
    } else if (gemCounter) {
        // The gems start from the box, or from the popup itself if there is no box. The counter
        // adds them to the balance, so the direct credit below is only for a layout without one.
        gemCounter->GemsRewarded(PopupGemCounter::ScreenPointOf(chest ? chest->transform() : transform()), reward.amount);
    } else {
        DataProvider::AddPlayerGems(reward.amount);
    }
    if (rewardNameText) {
        rewardNameText->text = RewardName(reward, data.rewardItem);
        Show(rewardNameText, true);
    }
    // Nothing is declined any more: the button now just goes on.
    if (continueBtnText) {
        if (auto* localized = continueBtnText->GetComponent<engine::LocalizedText>()) localized->SetKey("_CONTINUE");
        else continueBtnText->text = engine::LocalizedText::Translate("_CONTINUE");
    }
    Show(continueBtn, true);
}

void PopupMysteryBox::ClosePopup() {
    if (openBtn) openBtn->interactable = false;
    HidePopup(data.onCloseCallback);
}

// ---------------------------------------------------------------- daily discount

engine::UiLayoutContract PopupDailyDiscount::Contract() {
    using K = engine::UiFieldKind;
    engine::UiLayoutContract c;
    c.resource = "ui/DailyDiscount";
    c.handlers = Handlers().names();
    // Unlike the mystery box, this layout needs no gem counter and no box, just the picture, the
    // effect and the two buttons.
    c.fields = {{"Panel/Icon", K::Image}, {"Panel/UnlockFx", K::Object}, {"Panel/Open", K::Button}, {"Panel/Continue", K::Button},
                {"Panel/Continue/Label", K::Text}};
    return c;
}

const engine::UiHandlerTable<PopupDailyDiscount>& PopupDailyDiscount::Handlers() {
    static const auto table = engine::UiHandlerTable<PopupDailyDiscount>()
                                  .On("OnOpenPressed", &PopupDailyDiscount::OnOpenPressed)
                                  .On("ClosePopup", &PopupDailyDiscount::ClosePopup);
    return table;
}

void PopupDailyDiscount::OnLayoutBuilt(engine::GameObject* root) {
    Type = PopupType::DailyDiscount;
    openBtn = UiLayout::Get<engine::Button>(root, "Panel/Open");
    continueBtnText = UiLayout::Get<engine::Text>(root, "Panel/Continue/Label");
    icon = UiLayout::Get<engine::Image>(root, "Panel/Icon");
    unlockFx = UiLayout::FindObject(root, "Panel/UnlockFx");
}

void PopupDailyDiscount::Init(const std::any& initData, PopupManager* popupManager) {
    Buzz();
    BasePopup::Init(initData, popupManager);
    if (const auto* d = std::any_cast<DailyDiscountData>(&initData)) data = *d;
    // Without an item the icon keeps the picture set in the layout.
    if (icon && data.discountedItem) icon->sprite = ItemIcons::For(*data.discountedItem);
    // Kept hidden until a successful video, when OnRewardVideoCompleted turns it on.
    if (unlockFx) unlockFx->SetActive(false);
    // Today's offer is spent the moment it is shown, whatever the player does.
    DataProvider::SetLastDiscountDate();
}

void PopupDailyDiscount::OnOpenPressed() {
    if (!Pellmark::IsRewardedVideoAvailable()) return;
    Buzz();
    engine::Ref<PopupDailyDiscount> self(this);
    Pellmark::ShowRewardedVideo(
        [self](bool success) {
            if (self) self->OnRewardVideoCompleted(success);
        },
        VIDEO_PLACEMENT);
    if (openBtn) openBtn->interactable = false;
}

void PopupDailyDiscount::OnRewardVideoCompleted(bool success) {
    if (success) {
        Buzz();
        AchievementManager* achievements = AchievementManager::Instance();
        // The lookup needs both the manager and an item. If either is missing, or no achievement
        // is found, no progress is reported but the effect and the new label still appear.
        AchievementProgress* achievement =
            achievements && data.discountedItem ? achievements->GetAchievement(data.discountedItem->achievementId)
                                                : nullptr;
        // The item is not unlocked here directly. The video counts as VIDEO_PROGRESS towards the
        // type of its achievement.
        if (achievement) achievements->ReportAchievementProgress(achievement->achievementType, VIDEO_PROGRESS);
        if (unlockFx) unlockFx->SetActive(true);
        // The label changes only after a success; after a failed video the button keeps the
        // wording it had.
        if (continueBtnText) {
            if (auto* localized = continueBtnText->GetComponent<engine::LocalizedText>()) localized->SetKey("_CONTINUE");
            else continueBtnText->text = engine::LocalizedText::Translate("_CONTINUE");
        }
    }
    // One attempt an offer, whether the video was watched or not.
    Show(openBtn, false);
    StopAllCoroutines();
}

void PopupDailyDiscount::ClosePopup() {
    Buzz();
    // The callback from the popup data is handed to HidePopup, and the balance and the
    // achievements are left alone here.
    HidePopup(data.onCloseCallback);
}

}  // namespace Korvane::Zintaro
