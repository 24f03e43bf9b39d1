// Keyboard and controller focus over the controls on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using Dir = FocusDirection;

namespace {

// A menu-like layout in screen pixels (origin bottom-left):
//
//   [0 gear] [1 name      ] [2 gems]
//                [3 big play    ]
//   [4 shop]  [5 hint]     [6 board]
//
// The name field is wide and off the gems' centre line; the play button is
// wide and offset to the right.
const std::vector<UiRect> kMenu = {
    {10, 880, 70, 70},   {100, 885, 220, 60}, {360, 880, 170, 70}, {160, 500, 300, 120},
    {10, 80, 120, 110},  {150, 80, 220, 110}, {390, 80, 130, 110}};

TEST(FocusGeometry, AnArrowGoesToTheNearestControlThatWay) {
    struct Case {
        size_t from;
        Dir direction;
        std::optional<size_t> to;
        const char* why;
    };
    // Sideways overlap decides between controls of one row: going down from the play button (x 160
    // to 460), the hint shares 210 pixels with it, the board 70 and the shop none. Distance can
    // outweigh overlap: going up from the shop, the play button starts 310 pixels above and shares
    // no column, while the gear does overlap but starts 690 above.
    const Case cases[] = {
        {0, Dir::Right, 1, "the neighbour in the row"},
        {1, Dir::Right, 2, "the next in the row, though its centre is a little lower"},
        {2, Dir::Right, std::nullopt, "nothing further right: the focus stays"},
        {0, Dir::Left, std::nullopt, "nothing further left"},
        {0, Dir::Down, 3, "the wide play button is below the gear's row, nearer than the bottom bar"},
        {1, Dir::Down, 3, "the play button lies under the name field"},
        {3, Dir::Down, 5, "of the bottom bar, the hint overlaps the play button's span most"},
        {3, Dir::Up, 1, "the name field overlaps the play button's span; the gems lie further aside"},
        {4, Dir::Up, 3, "the play button before the far top row"},
        {4, Dir::Right, 5, "the bottom bar in order"},
        {6, Dir::Left, 5, "the bottom bar in order"},
        {6, Dir::Up, 3, "the play button reaches over the board button"},
        {5, Dir::Down, std::nullopt, "nothing below the bottom bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FocusNavigator::Nearest(kMenu, c.from, c.direction), c.to) << "from " << c.from;
    }
    // The menu has seven rectangles, so an index of 99 must give no result instead of reading past
    // the end.
    EXPECT_EQ(FocusNavigator::Nearest(kMenu, 99, Dir::Up), std::nullopt) << "no such control";
}

TEST(FocusGeometry, ARowOfUnevenHeightsReadsLeftToRight) {
    struct Case {
        std::vector<UiRect> rects;
        std::vector<size_t> order;
        const char* why;
    };
    // Each order lists indices into the rectangles. In the second case the centres lie at heights
    // 125, 135 and 120, close enough for one row, so x decides: 100, 200, 300 gives 1, 2, 0. In
    // the third they lie 100 apart, so height decides and x plays no part.
    const Case cases[] = {
        {kMenu, {0, 1, 2, 3, 4, 5, 6}, "rows top to bottom, each left to right"},
        {{{300, 100, 50, 50}, {100, 110, 50, 50}, {200, 95, 50, 50}}, {1, 2, 0}, "centres a little apart are one row"},
        {{{100, 100, 50, 50}, {100, 300, 50, 50}, {300, 200, 50, 50}}, {1, 2, 0}, "one column: top first"},
        {{}, {}, "no controls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FocusNavigator::ReadingOrder(c.rects), c.order);
    }
}

TEST(FocusGeometry, AHeldDirectionStepsAtOnceThenRepeats) {
    // The repeater keeps the held direction and its timing between calls, so the steps below
    // depend on their order and on rising times.
    HeldDirectionRepeat repeat;
    const double first = HeldDirectionRepeat::kFirstDelay, every = HeldDirectionRepeat::kInterval;
    EXPECT_EQ(repeat.Step(std::nullopt, 0.0), std::nullopt);
    EXPECT_EQ(repeat.Step(Dir::Down, 1.0), Dir::Down) << "the press itself steps";
    EXPECT_EQ(repeat.Step(Dir::Down, 1.0 + first - 0.01), std::nullopt) << "held, but not long enough";
    EXPECT_EQ(repeat.Step(Dir::Down, 1.0 + first), Dir::Down);
    // Half an interval after a repeat nothing is due; the following call lands on the full
    // interval and steps.
    EXPECT_EQ(repeat.Step(Dir::Down, 1.0 + first + every * 0.5), std::nullopt);
    EXPECT_EQ(repeat.Step(Dir::Down, 1.0 + first + every), Dir::Down);
    // Only 0.01 seconds have passed since the last repeat, so this step comes from the change of
    // direction and not from the timer.
    EXPECT_EQ(repeat.Step(Dir::Left, 1.0 + first + every + 0.01), Dir::Left) << "a new direction steps at once";
    EXPECT_EQ(repeat.Step(std::nullopt, 3.0), std::nullopt);
    // The call without a direction ended the hold, so the same direction counts as a fresh press
    // 0.01 seconds later.
    EXPECT_EQ(repeat.Step(Dir::Left, 3.01), Dir::Left) << "pressed again after a release";
}

// A canvas on a 540 x 960 screen with the UI and the input running each frame.
class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        // Time, input and screen size are static and outlive a test, so each test sets them to a
        // known state before its first frame.
        Time::Reset();
        Input::Reset();
        // At this size one reference unit is half a pixel: a button placed at {-300, 0} from the
        // centre sits at pixel (270 - 150, 480) = (120, 480).
        Screen::width = 540;
        Screen::height = 960;
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        canvasRect = MakeCanvas("Canvas", 0);
        // The sink must exist before any button is made, because MakeButton copies this pointer
        // into the button's note.
        sink = canvasRect->gameObject()->AddComponent<Sink>();
    }
    void TearDown() override {
        world.Clear();
        Input::Reset();
        Time::Reset();
    }

    struct Sink : Behaviour {
        std::vector<std::string> clicks;
    };
    // On each button: writes the button's name to the sink when it is clicked.
    struct ClickNote : Behaviour {
        Sink* sink = nullptr;
        // The sink is used without a null check, so it has to be set before the first click
        // arrives.
        void OnClick() { sink->clicks.push_back(gameObject()->name()); }
    };

    RectTransform* MakeCanvas(const char* name, int order) {
        GameObject* go = GameObject::Create<RectTransform>(name);
        go->AddComponent<Canvas>()->sortingOrder = order;
        // The cast holds because the object was created with a RectTransform as its transform.
        return static_cast<RectTransform*>(go->transform());
    }
    // A rounded button at `pos` (reference units from the centre) that records its clicks.
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size = {200, 120}) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        static_cast<RectTransform*>(go->transform())->Place({0.5f, 0.5f}, pos, size);
        go->AddComponent<Image>()->cornerRadius = 30.0f;
        auto* b = go->AddComponent<Button>();
        // Guards see this handler name, while the sink records the object's name; giving both the
        // same text lets tests compare either with one string.
        b->handlerName = name;
        auto* note = go->AddComponent<ClickNote>();
        note->sink = sink;
        b->onClick.Subscribe(note, &ClickNote::OnClick);
        return b;
    }
    // A fixed step of a sixtieth of a second lets tests turn a delay into a number of frames.
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    // Runs one frame with the key down and one with it up, so that the next call with the same key
    // is a new press and not a hold. Shift goes down before the key and comes up after it, so the
    // frame that sees the key also sees Shift.
    void Key(KeyCode key, bool shift = false) {
        if (shift) Input::InjectKey(KeyCode::LeftShift, true);
        Input::InjectKey(key, true);
        Frame();
        Input::InjectKey(key, false);
        if (shift) Input::InjectKey(KeyCode::LeftShift, false);
        Frame();
    }
    void Pad(GamepadButton button) {
        Input::InjectPadButton(button, true);
        Frame();
        Input::InjectPadButton(button, false);
        Frame();
    }
    void Click(Vector2 at) {
        Input::InjectPointer(true, at);
        Frame();
        Input::InjectPointer(false, at);
        Frame();
    }
    // An empty string means that no ring shows, whether nothing has the focus or the focused
    // control's ring is hidden. Tests that must tell the two apart have to ask the navigator
    // directly.
    std::string Focused() const {
        const Selectable* s = FocusNavigator::focused();
        return s && FocusNavigator::ringShown() ? s->gameObject()->name() : "";
    }

    World world;
    // The runtime is built on the world, so the world must be declared first: members are
    // constructed in declaration order and destroyed in reverse.
    Runtime runtime{world};
    InputSystem input;
    UiSystem ui;
    // Both pointers refer to objects held by the world and dangle once it is cleared; a test that
    // clears it midway must set them again.
    RectTransform* canvasRect = nullptr;
    Sink* sink = nullptr;
};

TEST_F(Focus, TheFirstKeyShowsTheFocusThenKeysMoveAndPressIt) {
    MakeButton("Left", canvasRect, {-300, 0});
    MakeButton("Middle", canvasRect, {0, 0});
    MakeButton("Right", canvasRect, {300, 0});
    Frame();
    EXPECT_EQ(Focused(), "") << "no focus shows before a key";

    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Left") << "the first key shows the focus on the first control and does not move it";
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Middle");
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Right");
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Left") << "Tab goes round";
    Key(KeyCode::Tab, true);
    EXPECT_EQ(Focused(), "Right") << "Shift+Tab goes back";
    // The focus is on Right here. Return presses it, the left arrow leads to Middle for Space, and
    // the D-pad leads to Left for A, which gives the order of clicks checked below.
    Key(KeyCode::Return);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Space);
    Pad(GamepadButton::DPadLeft);
    Pad(GamepadButton::A);
    EXPECT_EQ(sink->clicks, (std::vector<std::string>{"Right", "Middle", "Left"}));

    // A press of the mouse hides the ring (and presses what it lands on); the
    // next key shows it again where it was.
    Click({270, 480});
    // Pixel (270, 480) is the centre of the screen, where Middle stands; the focus itself remains
    // on Left, as the next key shows.
    EXPECT_EQ(sink->clicks.back(), "Middle");
    EXPECT_EQ(Focused(), "");
    Key(KeyCode::Return);
    EXPECT_EQ(Focused(), "Left") << "shown again, not pressed";
    // Three presses by key or pad and one by mouse make four; the Return that brought the ring
    // back added none.
    EXPECT_EQ(sink->clicks.size(), 4u);
}

TEST_F(Focus, OnlyReachableVisibleInteractableControlsTakeTheFocus) {
    Button* a = MakeButton("A", canvasRect, {-300, 0});
    Button* b = MakeButton("B", canvasRect, {0, 0});
    MakeButton("C", canvasRect, {300, 0});
    GameObject* faded = GameObject::Create<RectTransform>("Faded", canvasRect);
    // The zero alpha is set on the parent, so the button below it is hidden only through its group
    // and is itself still interactable.
    faded->AddComponent<CanvasGroup>()->alpha = 0.0f;
    MakeButton("Invisible", faded->transform(), {0, 400});
    b->interactable = false;
    Frame();
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "A");
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "C") << "a control that can't be pressed is passed over";
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "C") << "an invisible control takes no focus";

    // A popup over the screen: its backdrop takes the presses meant for the
    // screen, and the focus moves into the popup and stays there.
    RectTransform* popup = MakeCanvas("Popup", 10);
    GameObject* dim = GameObject::Create<RectTransform>("Dim", popup);
    // The backdrop fills the whole popup canvas, whose sorting order of 10 puts it above the
    // screen's 0, so every button outside the popup is covered.
    static_cast<RectTransform*>(dim->transform())->Stretch();
    dim->AddComponent<Image>()->color = Color(0, 0, 0, 0.8f);
    MakeButton("Yes", dim->transform(), {-200, -300});
    MakeButton("No", dim->transform(), {200, -300});
    Frame();
    EXPECT_EQ(Focused(), "Yes") << "the focus left the covered screen for the popup";
    // Three steps among two buttons go Yes to No, No to Yes, Yes to No; an escape to the screen's
    // controls would end elsewhere.
    for (int i = 0; i < 3; ++i) Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "No") << "Tab stays within the popup";
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "No") << "the screen's controls lie under the backdrop";
    popup->gameObject()->SetActive(false);
    Frame();
    // The focus had been on C before the popup opened, yet it returns to the first control of the
    // screen and not to the earlier one.
    EXPECT_EQ(Focused(), "A") << "back on the screen when the popup closes";
    Destroy(a->gameObject());
    Frame();
    Frame();
    // B is still not interactable, so C is the only control left that can take the focus.
    EXPECT_EQ(Focused(), "C") << "a destroyed control hands the focus on";
}

TEST_F(Focus, ANameFieldKeepsItsKeysWhileEditing) {
    MakeButton("Above", canvasRect, {0, 300});
    GameObject* go = GameObject::Create<RectTransform>("Name", canvasRect);
    static_cast<RectTransform*>(go->transform())->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    GameObject* label = GameObject::Create<RectTransform>("Text", go->transform());
    field->textComponent = label->AddComponent<Text>();
    Frame();
    Key(KeyCode::Tab);
    // Tab only brought the ring, on Above; this arrow moves it down to the field.
    Key(KeyCode::DownArrow);
    ASSERT_EQ(Focused(), "Name");
    Key(KeyCode::Return);
    // Key also runs the frame of the release, so the edit has to survive both the press and the
    // letting go.
    EXPECT_TRUE(field->isFocused()) << "Return begins the edit and does not end it at once";
    // Either of these keys would take the focus to Above if the navigator still acted on them.
    Key(KeyCode::UpArrow);
    Key(KeyCode::Tab);
    // The trailing space must arrive as text in the field, and the accented letter shows that more
    // than ASCII gets through.
    Input::InjectText("Zoé ");
    Frame();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->text(), "Zoé ");
    EXPECT_TRUE(sink->clicks.empty()) << "arrows, Tab and Space belong to the field while it is edited";
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Above") << "the keys move the focus again once the edit ends";
}

// Stands for a throw waiting for the player.
struct Thrower : PlayKeyTaker {
    // Tests switch this to end the wait without replacing the registered taker.
    bool wants = true;
    bool WantsPlayKeys() const override { return wants; }
};

TEST_F(Focus, WhileAThrowWaitsTheArrowsAndSpaceAreItsOwnAndTabReachesTheControls) {
    Thrower thrower;
    // The navigator is handed a pointer to a local object, so it must be cleared before the test
    // returns; the last line does that.
    FocusNavigator::SetPlayKeyTaker(&thrower);
    MakeButton("Shop", canvasRect, {-300, -700});
    MakeButton("Board", canvasRect, {300, -700});
    Frame();
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::Space}) {
        Key(key);
        EXPECT_EQ(Focused(), "") << KeyName(key) << " is the throw's";
        // The navigator claims the play keys only while the ring shows; until then they are left
        // to the throw.
        EXPECT_FALSE(FocusNavigator::TakesPlayKeys());
    }
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Shop");
    EXPECT_TRUE(FocusNavigator::TakesPlayKeys()) << "with the ring shown, the keys are the interface's";
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "Board");
    // While play is on, the Tab round has one more stop: Shop, Board, then the play area without a
    // ring. Shift+Tab goes through the same stops backwards.
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "") << "past the last control the round reaches the play area";
    EXPECT_FALSE(FocusNavigator::TakesPlayKeys());
    Key(KeyCode::Space);
    EXPECT_TRUE(sink->clicks.empty());
    Key(KeyCode::Tab, true);
    EXPECT_EQ(Focused(), "Board") << "Shift+Tab from the play area";
    // A screen that replaces the focused control hands the keys back to the throw.
    Destroy(FocusNavigator::focused()->gameObject());
    Frame();
    Frame();
    // Shop is still there and could take the focus, but a waiting throw comes first.
    EXPECT_EQ(Focused(), "");
    thrower.wants = false;
    Frame();
    // No key was pressed: ending the wait is enough for the ring to return within one frame.
    EXPECT_EQ(Focused(), "Shop") << "no throw waits: the focus lands on what there is";
    FocusNavigator::ClearPlayKeyTaker(&thrower);
}

// Play is on but no throw waits: the ball is in the air.
struct BallInFlight : PlayKeyTaker {
    // Wanting no keys and yet being in play are separate answers: nothing uses the arrows or Space
    // now, but they must not bring up the ring either.
    bool WantsPlayKeys() const override { return false; }
    bool InPlay() const override { return true; }
};

// Takes every press of the button named `taken` from the keys.
struct Guard : KeyPressGuard {
    std::string taken;
    std::vector<std::string> seen;
    // Notes each button it is asked about before deciding, so a test can also see the presses it
    // lets pass. Returning true takes the press and the button's click does not run; returning
    // false leaves the press to the button.
    bool TakeKeyPress(Button& button) override {
        seen.push_back(button.handlerName);
        return button.handlerName == taken;
    }
};

TEST_F(Focus, SpaceNeverBringsTheRingAndPressesOnlyWhereItShows) {
    struct Case {
        const char* name;
        bool flying;  // a ball in the air, none waiting
    };
    // Both cases run inside one fixture, so whatever the first leaves behind must be cleared at
    // the end of the loop body.
    for (const Case c : {Case{"no play", false}, Case{"a ball in flight", true}}) {
        SCOPED_TRACE(c.name);
        BallInFlight flight;
        if (c.flying) FocusNavigator::SetPlayKeyTaker(&flight);
        MakeButton("Cancel", canvasRect, {-300, 700});
        MakeButton("Other", canvasRect, {300, 700});
        Frame();
        for (int i = 0; i < 10; ++i) {
            Key(KeyCode::Space);
            // Arrows are mixed in only during play, Left on even turns and Up on odd ones; without
            // play an arrow would rightly bring the ring.
            if (c.flying) Key(i % 2 ? KeyCode::UpArrow : KeyCode::LeftArrow);
        }
        EXPECT_EQ(Focused(), "") << "mashed Space (and arrows in play) bring no ring";
        EXPECT_TRUE(sink->clicks.empty());
        Key(KeyCode::Tab);
        EXPECT_EQ(Focused(), "Cancel") << "Tab brings it";
        Key(KeyCode::Space);
        EXPECT_EQ(sink->clicks, std::vector<std::string>{"Cancel"}) << "Space presses where the ring shows";
        if (c.flying) {
            // The first Tab goes from Cancel to Other and the second from Other to the play area.
            // Without play the second would wrap round to Cancel.
            Key(KeyCode::Tab);
            Key(KeyCode::Tab);
            EXPECT_EQ(Focused(), "") << "in play, Tab past the last control hands the keys back";
            Key(KeyCode::Space);
            EXPECT_EQ(sink->clicks.size(), 1u);
        }
        FocusNavigator::ClearPlayKeyTaker(&flight);
        // Clearing the world destroys the canvas and the sink, so both pointers are made anew
        // below. The navigator's state is static and needs its own reset, or the second case would
        // not start from a hidden ring.
        world.Clear();
        FocusNavigator::Reset();
        canvasRect = MakeCanvas("Canvas", 0);
        sink = canvasRect->gameObject()->AddComponent<Sink>();
    }
}

TEST_F(Focus, AGuardTakesTheKeyPressesItAsksAbout) {
    Guard guard;
    guard.taken = "Leave";
    FocusNavigator::SetKeyPressGuard(&guard);
    MakeButton("Leave", canvasRect, {-300, 0});
    MakeButton("Stay", canvasRect, {300, 0});
    Frame();
    Key(KeyCode::Tab);
    Key(KeyCode::Return);
    Key(KeyCode::Tab);
    Pad(GamepadButton::A);
    // The guard was asked about both presses, from the keyboard and from the pad, and took just
    // the first.
    EXPECT_EQ(guard.seen, (std::vector<std::string>{"Leave", "Stay"}));
    EXPECT_EQ(sink->clicks, std::vector<std::string>{"Stay"}) << "the guarded press went to the guard only";
    // Leave lies 300 units left of the centre, which is 150 pixels, so its middle is at x = 270 -
    // 150 = 120.
    Click({120, 480});
    EXPECT_EQ(sink->clicks.back(), "Leave") << "a click is the player's own: never guarded";
    FocusNavigator::ClearKeyPressGuard(&guard);
    Key(KeyCode::Tab);  // the ring shows again on Stay
    // From Stay, the last control, Tab wraps round to Leave.
    Key(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Leave");
    Key(KeyCode::Return);
    EXPECT_EQ(sink->clicks.back(), "Leave") << "without the guard the key presses it";
    // Neither the mouse click nor the Return after the guard was cleared added an entry.
    EXPECT_EQ(guard.seen.size(), 2u);
}

TEST_F(Focus, TheLeftStickMovesTheFocusAndRepeatsWhileHeld) {
    for (int i = 0; i < 5; ++i) MakeButton("B" + std::to_string(i), canvasRect, {0, 800.0f - 300.0f * i}, {300, 120});
    Frame();
    // The first press only shows the ring on the topmost button and clicks nothing, as the empty
    // click list at the end confirms.
    Pad(GamepadButton::A);
    ASSERT_EQ(Focused(), "B0");
    // Nine tenths of the threshold for half a second: a push this weak must not build up to a step
    // however long it lasts.
    Input::InjectPadStick(GamepadStick::Left, {0.1f, -FocusNavigator::kStickThreshold * 0.9f});
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Focused(), "B0") << "a stick barely pushed moves nothing";
    // The stick leans a little to the right as well; the larger downward part decides the
    // direction.
    Input::InjectPadStick(GamepadStick::Left, {0.2f, -0.9f});
    Frame();
    EXPECT_EQ(Focused(), "B1") << "the push steps at once";
    // Held for the first delay and one interval more: two repeats.
    const int frames = static_cast<int>((HeldDirectionRepeat::kFirstDelay + HeldDirectionRepeat::kInterval) * 60.0) + 3;
    // The three extra frames absorb rounding at the frame edges. With delays of 0.4 and 0.1
    // seconds, for example, this would run 30 + 3 = 33 frames, and the slack must stay shorter
    // than one interval or a third repeat would slip in.
    for (int i = 0; i < frames; ++i) Frame();
    EXPECT_EQ(Focused(), "B3");
    Input::InjectPadStick(GamepadStick::Left, {0.0f, 0.0f});
    // One frame with the stick centred ends the hold, so the push upward counts as a new one and
    // steps from B3 to B2.
    Frame();
    Input::InjectPadStick(GamepadStick::Left, {0.0f, 1.0f});
    Frame();
    EXPECT_EQ(Focused(), "B2");
    EXPECT_TRUE(sink->clicks.empty());
}

TEST_F(Focus, TheRingFitsAroundTheFocusedControlAndGoesWithTheMouse) {
    Button* b = MakeButton("Rounded", canvasRect, {0, 0}, {400, 200});
    Frame();
    UiDrawList plain;
    // The list without the ring is the baseline: what the later list holds beyond this count is
    // taken to be the ring.
    UiSystem::BuildDrawList(plain);
    Key(KeyCode::Tab);
    UiDrawList ringed;
    UiSystem::BuildDrawList(ringed);
    ASSERT_GT(ringed.commands().size(), plain.commands().size()) << "the ring is drawn";
    // Every corner of the ring's quads keeps clear of the button's rounded
    // face and stays within the ring's reach of it: it follows the corners.
    const UiRect button = static_cast<RectTransform*>(b->transform())->ScreenRect();
    const float scale = 0.5f;  // pixels per reference unit on this screen
    const float radius = 30.0f * scale;
    // Signed distance to a rounded rectangle: the half size is shrunk by the radius, the distance
    // to that inner box is measured, and the radius is taken off again. The face is 200 x 100
    // pixels with radius 15, so half is (85, 35). For the middle of the right edge, q is (15,
    // -35), which gives 15 + 0 - 15 = 0; for the square corner, q is (15, 15), which gives about
    // 21.2 - 15 = 6.2, outside the face.
    const auto distanceToFace = [&](Vector2 p) {  // negative inside the rounded rectangle
        const Vector2 half = button.size() * 0.5f - Vector2(radius);
        const Vector2 q = glm::abs(p - button.center()) - half;
        return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
    // Gap and ring width are in reference units and are scaled to pixels; the 4 added pixels are
    // tolerance.
    const float reach = (FocusNavigator::kRingGap + FocusNavigator::kRingWidth) * scale + 4.0f;
    float nearest = 1e9f;
    // Starts where the plain list ended, which relies on the ring's commands being appended after
    // the rest.
    for (size_t i = plain.commands().size(); i < ringed.commands().size(); ++i) {
        for (const Vector2& p : ringed.commands()[i].corners) {
            nearest = std::min(nearest, distanceToFace(p));
            EXPECT_LE(distanceToFace(p), reach);
        }
    }
    EXPECT_NEAR(nearest, 0.0f, FocusNavigator::kRingGap * scale) << "close around the face, not on it";
    // Together with the check above, this places the closest corner more than zero and at most one
    // gap away from the face.
    EXPECT_GT(nearest, 0.0f);
    // The press lands near the screen's corner, far from the button, so hiding the ring does not
    // depend on hitting a control.
    Input::InjectPointer(true, {5, 5});
    Frame();
    UiDrawList afterMouse;
    UiSystem::BuildDrawList(afterMouse);
    EXPECT_EQ(afterMouse.commands().size(), plain.commands().size()) << "a mouse press hides the ring";
}

}  // namespace
