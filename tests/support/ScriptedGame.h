#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationScript.h"
#include "support/TestSupport.h"

namespace zintaro::test {

// A headless game on the game's data with `seed`, playing `script` (JSON
// lines; none when empty). A script that does not parse fails the test.
inline Korvane::Zintaro::HeadlessGame::Options ScriptedGame(const std::string& script, int seed) {
    Korvane::Zintaro::HeadlessGame::Options o;
    o.assetsDir = DataDir();
    o.seed = seed;
    if (!script.empty()) {
        std::vector<std::string> errors;
        auto lines = engine::AutomationScript::Parse(script, errors);
        EXPECT_TRUE(lines) << (errors.empty() ? "" : errors.front());
        o.script = lines.value_or(std::vector<engine::ScriptLine>{});
    }
    return o;
}

}  // namespace zintaro::test
