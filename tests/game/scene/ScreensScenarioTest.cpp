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
#include "game/progression/DataProvider.h"
#include "game/shop/ShopManager.h"
#include "app/host/HeadlessGame.h"
#include "game/services/LocalizationController.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "game/ui/screens/UiManager.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::GameObject;

namespace {

// Each script line is one JSON step. With both arguments left out the script is empty, so the test
// itself drives the game through RunUntil and direct button presses.
HeadlessGame::Options Game(const std::string& script = "", std::string cohort = {}) {
    HeadlessGame::Options o = zintaro::test::ScriptedGame(script, 5);
    o.cohort = std::move(cohort);
    return o;
}

// Runs until the menu has been shown (again).
bool UntilMenu(HeadlessGame& game) {
    // The count is taken at the call, so a menu shown earlier does not satisfy the wait: with one
    // Menu event already logged, it ends at the second. Call it after the press that leads back to
    // the menu and before running frames, or the event it waits for is already counted.
    const int before = game.Count("panel", "name", "Menu");
    return game.RunUntil([&] { return game.Count("panel", "name", "Menu") > before; }, 10.0);
}

// Finds nothing for a hidden object, which is why tests here expect a null for a hidden menu and
// look up hidden children through UiLayout::FindObject from a visible parent.
GameObject* Find(const std::string& path) { return GameObject::Find("Canvas/" + path); }

// Reporting the InGame type is what lets UiManager find and show this panel in place of a real
// one.
class StandInPanel : public MUI::MView<UiPanelType> {
public:
    UiPanelType Type() const override { return UiPanelType::InGame; }
};

// The in-game screen, or a stand-in while the scene has none.
void EnsureInGameScreen() {
    // Needs the UiManager of the running scene, so call it after the menu has been shown. If a
    // panel of the type is already there nothing is added, so a second call makes no duplicate.
    UiManager* ui = UiManager::Instance();
    if (ui->GetPanel(UiPanelType::InGame)) return;
    GameObject* go = GameObject::Create<engine::RectTransform>("InGame", ui->transform());
    go->AddComponent<engine::CanvasGroup>();
    ui->AddPanel(go->AddComponent<StandInPanel>());
}

// Runs without a script and without stored progress, so what the labels show are the starting
// values.
TEST(ScreensScenario, AFreshStartShowsTheMenuWithLevelOneNoGemsAndTheSwipeHint) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    // Makes sure that the loop below finds a panel event to check; over an empty list it would
    // pass without testing anything.
    ASSERT_GE(game.Count("panel"), 1);
    // The events are in the order they were logged, and the loop stops at the first panel event,
    // so later screens do not matter.
    for (const auto& e : game.events())
        if (e["event"] == "panel") {
            EXPECT_EQ(e["name"], "Menu") << "the first screen";
            break;
        }
    EXPECT_EQ(Find("Menu/LevelId/Number")->GetComponent<engine::Text>()->text, "1");
    EXPECT_EQ(Find("Menu/TopBar/Gems/Amount")->GetComponent<engine::Text>()->text, "0");
    EXPECT_TRUE(Find("Menu/Tutorial")->activeInHierarchy());
    EXPECT_TRUE(Find("Menu/WorldBar")->activeInHierarchy());
    EXPECT_EQ(Find("Menu/TopBar/NameField")->GetComponent<engine::InputField>()->text(), "YOU");
}

// Checks both that the in-game screen follows the throw and that it comes after the start of the
// match, not before it.
TEST(ScreensScenario, TheFirstSwipeFromTheMenuStartsTheMatchAndShowsTheInGameScreen) {
    // The throw comes one second after the first panel event. That second leaves room for
    // EnsureInGameScreen to register its panel before the match asks for one.
    HeadlessGame game(Game(R"({"until": "panel", "wait": 1, "throw": "perfect"})" "\n" R"({"wait": 30})"));
    ASSERT_TRUE(UntilMenu(game));
    EnsureInGameScreen();
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "InGame") == 1; }, 10.0));
    // Positions in the event list stand in for time: a higher index means that the event was
    // logged later.
    size_t started = 0, inGame = 0;
    for (size_t i = 0; i < game.events().size(); ++i) {
        if (game.events()[i]["event"] == "onGameStarted") started = i;
        if (game.events()[i]["event"] == "panel" && game.events()[i]["name"] == "InGame") inGame = i;
    }
    EXPECT_GT(inGame, started);
    // Gives the change of screens time to finish before the menu is expected to be gone.
    game.RunFor(0.5);
    EXPECT_FALSE(Find("Menu")) << "the menu is hidden";
    EXPECT_EQ(UiManager::Instance()->CurrentPanelType(), UiPanelType::InGame);
}

// The script opens the settings, swipes over them, closes them and then throws from the menu. The
// last throw shows that the launcher was held back for a while and not switched off for good.
TEST(ScreensScenario, ASwipeWhileTheSettingsAreOpenThrowsNothing) {
    // Each "until" step waits for the next panel event: the menu, then the settings, then the menu
    // again. The three seconds before the close leave time for a wrongly launched ball to be
    // logged.
    HeadlessGame game(Game(R"({"until": "panel", "wait": 0.5, "press": "Canvas/Menu/TopBar/ButtonSettings"})" "\n"
                           R"({"until": "panel", "wait": 0.5, "swipe": {"from": [270, 200], "to": [270, 600], "seconds": 0.15}})" "\n"
                           R"({"wait": 3, "press": "Canvas/Settings/Card/ButtonClose"})" "\n"
                           R"({"until": "panel", "wait": 0.5, "throw": "perfect"})" "\n"
                           R"({"wait": 5})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 10.0));
    // The first Menu event is from the start of the game, the second from closing the settings.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Menu") == 2; }, 10.0));
    // The scripted throw waits half a second after the menu's return, so at this moment only the
    // swipe over the settings can have launched a ball.
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "the swipe over the settings";
    EXPECT_EQ(game.Count("onGameStarted"), 0);
    // Counts the launches of the human player alone, so a throw by another player cannot satisfy
    // the wait.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") == 1; }, 10.0))
        << "back on the menu the launcher throws again";
}

// Goes the way of a real player: press the field, erase the name, type, confirm. The scripted view
// takes the place of a visible cohort menu and records that it was asked to open.
TEST(ScreensScenario, TypingTheCohortCodeAsTheNameStoresItAndOpensTheCohortMenu) {
    const std::string code(ChangeNameFx::DEFAULT_COHORT_DEBUG_CODE);
    // Three Backspaces empty the field because a fresh start fills it with "YOU": YOU, YO, Y,
    // nothing. With another default name the number of steps has to change, or the typed code
    // would follow leftover letters. Return ends the edit.
    HeadlessGame game(Game(R"({"until": "panel", "press": "Canvas/Menu/TopBar/NameField"})" "\n"
                           R"({"key": "Backspace"})" "\n" R"({"key": "Backspace"})" "\n" R"({"key": "Backspace"})" "\n"
                           R"({"text": ")" + code + R"("})" "\n"
                           R"({"key": "Return"})" "\n"
                           R"({"wait": 1, "throw": "perfect"})" "\n"
                           R"({"wait": 5})"));
    engine::publisher::HeadlessPellmarkView view;
    // Set before the game is run up to the menu, so the view is in place when the typed code is
    // confirmed.
    engine::publisher::Pellmark::SetView(&view);
    ASSERT_TRUE(UntilMenu(game));
    GameObject* field = Find("Menu/TopBar/NameField");
    ASSERT_NE(field, nullptr);
    // The optional stays empty until a cohort menu is opened, so having a value is the sign that
    // the code was recognised.
    ASSERT_TRUE(game.RunUntil([&] { return view.cohortMenu.has_value(); }, 5.0));
    // Checked as soon as the cohort menu opens; the scripted throw follows one second after
    // Return, so it is not yet in the count.
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "pressing the field and typing threw nothing";
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerName", ""), code);
    EXPECT_EQ(field->GetComponent<engine::InputField>()->text(), code);
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") == 1; }, 5.0))
        << "the end of the edit gave the launcher back";
    // The view is a local of this test, so Pellmark must let go of the pointer before it goes out
    // of scope.
    engine::publisher::Pellmark::SetView(nullptr);
}

// A press step takes either a handler name or the path of an object; this script mixes both, and
// the language button is pressed by its path.
TEST(ScreensScenario, ScriptsPressTheMenuAndSettingsButtonsByHandlerName) {
    // The "with" part narrows an "until" to an event with that field value, so the vibration step
    // waits for the settings and not just for the next panel.
    HeadlessGame game(Game(R"({"until": "panel", "press": "OnButtonSettings"})" "\n"
                           R"({"until": "panel", "with": {"name": "Settings"}, "press": "OnButtonOnOffVibration"})" "\n"
                           R"({"press": "Canvas/Settings/Card/Languages/fr"})" "\n"
                           R"({"press": "OnButtonClose"})" "\n"
                           R"({"until": "panel", "with": {"name": "Menu"}, "wait": 1})"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Menu") == 2; }, 10.0));
    EXPECT_EQ(game.Count("panel", "name", "Settings"), 1);
    // The fallback is empty, so a language that was never stored fails here instead of passing by
    // accident.
    EXPECT_EQ(engine::PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE", ""), "fr");
    // The fallback is 1, so the 0 can only come from a stored value: one press has turned
    // vibration off.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PLAYERPREFS_VIBRATION_KEY", 1), 0);
    EXPECT_EQ(Find("Menu/BottomBar/ButtonShop/Label")->GetComponent<engine::Text>()->text, "BOUTIQUE");
}

TEST(ScreensScenario, ALanguageButtonChangesEveryVisibleTextAtOnce) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    // PressButtonAt acts at once, without a script step or a frame, and tells whether the press
    // was taken.
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/TopBar/ButtonSettings"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 5.0));
    game.RunFor(0.5);
    const engine::Localization& texts = LocalizationController::Instance()->Service();
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/Languages/de"));
    // No frame has run since the press.
    int checked = 0;
    // Compares each localized text found in the world with the German table through its own key,
    // so a text added to the screen is tested without a change here.
    for (engine::LocalizedText* t : game.world().FindObjectsOfType<engine::LocalizedText>()) {
        const auto* table = texts.TableOf("de");
        ASSERT_NE(table, nullptr);
        auto it = table->find(t->key);
        // A key without a German entry stops the test here, before the iterator is read, and the
        // message names the key.
        ASSERT_NE(it, table->end()) << t->key;
        EXPECT_EQ(t->GetComponent<engine::Text>()->text, it->second) << t->transform()->Path();
        ++checked;
    }
    // Keeps the loop honest: if no or few texts were found, it would otherwise pass after checking
    // next to nothing.
    EXPECT_GE(checked, 5);  // the settings title, the switch captions, the consent button, the language title
    EXPECT_EQ(engine::PlayerPrefs::GetString("CURRENT_SELECTED_LANGUAGE", ""), "de");
    // Back on the menu, its texts are German too.
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/ButtonClose"));
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_EQ(Find("Menu/LevelId/Caption")->GetComponent<engine::Text>()->text, "STUFE");
    // No name has been typed, so the field still shows the default, and the default is translated
    // as well.
    EXPECT_EQ(Find("Menu/TopBar/NameField/Text")->GetComponent<engine::Text>()->text, "DU");
    EXPECT_EQ(Find("Menu/BottomBar/ButtonLeaderboard/Label")->GetComponent<engine::Text>()->text, "RANGLISTE");
}

// Plays the same start twice, once without a cohort and once with it, so the missing button is
// tied to the cohort and not to the menu in general.
TEST(ScreensScenario, TheCounterLeagueCohortHasNoLeaderboardButton) {
    for (const std::string cohort : {"", "IsCounterLeague"}) {
        HeadlessGame game(Game("", cohort));
        ASSERT_TRUE(UntilMenu(game));
        GameObject* bar = Find("Menu/BottomBar");
        ASSERT_NE(bar, nullptr);
        // Searched from the visible bar, since the button has to be found even when it is switched
        // off; its absence from the layout would be a failure of its own.
        GameObject* button = engine::UiLayout::FindObject(bar, "ButtonLeaderboard");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->activeSelf(), cohort.empty()) << "cohort '" << cohort << "'";
        // The result of the press must agree with the visibility: true without a cohort, false for
        // the hidden button.
        EXPECT_EQ(engine::UiSystem::PressButtonAt("Canvas/Menu/BottomBar/ButtonLeaderboard"), cohort.empty());
    }
}

// Progress is written between building the game and running it to the menu, so the menu reads the
// stored world and level on its first showing.
TEST(ScreensScenario, ABonusLevelShowsTheBonusLabelAndNoWorldBar) {
    HeadlessGame game(Game());
    // Stored progress before the main scene is built: the bonus world of the list.
    engine::PlayerPrefs::SetInt("_currentWorldIndex", 2);
    engine::PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
    engine::PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_TRUE(Find("Menu/BonusLevel")->activeSelf());
    GameObject* menu = Find("Menu");
    // Looked up from the menu because the bar is expected to be hidden, and a path search would
    // not return it.
    EXPECT_FALSE(engine::UiLayout::FindObject(menu, "WorldBar")->activeSelf());
    GameObject* level = engine::UiLayout::FindObject(menu, "LevelId");
    EXPECT_FALSE(level->activeSelf());
    EXPECT_EQ(engine::UiLayout::Get<engine::Text>(level, "Number")->text, "7") << "set, in its hidden container";
    EXPECT_FALSE(Find("Menu/Tutorial")) << "a player with unlocked worlds has won levels";
}

TEST(ScreensScenario, TheGemLabelFollowsTheBalanceWhileTheMenuIsShownAndCatchesUpWhenItIsShownAgain) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    // This pointer is kept while the menu is hidden and shown again, because hiding the screen
    // does not replace its label.
    engine::Text* gems = Find("Menu/TopBar/Gems/Amount")->GetComponent<engine::Text>();
    // From 0 gems to 25, read back with no frame in between, so the label must be updated by the
    // change itself.
    Data::DataProvider::AddPlayerGems(25);
    EXPECT_EQ(gems->text, "25") << "at once";
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/TopBar/ButtonSettings"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 5.0));
    // The balance is now 30 while the hidden label keeps 25; the difference is made up when the
    // menu is shown again.
    Data::DataProvider::AddPlayerGems(5);
    EXPECT_EQ(gems->text, "25") << "the hidden menu does not listen";
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/ButtonClose"));
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_EQ(gems->text, "30");
}

// The shop event ends in "normal" or "notification" depending on whether the button carried the
// new-item badge when it was pressed, so the test opens the shop once in each state.
TEST(ScreensScenario, TheShopAndLeaderboardButtonsReportWhatTheMenuShowed) {
    HeadlessGame game(Game());
    ASSERT_TRUE(UntilMenu(game));
    // Counts logged analytics lines by event name. A line without an "event" field reads as an
    // empty string and is passed over.
    auto analytics = [&](const std::string& name) {
        int n = 0;
        for (const auto& e : game.events())
            if (e["event"] == "analytics" && e["line"].value("event", std::string()) == name) ++n;
        return n;
    };
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/BottomBar/ButtonShop"));
    EXPECT_EQ(analytics("main_menu:open:shop:normal"), 1);
    // A failed ASSERT leaves only this lambda, not the test around it, so later checks would still
    // run and report as well.
    auto backFromShop = [&] {
        // Waits for both the panel type and a findable close button, since the press below needs
        // the button to be there.
        ASSERT_TRUE(game.RunUntil([&] { return UiManager::Instance()->CurrentPanelType() == UiPanelType::Shop &&
                                               Find("Shop/TopBar/ButtonClose"); }, 5.0));
        game.RunFor(0.5);
        ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Shop/TopBar/ButtonClose"));
        ASSERT_TRUE(UntilMenu(game));
    };
    backFromShop();
    // A new item puts the badge on the shop button when the menu is shown again.
    ShopManager::Instance()->AddItemToUnusedItems("SomeBall", ShopItemType::Ball);
    // The badge is brought up to date when the menu is shown, so the test leaves for the settings
    // and comes back instead of expecting it at once.
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/TopBar/ButtonSettings"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Settings") == 1; }, 5.0));
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Settings/Card/ButtonClose"));
    ASSERT_TRUE(UntilMenu(game));
    EXPECT_TRUE(Find("Menu/BottomBar/ButtonShop/Badge"));
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/BottomBar/ButtonShop"));
    EXPECT_EQ(analytics("main_menu:open:shop:notification"), 1);
    backFromShop();

    // Raises the league notice by hand to see that opening the leaderboard clears it. The read
    // below falls back to 1, so a missing key cannot pass for a cleared one.
    engine::PlayerPrefs::SetInt("NewLeagueNotification", 1);
    ASSERT_TRUE(engine::UiSystem::PressButtonAt("Canvas/Menu/BottomBar/ButtonLeaderboard"));
    EXPECT_EQ(analytics("main_menu:open:leaderboard"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("NewLeagueNotification", 1), 0);
}

}  // namespace
