/*
 * Feeds made-up pointer, key, text and touch events to the static Input state and checks what can
 * be read from it frame by frame. Injected events wait until NewFrame() applies them; it also ends
 * the down and up edges of the frame before. When a press and its release arrive together, the
 * release waits for the next frame, so both edges can be seen. The state is shared by the whole
 * process, which is why the fixture resets it on both sides of each test. The key name test at the
 * end needs none of this state.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, APressIsDownForOneFrameThenHeldThenUpForOneFrame) {
    Input::InjectPointer(true, {10, 20});
    EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing changes before the frame starts";
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The button is already down, so a second pressed event only moves the pointer and makes no
    // new down edge.
    Input::InjectPointer(true, {30, 40});  // held: a move
    Input::NewFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));
    // The release carries a position of its own, which becomes the mouse position in the frame
    // that shows the up edge.
    Input::InjectPointer(false, {35, 45});
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(35, 45));
    Input::NewFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, AClickWithinOneFrameStillShowsItsPressAndThenItsRelease) {
    // Three events are spread over three frames: the press at (1, 1), the release, then the second
    // press at (3, 3). Handling them all in one frame would lose the first click.
    Input::InjectPointer(true, {1, 1});
    Input::InjectPointer(false, {2, 2});
    Input::InjectPointer(true, {3, 3});
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // The position waits along with the buttons, so the press is seen where it happened and not at
    // the last point sent.
    EXPECT_EQ(Input::mousePosition(), Vector2(1, 1));
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(3, 3));
}

TEST_F(InputTest, ButtonsAreIndependentAndOutOfRangeIsNeverPressed) {
    // The last argument is the button. Left out, as in the other tests, it means button 0.
    Input::InjectPointer(true, {0, 0}, 1);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Numbers outside the known buttons, above or below, answer false.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(InputTest, KeysHaveTheSameEdgesAndIgnoreRepeats) {
    Input::InjectKey(KeyCode::F12, true);
    // The key counts as already down from the event before it, so this one is ignored and does not
    // push anything to a later frame.
    Input::InjectKey(KeyCode::F12, true);  // auto-repeat
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    Input::InjectKey(KeyCode::F12, false);
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F12));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F12));
    EXPECT_FALSE(Input::GetKey(KeyCode::F12));
    // Tapped within one frame: down now, up next frame.
    Input::InjectKey(KeyCode::Escape, true);
    // The release is held back one frame, as for a mouse click.
    Input::InjectKey(KeyCode::Escape, false);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The F12 up edge lasted for the one frame in which it was seen.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::F12));
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, TypedTextLastsOneFrameAndCompositionUntilReplaced) {
    Input::InjectText("Zi");
    // Text sent in pieces before a frame is joined in order, while a composition replaces the one
    // before it.
    Input::InjectText("ntaró");
    Input::InjectComposition("にほ");
    Input::NewFrame();
    EXPECT_EQ(Input::inputString(), "Zintaró");
    EXPECT_EQ(Input::compositionString(), "にほ");
    // A frame with no new events empties the typed text but leaves the composition, as the user
    // may still be working on it.
    Input::NewFrame();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::compositionString(), "にほ");
    Input::InjectText("日本");
    Input::InjectComposition("");
    Input::NewFrame();
    EXPECT_EQ(Input::inputString(), "日本");
    EXPECT_EQ(Input::compositionString(), "");
}

TEST_F(InputTest, TextInputRequestsReachTheBackend) {
    std::vector<bool> calls;
    PixelRect seen{};
    // Holds calls and seen by reference, so the handler is taken out again before this test
    // returns. The rectangle comes as a pointer that may be null, hence the check.
    Input::SetTextInputHandler([&](bool on, const PixelRect* r) {
        calls.push_back(on);
        if (r) seen = *r;
    });
    Input::StartTextInput(PixelRect{10, 20, 300, 40});
    EXPECT_TRUE(Input::textInputActive());
    Input::InjectComposition("x");
    Input::NewFrame();
    // Takes effect at once: the checks that follow see the stop and the dropped composition
    // without another NewFrame().
    Input::StopTextInput();
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(Input::compositionString(), "") << "stopping drops an unfinished composition";
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(seen.width, 300.0f);
    Input::SetTextInputHandler(nullptr);
}

TEST_F(InputTest, TouchesGoThroughTheirPhases) {
    // Touches are listed in the order they began, not by finger number, so finger 7 is index 0 and
    // finger 3 index 1.
    Input::InjectTouch(7, TouchPhase::Began, {100, 100});
    Input::InjectTouch(3, TouchPhase::Began, {400, 50});
    Input::NewFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectTouch(7, TouchPhase::Moved, {110, 130});
    Input::NewFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The step since the last frame: (110, 130) less (100, 100) is (10, 30). Finger 3 sent nothing
    // and so becomes Stationary.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 30));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Input::InjectTouch(7, TouchPhase::Ended, {120, 130});
    Input::NewFrame();
    // A finished touch stays listed for one frame so that its end can be read. After that it is
    // removed and finger 3 moves down to index 0.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, 130));
    Input::NewFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // A tap within one frame: Began, then Ended next frame, then gone.
    Input::InjectTouch(9, TouchPhase::Began, {5, 5});
    Input::InjectTouch(9, TouchPhase::Ended, {5, 5});
    Input::NewFrame();
    // Finger 9 came after finger 3, which is still down, and so sits at index 1.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::NewFrame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "an index past the end gives an empty touch";
}

TEST_F(InputTest, InputSystemAppliesTheQueueAtTheStartOfTheFrame) {
    // Works on the same static queue as Input: each BeginFrame() here does what NewFrame() does in
    // the other tests.
    InputSystem system;
    Input::InjectKey(KeyCode::Space, true);
    system.BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    system.BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

// A key of nullopt stands for a name that must be refused.
struct NameCase {
    const char* name;
    std::optional<KeyCode> key;
};

TEST(KeyNameTest, ScriptNamesMapToKeys) {
    // Covers short forms, both cases of letters and a bare digit, which means Alpha7. Names have
    // to match as a whole: Escapee is refused though it begins with a valid one.
    const NameCase cases[] = {
        {"Escape", KeyCode::Escape}, {"esc", KeyCode::Escape},     {"F12", KeyCode::F12},
        {"space", KeyCode::Space},   {"Return", KeyCode::Return},  {"enter", KeyCode::Return},
        {"a", KeyCode::A},           {"Z", KeyCode::Z},            {"7", KeyCode::Alpha7},
        {"LeftArrow", KeyCode::LeftArrow}, {"Backspace", KeyCode::Backspace}, {"F13", std::nullopt},
        {"", std::nullopt},          {"Escapee", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    // Starts at 1, leaving out the value 0, and sends each key to its name and back. A key added
    // to the enum without a name that KeyFromName knows fails here.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        EXPECT_EQ(KeyFromName(KeyName(static_cast<KeyCode>(i))), static_cast<KeyCode>(i)) << i;
}

}  // namespace
