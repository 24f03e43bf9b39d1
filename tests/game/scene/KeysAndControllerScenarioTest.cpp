// The game played from the keyboard and from a game controller.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Vibrator.h"
#include "game/match/PlayerLauncher.h"
#include "game/services/AndroidVibration.h"
#include "game/services/CrossPlatformVibration.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::Input;
using engine::Vector2;

namespace {

// The game is driven in two ways. Scripted tests send keys, pad buttons and stick moves through
// the automation driver, then judge the run by counting entries in the event log; most of their
// waits also end when the driver fails, so that its message can be shown. The other tests run
// without a script: they wait for an armed launcher, inject raw input, step frames by hand and
// read the kind of the first throw from the log. Injected input stays as set until the next
// injection, so a press needs a frame before its release.
HeadlessGame::Options Game(const std::string& script = {}) { return zintaro::test::ScriptedGame(script, 5); }

TEST(KeysAlone, PlayFromTheMenuThroughAMatchAndItsResultBackToTheMenu) {
    // Space throws along the keyboard's aim (at the hoop until turned); Tab
    // walks the result screen's buttons to the one wanted; Return presses it.
    const std::string script = R"(
{"until": "panel", "with": {"name": "Menu"}, "key": "Space"}
{"repeat": [{"until": "armed", "key": "Space"}], "stop": "onGameFinished"}
{"until": "buttonShown", "with": {"handler": "OnButtonNoThanks"}, "timeout": 30}
{"repeat": [{"wait": 0.1, "key": "Tab"}], "stop": "focus", "with": {"handler": "OnButtonNoThanks"}, "times": 10}
{"key": "Return"}
{"until": "buttonShown", "with": {"handler": "OnButtonClosePopup"}, "timeout": 30}
{"repeat": [{"wait": 0.1, "key": "Tab"}], "stop": "focus", "with": {"handler": "OnButtonClosePopup"}, "times": 10}
{"key": "Return"}
{"until": "panel", "with": {"name": "Menu"}, "timeout": 30}
{"wait": 0.5, "key": "Space"}
{"until": "panel", "with": {"name": "InGame"}, "timeout": 10}
{"wait": 60}
)";
    HeadlessGame game(Game(script));
    // The second in-game panel appears only after the match, its result and the menu have all been
    // passed with keys. A failed driver ends the wait at once instead of using up the two minutes.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "InGame") >= 2 || game.driver()->failed(); }, 120.0));
    ASSERT_FALSE(game.driver()->failed()) << game.driver()->failure();
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 1) << "the keys won the match";
    EXPECT_EQ(game.Count("panel", "name", "Win"), 1);
    EXPECT_EQ(game.Count("onGameCanceled"), 1) << "the result screen closed through its own button";
    EXPECT_EQ(game.Count("panel", "name", "Menu"), 2) << "back on the menu, where Space starts the next match";
    int userThrows = 0;
    // Events differ in their fields, so value() supplies an empty string for a missing one and
    // such entries are passed over.
    for (const auto& e : game.events())
        if (e.value("event", "") == "ballLaunched" && e.value("player", "") == "User") {
            ++userThrows;
            EXPECT_EQ(e.value("kind", ""), "perfect") << "the keyboard's aim starts at the hoop";
        }
    // Only a lower bound, as the length of the match is not fixed here. The throw from the menu
    // counts as well.
    EXPECT_GE(userThrows, 3);
}

TEST(KeysAlone, SpaceMashedThroughAWholeMatchNeverLeavesIt) {
    // Space pressed ten times a second from the menu to the match's end,
    // while balls wait and while they fly.
    HeadlessGame game(Game(R"(
{"until": "panel", "with": {"name": "Menu"}, "timeout": 30}
{"repeat": [{"wait": 0.1, "key": "Space"}], "stop": "onGameFinished", "times": 3000}
{"wait": 60}
)"));
    // The limit fits the script: 3000 presses at 0.1 seconds each make 300 seconds.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") >= 1 || game.driver()->failed(); }, 300.0));
    ASSERT_FALSE(game.driver()->failed()) << game.driver()->failure();
    EXPECT_EQ(game.Count("onGameCanceled"), 0);
    // Had the ring landed on a button, a later Space could have pressed it, so the focus must stay
    // untouched for the whole match.
    EXPECT_EQ(game.Count("focus"), 0) << "Space brought the ring nowhere";
    EXPECT_EQ(game.Count("popup", "type", "Pause"), 0);
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 1) << "every Space with a ball in hand threw it";
}

TEST(KeysAlone, TheMatchsCancelButtonFromTheKeysAsksFirst) {
    // Tab brings the ring to the match's cancel button; Return there opens
    // the pause window instead of leaving, and Escape resumes the match.
    HeadlessGame game(Game(R"(
{"until": "panel", "with": {"name": "Menu"}, "key": "Space"}
{"until": "panel", "with": {"name": "InGame"}, "timeout": 10}
{"repeat": [{"wait": 0.1, "key": "Tab"}], "stop": "focus", "with": {"handler": "OnButtonCancel"}, "times": 10}
{"key": "Return"}
{"until": "popup", "with": {"type": "Pause", "action": "open"}, "timeout": 5}
{"wait": 0.3, "key": "Escape"}
{"until": "popup", "with": {"type": "Pause", "action": "closed"}, "timeout": 5}
{"wait": 60}
)"));
    // Waiting for the window to close covers both halves: Return has opened it and Escape has shut
    // it again.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("popup", "action", "closed") >= 1 || game.driver()->failed(); }, 60.0));
    ASSERT_FALSE(game.driver()->failed()) << game.driver()->failure();
    EXPECT_EQ(game.Count("onGameCanceled"), 0) << "the key asked instead of leaving";
    // The one menu panel is that of the start; leaving the match would have added a second.
    EXPECT_EQ(game.Count("panel", "name", "Menu"), 1);
}

TEST(ControllerAlone, PausesPicksResumeAndPlaysOn) {
    // B opens the pause window (as Escape); the d-pad brings the focus there
    // and A presses it. Back in the match the focus does not land on the
    // match's cancel button, so the next throw's keys stay the throw's.
    HeadlessGame game(Game(R"(
{"until": "panel", "with": {"name": "Menu"}, "key": "Space"}
{"until": "panel", "with": {"name": "InGame"}, "pad": "B"}
{"until": "popup", "with": {"type": "Pause", "action": "open"}, "pad": "DPadDown"}
{"wait": 0.3, "pad": "DPadDown"}
{"wait": 0.3, "pad": "DPadUp"}
{"wait": 0.3, "pad": "A"}
{"until": "popup", "with": {"type": "Pause", "action": "closed"}, "timeout": 5}
{"until": "armed", "key": "Space"}
{"wait": 60}
)"));
    // The first launch is the Space on the menu, so the second shows that play went on after the
    // pause.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") >= 2 || game.driver()->failed(); }, 30.0));
    ASSERT_FALSE(game.driver()->failed()) << game.driver()->failure();
    // The first press down shows the focus on Resume, the second moves it to Menu, and the press
    // up returns it to Resume. That makes one entry for Menu and two for Resume before A is
    // pressed.
    EXPECT_EQ(game.Count("focus", "handler", "OnButtonMenu"), 1) << "the d-pad moved down the window's buttons";
    EXPECT_EQ(game.Count("focus", "handler", "OnButtonResume"), 2) << "shown on Resume, and back up to it";
    EXPECT_EQ(game.Count("focus", "handler", "OnButtonCancel"), 0) << "the focus stays off the match's own button";
    EXPECT_EQ(game.Count("onGameCanceled"), 0);
    EXPECT_EQ(game.Count("panel", "name", "InGame"), 1);
}

// While paused the keys are the interface's and a flick is dropped.
TEST(KeysAndStick, ThrowNothingWhileTheGameIsPaused) {
    HeadlessGame game(Game(R"(
{"until": "panel", "with": {"name": "Menu"}, "app": "pause"}
{"wait": 0.2, "key": "Space"}
{"wait": 0.2, "stick": [0, 1]}
{"wait": 1, "app": "resume"}
{"wait": 0.5, "stick": [0, 1]}
{"wait": 60}
)"));
    // Stops as the game resumes. The key and the first flick have been sent by then, while the
    // last flick is still half a second away, so the launch count must be zero.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("app", "state", "resume") == 1; }, 30.0));
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "neither the key nor the flick threw while paused";
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("ballLaunched", "player", "User") == 1; }, 5.0))
        << "a flick throws once the game runs again";
}

// The player's launcher once it awaits the first throw on the menu.
PlayerLauncher* ArmedLauncher(HeadlessGame& game) {
    PlayerLauncher* launcher = nullptr;
    const bool armed = game.RunUntil(
        [&] {
            // Looked up afresh on each frame, because the scene does not exist when the wait
            // begins.
            launcher = game.world().FindObjectOfType<PlayerLauncher>();
            return game.Count("panel", "name", "Menu") >= 1 && launcher && launcher->IsActive();
        },
        30.0);
    // After a timeout the pointer may hold a launcher that is not armed, so null is returned
    // instead and callers assert on it.
    return armed ? launcher : nullptr;
}

// Rotates counter-clockwise with y pointing up and keeps the length. Turning (0, 1) by 90 degrees
// gives (-1, 0), so a positive angle leans an upward throw to the left.
Vector2 Turned(Vector2 d, float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
}

// The kind of the player's first throw (none when nothing was thrown).
std::optional<std::string> FirstThrow(HeadlessGame& game) {
    std::optional<std::string> kind;
    // The log is searched from its start on each frame, so this suits only a game in which the
    // player has not thrown before. It runs the game for at most five seconds.
    game.RunUntil(
        [&] {
            for (const auto& e : game.events())
                if (e.value("event", "") == "ballLaunched" && e.value("player", "") == "User") {
                    kind = e.value("kind", "");
                    return true;
                }
            return false;
        },
        5.0);
    return kind;
}

TEST(ControllerFlick, ThrowsAsASwipeInTheSameDirectionWould) {
    struct Case {
        float degrees;  // counter-clockwise from the screen direction to the hoop
        const char* kind;
    };
    // Six degrees off still counts as perfect, while twenty to either side is a near miss named
    // after that side. The last case points well away from the hoop.
    const Case cases[] = {{0, "perfect"}, {6, "perfect"}, {20, "near-left"}, {-20, "near-right"}, {-120, "wild"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        std::optional<std::string> flicked, swiped;
        {
            // Flick and swipe each get their own game with the same seed, so both are the first
            // throw from the same starting state.
            HeadlessGame game(Game());
            PlayerLauncher* launcher = ArmedLauncher(game);
            ASSERT_TRUE(launcher);
            // The planned perfect swipe supplies the screen direction to the hoop, from which the
            // case's angle is measured.
            const auto plan = launcher->PlanSwipe("perfect");
            ASSERT_TRUE(plan);
            // A connected controller is reported before its stick moves.
            Input::InjectPadCount(1);
            // Normalising pushes the stick out to length one, whatever the length of the planned
            // swipe; only the direction is carried over.
            Input::InjectPadStick(engine::GamepadStick::Right, Turned(glm::normalize(plan->to - plan->from), c.degrees));
            game.Frame();
            // The flick is the push followed by the return to the centre. The centred stick is
            // seen in the frames that FirstThrow runs.
            Input::InjectPadStick(engine::GamepadStick::Right, Vector2(0.0f));
            flicked = FirstThrow(game);
        }
        {
            HeadlessGame game(Game());
            PlayerLauncher* launcher = ArmedLauncher(game);
            ASSERT_TRUE(launcher);
            const auto plan = launcher->PlanSwipe("perfect");
            ASSERT_TRUE(plan);
            // Only the direction changes: the swipe keeps its start and its length, so any
            // difference in the result comes from the angle.
            const Vector2 to = plan->from + Turned(plan->to - plan->from, c.degrees);
            Input::InjectPointer(true, plan->from);
            game.Frame();
            // The pointer travels in six equal parts with a frame for each, from one sixth of the
            // way to the full distance, so it is already at the end point when it is released.
            for (int i = 1; i <= 6; ++i) {
                Input::InjectPointer(true, plan->from + (to - plan->from) * (static_cast<float>(i) / 6.0f));
                game.Frame();
            }
            Input::InjectPointer(false, to);
            swiped = FirstThrow(game);
        }
        ASSERT_TRUE(flicked) << "the flick threw";
        ASSERT_TRUE(swiped) << "the swipe threw";
        EXPECT_EQ(*flicked, c.kind);
        // Checked besides the expected kind, so that stick and pointer are also held to each
        // other.
        EXPECT_EQ(*flicked, *swiped);
    }
}

TEST(KeyboardAim, TheArrowsTurnTheAimAndTheThrowIsClassifiedAlongIt) {
    struct Case {
        engine::KeyCode key;
        float seconds;  // held
        const char* kind;
    };
    using K = engine::KeyCode;
    const float degreesPerSecond = KeyboardAim::TURN_DEGREES_PER_SECOND;
    // Hold times are worked out from the turning speed, so the cases keep their angles of 20 and
    // 45 degrees if that speed changes. The first case holds no key and throws along the starting
    // aim.
    const Case cases[] = {{K::None, 0.0f, "perfect"},
                          {K::LeftArrow, 20.0f / degreesPerSecond, "near-left"},
                          {K::RightArrow, 20.0f / degreesPerSecond, "near-right"},
                          {K::LeftArrow, 45.0f / degreesPerSecond, "wild"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::KeyName(c.key));
        HeadlessGame game(Game());
        PlayerLauncher* launcher = ArmedLauncher(game);
        ASSERT_TRUE(launcher);
        if (c.key != K::None) {
            Input::InjectKey(c.key, true);
            game.Frame();  // the key goes down: the aim turns from the next frame on
            // Turns seconds into frames at 60 a second. If the speed were 40 degrees a second, 20
            // degrees would take 0.5 seconds, or 30 frames. Rounding keeps a float just under a
            // whole number from losing a frame.
            for (int i = 0; i < static_cast<int>(std::lround(c.seconds * 60.0f)); ++i) game.Frame();
            Input::InjectKey(c.key, false);
            // The release gets a frame of its own, so the aim has stopped turning before the throw
            // key goes down.
            game.Frame();
            ASSERT_TRUE(launcher->aimArrow());
            EXPECT_TRUE(launcher->aimArrow()->shown) << "the arrow shows the aim while the keys are in use";
        }
        EXPECT_TRUE(launcher->IsActive()) << "turning alone throws nothing";
        // The up arrow throws along the current aim; it is held for one frame and released before
        // the result is awaited.
        Input::InjectKey(K::UpArrow, true);
        game.Frame();
        Input::InjectKey(K::UpArrow, false);
        const auto kind = FirstThrow(game);
        ASSERT_TRUE(kind);
        EXPECT_EQ(*kind, c.kind);
    }
}

// Stands for a controller's rumble motor.
class Rumble : public engine::Vibrator {
public:
    int played = 0;
    bool HasVibrator() override { return true; }

protected:
    // Ignores both arguments and only counts the call; true reports the pulse as played.
    bool Play(int, int) override {
        ++played;
        return true;
    }
};

TEST(ControllerRumble, FollowsTheHapticsSetting) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "haptics on" : "haptics off");
        // Declared before the game so that it is destroyed after it, since the game's vibration
        // code holds a plain pointer to it.
        Rumble rumble;
        HeadlessGame game(Game());
        PlayerLauncher* launcher = ArmedLauncher(game);
        ASSERT_TRUE(launcher);
        // Put in place once the launcher is armed, so pulses from the start of the game are not
        // counted.
        AndroidVibration::UseVibrator(&rumble);
        // The setting is flipped rather than assigned, so its present state is checked first; an
        // unconditional call could switch it the wrong way.
        if (CrossPlatformVibration::IsEnabled() != on) CrossPlatformVibration::TurnOnOffVibration();
        // Taken after the setting is in place and before the flick, so any increase would come
        // from the throw.
        const int haptics = game.Count("haptic");
        Input::InjectPadCount(1);
        Input::InjectPadStick(engine::GamepadStick::Right, {0.0f, 1.0f});
        game.Frame();
        Input::InjectPadStick(engine::GamepadStick::Right, Vector2(0.0f));
        ASSERT_TRUE(FirstThrow(game)) << "the flick threw";
        if (on) {
            EXPECT_GT(rumble.played, 0) << "the throw's tick rumbles the controller";
        } else {
            EXPECT_EQ(rumble.played, 0) << "no rumble while haptics are off";
            // A silent motor alone would not show where the pulse was stopped. The unchanged event
            // count shows that the game did not even request one.
            EXPECT_EQ(game.Count("haptic"), haptics) << "no pulse asked for at all";
        }
        AndroidVibration::UseVibrator(nullptr);  // the stand-in goes before the game does
    }
}

}  // namespace
