#include "game/ui/screens/ShopCategories.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/common/GameConfig.h"
#include "game/presentation/RandomUnlockAnimation.h"
#include "game/progression/DataProvider.h"
#include "game/services/LocalizationController.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/ShopButtons.h"

namespace Korvane::Zintaro {

using Data::DataProvider;

namespace {

// The page on which each unlock draw is offered.
constexpr int COMMON_PAGE = 0;
constexpr int UNIQUE_PAGE = 1;
constexpr int KEYS_PAGE = 2;
constexpr float DOT_SPACING = 1.6f;  // dot widths from one dot's centre to the next
constexpr float UNAFFORDABLE_ALPHA = 0.55f;  // an unlock button the gems do not pay for

}  // namespace

// ---------------------------------------------------------------- page dots

void ShopUiPanelIndicator::Initialize(int numberOfPanels) {
    // The search skips an animator on the indicator's own object, so that only a dot below it can
    // become the first one. Without such a dot the list stays empty, and without a template it
    // holds that single dot.
    engine::Animator* first = nullptr;
    for (engine::Animator* a : GetComponentsInChildren<engine::Animator>(true))
        if (a->gameObject() != gameObject()) {
            first = a;
            break;
        }
    indicators.clear();
    if (first) indicators.emplace_back(first);
    for (int i = 1; first && dotTemplate && i < numberOfPanels; ++i)
        if (engine::GameObject* dot = engine::UiLayout::BuildObject(*dotTemplate, transform()))
            if (auto* a = dot->GetComponent<engine::Animator>()) indicators.emplace_back(a);
    // The dots side by side, centred, a dot and a half apart.
    const float n = static_cast<float>(indicators.size());
    // Offsets are counted from the middle of the row: two dots stand at -0.8 and +0.8 dot widths,
    // three at -1.6, 0 and +1.6.
    for (size_t i = 0; i < indicators.size(); ++i)
        if (auto* rt = dynamic_cast<engine::RectTransform*>(indicators[i]->transform()))
            rt->anchoredPosition.x = (static_cast<float>(i) - (n - 1.0f) * 0.5f) * rt->sizeDelta.x * DOT_SPACING;
    SetPanelNr(0);
}

void ShopUiPanelIndicator::SetPanelNr(int panel) {
    // Stored even when no dot has this number; in that case all the dots are switched off.
    _lit = panel;
    // A dot already in the state asked for keeps its trigger set; the other one is dropped so the next change wins.
    for (size_t i = 0; i < indicators.size(); ++i) {
        engine::Animator* dot = indicators[i].get();
        if (!dot) continue;
        const bool lit = static_cast<int>(i) == panel;
        dot->ResetTrigger(lit ? DEACTIVATE : ACTIVATE);
        dot->SetTrigger(lit ? ACTIVATE : DEACTIVATE);
    }
}

// ---------------------------------------------------------------- base tab

void BaseShopCategory::Initialize() {
    // Runs from the first Activate. The pager is looked up on the tab's own object, and the
    // handler is subscribed through a virtual method, so a derived tab's OnScrollDone receives the
    // page changes.
    _pager = GetComponent<engine::PageScroller>();
    _shopButtons.clear();
    if (buttonContainer)
        for (BaseShopButton* b : buttonContainer->GetComponentsInChildren<BaseShopButton>(true)) _shopButtons.emplace_back(b);
    if (_shopUiPanelIndicator) _shopUiPanelIndicator->Initialize(numberOfPanels);
    if (_pager) _pager->onPageReleased.Subscribe(this, &BaseShopCategory::OnScrollDone);
    _isInitialized = true;
}

void BaseShopCategory::OnDestroy() {
    // The subscription exists only after Initialize, so a tab that was never opened has nothing to
    // undo.
    if (_isInitialized && _pager) _pager->onPageReleased.Unsubscribe(this, &BaseShopCategory::OnScrollDone);
}

void BaseShopCategory::Activate() {
    // The open tab's own button can't be pressed until Deactivate enables it again.
    if (tabButton) tabButton->interactable = false;
    gameObject()->SetActive(true);
    // Initialize is virtual: on the first opening a derived tab's setup runs here too, before the
    // page callback needs it.
    if (!_isInitialized) Initialize();
    _currentPanel = 0;
    if (_pager) {
        _pager->MoveToPage(0, true);
        // Raised by hand so that the dots, arrows and page buttons are set on opening, even if the
        // pager was already on page 0. Without a pager OnScrollDone is called directly to the same
        // end.
        _pager->onPageReleased.Raise(_pager->currentPage());
    } else {
        OnScrollDone(0);
    }
    RefreshContent();
}

void BaseShopCategory::Deactivate() {
    if (tabButton) tabButton->interactable = true;
    gameObject()->SetActive(false);
}

void BaseShopCategory::RefreshContent() {
    const ShopManager* shop = ShopManager::Instance();
    // The tab's mark shows while the shop holds unused items of this tab's type; without a shop it
    // is hidden.
    if (tabNotification) tabNotification->SetActive(shop && !shop->GetUnusedItemsByType(shopCategoryType).empty());
    for (const auto& b : _shopButtons)
        if (b) b->Refresh();
}

void BaseShopCategory::OnScrollDone(int panelNumber) {
    _currentPanel = panelNumber;
    if (_shopUiPanelIndicator) _shopUiPanelIndicator->SetPanelNr(panelNumber);
    // The arrows vanish at the ends: with 2 pages, page 0 hides the previous arrow and page 1 the
    // next. A single page hides both.
    if (arrows[0]) arrows[0]->SetActive(panelNumber != 0);
    if (arrows[1]) arrows[1]->SetActive(panelNumber != numberOfPanels - 1);
}

void BaseShopCategory::OnButtonNextPanel() {
    // Stops at the last page: with 3 pages, a press on page 2 does nothing.
    if (!_pager || _currentPanel >= numberOfPanels - 1) return;
    _pager->MoveToPage(_currentPanel + 1, true);
    _pager->onPageReleased.Raise(_pager->currentPage());
}

void BaseShopCategory::OnButtonPreviousPanel() {
    if (!_pager) return;
    // Clamped at 0, so a press on the first page moves to page 0 again and repeats the callback.
    _pager->MoveToPage(_currentPanel > 0 ? _currentPanel - 1 : 0, true);
    _pager->onPageReleased.Raise(_pager->currentPage());
}

// ---------------------------------------------------------------- skin and ball tabs

void ItemShopCategory::Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

void ItemShopCategory::ShowObject(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void ItemShopCategory::Initialize() {
    BaseShopCategory::Initialize();
    // The prices come from the derived tab. They are written once, at initialisation, and not on
    // later openings.
    if (btnUnlockCommonPriceLabel) btnUnlockCommonPriceLabel->text = std::to_string(CommonPrice());
    if (btnUnlockUniquePriceLabel) btnUnlockUniquePriceLabel->text = std::to_string(UniquePrice());
    if (btnFreeGemsRewardLabel) btnFreeGemsRewardLabel->text = std::to_string(GameConfig::REWARDED_VDO_FREE_GEMS);
}

void ItemShopCategory::Activate() {
    BaseShopCategory::Activate();
    // The flag keeps a repeated Activate from subscribing twice, which would handle one unlock
    // more than once. Subscribing comes after the base call, when the buttons to refresh have been
    // collected.
    if (!_subscribed) {
        CustomizationManager::onSkinSelected.Subscribe(this, &ItemShopCategory::OnSkinSelected);
        ShopManager::onItemUnlocked.Subscribe(this, &ItemShopCategory::OnItemUnlocked);
        _subscribed = true;
    }
}

void ItemShopCategory::Deactivate() {
    // The reveal is hidden before the tab's object is switched off, so it does not stay up when
    // the player changes tabs.
    if (randomUnlockAnimation) randomUnlockAnimation->Hide();
    BaseShopCategory::Deactivate();
    if (_subscribed) {
        CustomizationManager::onSkinSelected.Unsubscribe(this, &ItemShopCategory::OnSkinSelected);
        ShopManager::onItemUnlocked.Unsubscribe(this, &ItemShopCategory::OnItemUnlocked);
        _subscribed = false;
    }
    HideOnLeave();
}

// Only hides: the page callback in the next Activate decides afresh which of these are shown.
void ItemShopCategory::HideOnLeave() {
    Show(btnUnlockCommon.get(), false);
    Show(btnUnlockUnique.get(), false);
    ShowObject(btnGetFreeGems.get(), false);
}

void ItemShopCategory::OnScrollDone(int panelNumber) {
    BaseShopCategory::OnScrollDone(panelNumber);
    // Item info opened on one page must not stay up over another.
    for (const auto& info : itemInfoPanels)
        if (info) info->Hide();
    switch (panelNumber) {
        case COMMON_PAGE:
        case UNIQUE_PAGE:
            ShowObject(btnGetFreeGems.get(), true);
            // Hides the other page's unlock button. This page's own is left to
            // UpdateUnlockButtons, which knows whether anything is still locked.
            Show(panelNumber == COMMON_PAGE ? btnUnlockUnique.get() : btnUnlockCommon.get(), false);
            ShowObject(keysContainer.get(), false);
            UpdateUnlockButtons();
            break;
        case KEYS_PAGE: {
            Show(btnUnlockCommon.get(), false);
            Show(btnUnlockUnique.get(), false);
            ShowObject(btnGetFreeGems.get(), false);
            ShowObject(keysContainer.get(), true);
            // With 2 keys held and 3 animators, the first two play "Show" and the third "Empty".
            const int keys = DataProvider::GetPlayerChestKeys();
            // The keys held stand at the end of their show; the others (used in the chest room since) are empty.
            for (int i = 0; i < static_cast<int>(keyAnimators.size()); ++i)
                if (engine::Animator* a = keyAnimators[static_cast<size_t>(i)].get()) a->Play(i < keys ? "Show" : "Empty", 0, 1.0f);
            break;
        }
        default:
            Show(btnUnlockCommon.get(), false);
            Show(btnUnlockUnique.get(), false);
            ShowObject(btnGetFreeGems.get(), false);
            ShowObject(keysContainer.get(), false);
            break;
    }
}

void ItemShopCategory::UpdateUnlockButtons() {
    const int page = _pager ? _pager->currentPage() : _currentPanel;
    if (page != COMMON_PAGE && page != UNIQUE_PAGE) return;
    const ItemTag tag = page == COMMON_PAGE ? ItemTag::Common : ItemTag::Unique;
    engine::Button* button = page == COMMON_PAGE ? btnUnlockCommon.get() : btnUnlockUnique.get();
    if (!button) return;
    const ShopManager* shop = ShopManager::Instance();
    const bool anyLocked = shop && !shop->GetManuallyUnlockedItemsByTag(false, tag, shopCategoryType).empty();
    Show(button, anyLocked);
    if (!anyLocked) return;
    button->interactable = DataProvider::GetPlayerGems() >= (tag == ItemTag::Common ? CommonPrice() : UniquePrice());
    // Short of gems, the whole button fades (its price and gem too), not only its ground.
    if (auto* group = button->GetComponent<engine::CanvasGroup>()) group->alpha = button->interactable ? 1.0f : UNAFFORDABLE_ALPHA;
}

void ItemShopCategory::OnButtonUnlock(ItemTag tag) {
    const int price = tag == ItemTag::Common ? CommonPrice() : UniquePrice();
    // Checked before the reveal starts, so a player who can't pay sees the tooltip and not the
    // animation. No gems are taken yet.
    if (DataProvider::GetPlayerGems() < price) {
        ShowTooltip("_NOT_ENOUGH_GEMS");
        return;
    }
    // Hidden at the press; UpdateUnlockButtons brings it back if items are still locked.
    Show(tag == ItemTag::Common ? btnUnlockCommon.get() : btnUnlockUnique.get(), false);
    // The reveal may call back after the tab is gone, so the callback holds a Ref and tests it
    // before use.
    engine::Ref<ItemShopCategory> self(this);
    auto unlock = [self, tag, price] {
        if (self) self->UnlockRandom(tag, price);
    };
    if (randomUnlockAnimation)
        randomUnlockAnimation->Show(unlock);
    else
        unlock();
}

void ItemShopCategory::UnlockRandom(ItemTag tag, int price) {
    ShopManager* shop = ShopManager::Instance();
    if (!shop) return;
    // Asked for afresh, as the locked items may have changed since the press. An empty list ends
    // the draw before any gems are taken.
    const auto locked = shop->GetManuallyUnlockedItemsByTag(false, tag, shopCategoryType);
    if (locked.empty()) return;
    // The balance may have changed during the reveal: draw only what is paid for.
    if (DataProvider::GetPlayerGems() < price) {
        UpdateUnlockButtons();
        return;
    }
    // The gems paid and the item drawn are kept together or not at all.
    engine::PlayerPrefs::Transaction step;
    DataProvider::SubtractPlayerGems(price);
    // The index relies on Range leaving out its upper bound: 3 locked items need 0, 1 or 2. Each
    // place in the list stands for one item.
    const BaseShopItem* item = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    shop->ManuallyUnlockItem(*item);
}

void ItemShopCategory::OnItemUnlocked(const BaseShopItem& item) {
    // The event is shared by all item types, so unlocks belonging to another tab are ignored.
    if (item.ItemType != shopCategoryType) return;
    // Selection comes before RefreshContent, so the buttons are redrawn with the new item already
    // selected.
    SelectAndRebuild(item);
    ShowTooltip("_ITEM_UNLOCKED");
    UpdateUnlockButtons();
    RefreshContent();
}

int SkinShopCategory::CommonPrice() const { return GameConfig::UNLOCK_COMMON_SKIN_PRICE; }
int SkinShopCategory::UniquePrice() const { return GameConfig::UNLOCK_UNIQUE_SKIN_PRICE; }

void SkinShopCategory::SelectAndRebuild(const BaseShopItem& item) {
    CustomizationManager* c = CustomizationManager::Instance();
    if (!c) return;
    // The selection is made first because both rebuilds read the selected ID back from the manager
    // instead of using the item's.
    c->SelectNewSkin(item.itemId);
    c->CreatePlayableSkin(c->GetCurrentSelectedSkinID(), 0);
    c->CreatePreviewSkin(c->GetCurrentSelectedSkinID());
}

void SkinShopCategory::HideOnLeave() {
    ItemShopCategory::HideOnLeave();
    // The skin tab also hides its keys on leaving; the shared version leaves them alone.
    ShowObject(keysContainer.get(), false);
}

int BallShopCategory::CommonPrice() const { return GameConfig::UNLOCK_COMMON_BALL_PRICE; }
int BallShopCategory::UniquePrice() const { return GameConfig::UNLOCK_UNIQUE_BALL_PRICE; }

void BallShopCategory::SelectAndRebuild(const BaseShopItem& item) {
    CustomizationManager* c = CustomizationManager::Instance();
    if (!c) return;
    // As with skins, the preview and the playable ball are built from the ID the manager holds
    // after the selection.
    c->SelectNewBall(item.itemId);
    c->CreatePreviewBall(c->GetCurrentSelectedBallID());
    c->CreatePlayableBall(c->GetCurrentSelectedBallID());
}

}  // namespace Korvane::Zintaro
