#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/shop/ShopItemType.h"

namespace Korvane::Zintaro {

class AchievementBasedShopItem;
class AchievementProgress;
class BaseShopItem;

// The shop's tooltip with the translation of `key`.
void ShowTooltip(const char* key);

// The line under the preview: the chosen item's name, or what a locked item
// asks for with a progress bar.
class UiItemInfo : public engine::Behaviour {
public:
    static constexpr float NO_BAR = -1.0f;

    engine::Ref<engine::GameObject> barContainer;
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> infoLabel;

    // NO_BAR hides the bar; any other progress shows it filled that far.
    void Show(const std::string& labelText, float progress);
    void Hide();
};

// An item of the shop on a page: its picture, how far it is from being
// unlocked, and what a tap does with it. The item is the button's itemID,
// authored in the layout.
class BaseShopButton : public engine::Behaviour {
public:
    // Alpha of the picture in each state of the item.
    struct Alphas {
        float locked, unlocked, selected;
    };

    engine::Ref<engine::GameObject> notification;
    engine::Ref<engine::GameObject> wornMark;  // shown on the item worn now
    // What a locked item asks for: an icon (gems, a chest, a video, a trophy) and, where there is one, a word or price.
    engine::Ref<engine::GameObject> howTo;
    engine::Ref<engine::Image> howToIcon;
    engine::Ref<engine::Text> howToLabel;
    std::string itemID;
    engine::Sprite unknownSprite;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<UiItemInfo> infoPanel;
    engine::Ref<engine::Button> button;

    virtual const BaseShopItem* GetItem() const = 0;
    virtual void Refresh();
    virtual void OnClick();

    bool IsSelected() const;

protected:
    // Looks the item up; logs and hides the button when the catalogue lacks it.
    const BaseShopItem* FindItem();
    virtual bool IsItemUnlocked() const = 0;
    // Shows the state of a locked item (picture and progress).
    virtual void ShowLocked() = 0;
    virtual void ShowUnlocked(bool selected) = 0;
    virtual void OnLockedClick() {}
    void SetPicture(bool icon, float alpha);
    void ShowSelectedItem();
    // The icon of the way a locked item is won and its label ("" for none); an empty icon shows nothing.
    struct HowToWin {
        std::string icon;
        std::string label;
    };
    virtual HowToWin WayToWin() const = 0;
};

// Items the shop unlocks itself: gem draws, chests, the mystery box, the defaults.
class UiSelectItemButton : public BaseShopButton {
public:
    static constexpr Alphas ALPHAS{0.2f, 0.55f, 1.0f};
    static constexpr const char* SELECT_EVENT_PREFIX = "shop:select:";

    const BaseShopItem* _item = nullptr;
    engine::Button* _button = nullptr;

    const BaseShopItem* GetItem() const override { return _item; }
    void Refresh() override;
    void OnClick() override;

protected:
    bool IsItemUnlocked() const override;
    void ShowLocked() override;
    void ShowUnlocked(bool selected) override;
    // A gem draw at its price, or the chest room.
    HowToWin WayToWin() const override;
};

// Items an achievement unlocks: a locked one shows how far the achievement is.
class UiShopAchievementButton : public BaseShopButton {
public:
    static constexpr Alphas ALPHAS{0.5f, 0.8f, 1.0f};

    const AchievementBasedShopItem* _item = nullptr;
    engine::Ref<engine::GameObject> progressContainer;
    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> progressLabel;

    const BaseShopItem* GetItem() const override;
    void Refresh() override;

protected:
    AchievementProgress* Achievement() const;
    bool IsItemUnlocked() const override;
    void ShowLocked() override;
    void ShowUnlocked(bool selected) override;
    void OnLockedClick() override;
    void ShowProgress(float progress, const std::string& label);
    virtual Alphas StateAlphas() const { return ALPHAS; }
    HowToWin WayToWin() const override;
};

// Items of an achievement that counts watched videos: a tap on a locked one plays a video.
class UiShopVdoAdAchievementButton : public UiShopAchievementButton {
public:
    static constexpr Alphas ALPHAS{0.3f, 0.8f, 1.0f};
    static constexpr const char* VIDEO_PLACEMENT_PREFIX = "shop:";

protected:
    void ShowLocked() override;
    void OnLockedClick() override;
    Alphas StateAlphas() const override { return ALPHAS; }
    HowToWin WayToWin() const override;
    void OnVideoWatched(bool success);
};

}  // namespace Korvane::Zintaro
