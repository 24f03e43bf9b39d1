// A window never opens larger than the display's usable area.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/platform/sdl/SdlWindow.h"

namespace {

// The size asked for, the area it must fit, and the expected result. shrunk tells whether the size
// had to change.
struct FitCase {
    const char* name;
    int width, height, areaWidth, areaHeight;
    int expectWidth, expectHeight;
    bool shrunk;
};

class FitWindow : public testing::TestWithParam<FitCase> {};

// Both sides are scaled by the tighter of the two ratios and rounded down. For 1080x1920 in
// 1080x1850 that is 1850/1920, so the width becomes 1040.6 and is cut to 1040.
TEST_P(FitWindow, KeepsTheShapeAndStaysInside) {
    const FitCase& c = GetParam();
    const engine::WindowSize s = engine::FitWindowToArea(c.width, c.height, c.areaWidth, c.areaHeight);
    EXPECT_EQ(s.width, c.expectWidth);
    EXPECT_EQ(s.height, c.expectHeight);
    EXPECT_EQ(s.shrunk, c.shrunk);
}

// An area of 0 by 0 means that none is known, and the size asked for passes through unchanged. A
// size exactly equal to the area is not counted as shrunk.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitWindow,
    testing::Values(FitCase{"FitsAsAsked", 540, 960, 1920, 1080, 540, 960, false},
                    FitCase{"ExactlyTheArea", 1080, 1920, 1080, 1920, 1080, 1920, false},
                    FitCase{"TallerThanTheArea", 1080, 1920, 1080, 1850, 1040, 1850, true},
                    FitCase{"PortraitOnALandscapeDisplay", 1080, 1920, 1280, 1024, 576, 1024, true},
                    FitCase{"WiderThanTheArea", 1920, 1080, 1280, 1024, 1280, 720, true},
                    FitCase{"NoAreaKnown", 1080, 1920, 0, 0, 1080, 1920, false}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// On a real display: a request far larger than any screen opens a window
// inside the usable area, with the shape that was asked for.
TEST(SdlWindowSize, AnOversizedRequestOpensInsideTheUsableArea) {
    engine::WindowOptions o;
    o.width = 4500;
    o.height = 8000;
    o.openGL = false;
    std::string error;
    auto window = engine::SdlWindow::Create(o, &error);
    // Machines without a display, such as build servers, skip the test instead of failing it.
    if (!window) GTEST_SKIP() << "no display: " << error;
    SDL_Rect usable{};
    // Display 0 is taken as the one the window opens on. Usable bounds leave out space the desktop
    // keeps for itself, such as a taskbar.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    EXPECT_LE(window->width(), usable.w);
    EXPECT_LE(window->height(), usable.h);
    // The tolerance covers rounding to whole pixels: 1040 by 1850, for instance, gives 0.5622
    // where the exact shape is 0.5625.
    EXPECT_NEAR(static_cast<double>(window->width()) / window->height(), 4500.0 / 8000.0, 0.01);
}

// F11 and Alt+Return switch full screen on and off; the game never sees them,
// so Alt+Return presses no button.
TEST(SdlWindowFullscreen, F11AndAltReturnToggleItAndAreTheWindowsOwn) {
    engine::WindowOptions o;
    o.openGL = false;
    std::string error;
    auto window = engine::SdlWindow::Create(o, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    // Plays one key stroke through SDL's queue, the way real input arrives. The events wait in the
    // queue during Reset, which clears only what earlier strokes left. PumpEvents then hands them
    // on, and NewFrame comes last so that GetKeyDown can be asked for this stroke.
    const auto press = [&](SDL_Keycode key, Uint16 mod) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.type = type;
            e.key.keysym.sym = key;
            e.key.keysym.mod = mod;
            // Marks the event as belonging to this window, as SDL does for real keys.
            e.key.windowID = SDL_GetWindowID(window->native());
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        engine::Input::Reset();
        window->PumpEvents();
        engine::Input::NewFrame();
    };
    // seenAs is the key the game would see if the window did not keep the stroke for itself.
    const struct {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        bool toggles;
        engine::KeyCode seenAs;
    } cases[] = {{"F11", SDLK_F11, KMOD_NONE, true, engine::KeyCode::F11},
                 {"Alt+Return", SDLK_RETURN, KMOD_LALT, true, engine::KeyCode::Return},
                 {"Return alone", SDLK_RETURN, KMOD_NONE, false, engine::KeyCode::Return}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rounds take a toggling key into full screen and back out, so each case starts
        // windowed. Plain Return must change nothing in either round.
        for (int round = 0; round < 2; ++round) {
            const bool before = window->fullscreen();
            press(c.key, c.mod);
            EXPECT_EQ(window->fullscreen(), c.toggles ? !before : before);
            // For plain Return the down and up events arrive in the same pump, and the press must
            // still be seen.
            EXPECT_EQ(engine::Input::GetKeyDown(c.seenAs), !c.toggles) << "the game sees only keys that are not the window's";
        }
    }
    EXPECT_FALSE(window->fullscreen());
    // The input state is shared by the whole program, so it is cleared for the tests that follow.
    engine::Input::Reset();
}

// A stored place made to fit the displays of today.
TEST(PlaceOnDisplays, KeepsWhatFitsAndBringsBackWhatDoesNot) {
    using engine::WindowGeometry;
    // Each geometry is x, y, width, height. The second display starts where the first ends, at x
    // 1920, and reaches to 3200.
    const std::vector<WindowGeometry> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    // A window is moved just far enough to fit. With one display left, x 2000 becomes 1920 - 540 =
    // 1380; over the bottom edge, y 500 becomes 1050 - 960 = 90. A window too large is scaled
    // first: 1080x1920 on a height of 1024 gives 576x1024. With no display known the stored place
    // is kept.
    const struct {
        const char* name;
        WindowGeometry stored;
        std::vector<WindowGeometry> displays;
        WindowGeometry expect;
    } cases[] = {
        {"fits as stored", {100, 40, 540, 960}, two, {100, 40, 540, 960}},
        {"on the second display", {2000, 20, 540, 960}, two, {2000, 20, 540, 960}},
        {"the second display is gone", {2000, 20, 540, 960}, {two[0]}, {1380, 20, 540, 960}},
        {"off every display: onto the first", {-5000, -5000, 540, 960}, two, {0, 0, 540, 960}},
        {"hanging over the bottom edge", {100, 500, 540, 960}, two, {100, 90, 540, 960}},
        {"larger than its display: shrunk, same shape", {1920, 0, 1080, 1920}, two, {1920, 0, 576, 1024}},
        {"no display known", {5000, 5000, 540, 960}, {}, {5000, 5000, 540, 960}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::PlaceOnDisplays(c.stored, c.displays), c.expect) << c.name;
}

}  // namespace

// The software renderer's thread count: capped on many cores, and a count the
// user set is never replaced.
TEST(SoftwareRasterThreads, CapsManyCoresAndKeepsTheUsersCount) {
    // A result of 0 means that no cap is to be set: few or unknown cores, or a user value that is
    // not null. The table holds only while kMaxSoftwareRasterThreads lies between 4 and 14, as 4
    // cores must stay uncapped and 15 must not.
    const struct {
        int cores;
        const char* user;
        int expect;
    } cases[] = {{15, nullptr, engine::kMaxSoftwareRasterThreads},
                 {64, nullptr, engine::kMaxSoftwareRasterThreads},
                 {engine::kMaxSoftwareRasterThreads, nullptr, 0},
                 {4, nullptr, 0},
                 {0, nullptr, 0},  // unknown
                 {15, "15", 0},
                 {15, "", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(engine::SoftwareRasterThreads(c.cores, c.user), c.expect)
            << c.cores << " cores, user value " << (c.user ? c.user : "none");
}
