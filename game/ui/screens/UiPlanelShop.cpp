/*
 * Checks, wires and runs the shop screen. Contract lists the parts a layout must have and has
 * CheckItems compare its item buttons with the catalogue; OnLayoutBuilt then attaches tabs,
 * pagers, item buttons and reveal animations to the built objects. Show takes over the camera,
 * follows the gem count and opens the skin tab, Update turns the preview, and Hide removes the
 * previews and creates the playable skin and ball again. Presses arrive by handler name and go on
 * to the current tab, a tab of a given class or the button with the pressed id.
 */
#include "game/ui/screens/UiPlanelShop.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/Camera.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/RectTransform.h"
#include "game/common/GameConfig.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/RandomUnlockAnimation.h"
#include "game/progression/DataProvider.h"
#include "game/services/LocalizationController.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/RewardPopups.h"
#include "game/shop/ShopInventoryScriptable.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/ShopButtons.h"
#include "game/ui/screens/ShopCategories.h"
#include "game/ui/screens/UiManager.h"

namespace Korvane::Zintaro {

using engine::UiFieldKind;
using engine::UiLayout;
using engine::publisher::Pellmark;
using Data::DataProvider;

namespace {

// Where each part of a tab sits below the tab's object.
constexpr const char* VIEWPORT = "Viewport";
// These paths are used both by Contract, which demands them, and by OnLayoutBuilt, which looks
// them up, so a renamed layout object needs its change only here.
constexpr const char* PAGES = "Viewport/Pages";
constexpr const char* INDICATOR = "Indicator";
constexpr const char* DOT = "Indicator/Dot";
constexpr const char* ARROW_PREVIOUS = "ArrowPrevious";
constexpr const char* ARROW_NEXT = "ArrowNext";
constexpr const char* UNLOCK_COMMON = "UnlockCommon";
constexpr const char* UNLOCK_UNIQUE = "UnlockUnique";
constexpr const char* KEYS = "Keys";
constexpr const char* REVEAL = "RandomUnlock";
constexpr const char* UNKNOWN_LOOK = "UnknownLook";
// Index 0 is skins and index 1 is balls, here, in TAB_BUTTONS and in tabNotifications; the loops
// over t rely on that shared order to pick the item type and the category class.
constexpr const char* TABS[] = {"Panel/Skins", "Panel/Balls"};
constexpr const char* TAB_BUTTONS[] = {"Panel/Tabs/ButtonSkins", "Panel/Tabs/ButtonBalls"};
constexpr const char* PREVIEW_AREA = "PreviewArea";
constexpr const char* TOAST_SPOT = "PreviewArea/ToastSpot";  // where the shop's tooltips rise from

// Joins with one slash, so Join(TABS[0], DOT) gives "Panel/Skins/Indicator/Dot".
std::string Join(const char* a, const char* b) { return std::string(a) + "/" + b; }

// The item buttons of a layout subtree: the objects whose button names one of the item handlers.
void CollectItemButtons(const engine::UiLayoutNode& n, std::vector<const engine::UiLayoutNode*>& out) {
    if (n.button && (n.button->onClick == UiPlanelShop::SELECT_ITEM || n.button->onClick == UiPlanelShop::ACHIEVEMENT_ITEM ||
                     n.button->onClick == UiPlanelShop::VIDEO_ACHIEVEMENT_ITEM))
        out.push_back(&n);
    // The search goes on below a matching node too, and lists a parent before its children, so
    // faults come out in layout order.
    for (const auto& c : n.children) CollectItemButtons(c, out);
}

}  // namespace

// Builds the list of required objects with the component kind each must carry. The fixed parts
// come first, then the same set of parts for both tabs. TOAST_SPOT and the reveal's "Lights" are
// not listed, so a layout may leave them out and OnLayoutBuilt tests for them.
engine::UiLayoutContract UiPlanelShop::Contract() {
    engine::UiLayoutContract c{"ui/Shop",
                               Handlers().names(),
                               {{"TopBar/ButtonClose", UiFieldKind::Button},
                                {"TopBar/Gems", UiFieldKind::Object},
                                {"TopBar/Gems/Amount", UiFieldKind::Text},
                                {PREVIEW_AREA, UiFieldKind::Object},
                                {"Panel/FreeGems", UiFieldKind::Button},
                                {"Panel/FreeGems/Amount", UiFieldKind::Text},
                                {"Panel/ItemInfo", UiFieldKind::Object},
                                {"Panel/ItemInfo/Label", UiFieldKind::Text},
                                {"Panel/ItemInfo/Bar", UiFieldKind::Object},
                                {"Panel/ItemInfo/Bar/Fill", UiFieldKind::Image}}};
    for (int t = 0; t < 2; ++t) {
        c.fields.push_back({TAB_BUTTONS[t], UiFieldKind::Button});
        c.fields.push_back({Join(TAB_BUTTONS[t], "Marker"), UiFieldKind::Object});
        for (const char* part : {VIEWPORT, PAGES, INDICATOR, ARROW_PREVIOUS, ARROW_NEXT, KEYS, REVEAL})
            c.fields.push_back({Join(TABS[t], part), UiFieldKind::Object});
        c.fields.push_back({Join(TABS[t], DOT), UiFieldKind::Animator});
        c.fields.push_back({Join(TABS[t], UNKNOWN_LOOK), UiFieldKind::Image});
        c.fields.push_back({Join(TABS[t], "RandomUnlock/Block"), UiFieldKind::Image});
        for (const char* unlock : {UNLOCK_COMMON, UNLOCK_UNIQUE}) {
            c.fields.push_back({Join(TABS[t], unlock), UiFieldKind::Button});
            c.fields.push_back({Join(TABS[t], unlock) + "/Price", UiFieldKind::Text});
        }
    }
    // The field list can only prove that objects exist. This extra check reads the catalogue to
    // prove that the ids on the buttons mean something, and an unreadable catalogue counts as a
    // fault of the layout rather than passing unchecked.
    c.check = [](const UiLayout& layout, engine::DataReader& reader) {
        if (auto catalogue = ShopInventoryScriptable::Load()) CheckItems(layout, *catalogue, reader);
        else reader.Fail(layout.root().name, "the item catalogue can't be read to check the item buttons");
    };
    return c;
}

// The table is built on the first call and reused afterwards. The three item handlers share one
// method because the pressed id arrives as its argument; what differs between the kinds is the
// component OnLayoutBuilt puts on the button.
const engine::UiHandlerTable<UiPlanelShop>& UiPlanelShop::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPlanelShop>()
                                  .On("OnButtonClose", &UiPlanelShop::OnButtonClose)
                                  .On("OnButtonSkins", &UiPlanelShop::OnButtonSkins)
                                  .On("OnButtonBalls", &UiPlanelShop::OnButtonBalls)
                                  .On("OnButtonGetFreeGems", &UiPlanelShop::OnButtonGetFreeGems)
                                  .On("OnButtonNextPanel", &UiPlanelShop::OnButtonNextPanel)
                                  .On("OnButtonPreviousPanel", &UiPlanelShop::OnButtonPreviousPanel)
                                  .On("OnButtonUnlockCommonSkin", &UiPlanelShop::OnButtonUnlockCommonSkin)
                                  .On("OnButtonUnlockUniqueSkin", &UiPlanelShop::OnButtonUnlockUniqueSkin)
                                  .On("OnButtonUnlockCommonBall", &UiPlanelShop::OnButtonUnlockCommonBall)
                                  .On("OnButtonUnlockUniqueBall", &UiPlanelShop::OnButtonUnlockUniqueBall)
                                  .On(SELECT_ITEM, &UiPlanelShop::OnItemButton)
                                  .On(ACHIEVEMENT_ITEM, &UiPlanelShop::OnItemButton)
                                  .On(VIDEO_ACHIEVEMENT_ITEM, &UiPlanelShop::OnItemButton);
    return table;
}

void UiPlanelShop::CheckItems(const UiLayout& layout, const ShopInventoryScriptable& catalogue, engine::DataReader& reader) {
    // Shared by both tabs, so an id used once under skins and again under balls would also be
    // caught as a repeat.
    std::set<std::string> seen;
    for (int t = 0; t < 2; ++t) {
        const auto* tab = layout.root().Find(TABS[t]);
        // A missing tab is passed over here because its parts are already required fields of the
        // contract.
        if (!tab) continue;
        const ShopItemType type = t == 0 ? ShopItemType::Skin : ShopItemType::Ball;
        std::vector<const engine::UiLayoutNode*> buttons;
        CollectItemButtons(*tab, buttons);
        for (const engine::UiLayoutNode* b : buttons) {
            const std::string& id = b->button->argument;
            const BaseShopItem* item = nullptr;
            // The handler name decides which list is searched: an achievement's id on a select
            // button is therefore reported as unknown, even though the catalogue has it in the
            // other list.
            if (b->button->onClick == SELECT_ITEM) {
                for (const auto& i : catalogue.manuallyUnlockedItems)
                    if (i.itemId == id) item = &i;
            } else {
                for (const auto& i : catalogue.achievementItems)
                    if (i.itemId == id) item = &i;
            }
            const std::string where = b->path + ": button.argument";
            // The order of these tests matters. An id enters the seen set only once it is known
            // and of the tab's type, so a button gets at most one fault, and a repeated id is
            // reported at its second button, not its first.
            if (!item) {
                reader.Fail(where, fmt::format("\"{}\" is no item of the catalogue that {} shows", id, b->button->onClick));
            } else if (item->ItemType != type) {
                reader.Fail(where, fmt::format("\"{}\" is a {}, on the {} tab", id, ToString(item->ItemType), ToString(type)));
            } else if (!seen.insert(id).second) {
                reader.Fail(where, fmt::format("\"{}\" has a button already", id));
            }
        }
    }
}

// Finds a tab by its class instead of its position, since OnLayoutBuilt skips a tab whose object
// is missing and the list may then be shorter than two. Returns null when there is no such tab,
// which callers must test.
template <class T>
T* UiPlanelShop::Tab() const {
    for (const auto& t : availableTabs)
        if (auto* tab = dynamic_cast<T*>(t.get())) return tab;
    return nullptr;
}

// Connects the built objects to the fields and adds the components that give them behaviour. It
// has to run before Show, which needs availableTabs filled. Parts that aren't found leave their
// references empty, and the other methods test those before use.
void UiPlanelShop::OnLayoutBuilt(const UiLayout& layout) {
    engine::GameObject* root = gameObject();
    currentGemAmount.Reset(UiLayout::Get<engine::Text>(root, "TopBar/Gems/Amount"));
    if (engine::GameObject* area = UiLayout::FindObject(root, PREVIEW_AREA))
        _previewArea.Reset(dynamic_cast<engine::RectTransform*>(area->transform()));
    if (engine::GameObject* spot = UiLayout::FindObject(root, TOAST_SPOT))
        _toastSpot.Reset(dynamic_cast<engine::RectTransform*>(spot->transform()));
    if (engine::GameObject* gems = UiLayout::FindObject(root, "TopBar/Gems"))
        gemCounter.Reset(RewardPopups::AttachGemCounter(gems, EffectPrefab(PopupGemCounter::BURST_EFFECT), currentGemAmount.get()));
    freeGemsBtn.Reset(UiLayout::FindObject(root, "Panel/FreeGems"));
    freeGemsRewardLabel.Reset(UiLayout::Get<engine::Text>(root, "Panel/FreeGems/Amount"));
    // One info panel serves both tabs and all their item buttons. It is prepared before the tab
    // loop so that its pointer can be handed out there, and it starts hidden.
    UiItemInfo* info = nullptr;
    if (engine::GameObject* infoObject = UiLayout::FindObject(root, "Panel/ItemInfo")) {
        info = infoObject->AddComponent<UiItemInfo>();
        info->barContainer.Reset(UiLayout::FindObject(infoObject, "Bar"));
        info->bar.Reset(UiLayout::Get<engine::Image>(infoObject, "Bar/Fill"));
        info->infoLabel.Reset(UiLayout::Get<engine::Text>(infoObject, "Label"));
        infoObject->SetActive(false);
    }

    for (int t = 0; t < 2; ++t) {
        engine::GameObject* tabObject = UiLayout::FindObject(root, TABS[t]);
        if (!tabObject) continue;
        // The casts give both branches of the conditional the common base type; without them the
        // two unrelated pointer types would not compile.
        ItemShopCategory* tab = t == 0 ? static_cast<ItemShopCategory*>(tabObject->AddComponent<SkinShopCategory>())
                                       : static_cast<ItemShopCategory*>(tabObject->AddComponent<BallShopCategory>());
        tabNotifications[static_cast<size_t>(t)].Reset(UiLayout::FindObject(root, Join(TAB_BUTTONS[t], "Marker")));
        tab->tabNotification = tabNotifications[static_cast<size_t>(t)];
        tab->tabButton.Reset(UiLayout::Get<engine::Button>(root, TAB_BUTTONS[t]));
        tab->arrows = {engine::Ref<engine::GameObject>(UiLayout::FindObject(tabObject, ARROW_PREVIOUS)),
                       engine::Ref<engine::GameObject>(UiLayout::FindObject(tabObject, ARROW_NEXT))};
        tab->btnUnlockCommon.Reset(UiLayout::Get<engine::Button>(tabObject, UNLOCK_COMMON));
        tab->btnUnlockCommonPriceLabel.Reset(UiLayout::Get<engine::Text>(tabObject, Join(UNLOCK_COMMON, "Price")));
        tab->btnUnlockUnique.Reset(UiLayout::Get<engine::Button>(tabObject, UNLOCK_UNIQUE));
        tab->btnUnlockUniquePriceLabel.Reset(UiLayout::Get<engine::Text>(tabObject, Join(UNLOCK_UNIQUE, "Price")));
        // The free gems button lies outside the tabs, so both categories get a reference to the
        // same object and the same label.
        tab->btnGetFreeGems = freeGemsBtn;
        tab->btnFreeGemsRewardLabel = freeGemsRewardLabel;
        if (info) tab->itemInfoPanels.emplace_back(info);
        tab->keysContainer.Reset(UiLayout::FindObject(tabObject, KEYS));
        if (tab->keysContainer)
            for (engine::Animator* key : tab->keysContainer->GetComponentsInChildren<engine::Animator>(true))
                tab->keyAnimators.emplace_back(key);

        // The pages: a pager on the tab, clipped to its viewport, one page wide.
        engine::GameObject* viewport = UiLayout::FindObject(tabObject, VIEWPORT);
        engine::GameObject* pages = UiLayout::FindObject(tabObject, PAGES);
        // The pager gets its page width from the viewport and its content from the pages object
        // before its page count is read further down.
        auto* pager = tabObject->AddComponent<engine::PageScroller>();
        if (viewport) {
            viewport->AddComponent<engine::RectMask>();
            if (auto* rt = dynamic_cast<engine::RectTransform*>(viewport->transform())) pager->pageWidth = rt->rect().width;
        }
        if (pages) pager->content = dynamic_cast<engine::RectTransform*>(pages->transform());
        tab->buttonContainer.Reset(pages);
        // At least one page is assumed, so a count of 0 still gives the tab a single panel.
        tab->numberOfPanels = std::max(1, pager->pageCount());

        if (engine::GameObject* indicator = UiLayout::FindObject(tabObject, INDICATOR)) {
            auto* dots = indicator->AddComponent<ShopUiPanelIndicator>();
            // The dot is taken from the layout's description, not from the built object, which
            // lets the indicator hold it as a template.
            if (const auto* dot = layout.root().Find(Join(TABS[t], DOT))) dots->dotTemplate = *dot;
            tab->_shopUiPanelIndicator.Reset(dots);
        }

        engine::Sprite unknown;
        // This image exists in the layout only to carry the sprite for items not yet known. The
        // sprite is kept for the item buttons below and the image itself is hidden.
        if (auto* look = UiLayout::Get<engine::Image>(tabObject, UNKNOWN_LOOK)) {
            unknown = look->sprite;
            look->gameObject()->SetActive(false);
        }
        if (pages)
            for (engine::Button* b : pages->GetComponentsInChildren<engine::Button>(true)) {
                BaseShopButton* item = nullptr;
                // The handler name chosen in the layout selects the component class. Buttons on
                // the pages with some other handler get none and are skipped. A new kind of item
                // button needs a branch here as well as entries in Handlers and
                // CollectItemButtons.
                if (b->handlerName == SELECT_ITEM) item = b->gameObject()->AddComponent<UiSelectItemButton>();
                else if (b->handlerName == ACHIEVEMENT_ITEM) item = b->gameObject()->AddComponent<UiShopAchievementButton>();
                else if (b->handlerName == VIDEO_ACHIEVEMENT_ITEM) item = b->gameObject()->AddComponent<UiShopVdoAdAchievementButton>();
                if (!item) continue;
                auto* binding = b->GetComponent<engine::UiButtonBinding>();
                // The id is the argument of the button's handler; the object's name stands in when
                // the button has no binding. OnItemButton later compares against this value.
                item->itemID = binding ? binding->argument : b->gameObject()->name();
                item->button.Reset(b);
                item->unknownSprite = unknown;
                item->mainImage.Reset(UiLayout::Get<engine::Image>(b->gameObject(), "Picture"));
                item->notification.Reset(UiLayout::FindObject(b->gameObject(), "New"));
                item->wornMark.Reset(UiLayout::FindObject(b->gameObject(), "Worn"));
                item->howTo.Reset(UiLayout::FindObject(b->gameObject(), "HowTo"));
                item->howToIcon.Reset(UiLayout::Get<engine::Image>(b->gameObject(), "HowTo/Icon"));
                // A badge holds only the icon; a strip also a word or a price.
                if (engine::GameObject* label = UiLayout::FindObject(b->gameObject(), "HowTo/Label"))
                    item->howToLabel.Reset(label->GetComponent<engine::Text>());
                item->infoPanel.Reset(info);
                // Progress parts belong to achievement items, so they are looked up only when the
                // component just added is of that class.
                if (auto* achievement = dynamic_cast<UiShopAchievementButton*>(item)) {
                    achievement->progressContainer.Reset(UiLayout::FindObject(b->gameObject(), "Progress"));
                    achievement->bar.Reset(UiLayout::Get<engine::Image>(b->gameObject(), "Progress/Fill"));
                    achievement->progressLabel.Reset(UiLayout::Get<engine::Text>(b->gameObject(), "Progress/Label"));
                }
            }

        if (engine::GameObject* reveal = UiLayout::FindObject(tabObject, REVEAL)) {
            auto* animation = reveal->AddComponent<RandomUnlockAnimation>();
            if (auto* block = UiLayout::Get<engine::Image>(reveal, "Block")) {
                // The block and the lights start switched off, so nothing of the reveal shows
                // until the animation uses them. For the block just the image component is
                // disabled, while the lights are inactive as whole objects.
                block->SetEnabled(false);
                animation->block.Reset(block);
            }
            if (engine::GameObject* lights = UiLayout::FindObject(reveal, "Lights"))
                for (engine::Transform* light : lights->transform()->children()) {
                    light->gameObject()->SetActive(false);
                    animation->highlightObjects.emplace_back(light->gameObject());
                }
            tab->randomUnlockAnimation.Reset(animation);
        }
        // Tabs start inactive and _currentTab stays empty; SwitchTab is what later activates one
        // of them.
        tab->Deactivate();
        availableTabs.emplace_back(tab);
    }
}

// Opens the shop. The launcher's swipe is reset before the launcher is disabled, so no half-made
// swipe is left waiting while the player is in the shop. The opening tab is always skins.
void UiPlanelShop::Show() {
    if (freeGemsBtn) freeGemsBtn->SetActive(true);
    MView::Show();
    if (playerLaunccher) {
        playerLaunccher->ResetSwipe();
        playerLaunccher->SetEnabled(false);
    }
    if (CameraController* camera = CameraController::Instance()) camera->SwitchMainCamera(CameraMode::ShopCamera);
    if (previewContainer) {
        // Each opening starts from the same angle, however far the preview had turned the last
        // time. The flag set with it also lets Update place the shop camera, so without a preview
        // container neither happens.
        previewContainer->SetLocalEulerAngles(engine::Vector3(OPEN_PITCH, OPEN_YAW, 0.0f));
        _animateDressingRoom = true;
    }
    // The flag keeps a second Show without a Hide from subscribing twice. The event reports
    // changes only, so the label is also filled once by hand with the present amount.
    if (!_gemsSubscribed) DataProvider::onGemAmountChanged.Subscribe(this, &UiPlanelShop::UpdateGemLabel);
    _gemsSubscribed = true;
    UpdateGemLabel(DataProvider::GetPlayerGems());
    if (freeGemsRewardLabel) freeGemsRewardLabel->text = std::to_string(GameConfig::REWARDED_VDO_FREE_GEMS);
    // The shop's tooltips rise over the preview, clear of the item's name and the buttons.
    if (PopupManager* popups = PopupManager::Instance()) popups->SetTooltipSpot(_toastSpot.get());
    SwitchTab(ShopItemType::Skin);
    if (CustomizationManager* c = CustomizationManager::Instance()) c->CreatePreviewBall(c->GetCurrentSelectedBallID());
    ShopManager* shop = ShopManager::Instance();
    // The ball marker is worked out before the items are marked as seen below. It tells the
    // player, who lands on the skin tab, that the other tab holds unused balls.
    if (tabNotifications[1]) tabNotifications[1]->SetActive(shop && !shop->GetUnusedItemsByType(ShopItemType::Ball).empty());
    // What is new has now been shown: the menu's badge waits for the next new item.
    if (shop) shop->MarkUnusedItemsSeen();
}

// Undoes what Show set up and gives the game its playable objects back. It leaves the launcher and
// the main camera alone; OnButtonClose restores those.
void UiPlanelShop::Hide() {
    CustomizationManager* c = CustomizationManager::Instance();
    // Automatic selection is reset before the selected ids are read further down, so the skin and
    // ball created for play come from the state after the reset.
    if (c) c->ResetSkinAndBallsAutoSelection();
    if (ShopManager* shop = ShopManager::Instance()) shop->MarkUnusedItemsSeen();
    MView::Hide();
    if (PopupManager* popups = PopupManager::Instance()) popups->SetTooltipSpot(nullptr);
    _animateDressingRoom = false;
    if (c) {
        // The previews go first, then the playable skin and ball are made from the current
        // selection.
        c->DestroyCurrentPreview();
        c->DestroyCurrentBallPreview();
        c->CreatePlayableSkin(c->GetCurrentSelectedSkinID(), 0);
        c->CreatePlayableBall(c->GetCurrentSelectedBallID());
    }
    if (_currentTab) _currentTab->Deactivate();
    _currentTab.Reset(nullptr);
    // Unsubscribes only if Show subscribed, so a Hide without a Show before it leaves the event
    // untouched.
    if (_gemsSubscribed) DataProvider::onGemAmountChanged.Unsubscribe(this, &UiPlanelShop::UpdateGemLabel);
    _gemsSubscribed = false;
}

void UiPlanelShop::Update() {
    // Scaling by the frame time keeps the speed the same at any frame rate: a frame of 0.02 s
    // turns 0.6 degrees, and a full turn takes 12 seconds.
    if (_animateDressingRoom && previewContainer)
        previewContainer->Rotate(engine::Vector3(0.0f, TURN_SPEED * engine::Time::deltaTime, 0.0f));
    // The shop camera draws into the layout's preview area, wherever the window's shape puts it.
    if (!_animateDressingRoom) return;
    CameraController* camera = CameraController::Instance();
    // The size test comes before the divisions below, because a window with no width or height
    // would make them divide by zero.
    if (!camera || !camera->shopCamera || !_previewArea || engine::Screen::width <= 0 || engine::Screen::height <= 0) return;
    const engine::UiRect r = _previewArea->ScreenRect();
    const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    // The camera's rect is in fractions of the window, not pixels. In a 1080 by 1920 window, an
    // area at (0, 960) of 1080 by 960 gives {0, 0.5, 1, 0.5}. It is set again on each update, so a
    // resized window is followed.
    camera->shopCamera->rect = {r.x / w, r.y / h, r.width / w, r.height / h};
}

void UiPlanelShop::UpdateGemLabel(int amount) {
    if (currentGemAmount) currentGemAmount->text = std::to_string(amount);
}

void UiPlanelShop::OnButtonClose() {
    // An assigned manager takes precedence and the global instance is the fallback; with neither,
    // the panel stays but the launcher and camera are still restored.
    UiManager* manager = uiManager ? uiManager.get() : UiManager::Instance();
    if (manager) manager->SwitchPanel(UiPanelType::Menu);
    if (playerLaunccher) playerLaunccher->SetEnabled(true);
    if (CameraController* camera = CameraController::Instance()) camera->SwitchMainCamera(CameraMode::GameCamera);
}

void UiPlanelShop::OnButtonSkins() { SwitchTab(ShopItemType::Skin); }
void UiPlanelShop::OnButtonBalls() { SwitchTab(ShopItemType::Ball); }

// Makes the tab of the given type current. The old tab is deactivated before the search, so two
// tabs are never active through this method, and pressing the open tab's button deactivates and
// activates it again. If no tab matches, the current tab stays empty and the paging buttons do
// nothing.
void UiPlanelShop::SwitchTab(ShopItemType type) {
    // The animator receives the enum's number, so the order of ShopItemType's values and the
    // camera graph's conditions on PANEL_ID depend on each other.
    if (shopCameraAnimator) shopCameraAnimator->SetInteger(PANEL_ID, static_cast<int>(type));
    if (_currentTab) _currentTab->Deactivate();
    _currentTab.Reset(nullptr);
    for (const auto& tab : availableTabs)
        if (tab && tab->shopCategoryType == type) _currentTab = tab;
    if (!_currentTab) {
        engine::Log::Error("Can't find panel: {}", ToString(type));
        return;
    }
    _currentTab->Activate();
}

void UiPlanelShop::OnButtonGetFreeGems() {
    if (inEditor) {
        OnFreeGemsVideo(true);
        return;
    }
    if (!Pellmark::IsRewardedVideoAvailable()) {
        ShowTooltip("_TRY_AGAIN_LATER");
        return;
    }
    // The video's answer comes through a callback that may arrive after the screen is gone. The
    // callback therefore holds a Ref and tests it, instead of capturing a bare this.
    engine::Ref<UiPlanelShop> self(this);
    Pellmark::ShowRewardedVideo(
        [self](bool success) {
            if (self) self->OnFreeGemsVideo(success);
        },
        FREE_GEMS_PLACEMENT);
}

// Pays for a finished video; an unsuccessful one changes nothing. Just one of the two branches
// runs, so the gems aren't handed out twice: the counter gets the amount with the screen point of
// the button they come from, or, with no counter, they go straight to the player's total.
void UiPlanelShop::OnFreeGemsVideo(bool success) {
    if (!success) return;
    const int gems = GameConfig::REWARDED_VDO_FREE_GEMS;
    if (gemCounter)
        gemCounter->GemsRewarded(PopupGemCounter::ScreenPointOf(freeGemsBtn ? freeGemsBtn->transform() : transform()), gems);
    else
        DataProvider::AddPlayerGems(gems);
    // The unlock buttons are updated after the payment, as the new total may change what the
    // player can afford.
    if (_currentTab) _currentTab->UpdateUnlockButtons();
}

// Paging goes to whichever tab is open, while the unlock handlers below look up their tab by
// class, because each of them is named for one item type.
void UiPlanelShop::OnButtonNextPanel() {
    if (_currentTab) _currentTab->OnButtonNextPanel();
}
void UiPlanelShop::OnButtonPreviousPanel() {
    if (_currentTab) _currentTab->OnButtonPreviousPanel();
}
void UiPlanelShop::OnButtonUnlockCommonSkin() {
    if (auto* tab = Tab<SkinShopCategory>()) tab->OnButtonUnlockCommonSkin();
}
void UiPlanelShop::OnButtonUnlockUniqueSkin() {
    if (auto* tab = Tab<SkinShopCategory>()) tab->OnButtonUnlockUniqueSkin();
}
void UiPlanelShop::OnButtonUnlockCommonBall() {
    if (auto* tab = Tab<BallShopCategory>()) tab->OnButtonUnlockCommonBall();
}
void UiPlanelShop::OnButtonUnlockUniqueBall() {
    if (auto* tab = Tab<BallShopCategory>()) tab->OnButtonUnlockUniqueBall();
}

// Finds the pressed button by its id across both tabs and lets that component decide what a press
// does. The search stops at the first match, which is enough because CheckItems reports repeated
// ids. An id that no button carries is ignored.
void UiPlanelShop::OnItemButton(const std::string& itemId) {
    for (const auto& tab : availableTabs)
        if (tab)
            for (const auto& b : tab->_shopButtons)
                if (b && b->itemID == itemId) {
                    b->OnClick();
                    return;
                }
}

}  // namespace Korvane::Zintaro
