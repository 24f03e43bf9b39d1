#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/shop/ShopItemType.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class BaseShopCategory;
class PlayerLauncher;
class PopupGemCounter;
struct ShopInventoryScriptable;
class UiManager;

// The dressing room: the skin and ball tabs of paged item buttons, seen with
// a slowly turning preview of the chosen skin and ball through the shop camera.
// The layout's item buttons carry their item id as the argument of their
// handler, whose name says the kind of button ("OnButtonSelectItem" for items
// the shop unlocks, "OnButtonAchievementItem" and "OnButtonVideoAchievementItem"
// for items of achievements).
class UiPlanelShop : public MUI::MView<UiPanelType> {
public:
    static constexpr float TURN_SPEED = 30.0f;  // degrees a second
    static constexpr float OPEN_PITCH = 31.0f;  // the preview's rotation when the shop opens
    static constexpr float OPEN_YAW = -180.0f;
    static constexpr const char* PANEL_ID = "PanelID";
    static constexpr const char* FREE_GEMS_PLACEMENT = "shop:freegems";
    static constexpr const char* SELECT_ITEM = "OnButtonSelectItem";
    static constexpr const char* ACHIEVEMENT_ITEM = "OnButtonAchievementItem";
    static constexpr const char* VIDEO_ACHIEVEMENT_ITEM = "OnButtonVideoAchievementItem";

    std::array<engine::Ref<engine::GameObject>, 2> tabNotifications;  // skins, balls
    engine::Ref<PlayerLauncher> playerLaunccher;
    engine::Ref<UiManager> uiManager;
    bool _animateDressingRoom = false;
    engine::Ref<engine::Transform> previewContainer;
    engine::Ref<engine::Text> currentGemAmount;
    engine::Ref<engine::Animator> shopCameraAnimator;
    engine::Ref<engine::GameObject> freeGemsBtn;
    engine::Ref<engine::Text> freeGemsRewardLabel;
    std::vector<engine::Ref<BaseShopCategory>> availableTabs;
    engine::Ref<BaseShopCategory> _currentTab;
    engine::Ref<PopupGemCounter> gemCounter;
    // True while the game runs inside the development editor: free gems come without a video.
    bool inEditor = false;

    UiPanelType Type() const override { return UiPanelType::Shop; }

    static engine::UiLayoutContract Contract();
    static const engine::UiHandlerTable<UiPlanelShop>& Handlers();
    // Every item button names an item of the catalogue of its tab's type, in the list its kind reads.
    static void CheckItems(const engine::UiLayout& layout, const ShopInventoryScriptable& catalogue,
                           engine::DataReader& reader);
    void OnLayoutBuilt(const engine::UiLayout& layout);

    void Show() override;
    void Hide() override;
    void Update() override;

    void OnButtonClose();
    void OnButtonSkins();
    void OnButtonBalls();
    void OnButtonGetFreeGems();
    void SwitchTab(ShopItemType type);
    BaseShopCategory* CurrentTab() const { return _currentTab.get(); }

private:
    void OnButtonNextPanel();
    void OnButtonPreviousPanel();
    void OnButtonUnlockCommonSkin();
    void OnButtonUnlockUniqueSkin();
    void OnButtonUnlockCommonBall();
    void OnButtonUnlockUniqueBall();
    void OnItemButton(const std::string& itemId);
    void OnFreeGemsVideo(bool success);
    void UpdateGemLabel(int amount);
    template <class T>
    T* Tab() const;
    engine::Ref<engine::RectTransform> _previewArea;  // where the shop camera draws
    engine::Ref<engine::RectTransform> _toastSpot;    // where its tooltips rise from
    bool _gemsSubscribed = false;
};

}  // namespace Korvane::Zintaro
