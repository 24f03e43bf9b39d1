// Game controllers: the pad's state in Input, the stick's dead zone and flick,
// and SDL's controllers plugged in and out.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>

#include "engine/platform/Input.h"
#include "engine/platform/StickFlick.h"
#include "engine/platform/sdl/SdlGamepad.h"

using namespace engine;

namespace {

// Input is global, so each test starts and ends with a reset. A button left held would otherwise
// show up in the next test.
class Pad : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(Pad, ButtonsHaveEdgesAndBAndStartAreAlsoTheBackKey) {
    Input::InjectPadButton(GamepadButton::A, true);
    Input::InjectPadButton(GamepadButton::A, false);  // pressed and released within a frame
    // Both events arrived before this frame. The press shows now and the release waits for the
    // next NewFrame, so a tap shorter than a frame is still seen by code that looks once a frame.
    Input::NewFrame();
    EXPECT_TRUE(Input::GetPadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetPadButton(GamepadButton::A));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::NewFrame();
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::A)) << "the release gets a frame of its own";
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::A));

    for (GamepadButton back : {GamepadButton::B, GamepadButton::Start}) {
        // Names the button in a failure message, since both go through the same lines.
        SCOPED_TRACE(GamepadButtonName(back));
        Input::InjectPadButton(back, true);
        Input::NewFrame();
        EXPECT_TRUE(Input::GetPadButtonDown(back));
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "delivered as an Escape press";
        Input::InjectPadButton(back, false);
        Input::NewFrame();
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    }
    Input::InjectPadButton(GamepadButton::X, true);
    // Start's release has already had its frame, so Escape could only be down here if X had
    // pressed it.
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "other buttons are no keys";
}

TEST_F(Pad, UnpluggingTheLastControllerReleasesItsButtonsAndCentresItsSticks) {
    Input::InjectPadCount(2);
    // Injected buttons and sticks carry no controller number; they belong to the pads as a group.
    // Going from 2 to 1 therefore keeps the state, and only a count of 0 clears it.
    Input::InjectPadButton(GamepadButton::DPadUp, true);
    Input::InjectPadStick(GamepadStick::Right, {0.4f, 3.0f});
    Input::NewFrame();
    EXPECT_EQ(Input::GetPadStick(GamepadStick::Right), Vector2(0.4f, 1.0f)) << "each axis is held to -1..1";
    Input::InjectPadCount(1);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetPadButton(GamepadButton::DPadUp)) << "another controller is still there";
    Input::InjectPadCount(0);
    // The release passes through the normal frame step, so a game sees the same edge as when a
    // player lets go.
    Input::NewFrame();
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::DPadUp));
    EXPECT_EQ(Input::GetPadStick(GamepadStick::Right), Vector2(0.0f));
    EXPECT_EQ(Input::padCount(), 0);
}

// The expected length is (length - 0.2) / 0.8, held to 0..1, along the original direction. For
// {0.6, 0} that is 0.4 / 0.8 = 0.5. {0.15, -0.1} is about 0.18 long and so counts as rest, while
// {1, 1} is about 1.41 long and is cut back to 1, which leaves 0.707 on each axis.
TEST(StickDeadZone, RestIsZeroAndTheRestGrowsFromZeroToOne) {
    struct Case {
        Vector2 raw;
        Vector2 expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{0.15f, -0.1f}, {0.0f, 0.0f}},  // within the dead zone: a worn stick at rest
        {{0.2f, 0.0f}, {0.0f, 0.0f}},    // its edge
        {{0.6f, 0.0f}, {0.5f, 0.0f}},    // halfway out of the dead zone
        {{0.0f, -1.0f}, {0.0f, -1.0f}},
        {{0.8f, 0.6f}, {0.8f, 0.6f}},    // a full push keeps its direction
        {{1.0f, 1.0f}, {0.70710677f, 0.70710677f}},  // a square corner reads as the rim
    };
    for (const Case& c : cases) {
        const Vector2 out = ApplyStickDeadZone(c.raw, 0.2f);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    }
}

TEST(StickFlickTest, AQuickPushToTheRimFiresOnceInItsDirection) {
    // One frame of stick input: its position, the time in seconds, and whether Feed should report
    // a flick for it.
    struct Sample {
        Vector2 stick;
        double t;
        bool fires;
    };
    struct Case {
        const char* what;
        std::vector<Sample> samples;
        // Compared with the last flick of the case. It stays zero where none is expected.
        Vector2 direction;
    };
    // Its length is 1 (0.36 + 0.64), so it lies on the rim and equals the unit direction that a
    // flick reports.
    const Vector2 upRight(0.6f, 0.8f);
    // Time separates a flick from a push: rest to rim within 0.05 s fires, but half way at 0.1 s
    // and the rim at 0.5 s does not. A slow push must not block what follows either: in the last
    // case the rim at 1.0 s is ignored, rest comes at 1.1 s, and the rim at 1.12 s fires.
    const Case cases[] = {
        {"a push from rest to the rim in one frame", {{{0, 0}, 0.0, false}, {upRight, 0.016, true}}, upRight},
        {"a push over a few frames",
         {{{0, 0}, 0.0, false}, {upRight * 0.4f, 0.016, false}, {upRight * 0.7f, 0.033, false}, {upRight, 0.05, true}},
         upRight},
        {"a slow push is no flick", {{{0, 0}, 0.0, false}, {upRight * 0.5f, 0.1, false}, {upRight, 0.5, false}}, {}},
        {"a stick held at the rim fires once",
         {{{0, 0}, 0.0, false}, {{0, 1}, 0.02, true}, {{0, 1}, 0.04, false}, {{0.1f, 0.99f}, 0.3, false}},
         {0, 1}},
        {"back at rest, the next flick fires",
         {{{0, 0}, 0.0, false}, {{-1, 0}, 0.02, true}, {{0, 0}, 0.04, false}, {{0, -1}, 0.06, true}},
         {0, -1}},
        {"a slow push, back to rest, then a quick one",
         {{{0.5f, 0}, 0.0, false}, {{1, 0}, 1.0, false}, {{0, 0}, 1.1, false}, {{1, 0}, 1.12, true}},
         {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new detector, because it remembers earlier samples.
        StickFlick flick;
        std::optional<Vector2> last;
        for (const Sample& s : c.samples) {
            const std::optional<Vector2> fired = flick.Feed(s.stick, s.t);
            EXPECT_EQ(fired.has_value(), s.fires) << "at " << s.t;
            if (fired) last = fired;
        }
        // Without a flick there is no direction to compare. If one was expected, the check on
        // `fires` has already failed.
        if (!last) continue;
        EXPECT_NEAR(glm::length(*last), 1.0f, 1e-5f);
        EXPECT_NEAR(last->x, c.direction.x, 1e-4f);
        EXPECT_NEAR(last->y, c.direction.y, 1e-4f);
    }
}

// SDL's own virtual controller, plugged in and out while the game runs.
class SdlController : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // SDL drops joystick events while the application has no focused window, and this test
        // opens none.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // TearDown runs even after a skip in SetUp, so `ready` is set only once the subsystem has
        // started and needs a matching quit.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no controller support: " << SDL_GetError();
        ready = true;
        Drain();  // controllers of this machine, if any, are not the test's
        Input::Reset();
    }
    // The order matters: the SdlGamepad goes while SDL's controller support is still up, then the
    // test's own handle, then the virtual device, then the subsystem. Each SDL step checks its own
    // marker, because a skip may have come before it or the test may have unplugged the pad
    // itself.
    void TearDown() override {
        gamepad.reset();
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        if (ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        Input::Reset();
    }
    // Feeds SDL's queued events to the controllers, as the window does each frame; then a frame of input.
    void Pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e))
            if (gamepad) gamepad->Handle(e);
        // Comes after the events, so that what they injected shows as edges in this same frame.
        Input::NewFrame();
    }
    void Drain() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
        }
    }
    // Attaches a virtual pad and opens it. False means that SDL refused, and callers skip rather
    // than fail.
    bool Plug() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        // SDL rejects a descriptor without a known version, so it must be filled in after the
        // zeroing.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device < 0) return false;
        // Virtual buttons and axes are set through an open handle. If opening fails, `device`
        // keeps its index and TearDown still detaches it.
        joystick = SDL_JoystickOpen(device);
        return joystick != nullptr;
    }

    bool ready = false;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    std::unique_ptr<SdlGamepad> gamepad = std::make_unique<SdlGamepad>();
};

TEST_F(SdlController, APluggedInControllerFeedsItsButtonsAndSticksUntilItIsPulledOut) {
    if (!Plug()) GTEST_SKIP() << "SDL can't attach a virtual controller: " << SDL_GetError();
    // SdlGamepad learns of the new pad only here, from SDL's queued event.
    Pump();
    if (gamepad->connected() == 0) GTEST_SKIP() << "this SDL has no controller mapping for virtual devices";
    EXPECT_EQ(Input::padCount(), 1);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Pump();
    EXPECT_TRUE(Input::GetPadButtonDown(GamepadButton::A));
    // One button goes up and another down before the same frame, and both edges have to come
    // through.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
    Pump();
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << "B is the back key";

    // The right stick pushed up and right: y up, as on screen. A stick just
    // off centre reads as rest.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
    // SDL's y axis grows downwards, so -32767 is fully up. With x at 16384, about half, the stick
    // reads (0.5, 1). That is about 1.12 long, past the rim, and is scaled back to about (0.45,
    // 0.89).
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    // 3000 of 32767 is about 0.09 of the way out.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 3000);
    Pump();
    const Vector2 right = Input::GetPadStick(GamepadStick::Right);
    const Vector2 pushed = glm::normalize(Vector2(0.5f, 1.0f));
    EXPECT_NEAR(right.x, pushed.x, 0.01f);
    EXPECT_NEAR(right.y, pushed.y, 0.01f) << "pushed to the rim, up and a little right";
    EXPECT_EQ(Input::GetPadStick(GamepadStick::Left), Vector2(0.0f));

    // Both markers are cleared here, or TearDown would close the handle and detach the device a
    // second time.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    Pump();
    EXPECT_EQ(gamepad->connected(), 0);
    EXPECT_EQ(Input::padCount(), 0);
    // B was still down when the pad was pulled out. Its release took the frame inside Pump, and
    // this one shows the state after it.
    Input::NewFrame();
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::B)) << "a pulled-out controller holds nothing down";
    EXPECT_EQ(Input::GetPadStick(GamepadStick::Right), Vector2(0.0f));
}

}  // namespace
