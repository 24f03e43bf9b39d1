// Escape as the back key, played through the automation driver: where it leads
// from each screen, the pause window of a match and the quit question of the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/ui/screens/ChangeNameFx.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;
using nlohmann::json;

namespace {

HeadlessGame::Options Game(const std::string& script) { return zintaro::test::ScriptedGame(script, 3); }

// Puts a newline after each step. A block that already ends in one, such as `menu`, leaves a blank
// line behind it when passed in here; RunToHold counts newlines, so that blank line is counted as
// well.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}
// Builds one script step without its newline, which Lines adds. UntilPanel("Menu") gives {"until":
// "panel", "with": {"name": "Menu"}, "timeout": 60}.
std::string UntilPanel(const std::string& name, int timeout = 60) {
    return R"({"until": "panel", "with": {"name": ")" + name + R"("}, "timeout": )" + std::to_string(timeout) + "}";
}
// Waits for a window of this type to report the given action: "open" when it appears, "closed"
// when it goes. Both come as the same "popup" event, so the action has to be part of the match.
std::string UntilWindow(const std::string& type, const std::string& action = "open") {
    return R"({"until": "popup", "with": {"type": ")" + type + R"(", "action": ")" + action + R"("}, "timeout": 20})";
}
std::string UntilOffered(const std::string& handler) {
    return R"({"until": "buttonShown", "with": {"handler": ")" + handler + R"("}, "timeout": 60})";
}
// The target is either an object path such as "Canvas/Menu/TopBar/ButtonSettings" or the name of a
// button's handler such as "OnButtonMenu"; the scenarios use both forms.
std::string Press(const std::string& target) { return R"({"press": ")" + target + R"("})"; }
const std::string ESCAPE = R"({"key": "Escape"})";
// Throws whenever the player is armed, until the match reports its end. WIN and LOSE differ just
// in the kind of throw, so the outcome of the match rests on that word.
const std::string WIN = R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})";
const std::string LOSE = R"({"repeat": [{"until": "armed", "throw": "wild"}], "stop": "onGameFinished"})";
// A swipe down the middle of the window, where nothing of the interface lies.
const std::string SWIPE_UNDER = R"({"swipe": {"from": [270, 600], "to": [270, 250], "seconds": 0.2}})";

// Collects one field from the events of one name, in the order they were reported. An event
// without the field adds an empty string, so the result has one entry per matching event.
std::vector<std::string> Values(const HeadlessGame& game, const char* event, const char* field) {
    std::vector<std::string> out;
    for (const json& e : game.events())
        if (e.value("event", std::string()) == event) out.push_back(e.value(field, std::string()));
    return out;
}
std::vector<std::string> Panels(const HeadlessGame& game) { return Values(game, "panel", "name"); }
// Values would list a window at its opening and again at its closing, so this keeps the "open"
// events alone.
std::vector<std::string> WindowsOpened(const HeadlessGame& game) {
    std::vector<std::string> out;
    for (const json& e : game.events())
        if (e.value("event", std::string()) == "popup" && e.value("action", std::string()) == "open")
            out.push_back(e.value("type", std::string()));
    return out;
}
// The game-clock time of the first event of that name (with that field value), if any.
std::optional<double> TimeOf(const HeadlessGame& game, const char* event, const char* field = nullptr,
                             const char* value = nullptr) {
    // The first match wins, which gives the earliest time when an event repeats. `value` is read
    // only if `field` is given, so the two are passed together or not at all.
    for (const json& e : game.events()) {
        if (e.value("event", std::string()) != event) continue;
        if (field && e.value(field, std::string()) != value) continue;
        return e["t"].get<double>();
    }
    return std::nullopt;
}

// The run's script ends on a long wait (the end of a script ends the run),
// so that a quit seen before it came from the game.
const std::string HOLD = R"({"wait": 600})";
// Also returns true when the driver fails or the game quits, so callers check failed() and quit()
// themselves. False means that neither these nor the last line came within the time limit.
bool RunToHold(HeadlessGame& game, const std::string& script, double seconds = 300.0) {
    const int last = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    return game.RunUntil([&] { return game.driver()->currentLine() >= last || game.driver()->failed() || game.quit(); },
                         seconds);
}

TEST(BackKey, EscapeLandsWhereEachScreenSendsIt) {
    struct Case {
        const char* name;
        std::string reach;  // the script lines that reach the screen, shown and settled
        std::vector<std::string> panels;  // every screen of the run, in order
        std::vector<std::string> windows;  // the windows opened
        // Set for the case that has to start in the bonus world, where a won match leads to
        // WinBonusLevel instead of Win.
        bool bonusWorld = false;
    };
    const std::string menu = Lines({UntilPanel("Menu")});
    // A throw made in the menu starts the match, so no button is pressed on the way to InGame.
    const std::string inMatch = menu + Lines({R"({"wait": 0.5, "throw": "perfect"})", UntilPanel("InGame")});
    // The last panel of a case tells what Escape did: "Menu" after another screen means it led
    // back there, while a list that ends on the reached screen means it changed no screen. For the
    // pause and the quit question the effect shows in the windows instead.
    const std::vector<Case> cases = {
        {"settings", Lines({menu, Press("Canvas/Menu/TopBar/ButtonSettings"), UntilPanel("Settings")}),
         {"Menu", "Settings", "Menu"}, {}},
        {"leaderboard", Lines({menu, Press("Canvas/Menu/BottomBar/ButtonLeaderboard"), UntilPanel("Leaderboard")}),
         {"Menu", "Leaderboard", "Menu"}, {}},
        {"shop", Lines({menu, Press("Canvas/Menu/BottomBar/ButtonShop"), UntilPanel("Shop")}),
         {"Menu", "Shop", "Menu"}, {}},
        {"menu: the quit question", menu, {"Menu"}, {"QuitConfirm"}},
        {"match: the pause window", inMatch, {"Menu", "InGame"}, {"Pause"}},
        {"game over before its buttons: nothing", menu + Lines({R"({"wait": 0.5, "throw": "wild"})", LOSE, UntilPanel("GameOver")}),
         {"Menu", "InGame", "GameOver"}, {}},
        {"game over offering try again: the menu", menu + Lines({R"({"wait": 0.5, "throw": "wild"})", LOSE, UntilOffered("OnButtonCancelGame")}),
         {"Menu", "InGame", "GameOver", "Menu"}, {}},
        {"win before its close: nothing", menu + Lines({R"({"wait": 0.5, "throw": "perfect"})", WIN, UntilPanel("Win")}), {"Menu", "InGame", "Win"}, {}},
        {"win offering its close: the menu",
         menu + Lines({R"({"wait": 0.5, "throw": "perfect"})", WIN, UntilOffered("OnButtonNoThanks"), Press("OnButtonNoThanks"), UntilOffered("OnButtonClosePopup")}),
         {"Menu", "InGame", "Win", "Menu"}, {}},
        {"bonus result offering continue: the menu",
         menu + Lines({R"({"wait": 0.5, "throw": "perfect"})", WIN, UntilOffered("OnNoThanksPressed"), Press("OnNoThanksPressed"),
                       R"({"until": "bonusResult", "timeout": 30})", UntilOffered("OnContinuePressed")}),
         {"Menu", "InGame", "WinBonusLevel", "Menu"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 12 seconds after Escape leave time for a late screen or window to appear. The lists
        // below cover the whole run, so such a latecomer would fail the case.
        const std::string script = c.reach + Lines({ESCAPE, R"({"wait": 12})", HOLD});
        HeadlessGame game(Game(script));
        // The stored progress is written after the game is built and before the script is run, so
        // the menu's first throw leads into the bonus level.
        if (c.bonusWorld) {
            // The bonus world of the list, reached after two worlds.
            PlayerPrefs::SetInt("_currentWorldIndex", 2);
            PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
            PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
        }
        ASSERT_TRUE(RunToHold(game, script));
        EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
        // Compared as a whole and in order, so a screen that is skipped, repeated or shown in
        // passing fails the case as surely as a wrong last one.
        EXPECT_EQ(Panels(game), c.panels);
        EXPECT_EQ(WindowsOpened(game), c.windows);
        EXPECT_FALSE(game.quit()) << "the back key never ends the game by itself";
    }
}

TEST(BackKey, ThePauseWindowStandsTheMatchStillAndResumesItWhereItStood) {
    // The pause comes as the second round begins: every competitor holds a
    // ball and the bots wait out their delays. A swipe under the window, the
    // platform's pause and resume (the window losing and regaining the focus),
    // then Escape closes it and the round goes on.
    HeadlessGame game(Game(Lines({R"({"until": "armed", "throw": "perfect"})", R"({"until": "armed", "timeout": 30})",
                                  ESCAPE, UntilWindow("Pause"), SWIPE_UNDER, R"({"app": "pause"})", R"({"wait": 1})",
                                  R"({"app": "resume"})", R"({"wait": 4})", ESCAPE,
                                  UntilWindow("Pause", "closed"), R"({"wait": 0.3, "throw": "perfect"})",
                                  R"({"wait": 30})"})));
    // Follows the pause window through its own events, so the callback can tell whether a launch
    // or a result came while it was open.
    bool paused = false;
    int duringPause = 0;
    std::vector<std::string> afterResume;
    int resultsAfterResume = 0;
    game.OnEvent([&](const json& e) {
        const std::string name = e.value("event", std::string());
        if (name == "popup" && e.value("type", std::string()) == "Pause") paused = e.value("action", std::string()) == "open";
        const bool counted = name == "ballLaunched" || name == "onPlayerFinishedHisTurn" || name == "onGameFinished";
        // Either sign of a pause is enough: the window being open, or the game clock being
        // stopped. This also catches a throw that slips in while one of them has changed and the
        // other has not.
        if (counted && (paused || engine::Application::gameClockStopped())) ++duringPause;
        const bool resumed = game.Count("popup", "action", "closed") > 0;
        // Stored as "player:kind", for example "User:perfect", so that the checks below can count
        // by player alone or by the exact throw.
        if (resumed && name == "ballLaunched") afterResume.push_back(e.value("player", "") + ":" + e.value("kind", ""));
        if (resumed && name == "onPlayerFinishedHisTurn") ++resultsAfterResume;
    });
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("popup", "action", "open") == 1; }, 60.0));
    const double pausedAt = game.time();
    const long framesAt = game.frames();
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("popup", "action", "closed") == 1; }, 30.0));
    // The script's waits inside the pause go on although the game clock stands still, so the clock
    // is compared for equality, with a tolerance for rounding only.
    EXPECT_NEAR(game.time() - pausedAt, 0.0, 1e-9) << "the game clock ran while the pause window showed";
    // Shows that the game kept running frames while its clock stood. The script waits 1 and then 4
    // seconds inside the pause, which at 60 frames a second makes 300.
    EXPECT_GE(game.frames() - framesAt, 5 * 60);
    EXPECT_EQ(duringPause, 0) << "a launch or a result while the pause window showed";
    EXPECT_FALSE(engine::Application::gameClockStopped());

    // The round goes on: the player's throw (not the swipe made under the
    // window) and both bots', and every ball of the round has its result.
    ASSERT_TRUE(game.RunUntil([&] { return resultsAfterResume >= 3; }, 30.0));
    ASSERT_FALSE(afterResume.empty());
    // Exactly one perfect throw by the player, and in the next check exactly one throw by the
    // player of whatever kind. If the swipe made under the window had been kept, it would raise
    // the second count to two.
    EXPECT_EQ(std::count(afterResume.begin(), afterResume.end(), "User:perfect"), 1);
    EXPECT_EQ(std::count_if(afterResume.begin(), afterResume.end(), [](const std::string& s) { return s.starts_with("User"); }), 1);
    EXPECT_GE(std::count_if(afterResume.begin(), afterResume.end(), [](const std::string& s) { return s.starts_with("Bot"); }), 2);
    // The total over the run, three results before the pause and three after, so no ball of either
    // round is lost or reported twice.
    EXPECT_EQ(game.Count("onPlayerFinishedHisTurn"), 6) << "two rounds of three throws";
    EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
}

TEST(BackKey, ASwipeMadeJustBeforeThePauseIsThrownOnlyWhenItEnds) {
    // The swipe's throw waits two frames for its aim; the pause comes between.
    HeadlessGame game(Game(Lines({R"({"until": "armed", "throw": "perfect"})", R"({"wait": 600})"})));
    // The script's single throw answers the first "armed", so the second one leaves the player
    // holding a ball for the swipe injected by hand below. The input is injected here, not
    // scripted, because the test depends on single frames.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("armed") >= 2 && game.Count("panel", "name", "InGame") == 1; }, 60.0));
    const int launchesBefore = game.Count("ballLaunched", "player", "User");
    // Press, move and release are given one frame each, because the game reads the input once a
    // frame. Escape goes in with the release, in the frame right after the swipe is read, so the
    // pause arrives while the throw is still waiting.
    engine::Input::InjectPointer(true, {270.0f, 250.0f});
    game.Frame();
    engine::Input::InjectPointerMove({270.0f, 600.0f});
    game.Frame();  // the swipe is read: its throw waits for the aim
    engine::Input::InjectPointer(false, {270.0f, 600.0f});
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    game.Frame();
    // The key has to be let go here, or the Escape injected further down would not count as a new
    // press.
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    ASSERT_TRUE(engine::Application::gamePaused());
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("popup", "action", "open") == 1; }, 5.0));
    // The condition is never true, so this runs out its full 2 seconds: time enough for the
    // waiting throw to escape if the pause did not hold it. The result is of no interest.
    game.RunUntil([] { return false; }, 2.0);
    EXPECT_EQ(game.Count("ballLaunched", "player", "User"), launchesBefore) << "thrown under the pause window";

    // The second Escape closes the pause window. No new swipe is injected after it, so the launch
    // awaited below can come only from the one made before the pause.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    game.Frame();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    EXPECT_FALSE(engine::Application::gamePaused());
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") > launchesBefore; }, 5.0))
        << "the swipe was lost";
}

TEST(BackKey, MenuFromThePauseAbandonsTheMatchCreditingNothing) {
    // The pause comes while the player's second ball flies.
    const std::string script = Lines({UntilPanel("Menu"), R"({"wait": 0.5, "throw": "perfect"})",
                                      R"({"until": "armed", "timeout": 30, "throw": "perfect"})", ESCAPE,
                                      UntilWindow("Pause"), Press("OnButtonMenu"), UntilPanel("Menu"),
                                      R"({"wait": 8})", HOLD});
    HeadlessGame game(Game(script));
    ASSERT_TRUE(RunToHold(game, script));
    EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
    // The second "Menu" comes from the button in the pause window. No Win or GameOver stands
    // between, so the match ended without a result screen.
    EXPECT_EQ(Panels(game), (std::vector<std::string>{"Menu", "InGame", "Menu"}));
    EXPECT_EQ(game.Count("onGameCanceled"), 1);
    EXPECT_EQ(game.Count("onGameFinished"), 0);
    EXPECT_EQ(game.Count("sessionResult"), 0);
    // Each default equals the value expected of a new player, so the check passes both when
    // nothing was stored and when the stored value is unchanged.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerTrophies", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId", 1), 1);
    EXPECT_FALSE(engine::Application::gameClockStopped());
    // The new match starts afresh: the ball that was in the air reports into
    // nothing, and the player stands on the first slot, armed.
    const double canceledAt = TimeOf(game, "onGameCanceled").value_or(-1.0);
    // The ball was in the air when the match was abandoned, so its landing could still report
    // during the 8 second wait. If no cancel had been recorded, the time would be -1 and the first
    // result would fail the check.
    for (const json& e : game.events()) {
        if (e.value("event", std::string()) == "onPlayerFinishedHisTurn") {
            EXPECT_LT(e["t"].get<double>(), canceledAt) << "a result after the match was abandoned: " << e.dump();
        }
    }
    // One for the abandoned match and at least one for the match set up after it.
    EXPECT_GE(game.Count("onGameInitialized"), 2);
    ASSERT_NE(GameManager::Instance()->HumanPlayer(), nullptr);
    EXPECT_EQ(GameManager::Instance()->HumanPlayer()->CurrentSlotIndex(), 0);
}

TEST(BackKey, QuitFromThePauseOrTheQuitQuestionEndsTheGame) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Both windows offer the same "OnButtonQuit" handler, so the two cases differ in how the
    // window is reached: from a running match or from the menu.
    for (const Case& c : {Case{"pause", Lines({UntilPanel("Menu"), R"({"wait": 0.5, "throw": "perfect"})",
                                               UntilPanel("InGame"), ESCAPE, UntilWindow("Pause"), Press("OnButtonQuit"),
                                               R"({"wait": 30})"})},
                          Case{"quit question", Lines({UntilPanel("Menu"), ESCAPE, UntilWindow("QuitConfirm"),
                                                       Press("OnButtonQuit"), R"({"wait": 30})"})}}) {
        SCOPED_TRACE(c.name);
        HeadlessGame game(Game(c.script));
        // Also stops when a script step fails, so the failure is reported with its reason instead
        // of as a plain timeout.
        ASSERT_TRUE(game.RunUntil([&] { return game.quit() || game.driver()->failed(); }, 60.0));
        EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
        EXPECT_TRUE(game.quit());
    }
}

TEST(BackKey, TheQuitQuestionClosesByCancelOrEscapeAndNoSwipeUnderItStartsAMatch) {
    // The question is opened twice, closed first by its cancel button and then by Escape. The
    // swipe is made during the first opening; in the menu with no window over it, a throw starts a
    // match.
    const std::string script = Lines({UntilPanel("Menu"), ESCAPE, UntilWindow("QuitConfirm"), SWIPE_UNDER,
                                      Press("OnButtonCancelQuit"), UntilWindow("QuitConfirm", "closed"),
                                      R"({"wait": 0.5})", ESCAPE, UntilWindow("QuitConfirm"), ESCAPE,
                                      UntilWindow("QuitConfirm", "closed"), R"({"wait": 3})", HOLD});
    HeadlessGame game(Game(script));
    ASSERT_TRUE(RunToHold(game, script));
    EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
    // Two openings and two closings, one pair for each way out. A third opening would mean that
    // the closing Escape had also reached the menu beneath and asked again.
    EXPECT_EQ(game.Count("popup", "action", "open"), 2);
    EXPECT_EQ(game.Count("popup", "action", "closed"), 2);
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "a swipe under the question threw";
    // Together with the launch count this shows that no match began, not even during the last 3
    // seconds of waiting.
    EXPECT_EQ(Panels(game), (std::vector<std::string>{"Menu"}));
    EXPECT_FALSE(game.quit());
}

TEST(BackKey, TheKeysOnAWindowThatAsksLandOnItsSafeChoiceFirst) {
    // Each first key shows the focus where it lands; Return then presses it.
    struct Case {
        const char* window;
        std::string opening;
        const char* safeChoice;
    };
    for (const Case& c : {Case{"QuitConfirm", Lines({UntilPanel("Menu"), ESCAPE}), "OnButtonCancelQuit"},
                          Case{"Pause",
                               Lines({UntilPanel("Menu"), R"({"wait": 0.5, "throw": "perfect"})", UntilPanel("InGame"),
                                      R"({"wait": 0.5})", ESCAPE}),
                               "OnButtonResume"}}) {
        // Six runs, three keys for each of the two windows. Return is among the first keys because
        // it must move the focus and press nothing yet; it is the second Return that closes the
        // window.
        for (const char* key : {"Tab", "DownArrow", "Return"}) {
            SCOPED_TRACE(std::string(c.window) + " " + key);
            const std::string script = c.opening + Lines({UntilWindow(c.window),
                                                          std::string(R"({"key": ")") + key + R"("})",
                                                          R"({"wait": 0.2})", R"({"key": "Return"})",
                                                          UntilWindow(c.window, "closed"), HOLD});
            HeadlessGame game(Game(script));
            ASSERT_TRUE(RunToHold(game, script));
            EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
            // Just the first focus event counts, since it tells where the first key landed
            // whatever the later Return does.
            const auto focus = Values(game, "focus", "handler");
            ASSERT_FALSE(focus.empty());
            EXPECT_EQ(focus.front(), c.safeChoice);
            // Landing on the quit button would have ended the game at the second key, so this
            // confirms the choice by its effect as well as by its name.
            EXPECT_FALSE(game.quit());
        }
    }
}

TEST(BackKey, EscapeWhileTheNameIsEditedOnlyEndsTheEdit) {
    // The edit ends by Escape with no Return, so the stored name below shows that leaving the
    // field this way keeps the text.
    const std::string script = Lines({UntilPanel("Menu"), Press("Canvas/Menu/TopBar/NameField"), R"({"text": "Zo"})",
                                      ESCAPE, R"({"wait": 2})", HOLD});
    HeadlessGame game(Game(script));
    ASSERT_TRUE(RunToHold(game, script));
    EXPECT_FALSE(game.quit());
    EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
    // In the menu Escape opens the quit question, so a popup here would mean that the key had
    // acted on the screen as well as on the field.
    EXPECT_EQ(game.Count("popup"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", ""), "Zo") << "the edit ended and was kept";
}

TEST(BackKey, EscapeClosesThePublishersScreenNotTheScreenBeneath) {
    using engine::publisher::Pellmark;
    struct Case {
        const char* name;
        std::string open;  // the script lines that open the publisher's screen
        // Asks the publisher directly whether its screen is open, because that screen shows up in
        // neither the "panel" nor the "popup" events checked below.
        std::function<bool()> shown;
        std::vector<std::string> panels;
    };
    const std::string menu = Lines({UntilPanel("Menu")});
    // The consent screen is opened by a button, the cohort menu by typing its code into the name
    // field and confirming with Return. In both cases the list of panels ends with the screen that
    // must still stand after Escape.
    const std::vector<Case> cases = {
        {"the consent screen over the settings",
         Lines({menu, Press("Canvas/Menu/TopBar/ButtonSettings"), UntilPanel("Settings"),
                Press("Canvas/Settings/Card/ButtonPrivacy")}),
         [] { return Pellmark::IsShowingGdprSettings(); }, {"Menu", "Settings"}},
        {"the cohort menu over the menu",
         Lines({menu, Press("Canvas/Menu/TopBar/NameField"),
                R"({"text": ")" + std::string(ChangeNameFx::DEFAULT_COHORT_DEBUG_CODE) + R"("})", R"({"key": "Return"})"}),
         [] { return Pellmark::IsShowingCohortDebugMenu(); }, {"Menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = c.open + Lines({R"({"wait": 1})", ESCAPE, R"({"wait": 2})", HOLD});
        HeadlessGame game(Game(script));
        // Read every frame: the screen is open from its press to the key.
        bool seenOpen = false;
        const int last = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
        ASSERT_TRUE(game.RunUntil(
            [&] {
                // Once set it stays set. With the check after the run that the screen is closed,
                // it proves that the screen opened and then went; the closed state alone would
                // also fit a screen that had not opened.
                seenOpen = seenOpen || c.shown();
                // The same stopping rule as in RunToHold, repeated here because the condition also
                // has to look at the publisher's screen as it runs.
                return game.driver()->currentLine() >= last || game.driver()->failed() || game.quit();
            },
            120.0));
        EXPECT_FALSE(game.driver()->failed()) << game.driver()->failure();
        EXPECT_TRUE(seenOpen) << "the publisher's screen never opened";
        EXPECT_FALSE(c.shown()) << "Escape left it open";
        // If the key had passed through to the settings, a second "Menu" would follow "Settings"
        // in the list.
        EXPECT_EQ(Panels(game), c.panels) << "the screen beneath went too";
        // Over the menu, a key that passed through would open the quit question, which leaves the
        // panels unchanged and shows up only here.
        EXPECT_EQ(game.Count("popup"), 0);
    }
}

}  // namespace
