// The screens the first frame does not show, built after it: in the same place,
// state and wiring as screens built with the scene, whichever order they come in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/DataReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ui/screens/BackKey.h"
#include "game/ui/screens/DeferredScreens.h"
#include "game/ui/screens/UiManager.h"
#include "support/ScriptedGame.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::GameObject;
namespace fs = std::filesystem;

namespace {

// The tests expect these five to be pending after the first frame. They stand in the same relative
// order as in kSceneOrder.
constexpr UiPanelType kDeferred[] = {UiPanelType::Win, UiPanelType::WinBonusLevel, UiPanelType::GameOver,
                                     UiPanelType::Leaderboard, UiPanelType::Shop};

// The canvas's screens and windows in their drawing order.
std::vector<std::string> ScreenOrder() {
    // Only these names are compared, so other children of the canvas can't disturb the order
    // check.
    static const std::set<std::string> screens = {"Menu",        "InGame", "Settings", "Win",   "WinBonusLevel",
                                                  "GameOver",    "Leaderboard", "Shop", "Pause", "QuitConfirm"};
    std::vector<std::string> order;
    // The canvas must already exist, as the result of Find is used at once. Call this only after
    // the first frame.
    for (engine::Transform* child : GameObject::Find("Canvas")->transform()->children())
        if (screens.count(child->gameObject()->name())) order.push_back(child->gameObject()->name());
    return order;
}

// The deferred screens stand between Settings and Pause. A screen built late must therefore be
// inserted at its place: appended at the end, it would be drawn over Pause and QuitConfirm.
const std::vector<std::string> kSceneOrder = {"Menu",        "InGame", "Settings", "Win",   "WinBonusLevel",
                                              "GameOver",    "Leaderboard", "Shop", "Pause", "QuitConfirm"};

TEST(DeferredScreens, AreBuiltOnTheFramesAfterTheFirstHiddenWiredAndInTheScenesOrder) {
    HeadlessGame game(zintaro::test::ScriptedGame("", 5));
    game.Frame();  // the main scene is built at the end of the first frame
    UiManager* ui = UiManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(ui->deferredScreens);
    for (UiPanelType type : kDeferred) {
        EXPECT_TRUE(ui->deferredScreens->Pending(type)) << UiPanelTypeName(type);
        EXPECT_EQ(ui->GetPanel(type), nullptr) << UiPanelTypeName(type);
    }
    // Ten frames leave room for five screens, so the test doesn't depend on the exact frame on
    // which each one is built.
    for (int i = 0; i < 10; ++i) game.Frame();
    for (UiPanelType type : kDeferred) {
        EXPECT_FALSE(ui->deferredScreens->Pending(type)) << UiPanelTypeName(type);
        MUI::MView<UiPanelType>* panel = ui->GetPanel(type);
        ASSERT_NE(panel, nullptr) << UiPanelTypeName(type);
        EXPECT_FALSE(panel->gameObject()->activeSelf()) << UiPanelTypeName(type) << " is hidden until shown";
    }
    EXPECT_EQ(ScreenOrder(), kSceneOrder);
    const BackKey* keys = GameObject::Find("Canvas")->GetComponent<BackKey>();
    ASSERT_NE(keys, nullptr);
    // BackKey holds a reference of its own to each of these screens, so a screen that UiManager
    // knows could still be missing here.
    EXPECT_TRUE(keys->win && keys->bonusResult && keys->gameOver && keys->leaderboard && keys->shop)
        << "the back key reaches every screen";
}

TEST(DeferredScreens, AScreenAskedForBeforeItsTurnIsBuiltAtOnceInItsPlaceAndShowsAsAnyOther) {
    HeadlessGame game(zintaro::test::ScriptedGame(
        R"({"until": "panel", "wait": 0.3, "press": "Canvas/Menu/BottomBar/ButtonShop"})"
        "\n"
        R"({"wait": 30})",
        5));
    game.Frame();
    UiManager* ui = UiManager::Instance();
    ASSERT_TRUE(ui && ui->deferredScreens);
    // The shop, built last in turn, asked for first: the screens built later still take their own places.
    ui->SwitchPanel(UiPanelType::Shop);
    // No frame has run since the switch, so the panel can only have been built inside that call.
    EXPECT_NE(ui->GetPanel(UiPanelType::Shop), nullptr) << "built by the switch";
    EXPECT_FALSE(ui->deferredScreens->Build(UiPanelType::Shop)) << "built once";
    // Asking for the shop builds the shop alone: Win comes earlier in the order and is still
    // waiting for its turn.
    EXPECT_TRUE(ui->deferredScreens->Pending(UiPanelType::Win));
    // Exactly one panel event for the shop is expected; a second one before the check would keep
    // the condition false.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Shop") == 1; }, 10.0));
    EXPECT_FALSE(game.driver() && game.driver()->failed());
    // The remaining screens are built during these frames, after the shop. The order must still
    // come out as in the scene.
    for (int i = 0; i < 10; ++i) game.Frame();
    EXPECT_EQ(ScreenOrder(), kSceneOrder);
}

TEST(DeferredScreens, AFaultyLayoutIsReportedByFileAndTheSwitchToItIsSkipped) {
    zintaro::test::TempDir data("deferred-screens");
    // The faulty file is written into a copy of the data, so the files that the other tests read
    // stay as they are.
    fs::copy(zintaro::test::DataDir(), data.path(), fs::copy_options::recursive);
    // The text is valid JSON with a number where the list of children belongs, so the fault lies
    // in the layout and not in the syntax. The temporary stream closes at the end of this
    // statement, before the game reads the file.
    std::ofstream(data / "ui" / "Leaderboard.json") << R"({"root": {"name": "Leaderboard", "children": 3}})";
    HeadlessGame::Options options = zintaro::test::ScriptedGame("", 5);
    options.assetsDir = data.path();
    HeadlessGame game(options);
    // Fault records are static and outlive a single game. They are reset here, before the frames
    // that build the screens, and again at the end, so this deliberate fault isn't carried into
    // later tests.
    engine::DataReader::ResetFaultCount();
    for (int i = 0; i < 10; ++i) game.Frame();
    bool named = false;
    for (const std::string& fault : engine::DataReader::Faults())
        named = named || fault.find("Leaderboard.json") != std::string::npos;
    EXPECT_TRUE(named) << "a fault names the faulty file";
    UiManager* ui = UiManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetPanel(UiPanelType::Leaderboard), nullptr);
    // The shop comes after the leaderboard in the order, so its panel shows that building goes on
    // past a screen that failed.
    EXPECT_NE(ui->GetPanel(UiPanelType::Shop), nullptr) << "the other screens are built";
    ui->SwitchPanel(UiPanelType::Leaderboard);
    game.RunFor(1.0);
    EXPECT_EQ(ui->CurrentPanelType(), UiPanelType::Menu) << "the switch to the screen that is not there is skipped";
    engine::DataReader::ResetFaultCount();
}

}  // namespace
