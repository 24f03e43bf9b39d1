// The screens around the match in the real game, played headless.
#include <gtest/gtest.h>

#include "engine/automation/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameManager.h"
#include "app/host/HeadlessGame.h"
#include "game/services/LocalizationController.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "game/ui/screens/UiManager.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::GameObject;

namespace {

HeadlessGame::Options Game(const std::string& script = "", std::string cohort = {}) {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = 5;
    o.cohort = std::move(cohort);
    if (!script.empty()) {
        std::vector<std::string> errors;
        auto lines = engine::AutomationScript::Parse(script, errors);
        EXPECT_TRUE(lines) << (errors.empty() ? "" : errors.front());
        o.script = lines.value_or(std::vector<engine::ScriptLine>{});
    }
    return o;
}

// Runs until the menu has been shown completely.
bool UntilMenu(HeadlessGame& game) {
    return game.RunUntil(
        [&] {
            UiManager* ui = UiManager::Instance();
            return ui && ui->CurrentPanelType() == UiPanelType::Menu && !ui->CurrentView()->isInTransition;
        },
        10.0);
}

GameObject* Find(const std::string& path) { return GameObject::Find("Canvas/" + path); }

class StandInPanel : public MUI::MView<UiPanelType> {
public:
    UiPanelType Type() const override { return UiPanelType::InGame; }
};

// The in-game screen, or a stand-in while the scene has none.
void EnsureInGameScreen() {
    UiManager* ui = UiManager::Instance();
    if (ui->GetPanel(UiPanelType::InGame)) return;
    GameObject* go = GameObject::Create<engine::RectTransform>("InGame", ui->transform());
    go->AddComponent<engine::CanvasGroup>();
    ui->AddPanel(go->AddComponent<StandInPanel>());
}

// A click of the primary pointer on the middle of a UI object, over two frames.
void Click(HeadlessGame& game, GameObject* target) {
    const auto* rt = static_cast<const engine::RectTransform*>(target->transform());
    const engine::UiRect r = rt->ScreenRect();
    const engine::Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    engine::Input::InjectPointer(true, centre);
    game.Frame();
    engine::Input::InjectPointer(false, centre);
    game.Frame();
}

TEST(ScreensScenario, AFreshStartShowsTheMenuWithLevelOneNoGemsAndTheSwipeHint) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    ASSERT_GE(game.Count("panel"), 1);
    for (const auto& e : game.events())
        if (e["event"] == "panel") {
            EXPECT_EQ(e["name"], "Menu") << "the first screen";
            break;
        }
    EXPECT_EQ(Find("Menu/LevelId/Number")->GetComponent<engine::Text>()->text, "1");
    EXPECT_EQ(Find("Menu/TopBar/Gems/Amount")->GetComponent<engine::Text>()->text, "0");
    EXPECT_TRUE(Find("Menu/Tutorial")->activeInHierarchy());
    EXPECT_TRUE(Find("Menu/WorldBar")->activeInHierarchy());
    EXPECT_EQ(Find("Menu/NameField")->GetComponent<engine::InputField>()->text(), "YOU");
}

TEST(ScreensScenario, TheFirstSwipeFromTheMenuStartsTheMatchAndShowsTheInGameScreen) {
    HeadlessGame game(Game(R"({"until": "panel", "wait": 1, "throw": "perfect"})" "\n" R"({"wait": 30})"));
    ASSERT_TRUE(UntilMenu(game));
    EnsureInGameScreen();
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "InGame") == 1; }, 10.0));
    size_t started = 0, inGame = 0;
    for (size_t i = 0; i < game.events().size(); ++i) {
        if (game.events()[i]["event"] == "onGameStarted") started = i;
        if (game.events()[i]["event"] == "panel" && game.events()[i]["name"] == "InGame") inGame = i;
    }
    EXPECT_GT(inGame, started);
    game.RunFor(0.5);
    EXPECT_FALSE(Find("Menu")) << "the menu is hidden";
    EXPECT_EQ(UiManager::Instance()->CurrentPanelType(), UiPanelType::InGame);
}

TEST(ScreensScenario, ASwipeWhileTheSettingsAreOpenThrowsNothing) {
    HeadlessGame game(Game(R"({"until": "panel", "wait": 0.5, "press": "Canvas/Menu/TopBar/ButtonSettings"})" "\n"
                           R"({"until": "panel", "wait": 0.5, "swipe": {"from": [270, 200], "to": [270, 600], "seconds": 0.15}})" "\n"
                           R"({"wait": 3, "press": "Canvas/Settings/Card/ButtonClose"})" "\n"
                           R"({"until": "panel", "wait": 0.5, "throw": "perfect"})" "\n"
                           R"({"wait": 5})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 10.0));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Menu") == 2; }, 10.0));
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "the swipe over the settings";
    EXPECT_EQ(game.Count("onGameStarted"), 0);
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") == 1; }, 10.0))
        << "back on the menu the launcher throws again";
}

TEST(ScreensScenario, TypingTheCohortCodeAsTheNameStoresItAndOpensTheCohortMenu) {
    HeadlessGame game(Game());
    engine::publisher::HeadlessPellmarkView view;
    engine::publisher::Pellmark::SetView(&view);
    ASSERT_TRUE(UntilMenu(game));
    GameObject* field = Find("Menu/NameField");
    ASSERT_NE(field, nullptr);
    const std::string code = field->GetComponent<ChangeNameFx>()->cohortDebugCode;
    Click(game, field);
    ASSERT_TRUE(field->GetComponent<engine::InputField>()->isFocused());
    for (int i = 0; i < 3; ++i) {  // "YOU" away, as the player would
        engine::Input::InjectKey(engine::KeyCode::Backspace, true);
        game.Frame();
        engine::Input::InjectKey(engine::KeyCode::Backspace, false);
        game.Frame();
    }
    engine::Input::InjectText(code);
    game.Frame();
    engine::Input::InjectKey(engine::KeyCode::Return, true);
    game.Frame();
    engine::Input::InjectKey(engine::KeyCode::Return, false);
    game.Frame();
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerName", ""), code);
    EXPECT_TRUE(view.cohortMenu.has_value());
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "pressing and typing threw nothing";
    engine::publisher::Pellmark::SetView(nullptr);
}

TEST(ScreensScenario, ALanguageButtonChangesEveryVisibleTextAtOnce) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/TopBar/ButtonSettings"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 5.0));
    game.RunFor(0.5);
    const engine::Localization& texts = LocalizationController::Instance()->Service();
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/Languages/de"));
    // No frame has run since the press.
    int checked = 0;
    for (engine::LocalizedText* t : game.world().FindObjectsOfType<engine::LocalizedText>()) {
        const auto* table = texts.TableOf("de");
        ASSERT_NE(table, nullptr);
        auto it = table->find(t->key);
        ASSERT_NE(it, table->end()) << t->key;
        EXPECT_EQ(t->GetComponent<engine::Text>()->text, it->second) << t->transform()->Path();
        ++checked;
    }
    EXPECT_GE(checked, 6);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE", ""), "de");
    // Back on the menu, its texts are German too.
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/ButtonClose"));
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_EQ(Find("Menu/LevelId/Caption")->GetComponent<engine::Text>()->text, "LEVEL");
    EXPECT_EQ(Find("Menu/BottomBar/ButtonLeaderboard/Label")->GetComponent<engine::Text>()->text, "RANGLISTE");
}

TEST(ScreensScenario, TheCounterLeagueCohortHasNoLeaderboardButton) {
    for (const std::string cohort : {"", "IsCounterLeague"}) {
        HeadlessGame game(Game("", cohort));
        ASSERT_TRUE(UntilMenu(game));
        GameObject* bar = Find("Menu/BottomBar");
        ASSERT_NE(bar, nullptr);
        GameObject* button = engine::UiLayout::FindObject(bar, "ButtonLeaderboard");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->activeSelf(), cohort.empty()) << "cohort '" << cohort << "'";
        EXPECT_EQ(engine::UiSystem::PressButtonAt("Canvas/Menu/BottomBar/ButtonLeaderboard"), cohort.empty());
    }
}

TEST(ScreensScenario, ABonusLevelShowsTheBonusLabelAndNoWorldBar) {
    HeadlessGame game(Game());
    // Stored progress before the main scene is built: the bonus world of the list.
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 2);
    engine::PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
    engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_TRUE(Find("Menu/BonusLevel")->activeSelf());
    GameObject* menu = Find("Menu");
    EXPECT_FALSE(engine::UiLayout::FindObject(menu, "WorldBar")->activeSelf());
    GameObject* level = engine::UiLayout::FindObject(menu, "LevelId");
    EXPECT_FALSE(level->activeSelf());
    EXPECT_EQ(engine::UiLayout::Get<engine::Text>(level, "Number")->text, "7") << "set, in its hidden container";
    EXPECT_FALSE(Find("Menu/Tutorial")) << "a player with unlocked worlds has won levels";
}

}  // namespace
