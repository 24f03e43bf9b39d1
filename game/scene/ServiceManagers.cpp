/*
 * Puts the service and progression managers of the main scene on its managers object, gives them
 * their data, and builds the layer for popups and tooltips. Create does this in one pass and ends
 * with CreatePopupLayer, which makes two tagged canvases and hands PopupManager the templates and
 * the tooltip builder. That builder gives each tooltip the one animation controller made by
 * TooltipAnimation. AddPermanentServices is separate and works on whatever object its caller
 * passes.
 */
#include "game/scene/ServiceManagers.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Localization.h"
#include "engine/ui/UiBuilder.h"
#include "game/progression/AchievementDataScriptable.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/LeagueDataScriptable.h"
#include "game/progression/LeagueManager.h"
#include "game/presentation/EffectData.h"
#include "game/progression/PlayerSessionStats.h"
#include "game/scene/MainScene.h"
#include "game/scene/SoundMomentHooks.h"
#include "game/services/CrossPromoPlatformController.h"
#include "game/services/LocalNotification.h"
#include "game/services/LocalizationController.h"
#include "game/services/PellmarkProxy.h"
#include "game/services/SoundBank.h"
#include "game/services/SoundManager.h"
#include "game/shop/ShopInventoryScriptable.h"
#include "game/shop/PopupGemCounter.h"
#include "game/shop/RewardPopups.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/PellmarkOverlayView.h"
#include "game/ui/framework/Popups.h"

namespace Korvane::Zintaro {

using namespace engine;

namespace {

// Long enough to read a short sentence: fully shown from the end of its fade-in
// to the start of its fade-out.
constexpr float TOOLTIP_SECONDS = 3.0f;
constexpr float TOOLTIP_FADE_IN = 0.15f;
constexpr float TOOLTIP_FADE_OUT = 0.35f;
constexpr int POPUP_CANVAS_ORDER = 500;
// Tooltips draw over everything: screens, popups and the publisher's overlays.
constexpr int TOOLTIP_CANVAS_ORDER = PellmarkOverlayView::CANVAS_ORDER + 500;

// Measured from the bottom: in a window 1000 high the anchor lies at 640, which is 140 above the
// middle.
constexpr float TOOLTIP_ANCHOR_Y = 0.64f;  // of the window's height, where a tooltip appears
constexpr float TOOLTIP_RISE = 120.0f;     // reference units it rises over its life

// A tooltip rises a little and fades out over its life; the end of its clip removes it.
std::shared_ptr<AnimatorController> TooltipAnimation() {
    // Built on the first call and shared by every tooltip afterwards, so a change made to it
    // through one tooltip would show in all of them.
    static std::shared_ptr<AnimatorController> controller = [] {
        auto clip = std::make_shared<AnimationClip>("Show");
        clip->SetLength(TOOLTIP_SECONDS);
        clip->AddFloatKey("", "anchoredPosition.y", 0.0f, 0.0f);
        clip->AddFloatKey("", "anchoredPosition.y", TOOLTIP_SECONDS, TOOLTIP_RISE);
        clip->AddFloatKey("", "alpha", 0.0f, 0.0f);
        clip->AddFloatKey("", "alpha", TOOLTIP_FADE_IN, 1.0f);
        // Repeats the value 1 at 3.0 - 0.35 = 2.65 s to hold the tooltip opaque from 0.15 s on,
        // for 2.5 s. Without this key the fade-out would begin as soon as the fade-in ends.
        clip->AddFloatKey("", "alpha", TOOLTIP_SECONDS - TOOLTIP_FADE_OUT, 1.0f);
        clip->AddFloatKey("", "alpha", TOOLTIP_SECONDS, 0.0f);
        // Sits on the clip's last moment, when alpha has reached 0, so the removal is not seen as
        // a jump.
        clip->AddEvent(TOOLTIP_SECONDS, "OnHidded");
        auto c = std::make_shared<AnimatorController>();
        c->name = "Tooltip";
        c->AddLayer("Base").AddState("Show", clip);
        c->Compile();
        return c;
    }();
    return controller;
}

void CreatePopupLayer(GameObject* managers) {
    // The tag doubles as the node's name. PopupManager's own constants are passed in, so the tag
    // set here and the one it declares cannot drift apart.
    const auto container = [](const char* canvasName, int order, const char* tag) {
        Canvas* canvas = UiBuilder::MakeCanvas(canvasName, order);
        RectTransform* node = UiBuilder::Node(tag, canvas->transform(), {0, 0}, {0, 0});
        // The node is made with no size and then fills its canvas, which lets a tooltip's anchor
        // work as a share of the window.
        node->Stretch();
        node->gameObject()->SetTag(tag);
    };
    container("PopupCanvas", POPUP_CANVAS_ORDER, PopupManager::POPUP_CONTAINER_TAG);
    container("TooltipCanvas", TOOLTIP_CANVAS_ORDER, PopupManager::TOOLTIP_CONTAINER_TAG);
    auto* popups = managers->AddComponent<PopupManager>();
    popups->popups = RewardPopups::Templates(EffectPrefab(PopupGemCounter::BURST_EFFECT));
    // Stored here and run later with the parent it is given. It captures nothing, so it does not
    // depend on this function's locals.
    popups->tooltopPrefab.build = [](Transform* parent) {
        Image* bg = UiBuilder::Panel("Tooltip", parent, {0, 0}, {820, 120}, Color(0.1f, 0.1f, 0.14f, 0.88f), 60);
        bg->raycastTarget = false;
        // Above the middle by a share of the window, so a short window keeps it too.
        bg->rectTransform()->anchorMin = bg->rectTransform()->anchorMax = Vector2(0.5f, TOOLTIP_ANCHOR_Y);
        // Whole inside the window at any interface size: it shrinks rather than being cut.
        bg->rectTransform()->fitInParent = true;
        // The margin counts on both sides: the 820 wide panel needs 820 + 24 + 24 = 868 units to
        // keep its full size, and its height of 120 needs 168.
        bg->rectTransform()->fitMarginMin = bg->rectTransform()->fitMarginMax = Vector2(24.0f);
        // Together with raycastTarget being off, this lets taps reach whatever lies under the
        // tooltip.
        bg->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        auto* animator = bg->gameObject()->AddComponent<Animator>();
        // Unscaled time keeps the tooltip moving and ending on schedule while the game's time is
        // slowed or stopped.
        animator->updateMode = AnimatorUpdateMode::UnscaledTime;
        animator->SetController(TooltipAnimation());
        auto* tooltip = bg->gameObject()->AddComponent<Tooltip>();
        // The label leaves 20 units free at each side of the panel and 10 above and below.
        tooltip->label = UiBuilder::Label("Label", bg->transform(), {0, 0}, {780, 100}, "", 50);
        return tooltip;
    };
}

}  // namespace

// Without a managers object nothing is created, not even the popup canvases or the separate
// CrossPromo object.
void ServiceManagers::Create(MainScene& scene) {
    GameObject* managers = scene.managers;
    if (!managers) return;

    managers->AddComponent<LocalizationController>();

    auto* sound = managers->AddComponent<SoundManager>();
    // When no bank loads, the SoundManager still exists but gets nothing built into it.
    if (auto bank = SoundBank::Load()) bank->Build(*sound);
    managers->AddComponent<SoundMomentHooks>();

    managers->AddComponent<PellmarkProxy>();
    GameObject::Create("CrossPromo")->AddComponent<CrossPromoPlatformController>();

    auto* leagues = managers->AddComponent<LeagueManager>();
    // LeagueManager needs its data before it wakes, so Create has to run while the managers object
    // has not been woken yet.
    leagues->leagueDataScriptable = LeagueDataScriptable::Load();
    auto* achievements = managers->AddComponent<AchievementManager>();
    achievements->achievementRawData = AchievementDataScriptable::Load();
    auto* shop = managers->AddComponent<ShopManager>();
    shop->shopInventory = ShopInventoryScriptable::Load();
    managers->AddComponent<PlayerSessionStats>();

    CreatePopupLayer(managers);
}

// The caller must pass a real object: unlike Create, this has no null check.
void ServiceManagers::AddPermanentServices(GameObject* services) { services->AddComponent<LocalNotification>(); }

}  // namespace Korvane::Zintaro
