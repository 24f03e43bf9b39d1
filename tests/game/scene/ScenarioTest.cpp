#include <gtest/gtest.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/scene/HeadlessGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

std::vector<engine::ScriptLine> Script(const std::string& text) {
    std::vector<std::string> errors;
    auto lines = engine::AutomationScript::Parse(text, errors);
    EXPECT_TRUE(lines) << (errors.empty() ? "" : errors.front());
    return lines.value_or(std::vector<engine::ScriptLine>{});
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

HeadlessGame::Options Game(const std::string& script, int seed = 7) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = seed;
    o.script = Script(script);
    return o;
}

}  // namespace

TEST(Scenario, PerfectThrowsWinTheFirstLevel) {
    HeadlessGame game(Game(Repeat(R"({"until": "armed", "throw": "perfect"})", 12)));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == 1; }, 120.0));
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentGlobalLevelId"), 2);
    for (const auto& e : game.events())
        if (e["event"] == "onPlayerFinishedHisTurn" && e["player"] == "User") {
            EXPECT_EQ(e["result"], "Scored");
        }
}
