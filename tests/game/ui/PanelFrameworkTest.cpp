/*
 * Drives the panel controller and the popup manager through simulated 60 Hz frames and checks what
 * they did. Each test builds a small scene in a fresh World, asks for a switch or a popup, and
 * runs frames until the fade or clip under test has had time to pass. Test panels write their
 * calls into a shared Recorder, so the order of hooks can be compared as a list of strings. Popups
 * are made from templates whose build functions the tests supply. The scene must be built before
 * frames run, and the static clock is reset around each test because timeScale outlives the world.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/ui/framework/MController.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UiPanelType.h"
#include "support/Recorder.h"

using namespace engine;
using namespace Korvane::Zintaro;
using zintaro::test::Recorder;

namespace {

// Records each call before passing it on to MView, so an entry such as "Menu.Show" stands ahead of
// whatever the base class does in response. rec must be set before the first call, since every
// override dereferences it without a check.
class TestPanel : public MUI::MView<UiPanelType> {
public:
    UiPanelType type = UiPanelType::Menu;
    Recorder* rec = nullptr;
    UiPanelType Type() const override { return type; }
    void Show() override {
        rec->Add(std::string(UiPanelTypeName(type)) + ".Show");
        MView::Show();
    }
    void Hide() override {
        rec->Add(std::string(UiPanelTypeName(type)) + ".Hide");
        MView::Hide();
    }
    void OnShowed() override { rec->Add(std::string(UiPanelTypeName(type)) + ".OnShowed"); }
    void OnHided() override {
        rec->Add(std::string(UiPanelTypeName(type)) + ".OnHided");
        MView::OnHided();
    }
};

class TestController : public MUI::MController<UiPanelType> {};

// A clip of `length` seconds whose end calls `event` on the object.
std::shared_ptr<AnimatorController> OneShot(const std::string& state, float length, const std::string& event) {
    // The state name also names the clip and the controller. The event sits exactly at the clip's
    // length, so OneShot("Show", 1.0f, "OnHidded") calls OnHidded after one second of play.
    auto clip = std::make_shared<AnimationClip>(state);
    clip->SetLength(length);
    clip->AddEvent(length, event);
    auto controller = std::make_shared<AnimatorController>();
    controller->name = state;
    auto& layer = controller->AddLayer("Base");
    layer.AddState(state, clip);
    // A failed compile is reported but does not stop the helper: gtest's ASSERT macros return
    // without a value, so they cannot be used in a function that returns one.
    EXPECT_TRUE(controller->Compile());
    return controller;
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        runtime.AddSystem(&animation);
    }
    void TearDown() override { Time::Reset(); }
    TestPanel* MakePanel(UiPanelType type, Transform* parent) {
        // The panel is named after its type and gets its CanvasGroup before the TestPanel itself.
        // type and rec can only be filled in after AddComponent returns, so callers keep this
        // inside a ConstructionScope.
        GameObject* go = GameObject::Create<RectTransform>(UiPanelTypeName(type), parent);
        go->AddComponent<CanvasGroup>();
        auto* p = go->AddComponent<TestPanel>();
        p->type = type;
        p->rec = &rec;
        return p;
    }
    void BuildPanels() {
        // One scope spans the whole tree, so the panels, the controller's references and its
        // default panel are all in place before the scope closes.
        World::ConstructionScope scope(world);
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        menu = MakePanel(UiPanelType::Menu, canvas->transform());
        shop = MakePanel(UiPanelType::Shop, canvas->transform());
        controller = canvas->AddComponent<TestController>();
        controller->ViewReferences = {menu, shop};
        controller->defaultPanel = UiPanelType::Menu;
    }
    void Frames(float seconds) {
        // Rounds up, so at least the asked time passes: 0.25 s gives 15 frames, and 0.26 s, or
        // 15.6 frames, gives 16.
        const int n = static_cast<int>(std::ceil(seconds * 60.0f));
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    Recorder rec;
    // world stands before runtime and animation because both are constructed with a reference to
    // it. Members are destroyed in reverse order, so the world also outlives them.
    World world;
    Runtime runtime{world};
    AnimationSystem animation{world};
    TestController* controller = nullptr;
    TestPanel* menu = nullptr;
    TestPanel* shop = nullptr;
};

TEST_F(FrameworkTest, EveryPanelStartsHiddenAndTheFirstSwitchShowsWithoutAHide) {
    BuildPanels();
    // No frame has run yet: the panels are already hidden when the construction scope has closed.
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    EXPECT_EQ(menu->canvasGroup()->alpha, 0.0f);
    controller->ShowDefaultPanel();
    Frames(0.3f);
    // The comparison covers the whole list, so a Hide for a panel that was not shown, or any call
    // on the shop, would fail here too.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Menu.Show", "Menu.OnShowed"}));
    EXPECT_EQ(controller->CurrentView(), menu);
    EXPECT_EQ(menu->canvasGroup()->alpha, 1.0f);
    EXPECT_TRUE(menu->canvasGroup()->interactable);
    EXPECT_FALSE(menu->isInTransition);
}

TEST_F(FrameworkTest, SwitchingToTheCurrentPanelDoesNothing) {
    BuildPanels();
    controller->SwitchPanel(UiPanelType::Menu);
    Frames(0.3f);
    // Drops the entries of the first switch, so that anything left in the list comes from the
    // second one.
    rec.Clear();
    controller->SwitchPanel(UiPanelType::Menu);
    Frames(0.3f);
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(FrameworkTest, TheOldPanelHidesCompletelyBeforeTheNewOneShows) {
    BuildPanels();
    controller->SwitchPanel(UiPanelType::Menu);
    Frames(0.3f);
    rec.Clear();
    controller->SwitchPanel(UiPanelType::Shop);
    // Thirty frames leave room for the fade out and the fade in, one after the other. The exact
    // order matters: Shop.Show may only come after Menu.OnHided.
    Frames(0.5f);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Menu.Hide", "Menu.OnHided", "Shop.Show", "Shop.OnShowed"}));
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    EXPECT_EQ(controller->CurrentView(), shop);
}

TEST_F(FrameworkTest, FadesRunOnRealTimeWhileTheGameClockIsStopped) {
    BuildPanels();
    // Set before the switch, so the whole fade runs under a stopped clock. A fade driven by scaled
    // time would stay at alpha 0.
    Time::timeScale = 0.0f;
    controller->SwitchPanel(UiPanelType::Shop);
    runtime.Frame(1.0f / 60.0f);
    runtime.Frame(1.0f / 60.0f);
    runtime.Frame(1.0f / 60.0f);
    // Three frames are 0.05 s of a 0.15 s fade, so alpha lies strictly between its ends. The exact
    // value is left open, as it depends on the frame in which the fade starts.
    const float midway = shop->canvasGroup()->alpha;
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    Frames(0.3f);
    EXPECT_EQ(shop->canvasGroup()->alpha, 1.0f);
    EXPECT_EQ(rec.Count("Shop.OnShowed"), 1);
}

TEST_F(FrameworkTest, HideImmediatelyCancelsAFadeAndCallsNoHook) {
    BuildPanels();
    controller->SwitchPanel(UiPanelType::Shop);
    runtime.Frame(1.0f / 60.0f);
    runtime.Frame(1.0f / 60.0f);
    // Two frames in, the fade is still under way. The half second that follows would let a fade
    // that had not been cancelled finish, raise alpha again and call OnShowed.
    shop->HideImmediately();
    Frames(0.5f);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(shop->canvasGroup()->alpha, 0.0f);
    EXPECT_FALSE(shop->isInTransition);
    EXPECT_EQ(rec.Count("Shop.OnShowed"), 0);
    EXPECT_EQ(rec.Count("Shop.OnHided"), 0);
}

TEST_F(FrameworkTest, HideCurrentPanelKeepsItCurrent) {
    BuildPanels();
    controller->SwitchPanel(UiPanelType::Menu);
    Frames(0.3f);
    // The return value is the view being hidden. Hiding does not clear the current view, which is
    // why the later switch to Menu counts as a switch to itself.
    EXPECT_EQ(controller->HideCurrentPanel(), menu);
    Frames(0.3f);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    EXPECT_EQ(controller->CurrentView(), menu);
    rec.Clear();
    controller->SwitchPanel(UiPanelType::Menu);  // still current: nothing happens
    Frames(0.3f);
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(FrameworkTest, TransitionsPlayOneAfterAnotherAfterTheFadeIn) {
    std::vector<MUI::MTransition*> transitions;
    BuildPanels();
    for (const char* name : {"Title", "Buttons"}) {
        // Each animated child gets its own scope, closed at the end of the loop body, so its
        // animator already has a controller when the transition is used.
        World::ConstructionScope scope(world);
        GameObject* go = GameObject::Create<RectTransform>(name, shop->transform());
        auto* animator = go->AddComponent<Animator>();
        auto controllerData = std::make_shared<AnimatorController>();
        auto& layer = controllerData->AddLayer("Base");
        for (const char* state : {"Idle", "Show", "Hide"}) {
            auto clip = std::make_shared<AnimationClip>(state);
            clip->SetLength(0.2f);
            // Show and Hide report their end after 0.2 s. Idle has no event, so resting in it
            // cannot be taken for a finished transition.
            if (std::string(state) != "Idle") clip->AddEvent(0.2f, "OnTransitionDone");
            layer.AddState(state, clip);
        }
        ASSERT_TRUE(controllerData->Compile());
        animator->SetController(controllerData);
        transitions.push_back(go->AddComponent<MUI::MTransition>());
    }
    // Assigned before the switch, in the order in which they are to play: Title, then Buttons.
    shop->additionalTransitions = transitions;
    controller->SwitchPanel(UiPanelType::Shop);
    Frames(0.25f);  // fade-in (0.15 s) and part of the first transition
    // After 0.25 s the fade has used 0.15 s and the first clip about 0.1 s of its 0.2 s, so the
    // second must still be waiting. The panel itself counts as in transition until the last one
    // ends.
    EXPECT_FALSE(transitions[0]->isInTransition && transitions[1]->isInTransition);
    EXPECT_TRUE(shop->isInTransition);
    Frames(0.5f);
    // The full show needs about 0.15 + 0.2 + 0.2 = 0.55 s, and 0.75 s have now passed.
    EXPECT_FALSE(shop->isInTransition);
    EXPECT_EQ(rec.Count("Shop.OnShowed"), 1);
}

// ---------------------------------------------------------------- popups

class PopupTest : public FrameworkTest {
protected:
    void SetUp() override {
        // The base set-up comes first, for the clock and the animation system. BuildPanels is not
        // called, so these tests have only a canvas, the two tagged containers and the manager.
        FrameworkTest::SetUp();
        World::ConstructionScope scope(world);
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* popupsGo = GameObject::Create<RectTransform>("Popups", canvas->transform());
        popupsGo->SetTag("PopupContainer");
        GameObject* tooltipsGo = GameObject::Create<RectTransform>("Tooltips", canvas->transform());
        tooltipsGo->SetTag("TooltipContainer");
        manager = GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    }
    PopupManager* manager = nullptr;
};

TEST_F(PopupTest, APopupWithoutAnimationClosesAtOnceAndCallsBackBeforeItIsDestroyed) {
    PopupPrefab example;
    example.info.Type = PopupType::Example;
    example.build = [](Transform* parent) {
        return GameObject::Create<RectTransform>("PopupExample", parent)->AddComponent<PopupExample>();
    };
    manager->popups.push_back(example);
    bool stillThereAtCallback = false;
    Ref<BasePopup> ref;
    BasePopupData data;
    // The lambda captures ref by reference, because the popup does not exist yet. ref is filled
    // after CreatePopup returns and read only when the popup closes; a Ref turns false once its
    // object is destroyed.
    data.onPopupClosed = [&] { stillThereAtCallback = static_cast<bool>(ref); };
    BasePopup* popup = manager->CreatePopup(PopupType::Example, data);
    ASSERT_NE(popup, nullptr);
    ref.Reset(popup);
    EXPECT_EQ(popup->transform()->parent()->gameObject()->name(), "Popups");
    static_cast<PopupExample*>(popup)->ClosePopup();
    EXPECT_TRUE(stillThereAtCallback);
    // Closing has already called back, but the object goes only with the next frame, so the Ref is
    // checked after one.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(manager->CreatePopup(PopupType::ChestRoom, BasePopupData{}), nullptr);  // no template
}

TEST_F(PopupTest, NoContainerMeansNoPopupAndANoOpWaitingCallback) {
    // The frame after Destroy completes the removal, so the manager can no longer find the
    // container by its tag.
    Destroy(GameObject::FindWithTag("PopupContainer"));
    runtime.Frame(1.0f / 60.0f);
    PopupPrefab example;
    example.build = [](Transform* parent) { return GameObject::Create("P", parent)->AddComponent<PopupExample>(); };
    manager->popups.push_back(example);
    EXPECT_EQ(manager->CreatePopup(PopupType::Example, BasePopupData{}), nullptr);
    // The caller always gets something it can call, so code that ends a wait needs no check for
    // whether an overlay was made.
    auto remove = manager->CreateWaitingPopup("_PLEASE_WAIT", true);
    remove();  // does nothing, safely
}

TEST_F(PopupTest, TooltipsRemoveThemselvesAtTheEndOfTheirAnimation) {
    manager->CreateTooltip("none yet");  // no template: logged, nothing made
    manager->tooltopPrefab.build = [](Transform* parent) {
        GameObject* go = GameObject::Create<RectTransform>("Tooltip", parent);
        // The clip's end event is what removes the tooltip, so the animator sits on the same
        // object as the Tooltip component.
        go->AddComponent<Animator>()->SetController(OneShot("Show", 1.0f, "OnHidded"));
        auto* t = go->AddComponent<Tooltip>();
        t->label = GameObject::Create<RectTransform>("Label", go->transform())->AddComponent<Text>();
        return t;
    };
    manager->CreateTooltip("Not enough gems");
    manager->CreateTooltip("Selected");
    auto tooltips = FindObjectsOfType<Tooltip>();
    ASSERT_EQ(tooltips.size(), 2u);
    EXPECT_EQ(tooltips[0]->label->text, "Not enough gems");
    // 48 frames are 0.8 s, short of the one-second clip, so both tooltips remain. The next 24
    // bring the total to 1.2 s, past its end.
    Frames(0.8f);
    EXPECT_EQ(FindObjectsOfType<Tooltip>().size(), 2u);
    Frames(0.4f);
    EXPECT_TRUE(FindObjectsOfType<Tooltip>().empty());
}

TEST_F(PopupTest, TheWaitingOverlaysCloseButtonAppearsAfterSixRealSecondsOnlyWhenAllowed) {
    manager->waitingScreenPrefab.build = [](Transform* parent) {
        GameObject* go = GameObject::Create<RectTransform>("Waiting", parent);
        auto* w = go->AddComponent<WaitingScreen>();
        w->allowToDestroy = GameObject::Create<RectTransform>("Close", go->transform());
        return w;
    };
    auto removeAllowed = manager->CreateWaitingPopup("wait", true);
    // The flag is the only difference between the two overlays, and screens[0] and screens[1]
    // follow the order of creation.
    auto removeLocked = manager->CreateWaitingPopup("wait", false);
    auto screens = FindObjectsOfType<WaitingScreen>();
    ASSERT_EQ(screens.size(), 2u);
    Time::timeScale = 0.0f;  // real time still runs
    // 354 frames are 5.9 s, just under the limit of six. Twelve more make 6.1 s, so the two checks
    // enclose the moment the button appears.
    Frames(5.9f);
    EXPECT_FALSE(screens[0]->allowToDestroy->activeSelf());
    Frames(0.2f);
    EXPECT_TRUE(screens[0]->allowToDestroy->activeSelf());
    EXPECT_FALSE(screens[1]->allowToDestroy->activeSelf());
    removeAllowed();
    removeLocked();
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(FindObjectsOfType<WaitingScreen>().empty());
    removeAllowed();  // a second call after the overlay is gone is harmless
}

}  // namespace
