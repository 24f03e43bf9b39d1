#pragma once
#include <array>
#include <optional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/shop/ShopItemType.h"

namespace Korvane::Zintaro {

class BaseShopButton;
class BaseShopItem;
class RandomUnlockAnimation;
class UiItemInfo;

// The dots under a tab's pages: the dot of the page shown is lit.
class ShopUiPanelIndicator : public engine::Behaviour {
public:
    static constexpr const char* ACTIVATE = "Activate";
    static constexpr const char* DEACTIVATE = "Deactivate";

    std::vector<engine::Ref<engine::Animator>> indicators;
    // The layout of a dot, of which the indicator makes its clones.
    std::optional<engine::UiLayoutNode> dotTemplate;

    // Keeps the first dot under the indicator and clones it to `numberOfPanels` dots.
    void Initialize(int numberOfPanels);
    void SetPanelNr(int panel);
    int LitPanel() const { return _lit; }

private:
    int _lit = -1;
};

// One tab of the shop: pages of item buttons in a snapping pager, the page
// dots and the arrows.
class BaseShopCategory : public engine::Behaviour {
public:
    std::array<engine::Ref<engine::GameObject>, 2> arrows;  // previous, next
    engine::Ref<engine::GameObject> tabNotification;
    ShopItemType shopCategoryType = ShopItemType::Skin;
    int numberOfPanels = 2;
    engine::Ref<engine::Button> tabButton;
    engine::Ref<engine::GameObject> buttonContainer;
    engine::Ref<ShopUiPanelIndicator> _shopUiPanelIndicator;
    std::vector<engine::Ref<BaseShopButton>> _shopButtons;
    bool _isInitialized = false;
    engine::Ref<RandomUnlockAnimation> randomUnlockAnimation;
    int _currentPanel = 0;

    virtual void Initialize();
    virtual void Activate();
    virtual void Deactivate();
    virtual void RefreshContent();
    virtual void UpdateUnlockButtons() {}
    virtual void OnScrollDone(int panelNumber);

    void OnButtonNextPanel();
    void OnButtonPreviousPanel();
    engine::PageScroller* pager() const { return _pager.get(); }

    void OnDestroy() override;

protected:
    engine::Ref<engine::PageScroller> _pager;
};

// The skin and ball tabs: the twins differ in their item type, their prices
// and what an unlock rebuilds.
class ItemShopCategory : public BaseShopCategory {
public:
    engine::Ref<engine::Button> btnUnlockCommon;
    engine::Ref<engine::Text> btnUnlockCommonPriceLabel;
    engine::Ref<engine::Button> btnUnlockUnique;
    engine::Ref<engine::Text> btnUnlockUniquePriceLabel;
    engine::Ref<engine::GameObject> btnGetFreeGems;
    engine::Ref<engine::Text> btnFreeGemsRewardLabel;
    engine::Ref<engine::GameObject> keysContainer;
    std::vector<engine::Ref<engine::Animator>> keyAnimators;
    std::vector<engine::Ref<UiItemInfo>> itemInfoPanels;

    virtual int CommonPrice() const = 0;
    virtual int UniquePrice() const = 0;

    void Initialize() override;
    void Activate() override;
    void Deactivate() override;
    void UpdateUnlockButtons() override;
    void OnScrollDone(int panelNumber) override;

    // Draws a random locked item of the tag for its price, after the reveal.
    void OnButtonUnlock(ItemTag tag);

protected:
    virtual void SelectAndRebuild(const BaseShopItem& item) = 0;
    virtual void HideOnLeave();
    void OnItemUnlocked(const BaseShopItem& item);
    void OnSkinSelected(const std::string&) { RefreshContent(); }
    void UnlockRandom(ItemTag tag, int price);
    void Show(engine::Component* c, bool shown);
    void ShowObject(engine::GameObject* go, bool shown);
    bool _subscribed = false;
};

class SkinShopCategory : public ItemShopCategory {
public:
    SkinShopCategory() { shopCategoryType = ShopItemType::Skin; }
    int CommonPrice() const override;
    int UniquePrice() const override;
    void OnButtonUnlockCommonSkin() { OnButtonUnlock(ItemTag::Common); }
    void OnButtonUnlockUniqueSkin() { OnButtonUnlock(ItemTag::Unique); }

protected:
    void SelectAndRebuild(const BaseShopItem& item) override;
    void HideOnLeave() override;
};

class BallShopCategory : public ItemShopCategory {
public:
    BallShopCategory() { shopCategoryType = ShopItemType::Ball; }
    int CommonPrice() const override;
    int UniquePrice() const override;
    void OnButtonUnlockCommonBall() { OnButtonUnlock(ItemTag::Common); }
    void OnButtonUnlockUniqueBall() { OnButtonUnlock(ItemTag::Unique); }

protected:
    void SelectAndRebuild(const BaseShopItem& item) override;
};

}  // namespace Korvane::Zintaro
