// Tooltips of the real game: over everything, readable for their whole life.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/services/ComfortSettings.h"
#include "app/host/HeadlessGame.h"
#include "game/ui/framework/PellmarkOverlayView.h"
#include "game/ui/framework/Popups.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

// Follows one tooltip from creation to removal: first its place among the canvases, then its
// opacity at three ages, then its absence.
TEST(TooltipLayer, ATooltipDrawsOverEveryCanvasAndStaysFullyShownUntilItsFadeOut) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    HeadlessGame game(o);
    game.RunFor(0.2);
    ASSERT_NE(PopupManager::Instance(), nullptr);
    PopupManager::Instance()->CreateTooltip("Achievement unlocked!");
    game.RunFor(0.1);
    auto tooltips = game.world().FindObjectsOfType<Tooltip>();
    ASSERT_EQ(tooltips.size(), 1u);
    Tooltip* tooltip = tooltips.front();
    // The canvas is looked up from the tooltip through its parents, so the order compared is that
    // of the canvas it is drawn on.
    const engine::Canvas* own = tooltip->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(own, nullptr);
    // The order must be strictly greater, since an equal one would not settle which canvas is on
    // top.
    EXPECT_GT(own->sortingOrder, PellmarkOverlayView::CANVAS_ORDER);
    for (const engine::Canvas* other : game.world().FindObjectsOfType<engine::Canvas>()) {
        // Its own canvas is left out because no order is greater than itself.
        if (other == own) continue;
        EXPECT_GT(own->sortingOrder, other->sortingOrder) << other->gameObject()->name();
    }

    // Read at 0.4 s, 1.6 s and 2.6 s of its life: fully opaque each time.
    for (double at : {0.2, 1.2, 1.0}) {
        // The steps add up. With the 0.1 s already run, the tooltip is read about 0.3 s, 1.5 s and
        // 2.5 s after its creation. The count is asserted before the pointer is used again, as a
        // removed tooltip would leave it dangling.
        game.RunFor(at);
        ASSERT_EQ(game.world().FindObjectsOfType<Tooltip>().size(), 1u) << "gone before " << at;
        const auto* group = tooltip->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    }
    // This brings the age to about 3.1 s, by which time the tooltip must be removed, not merely
    // transparent.
    game.RunFor(0.6);
    EXPECT_TRUE(game.world().FindObjectsOfType<Tooltip>().empty());
}

// At the largest interface size a tooltip shrinks to stay whole in a small
// window, upright or turned, rather than running off both edges.
TEST(TooltipLayer, ATooltipStaysInsideTheWindowAtTheLargestInterfaceSize) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        HeadlessGame::Options o;
        o.assetsDir = zintaro::test::DataDir();
        HeadlessGame game(o);
        // The window size is static state, set before the first step so that the layout is made
        // for it.
        engine::Screen::width = w;
        engine::Screen::height = h;
        ComfortSettings::SetInterfaceScale(ComfortSettings::MAX_INTERFACE_SCALE);
        game.RunFor(0.2);
        ASSERT_NE(PopupManager::Instance(), nullptr);
        PopupManager::Instance()->CreateTooltip("Achievement unlocked!");
        game.RunFor(0.5);
        auto tooltips = game.world().FindObjectsOfType<Tooltip>();
        ASSERT_EQ(tooltips.size(), 1u);
        // The canvases are refreshed first so that the rectangle read below matches the current
        // window and interface scale.
        for (engine::Canvas* c : game.world().FindObjectsOfType<engine::Canvas>()) c->Refresh();
        const auto* rect = dynamic_cast<const engine::RectTransform*>(tooltips.front()->transform());
        ASSERT_NE(rect, nullptr);
        const engine::UiRect r = rect->ScreenRect();
        // The edges themselves count as inside. In a window 540 wide, a tooltip at x 20 may be 520
        // wide, but 530 would end at 550 and fail.
        EXPECT_TRUE(r.x >= 0 && r.x + r.width <= static_cast<float>(w) && r.y >= 0 && r.y + r.height <= static_cast<float>(h))
            << w << "x" << h << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        // The scale and the window size outlast the game object, so they are put back before the
        // next round and later tests.
        ComfortSettings::Reset();
        engine::Screen::width = 540;
        engine::Screen::height = 960;
    }
}
