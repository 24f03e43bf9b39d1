#include "game/ui/screens/ShopButtons.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/VectorArt.h"
#include "game/common/GameConfig.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/services/LocalizationController.h"
#include "game/shop/AchievementBasedShopItem.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ItemIcons.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

using engine::publisher::Pellmark;

void ShowTooltip(const char* key) {
    if (PopupManager* popups = PopupManager::Instance()) popups->CreateTooltip(LocalizationController::Translate(key));
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string SelectedId(ShopItemType type) {
    const CustomizationManager* c = CustomizationManager::Instance();
    // Without a manager the default ids count as selected, so a page can still mark one item.
    if (!c) return type == ShopItemType::Skin ? CustomizationManager::DEFAULT_SKIN : CustomizationManager::DEFAULT_BALL;
    return type == ShopItemType::Skin ? c->GetCurrentSelectedSkinID() : c->GetCurrentSelectedBallID();
}

void BuildPreview(const BaseShopItem& item) {
    CustomizationManager* c = CustomizationManager::Instance();
    if (!c) return;
    if (item.ItemType == ShopItemType::Skin)
        c->CreatePreviewSkin(item.itemId);
    else
        c->CreatePreviewBall(item.itemId);
}

// The icons of the ways to win an item.
constexpr const char* GEMS_ICON = "gem";
constexpr const char* CHEST_ICON = "chest";
constexpr const char* VIDEO_ICON = "video";
constexpr const char* ACHIEVEMENT_ICON = "trophy";
constexpr int HOW_TO_ICON_SIZE = 64;

// The price of the gem draw that can give an item of this type and tag.
int DrawPrice(ShopItemType type, ItemTag tag) {
    const bool skin = type == ShopItemType::Skin;
    if (tag == ItemTag::Unique) return skin ? GameConfig::UNLOCK_UNIQUE_SKIN_PRICE : GameConfig::UNLOCK_UNIQUE_BALL_PRICE;
    return skin ? GameConfig::UNLOCK_COMMON_SKIN_PRICE : GameConfig::UNLOCK_COMMON_BALL_PRICE;
}

// The achievement's description with its goal in place of "{0}".
std::string Describe(const AchievementProgress& a) {
    std::string text = LocalizationController::Translate(a.description);
    const std::string goal = std::to_string(a.goal);
    // The search goes on behind the inserted number, so replaced text isn't scanned again. In "Win
    // {0} games" with goal 10 the match is at 4 and the next search starts at 6.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + goal.size()))
        text.replace(at, 3, goal);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- item info

void UiItemInfo::Show(const std::string& labelText, float progress) {
    // An exact comparison is enough because callers pass the constant itself. A progress of 0 is
    // not NO_BAR and shows an empty bar.
    const bool withBar = progress != NO_BAR;
    if (barContainer) barContainer->SetActive(withBar);
    if (bar && withBar) bar->fillAmount = engine::Mathf::Clamp01(progress);
    if (infoLabel) infoLabel->text = labelText;
    gameObject()->SetActive(true);
}

void UiItemInfo::Hide() { gameObject()->SetActive(false); }

// ---------------------------------------------------------------- base button

const BaseShopItem* BaseShopButton::FindItem() {
    // GetItem returns what the derived Refresh stored, so null here means that lookup failed.
    const BaseShopItem* item = GetItem();
    if (!item) {
        engine::Log::Error("Item: {}Doesn't exist!", itemID);
        gameObject()->SetActive(false);
    }
    return item;
}

bool BaseShopButton::IsSelected() const {
    const BaseShopItem* item = GetItem();
    return item && SelectedId(item->ItemType) == item->itemId;
}

void BaseShopButton::SetPicture(bool icon, float alpha) {
    if (!mainImage) return;
    const BaseShopItem* item = GetItem();
    mainImage->sprite = icon && item ? ItemIcons::For(*item) : unknownSprite;
    mainImage->color = engine::Color(1.0f, 1.0f, 1.0f, alpha);
}

void BaseShopButton::ShowSelectedItem() {
    const BaseShopItem* item = GetItem();
    if (!item) return;
    if (infoPanel) infoPanel->Show(item->itemName, UiItemInfo::NO_BAR);
    BuildPreview(*item);
}

void BaseShopButton::Refresh() {
    const BaseShopItem* item = FindItem();
    if (!item) return;
    const ShopManager* shop = ShopManager::Instance();
    if (notification) notification->SetActive(shop && !shop->WasItemUsed(item));
    const bool unlocked = IsItemUnlocked();
    const bool selected = unlocked && IsSelected();
    if (wornMark) wornMark->SetActive(selected);
    const HowToWin way = unlocked ? HowToWin{} : WayToWin();
    if (howTo) howTo->SetActive(!way.icon.empty());
    if (howToIcon && !way.icon.empty()) howToIcon->sprite = engine::VectorArt::Default().GetSprite(way.icon, HOW_TO_ICON_SIZE);
    if (howToLabel) {
        howToLabel->text = way.label;
        howToLabel->gameObject()->SetActive(!way.label.empty());
    }
    if (!unlocked) {
        ShowLocked();
        return;
    }
    ShowUnlocked(selected);
    if (selected) ShowSelectedItem();
}

void BaseShopButton::OnClick() {
    // The mark goes off for a locked item too, but only an unlocked one is recorded as used below,
    // so the next Refresh decides the locked item's mark afresh.
    if (notification) notification->SetActive(false);
    const BaseShopItem* item = GetItem();
    if (!item) return;
    if (!IsItemUnlocked()) {
        OnLockedClick();
        return;
    }
    if (ShopManager* shop = ShopManager::Instance()) shop->MarkItemAsUsed(item->itemId, item->ItemType);
    ShowSelectedItem();
    if (CustomizationManager* c = CustomizationManager::Instance()) {
        if (item->ItemType == ShopItemType::Skin)
            c->SelectNewSkin(item->itemId);
        else
            c->SelectNewBall(item->itemId);
    }
}

// ---------------------------------------------------------------- shop-unlocked items

void UiSelectItemButton::Refresh() {
    const ShopManager* shop = ShopManager::Instance();
    // Must come before the base Refresh, which reads the item and may call ShowLocked or
    // ShowUnlocked, both of which use _button.
    _item = shop ? shop->GetManuallyUnlockedItem(itemID) : nullptr;
    _button = button.get();
    BaseShopButton::Refresh();
}

bool UiSelectItemButton::IsItemUnlocked() const {
    return _item && Data::DataProvider::GetPlayerHasInventoryItem(_item->itemId);
}

void UiSelectItemButton::ShowLocked() {
    SetPicture(false, ALPHAS.locked);
    // A locked item here has no tap action, so its button is disabled; achievement buttons stay
    // enabled because a locked tap on them does something.
    if (_button) _button->interactable = false;
}

void UiSelectItemButton::ShowUnlocked(bool selected) {
    SetPicture(true, selected ? ALPHAS.selected : ALPHAS.unlocked);
    if (_button) _button->interactable = true;
}

BaseShopButton::HowToWin UiSelectItemButton::WayToWin() const {
    if (!_item) return {};
    if (_item->Tag == ItemTag::UnlockedByChectRoomOrMysteryBox)
        return {CHEST_ICON, LocalizationController::Translate("_SHOP_FROM_CHESTS")};
    if (_item->Tag == ItemTag::Common || _item->Tag == ItemTag::Unique)
        return {GEMS_ICON, std::to_string(DrawPrice(_item->ItemType, _item->Tag))};
    return {};
}

void UiSelectItemButton::OnClick() {
    // Read before the base call, which changes the selection; afterwards the item would already
    // count as selected and no event would be sent. Tapping the current item again sends none.
    const bool wasSelected = IsSelected();
    BaseShopButton::OnClick();
    if (_item && IsItemUnlocked() && !wasSelected)
        Pellmark::TrackCustomEvent(std::string(SELECT_EVENT_PREFIX) + Lower(ToString(_item->ItemType)));
}

// ---------------------------------------------------------------- achievement items

const BaseShopItem* UiShopAchievementButton::GetItem() const { return _item; }

void UiShopAchievementButton::Refresh() {
    const ShopManager* shop = ShopManager::Instance();
    _item = shop ? shop->GetAchievementShopItem(itemID) : nullptr;
    BaseShopButton::Refresh();
}

AchievementProgress* UiShopAchievementButton::Achievement() const {
    AchievementManager* achievements = AchievementManager::Instance();
    return achievements && _item ? achievements->GetAchievement(_item->achievementId) : nullptr;
}

BaseShopButton::HowToWin UiShopAchievementButton::WayToWin() const { return {ACHIEVEMENT_ICON, ""}; }

bool UiShopAchievementButton::IsItemUnlocked() const { return _item && _item->IsUnlocked(); }

void UiShopAchievementButton::ShowProgress(float progress, const std::string& label) {
    if (progressContainer) progressContainer->SetActive(true);
    if (bar) bar->fillAmount = engine::Mathf::Clamp01(progress);
    if (progressLabel) progressLabel->text = label;
}

void UiShopAchievementButton::ShowLocked() {
    // StateAlphas is virtual, so a derived button gets its own values; naming ALPHAS here would
    // fix them to this class's.
    SetPicture(false, StateAlphas().locked);
    const AchievementProgress* a = Achievement();
    const float progress = a ? a->GetNormalizedProgression() : 0.0f;
    // The cast cuts off the fraction, so a progress of 0.996 reads "99%" and the label doesn't
    // reach 100% early. A missing achievement shows "0%".
    ShowProgress(progress, std::to_string(static_cast<int>(progress * 100.0f)) + "%");
}

void UiShopAchievementButton::ShowUnlocked(bool selected) {
    SetPicture(true, selected ? StateAlphas().selected : StateAlphas().unlocked);
    if (progressContainer) progressContainer->SetActive(false);
}

void UiShopAchievementButton::OnLockedClick() {
    const AchievementProgress* a = Achievement();
    if (!a || !infoPanel) return;
    // A description "Win {0} games" with goal 10 and progress 3 reads "Win 10 games 3/10", with
    // the bar filled to match.
    infoPanel->Show(Describe(*a) + " " + std::to_string(a->currentProgress) + "/" + std::to_string(a->goal),
                    a->GetNormalizedProgression());
}

// ---------------------------------------------------------------- video achievement items

void UiShopVdoAdAchievementButton::ShowLocked() {
    // Unlike other achievement items, a locked one shows its real picture, only fainter, and
    // counts videos instead of a percentage.
    SetPicture(true, StateAlphas().locked);
    const AchievementProgress* a = Achievement();
    ShowProgress(a ? a->GetNormalizedProgression() : 0.0f,
                 a ? std::to_string(a->currentProgress) + " / " + std::to_string(a->goal) : std::string());
}

BaseShopButton::HowToWin UiShopVdoAdAchievementButton::WayToWin() const { return {VIDEO_ICON, ""}; }

void UiShopVdoAdAchievementButton::OnLockedClick() {
    if (!_item) return;
    if (!Pellmark::IsRewardedVideoAvailable()) {
        ShowTooltip("_TRY_AGAIN_LATER");
        return;
    }
    // The video may end after the button is gone, so the callback holds a Ref and tests it instead
    // of capturing a bare this.
    engine::Ref<UiShopVdoAdAchievementButton> self(this);
    Pellmark::ShowRewardedVideo(
        [self](bool success) {
            if (self) self->OnVideoWatched(success);
        },
        std::string(VIDEO_PLACEMENT_PREFIX) + _item->achievementId);
}

void UiShopVdoAdAchievementButton::OnVideoWatched(bool success) {
    if (!success) return;
    // A non-null achievement proves that the manager exists, so Instance() needs no check of its
    // own.
    if (const AchievementProgress* a = Achievement())
        AchievementManager::Instance()->ReportAchievementProgress(a->achievementType, 1);
    // Comes after the report, so the new count is drawn, or the unlocked state if this video
    // completed the goal.
    Refresh();
}

}  // namespace Korvane::Zintaro
