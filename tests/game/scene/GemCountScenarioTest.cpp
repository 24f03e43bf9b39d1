// The gem counters of the real game count every payment up from the number
// they show, never back: the shop's free gems, and the win screen's counter
// after a chest room has paid while the screen was open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/host/HeadlessGame.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/progression/DataProvider.h"
#include "support/ScriptedGame.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using Data::DataProvider;

namespace {

// The numbers a label shows, each change once, while `running` holds (at most `seconds`).
std::vector<int> Watch(HeadlessGame& game, const std::string& label, const std::function<bool()>& running, double seconds) {
    std::vector<int> shown;
    game.RunUntil(
        [&] {
            if (const engine::GameObject* go = engine::GameObject::Find(label))
                if (const auto* text = go->GetComponent<engine::Text>(); text && go->activeInHierarchy() && !text->text.empty())
                    if (shown.empty() || shown.back() != std::stoi(text->text)) shown.push_back(std::stoi(text->text));
            return !running();
        },
        seconds);
    return shown;
}

bool CountsUp(const std::vector<int>& shown, int from, int to) {
    return !shown.empty() && shown.front() == from && shown.back() == to && std::is_sorted(shown.begin(), shown.end()) &&
           std::any_of(shown.begin(), shown.end(), [&](int n) { return n > from && n < to; });
}

}  // namespace

TEST(GemCounts, TheShopsFreeGemsFlyInAndCountUpFromTheBalanceShown) {
    HeadlessGame game(zintaro::test::ScriptedGame(
        R"({"until": "panel", "wait": 0.3, "press": "Canvas/Menu/BottomBar/ButtonShop"})"
        "\n"
        R"({"until": "panel", "with": {"name": "Shop"}, "wait": 0.3, "press": "OnButtonGetFreeGems"})"
        "\n"
        R"({"wait": 600})",
        3));
    game.RunFor(0.1);
    DataProvider::SetPlayerGems(150);
    ASSERT_TRUE(game.RunUntil([] { return DataProvider::GetPlayerGems() == 250; }, 60.0)) << "the video pays 100 gems";
    // From the payment until the last gem has landed.
    const std::vector<int> shown = Watch(game, "Canvas/Shop/TopBar/Gems/Amount", [] { return true; }, 3.0);
    EXPECT_TRUE(CountsUp(shown, 150, 250)) << ::testing::PrintToString(shown);
}

TEST(GemCounts, AfterAChestRoomTheWinScreensCounterCountsOnFromItsBalanceNeverBack) {
    // A player at level 2 with two keys: winning it brings the third key and the chest room.
    zintaro::test::TempDir dir("gem-counts");
    engine::PlayerPrefs::Open(dir / "prefs.sqlite");
    engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 2);
    engine::PlayerPrefs::SetInt("_currentlStageIndex", 1);
    engine::PlayerPrefs::SetInt("PlayerKeys", 2);
    engine::PlayerPrefs::SetInt("PlayerGems", 150);
    engine::PlayerPrefs::Close();
    HeadlessGame::Options o = zintaro::test::ScriptedGame(
        R"({"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"})"
        "\n"
        R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})"
        "\n"
        R"({"until": "popup", "with": {"type": "ChestRoom", "action": "open"}, "timeout": 60})"
        "\n"
        R"({"wait": 0.5, "press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest0"})"
        "\n"
        R"({"press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest4"})"
        "\n"
        R"({"press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest8"})"
        "\n"
        R"({"wait": 4.0, "press": "ClosePopup"})"
        "\n"
        R"({"until": "buttonShown", "with": {"handler": "OnButtonNoThanks"}, "press": "OnButtonNoThanks"})"
        "\n"
        R"({"wait": 600})",
        7);
    o.prefsFile = dir / "prefs.sqlite";
    HeadlessGame game(std::move(o));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("popup", "type", "ChestRoom") >= 2; }, 120.0)) << "the chest room opens and closes";
    const int afterChests = DataProvider::GetPlayerGems();
    ASSERT_GT(afterChests, 150);
    // From the chest room's close to well after the match's gems have landed.
    const std::vector<int> shown =
        Watch(game, "Canvas/Win/TopBar/Gems/Amount", [&] { return game.Count("sessionResult") == 0; }, 60.0);
    const std::vector<int> landing = Watch(game, "Canvas/Win/TopBar/Gems/Amount", [] { return true; }, 3.0);
    std::vector<int> all = shown;
    all.insert(all.end(), landing.begin(), landing.end());
    EXPECT_EQ(all.front(), afterChests) << ::testing::PrintToString(all);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << ::testing::PrintToString(all);
    EXPECT_EQ(all.back(), DataProvider::GetPlayerGems());
    EXPECT_GT(all.back(), afterChests) << "the match's gems were counted in";
}
