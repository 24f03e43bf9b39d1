// The window's place and full-screen state, kept in the store from one run to the next.
#include <gtest/gtest.h>

#include "app/host/GameHost.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace {

using zintaro::host::GameHost;
using zintaro::host::HostOptions;
using zintaro::host::WindowKeys;

HostOptions Windowed(const zintaro::test::TempDir& dir) {
    HostOptions o;
    o.headless = false;
    o.assetsDir = zintaro::test::DataDir();
    o.dataDir = dir.path();
    o.restoreWindow = true;
    o.rememberWindow = true;
    return o;
}

struct Seen {
    engine::WindowGeometry place;
    bool fullscreen = false;
};

// Opens the game's window as a run would, lets `act` move it, and reports
// where it opened; the host keeps the place when it goes.
template <class Act>
std::optional<Seen> OpenWindow(const HostOptions& o, Act act) {
    GameHost host(o);
    if (!host.ok() || !host.window()) return std::nullopt;
    engine::Window& w = *host.window();
    w.PumpEvents();
    Seen seen{w.windowedGeometry(), w.fullscreen()};
    act(w);
    w.PumpEvents();
    return seen;
}

TEST(WindowPlace, SizePositionAndFullScreenComeBackNextRun) {
    zintaro::test::TempDir dir;
    const HostOptions o = Windowed(dir);
    const auto first = OpenWindow(o, [](engine::Window& w) {
        w.SetSize(600, 700);
        w.SetPosition(120, 60);
    });
    if (!first) GTEST_SKIP() << "no display";
    EXPECT_EQ(first->place.width, 540) << "nothing stored yet: the size asked for";

    const auto second = OpenWindow(o, [](engine::Window& w) { w.SetFullscreen(true); });
    ASSERT_TRUE(second);
    EXPECT_EQ(second->place, (engine::WindowGeometry{120, 60, 600, 700}));
    EXPECT_FALSE(second->fullscreen);

    // Full screen is kept, and so is the place it will go back to.
    const auto third = OpenWindow(o, [](engine::Window& w) {
        w.SetFullscreen(false);
        EXPECT_EQ(w.width(), 600) << "out of full screen at the kept size";
    });
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->fullscreen);
    EXPECT_EQ(third->place, (engine::WindowGeometry{120, 60, 600, 700}));
}

TEST(WindowPlace, APlaceOffTheDisplaysOfTodayOpensOnOne) {
    zintaro::test::TempDir dir;
    HostOptions o = Windowed(dir);
    {
        // A place on a display that has since gone.
        engine::PlayerPrefs::Open(dir / "prefs.sqlite");
        engine::PlayerPrefs::SetInt(WindowKeys::X, 9000);
        engine::PlayerPrefs::SetInt(WindowKeys::Y, -4000);
        engine::PlayerPrefs::SetInt(WindowKeys::WIDTH, 500);
        engine::PlayerPrefs::SetInt(WindowKeys::HEIGHT, 800);
        engine::PlayerPrefs::Close();
    }
    o.rememberWindow = false;
    const auto seen = OpenWindow(o, [](engine::Window&) {});
    if (!seen) GTEST_SKIP() << "no display";
    EXPECT_EQ(seen->place.width, 500);
    EXPECT_EQ(seen->place.height, 800);
    EXPECT_GE(seen->place.x, 0);
    EXPECT_GE(seen->place.y, 0);
    EXPECT_LT(seen->place.x, 9000) << "brought back onto the display";
}

TEST(WindowPlace, ARunThatAsksForItsOwnSizeLeavesTheStoreAlone) {
    zintaro::test::TempDir dir;
    HostOptions o = Windowed(dir);
    o.restoreWindow = false;
    o.rememberWindow = false;
    o.width = 300;
    o.height = 400;
    const auto seen = OpenWindow(o, [](engine::Window& w) { w.SetSize(320, 420); });
    if (!seen) GTEST_SKIP() << "no display";
    EXPECT_EQ(seen->place.width, 300);
    engine::PlayerPrefs::Open(dir / "prefs.sqlite");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WindowKeys::WIDTH));
    engine::PlayerPrefs::Close();
}

}  // namespace
