// The toast of an unlocked achievement over the real win screen: it names the
// achievement and lies clear of the title, the leaderboard, the award, the
// buttons and the gem counter; achievements unlocked together are told one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/host/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "game/progression/AchievementManager.h"
#include "game/ui/framework/Popups.h"
#include "support/ScriptedGame.h"

using namespace Korvane::Zintaro;

namespace {

// Test parameter: the window size in pixels. PrintTo lets GoogleTest report a failing case as
// "540x960" instead of raw bytes.
struct Window {
    int width, height;
    friend void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 give 10 < 10, which is false.
bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A missing object fails the test with its path but still returns a rectangle, so the remaining
// parts are checked and no null pointer is followed.
engine::UiRect RectOf(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    return rt ? rt->ScreenRect() : engine::UiRect{};
}

class AchievementToast : public testing::TestWithParam<Window> {
protected:
    // The screen size is static and outlives a test, so it is put back for the tests that follow
    // in the same process.
    void SetUp() override { saved = {engine::Screen::width, engine::Screen::height}; }
    void TearDown() override {
        engine::Screen::width = saved.width;
        engine::Screen::height = saved.height;
    }
    Window saved{};
};

TEST_P(AchievementToast, NamesTheAchievementAndLiesClearOfTheWinScreensTablesAndButtons) {
    // A won match, up to the moment the win screen offers its claim.
    HeadlessGame game(zintaro::test::ScriptedGame(
        R"({"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"})"
        "\n"
        R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})"
        "\n"
        R"({"until": "buttonShown", "with": {"handler": "OnButtonClaimMultiplayedReward"}})"
        "\n"
        R"({"wait": 600})",
        7));
    game.RunFor(0.1);
    engine::Screen::width = GetParam().width;
    engine::Screen::height = GetParam().height;
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("buttonShown", "handler", "OnButtonClaimMultiplayedReward") > 0; }, 120));

    // Three games achievements unlock at once.
    ASSERT_NE(AchievementManager::Instance(), nullptr);
    // One report of 1000 passes the 10, 50 and 200 match marks together, which is what fills the
    // queue of toasts.
    AchievementManager::Instance()->ReportAchievementProgress(AchievementType::CompleteGames, 1000);
    game.RunFor(0.5);

    std::vector<std::string> names;
    const engine::UiRect screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // Thirty samples half a second apart cover 15 seconds. The time step sits in the loop header
    // so that it also runs after the continue below.
    for (int step = 0; step < 30; ++step, game.RunFor(0.5)) {
        const auto toasts = game.world().FindObjectsOfType<Tooltip>();
        ASSERT_LE(toasts.size(), 1u) << "one toast at a time";
        if (toasts.empty()) continue;
        ASSERT_NE(toasts[0]->label, nullptr);
        // A toast stays up over several samples, so its text is recorded only when it differs from
        // the last one.
        if (names.empty() || names.back() != toasts[0]->label->text) names.push_back(toasts[0]->label->text);
        auto* card = dynamic_cast<engine::RectTransform*>(engine::UiLayout::FindObject(toasts[0]->gameObject(), "Card")->transform());
        ASSERT_NE(card, nullptr);
        const engine::UiRect c = card->ScreenRect();
        EXPECT_TRUE(screen.Contains(c.min()) && screen.Contains(c.max())) << "inside the window";
        for (const char* part : {"Title", "Leaderboard", "Award", "ButtonClaim", "TopBar/Gems"})
            EXPECT_FALSE(Overlap(c, RectOf(std::string("Canvas/Win/") + part))) << "over " << part;
    }
    // Comparing whole lists checks the order too, and fails on a missing, extra or returning
    // toast.
    EXPECT_EQ(names, (std::vector<std::string>{"Play 10 matches", "Play 50 matches", "Play 200 matches"}));
}

// Two portrait windows of the same shape, the second twice as large, and one landscape.
INSTANTIATE_TEST_SUITE_P(Windows, AchievementToast, testing::Values(Window{540, 960}, Window{1080, 1920}, Window{960, 540}));

}  // namespace
