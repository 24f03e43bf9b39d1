// Escape as the back key, played through the automation driver.
#include <gtest/gtest.h>

#include <string>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

HeadlessGame::Options Game(const std::string& script) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = 3;
    std::vector<std::string> errors;
    o.script = engine::AutomationScript::Parse(script, errors);
    EXPECT_TRUE(o.script) << (errors.empty() ? "" : errors.front());
    return o;
}

std::string UntilPanel(const std::string& name) {
    return R"({"until": "panel", "with": {"name": ")" + name + R"("}, "timeout": 20})";
}

TEST(BackKey, EscapeClosesTheSettingsTheLeaderboardAndTheShopBackToTheMenu) {
    struct Case {
        const char* panel;
        const char* button;
    };
    for (const Case& c : {Case{"Settings", "Canvas/Menu/TopBar/ButtonSettings"},
                          Case{"Leaderboard", "Canvas/Menu/BottomBar/ButtonLeaderboard"},
                          Case{"Shop", "Canvas/Menu/BottomBar/ButtonShop"}}) {
        SCOPED_TRACE(c.panel);
        HeadlessGame game(Game(UntilPanel("Menu") + "\n" + R"({"press": ")" + c.button + "\"}\n" + UntilPanel(c.panel) +
                               "\n" + R"({"key": "Escape"})" + "\n" + UntilPanel("Menu") + "\n" + R"({"wait": 30})" "\n"));
        ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Menu") >= 2 || game.driver()->failed(); },
                                  60.0));
        EXPECT_FALSE(game.driver()->failed());
        EXPECT_EQ(game.Count("panel", "name", c.panel), 1);
        EXPECT_FALSE(game.quit()) << "the back key closes a screen, never the game";
    }
}

TEST(BackKey, EscapeOnTheMenuOrInAMatchChangesNoScreen) {
    HeadlessGame game(Game(UntilPanel("Menu") + "\n" + R"({"key": "Escape"})" + "\n" +
                           R"({"wait": 0.5, "throw": "perfect"})" + "\n" + UntilPanel("InGame") + "\n" +
                           R"({"key": "Escape"})" + "\n" + R"({"wait": 30})" + "\n"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "InGame") >= 1; }, 30.0));
    game.RunFor(2.0);
    EXPECT_FALSE(game.driver()->failed());
    EXPECT_EQ(game.Count("panel"), 2) << "Menu, then InGame, and nothing after";
    EXPECT_FALSE(game.quit()) << "the back key closes a screen, never the game";
}

}  // namespace
