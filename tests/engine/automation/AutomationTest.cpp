/*
 * Checks automation scripts at three levels: the parser that turns JSON text into ScriptLine
 * records, the driver that plays those records frame by frame, and the driver working on real UI
 * objects. The driver tests hand it hooks that write input down as strings, so a run is judged by
 * comparing that list, while the UI tests use the platform's hooks and count real clicks. Events
 * logged between frames stand in for the game. Time, the quit and pause flags, the log listeners
 * and the driver's planner and press handler are static, so tests reset or remove what they
 * touched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

TEST(AutomationScriptTest, ParsesEveryKindOfLine) {
    std::vector<std::string> errors;
    auto lines = AutomationScript::Parse(R"(# a comment
{"wait": 1.5}
{"until": "onGameInitialized", "timeout": 5, "throw": "perfect"}
{"swipe": {"from": [10, 20], "to": [30, 400], "seconds": 0.2}}
{"tap": [5, 6]}
{"press": "Canvas/Menu/ButtonShop"}
{"key": "F12"}
{"app": "pause"}
{"until": "panel", "with": {"name": "GameOver"}, "text": "Zoé"}
{"repeat": [{"until": "armed", "throw": "perfect"}, {"repeat": [{"press": "OnButtonNoThanks"}], "times": 2}], "stop": "onGameFinished", "with": {"winner": "User"}, "times": 10}
)",
                                         errors);
    // Stops the test here on a parse error, since everything below dereferences the result.
    ASSERT_TRUE(lines) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(lines->size(), 9u);
    EXPECT_EQ((*lines)[0].wait, 1.5);
    EXPECT_EQ((*lines)[1].until, "onGameInitialized");
    EXPECT_EQ((*lines)[1].timeout, 5.0);
    // One field, argument, serves several actions: the kind of a throw, the target of a press, the
    // text to type.
    EXPECT_EQ((*lines)[1].argument, "perfect");
    EXPECT_EQ((*lines)[2].to, Vector2(30, 400));
    EXPECT_FLOAT_EQ((*lines)[2].seconds, 0.2f);
    EXPECT_EQ((*lines)[3].action, ScriptLine::Action::Tap);
    EXPECT_EQ((*lines)[4].argument, "Canvas/Menu/ButtonShop");
    EXPECT_EQ((*lines)[6].lineNumber, 8);
    const ScriptLine& typed = (*lines)[7];
    EXPECT_EQ(typed.action, ScriptLine::Action::Text);
    EXPECT_EQ(typed.argument, "Zoé");
    // On an "until" line the "with" object lands in `with`; on a "repeat" it qualifies the stop
    // event and lands in `stopWith`.
    EXPECT_EQ(typed.with, nlohmann::json({{"name", "GameOver"}}));
    const ScriptLine& repeat = (*lines)[8];
    EXPECT_EQ(repeat.action, ScriptLine::Action::Repeat);
    EXPECT_EQ(repeat.times, 10);
    EXPECT_EQ(repeat.stop, "onGameFinished");
    EXPECT_EQ(repeat.stopWith, nlohmann::json({{"winner", "User"}}));
    ASSERT_EQ(repeat.body.size(), 2u);
    EXPECT_EQ(repeat.body[0].action, ScriptLine::Action::Throw);
    EXPECT_EQ(repeat.body[1].times, 2);
    ASSERT_EQ(repeat.body[1].body.size(), 1u);
    EXPECT_EQ(repeat.body[1].body[0].argument, "OnButtonNoThanks");
    // Lines nested in a repeat keep the number of the script line that holds them all; the
    // location string tells siblings and levels apart, counting items from 1 at each level.
    EXPECT_EQ(repeat.body[1].body[0].lineNumber, 10);
    EXPECT_EQ(repeat.body[1].body[0].location, "line 10, repeat item 2, repeat item 1");
}

// Feeds the parser one faulty script at a time and checks that it yields no lines and that its
// first error starts with the right place and reason.
TEST(AutomationScriptTest, FaultsNameTheLine) {
    struct Case {
        const char* text;
        // A prefix of the message, so a case may stop before the full wording ends.
        const char* expected;
    };
    const Case cases[] = {
        {"not json", "script line 1: expected a JSON object"},
        {"{\"throw\": \"lob\"}", "script line 1: \"throw\" must be"},
        {"\n{\"tap\": [1]}", "script line 2: \"tap\" must be [x,y]"},
        {"{\"tap\": [1, 2], \"key\": \"A\"}", "script line 1: at most one action a line"},
        {"{\"wait\": -1}", "script line 1: \"wait\" must be"},
        {"{\"jump\": 1}", "script line 1: unknown member \"jump\""},
        {"{\"app\": \"explode\"}", "script line 1: \"app\" must be"},
        {"{\"text\": \"\"}", "script line 1: \"text\" must be a text without control characters"},
        {"{\"text\": \"a\\nb\"}", "script line 1: \"text\" must be a text without control characters"},
        {"{\"with\": {\"name\": \"Menu\"}}", "script line 1: \"with\" needs an \"until\""},
        {"{\"until\": \"panel\", \"with\": \"Menu\"}", "script line 1: \"with\" must be an object"},
        {"{\"until\": \"panel\", \"with\": {}}", "script line 1: \"with\" must be an object"},
        {"{\"repeat\": [{\"tap\": [1, 2]}]}", "script line 1: a \"repeat\" needs \"times\", \"stop\" or both"},
        {"{\"repeat\": [], \"times\": 2}", "script line 1: \"repeat\" must be a list of one or more lines"},
        {"{\"repeat\": {\"tap\": [1, 2]}, \"times\": 2}", "script line 1: \"repeat\" must be a list"},
        {"{\"repeat\": [{}], \"times\": 0}", "script line 1: \"times\" must be a whole number"},
        {"{\"repeat\": [{}], \"times\": 1.5}", "script line 1: \"times\" must be a whole number"},
        {"{\"repeat\": [{}], \"stop\": \"\"}", "script line 1: \"stop\" must be an event name"},
        {"{\"repeat\": [{}], \"times\": 2, \"with\": {\"a\": 1}}", "script line 1: \"with\" on a \"repeat\" needs a \"stop\""},
        {"{\"wait\": 1, \"repeat\": [{}], \"times\": 2}", "script line 1: a \"repeat\" line holds only"},
        {"\n\n{\"repeat\": [{\"tap\": [1, 2]}, {\"throw\": \"lob\"}], \"times\": 2}",
         "script line 3, repeat item 2: \"throw\" must be"},
        {"{\"repeat\": [{\"repeat\": [{\"jump\": 1}], \"times\": 1}], \"times\": 2}",
         "script line 1, repeat item 1, repeat item 1: unknown member \"jump\""},
        {"{\"repeat\": [3], \"times\": 2}", "script line 1, repeat item 1: expected a JSON object"},
        {"{\"pad\": \"Z\"}", "script line 1: \"pad\" must be a controller button"},
        {"{\"pad\": 1}", "script line 1: \"pad\" must be a controller button"},
        {"{\"stick\": [0, 1.5]}", "script line 1: \"stick\" must be [x,y], each from -1 to 1"},
        {"{\"stick\": [0, 0]}", "script line 1: \"stick\" must be [x,y], each from -1 to 1 (y up), not both 0"},
        {"{\"stick\": \"up\"}", "script line 1: \"stick\" must be [x,y]"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(AutomationScript::Parse(c.text, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // rfind with position 0 can match at the start alone, which makes this a starts-with test.
        EXPECT_EQ(errors.front().rfind(c.expected, 0), 0u) << errors.front();
    }
    // A runaway nest of repeats is refused rather than followed down.
    std::string deep = "{}";
    // Each turn wraps the previous text in one more repeat, so the result is 40 levels deep, well
    // past the limit of 16.
    for (int i = 0; i < 40; ++i) deep = "{\"repeat\": [" + deep + "], \"times\": 1}";
    std::vector<std::string> errors;
    EXPECT_FALSE(AutomationScript::Parse(deep, errors));
    ASSERT_FALSE(errors.empty());
    // Searched for anywhere, because the location that precedes the reason is not what is being
    // tested here.
    EXPECT_NE(errors.front().find("repeats nest at most 16 deep"), std::string::npos) << errors.front();
    // A line nested far deeper than any script needs is refused before it is walked.
    const std::string deepWith = "{\"press\": \"a\", \"with\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The list still holds the message of the previous parse; without this, front() could pass or
    // fail on the wrong one.
    errors.clear();
    // The brackets balance, so depth is what is wrong with this text: 100000 nested arrays against
    // a limit of 256.
    EXPECT_FALSE(AutomationScript::Parse(deepWith, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("script line 1: expected a JSON object (nested deeper than 256 levels)"),
              std::string::npos)
        << errors.front();
}

// Plays scripts against a real Runtime while the hooks write the resulting input into a list of
// strings. Tests step frames themselves and may log events in between.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Application::ResetQuit();
    }
    // Handlers set by a test may capture its local variables, so they are cleared before the next
    // test can reach them. The pause flag is put back too, as a script can leave it set.
    void TearDown() override {
        AutomationDriver::SetThrowPlanner(nullptr);
        AutomationDriver::SetPressHandler(nullptr);
        Application::ResetQuit();
        Application::SetPaused(false);
        Time::Reset();
    }
    // Parses the script, wires the recording hooks and adds the driver to the runtime. The runtime
    // gets a bare pointer while the caller owns the driver, so a test that makes several in a loop
    // must remove each one before it is destroyed. Events recorded before this call are not seen
    // by the script's first wait.
    std::unique_ptr<AutomationDriver> Make(const char* script) {
        std::vector<std::string> errors;
        auto lines = AutomationScript::Parse(script, errors);
        EXPECT_TRUE(lines);
        AutomationDriver::InputHooks hooks;
        hooks.pointer = [this](AutomationDriver::PointerPhase p, Vector2 at) {
            // Indexed by the phase's numeric value, so the names must stay in the order of the
            // enum. Coordinates are cut to whole numbers to keep the expected strings short.
            const char* names[] = {"down", "move", "up"};
            input.push_back(std::string(names[static_cast<int>(p)]) + "@" + std::to_string(static_cast<int>(at.x)) +
                            "," + std::to_string(static_cast<int>(at.y)));
        };
        hooks.key = [this](const std::string& k, bool down) {
            // Returning false tells the driver that the key was not taken; F12 is the one key this
            // fixture knows.
            if (k != "F12") return false;
            input.push_back(k + (down ? " down" : " up"));
            return true;
        };
        hooks.text = [this](const std::string& utf8) {
            // With textFocused off this refuses the text, which the driver turns into its "no
            // input field has the focus" failure.
            if (!textFocused) return false;
            input.push_back("text " + utf8);
            return true;
        };
        hooks.pad = [this](const std::string& b, bool down) {
            input.push_back("pad " + b + (down ? " down" : " up"));
            return true;
        };
        hooks.rightStick = [this](Vector2 at) {
            // to_string prints six decimals, so four characters turn 0.6 into "0.60". A negative
            // value would lose a digit to its sign.
            input.push_back("stick " + std::to_string(at.x).substr(0, 4) + "," + std::to_string(at.y).substr(0, 4));
        };
        auto d = std::make_unique<AutomationDriver>(std::move(*lines), hooks);
        runtime.AddSystem(d.get());
        return d;
    }
    // Steps at 60 frames a second until the driver asks to quit. The cap of 2000 frames, about 33
    // seconds of game time, keeps a stuck script from hanging the test; reaching it is not
    // reported, so callers check the outcome themselves.
    void RunUntilQuit(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !Application::quitRequested(); ++i) runtime.Frame(1.0f / 60.0f);
    }
    // Steps a fixed number of frames, whether or not a quit was requested, for tests that log
    // events between steps.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    // Counts entries equal to the whole string, so "F12 down" leaves out the matching "F12 up".
    int Count(const std::string& what) const { return static_cast<int>(std::count(input.begin(), input.end(), what)); }
    World world;
    // Takes a reference to world, which therefore has to be declared, and so constructed, before
    // it.
    Runtime runtime{world};
    std::vector<std::string> input;
    bool textFocused = false;
};

TEST_F(DriverTest, WaitsUseTheGameClockAndTheScriptEndQuits) {
    auto d = Make("{\"wait\": 0.5}\n{\"tap\": [3, 4]}");
    // Negative means no tap seen yet, so the loop keeps the time of the first frame that produced
    // input.
    double tappedAt = -1;
    for (int i = 0; i < 100 && !Application::quitRequested(); ++i) {
        runtime.Frame(1.0f / 60.0f);
        if (tappedAt < 0 && !input.empty()) tappedAt = Time::time;
    }
    // Thirty frames of 1/60 s make up the half second; the tolerance allows for one frame either
    // way plus rounding.
    EXPECT_NEAR(tappedAt, 0.5, 1.0 / 60.0 + 1e-6);
    // A tap is a press and a release at the same point, with no move in between.
    EXPECT_EQ(input, (std::vector<std::string>{"down@3,4", "up@3,4"}));
    EXPECT_TRUE(d->finished());
    EXPECT_FALSE(d->failed());
}

TEST_F(DriverTest, UntilWaitsForAnEventLoggedAfterThePreviousLine) {
    EventLog::Record("ready");  // before the driver exists: does not count
    auto d = Make("{\"until\": \"ready\", \"key\": \"F12\"}");
    // Ten frames pass with no input, which shows that the earlier "ready" did not satisfy the
    // wait.
    for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.empty());
    EventLog::Record("ready");
    RunUntilQuit();
    EXPECT_EQ(input, (std::vector<std::string>{"F12 down", "F12 up"}));
}

TEST_F(DriverTest, AnUntilThatTimesOutFailsTheRun) {
    auto d = Make("{\"until\": \"never\", \"timeout\": 1}");
    // A failure has to request a quit as well. If it did not, the loop would run to its frame cap
    // and the clock would end near 33 s, far above the 1.1 s allowed below.
    RunUntilQuit();
    EXPECT_TRUE(d->failed());
    EXPECT_NE(d->failure().find("no \"never\" event within 1 s"), std::string::npos);
    EXPECT_GT(Time::time, 1.0);
    EXPECT_LT(Time::time, 1.1);
}

TEST_F(DriverTest, ASwipeMovesThePointerFromStartToEndOverItsDuration) {
    // At 60 frames a second 0.05 s spans three frames, enough for at least one move between the
    // press and the release.
    auto d = Make("{\"swipe\": {\"from\": [0, 0], \"to\": [100, 200], \"seconds\": 0.05}}");
    RunUntilQuit();
    ASSERT_GE(input.size(), 3u);
    EXPECT_EQ(input.front(), "down@0,0");
    EXPECT_EQ(input.back(), "up@100,200");
    // The exact point of the first move depends on frame timing, so just the kind of entry is
    // checked.
    EXPECT_EQ(input[1].rfind("move@", 0), 0u);
}

TEST_F(DriverTest, ThrowsComeFromTheGamesPlannerAndFailWithoutOne) {
    // An empty optional is the planner's way of saying it does not know this kind of throw, and
    // the driver then fails the line.
    AutomationDriver::SetThrowPlanner([](const std::string& kind) -> std::optional<ScriptedSwipe> {
        if (kind != "perfect") return std::nullopt;
        return ScriptedSwipe{{270, 100}, {270, 600}, 0.1f};
    });
    // The parser lets "wild" through, so its refusal comes from the planner at run time, after the
    // first throw has been played in full.
    auto d = Make("{\"throw\": \"perfect\"}\n{\"throw\": \"wild\"}");
    RunUntilQuit();
    EXPECT_EQ(input.front(), "down@270,100");
    EXPECT_NE(std::find(input.begin(), input.end(), "up@270,600"), input.end());
    EXPECT_TRUE(d->failed());
    EXPECT_NE(d->failure().find("line 2"), std::string::npos);
}

TEST_F(DriverTest, AppCommandsAreLoggedAsTheyAreCarriedOut) {
    // Turns the pause callback into a log event, so its place relative to the driver's own "app"
    // event can be read from one list.
    struct PauseProbe : Behaviour {
        void OnApplicationPause(bool p) override { EventLog::Record("probe", {{"paused", p}}); }
    };
    GameObject::Create("Probe")->AddComponent<PauseProbe>();
    std::vector<std::string> log;
    double resumedAt = -1, resumedReal = -1;
    const int id = EventLog::AddListener([&](const nlohmann::json& e) {
        // Driver events carry "state" and probe events carry "paused". dump() keeps the quotes
        // around strings and prints booleans bare, hence "app \"pause\"" but "probe true".
        log.push_back(e["event"].get<std::string>() + " " + (e.contains("state") ? e["state"] : e["paused"]).dump());
        if (e.value("state", "") == "resume") {
            // Two clocks are noted at the resume: the event's own stamp, in game time, and the
            // unscaled time, which goes on while paused.
            resumedAt = e["t"].get<double>();
            resumedReal = Time::unscaledTime;
        }
    });
    auto d = Make("{\"app\": \"pause\"}\n{\"wait\": 0.5, \"app\": \"resume\"}\n{\"app\": \"quit\"}\n{\"tap\": [1, 1]}");
    RunUntilQuit();
    // The listener writes to locals by reference, so it must be gone before they are.
    EventLog::RemoveListener(id);
    // Each before what it causes; quit ends the run before the tap.
    EXPECT_EQ(log, (std::vector<std::string>{"app \"pause\"", "probe true", "app \"resume\"", "probe false",
                                             "app \"quit\""}));
    // After its wait, which counts real time: the game clock stood still meanwhile.
    EXPECT_GE(resumedReal, 0.5 - 1e-3);
    // Two frames of slack, for the pause line before the wait and the frame in which the wait is
    // found to be over.
    EXPECT_LT(resumedReal, 0.5 + 2.0 / 60.0);
    EXPECT_LT(resumedAt, 2.0 / 60.0);
    EXPECT_TRUE(input.empty());
}

TEST_F(DriverTest, PressGoesToTheUiAndFailsWithItsReason) {
    std::vector<std::string> pressed;
    // An empty string means the press worked; any other text is the reason, which the driver
    // appends to the line number and target in its failure.
    AutomationDriver::SetPressHandler([&](const std::string& target) -> std::string {
        pressed.push_back(target);
        return target == "OnButtonPlay" ? "" : "no button there";
    });
    auto d = Make("{\"press\": \"OnButtonPlay\"}\n{\"press\": \"Canvas/Nope\"}");
    RunUntilQuit();
    EXPECT_EQ(pressed, (std::vector<std::string>{"OnButtonPlay", "Canvas/Nope"}));
    EXPECT_TRUE(d->failed());
    EXPECT_EQ(d->failure(), "line 2: \"press\" Canvas/Nope: no button there");
}

// What a line's action causes at once (a press that switches a panel) is there for the next line to wait on.
TEST_F(DriverTest, AnUntilSeesWhatThePreviousActionCaused) {
    // The event is logged inside the press itself, so the mark for the next line's wait has to be
    // taken before the action runs. A mark taken afterwards would miss the event and time out
    // after 1 s.
    AutomationDriver::SetPressHandler([](const std::string&) {
        EventLog::Record("panel", {{"name", "Shop"}});
        return std::string();
    });
    auto d = Make("{\"press\": \"OnButtonShop\"}\n{\"until\": \"panel\", \"with\": {\"name\": \"Shop\"}, \"timeout\": 1, \"key\": \"F12\"}");
    RunUntilQuit();
    EXPECT_FALSE(d->failed()) << d->failure();
    EXPECT_EQ(Count("F12 down"), 1);
}

TEST_F(DriverTest, AfterALineThatOnlyWaitsTheNextSeesWhatFollowedItsEvent) {
    // The game logs "armed" in the same frame as the cancel, right after it.
    auto d = Make("{\"until\": \"onGameCanceled\"}\n{\"until\": \"armed\", \"timeout\": 1, \"key\": \"F12\"}\n"
                  "{\"until\": \"armed\", \"timeout\": 1, \"key\": \"F12\"}");
    // Lets the driver settle into the first wait before the three events arrive together.
    Frames(2);
    EventLog::Record("armed");  // before the cancel: not the one the second line waits for
    EventLog::Record("onGameCanceled");
    EventLog::Record("armed");
    // Half a second, long enough for the second line's key and short enough that the third line's
    // 1 s timeout has not run out.
    Frames(30);
    // One key, not two: the "armed" after the cancel was used up by the second line and does not
    // also satisfy the third.
    EXPECT_EQ(Count("F12 down"), 1);
    EXPECT_FALSE(d->failed()) << d->failure();
    // The third line needs an "armed" of its own, logged after the second line's key.
    EventLog::Record("armed");
    RunUntilQuit();
    EXPECT_FALSE(d->failed()) << d->failure();
    EXPECT_EQ(Count("F12 down"), 2);
}

TEST_F(DriverTest, UntilWithWaitsForAnEventCarryingEveryField) {
    struct Case {
        // JSON text, spliced unchanged into the script below.
        const char* with;
        nlohmann::json event;
        bool met;
    };
    const Case cases[] = {
        {R"({"name": "GameOver"})", {{"name", "GameOver"}}, true},
        {R"({"name": "GameOver"})", {{"name", "GameOver"}, {"from", "InGame"}}, true},  // more fields are fine
        {R"({"name": "GameOver"})", {{"name", "Menu"}}, false},
        {R"({"name": "GameOver"})", {{"type", "GameOver"}}, false},
        {R"({"name": "GameOver", "level": 3})", {{"name", "GameOver"}, {"level", 3}}, true},
        {R"({"name": "GameOver", "level": 3})", {{"name", "GameOver"}, {"level", 4}}, false},
        {R"({"level": 3})", {{"level", 3.0}}, true},      // numbers compare by value
        {R"({"level": 3})", {{"level", "3"}}, false},     // not by text
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so input, clock and quit flag start afresh; a quit left
        // over from the previous case would end RunUntilQuit before its first frame.
        input.clear();
        Time::Reset();
        Application::ResetQuit();
        auto d = Make((std::string(R"({"until": "panel", "timeout": 0.5, "with": )") + c.with + R"(, "key": "F12"})").c_str());
        runtime.Frame(1.0f / 60.0f);
        EventLog::Record("panel", c.event);
        RunUntilQuit();
        EXPECT_EQ(Count("F12 down"), c.met ? 1 : 0) << c.with << " / " << c.event.dump();
        // A case that is not met must end by the 0.5 s timeout, with a message that shows the
        // fields that were asked for.
        EXPECT_EQ(d->failed(), !c.met) << c.with << " / " << c.event.dump();
        if (!c.met) {
            EXPECT_NE(d->failure().find("no \"panel\" event with {"), std::string::npos) << d->failure();
        }
        // The driver is destroyed at the end of this turn, so the runtime has to let go of it
        // first.
        runtime.RemoveSystem(d.get());
    }
}

TEST_F(DriverTest, AnUntilWaitingManyFramesTakesOnlyAMatchLoggedAfterItsMark) {
    // The same wait twice, as two lines and as one line repeated: each needs a match of its own.
    const char* scripts[] = {
        R"({"until": "panel", "with": {"name": "Win"}, "key": "F12"})" "\n"
        R"({"until": "panel", "with": {"name": "Win"}, "key": "F12"})",
        R"({"repeat": [{"until": "panel", "with": {"name": "Win"}, "key": "F12"}], "times": 2})",
    };
    for (const char* script : scripts) {
        input.clear();
        Time::Reset();
        Application::ResetQuit();
        auto d = Make(script);
        int wins = 0;
        // "Win" comes third and seventh. The panels between them must neither press the key nor
        // let the second wait reuse the first "Win".
        for (const std::string name : {"Menu", "Shop", "Win", "Menu", "Shop", "Menu", "Win"}) {
            // An unrelated event before each panel, so that matches lie among others in the log.
            EventLog::Record("haptic");
            EventLog::Record("panel", {{"name", name}});
            // Three frames leave room for the key press, its release and the start of the next
            // wait.
            Frames(3);
            // The comparison adds 1 on a "Win" and 0 otherwise, so the expected count goes 0, 0,
            // 1, 1, 1, 1, 2.
            wins += name == "Win";
            EXPECT_EQ(Count("F12 down"), wins) << script << ", after " << name;
        }
        EXPECT_FALSE(d->failed()) << d->failure();
        runtime.RemoveSystem(d.get());
    }
}

TEST_F(DriverTest, TextGoesToTheFocusedFieldAndFailsWithoutOne) {
    textFocused = true;
    auto d = Make("{\"text\": \"Zoé\"}\n{\"key\": \"F12\"}");
    RunUntilQuit();
    EXPECT_EQ(input, (std::vector<std::string>{"text Zoé", "F12 down", "F12 up"}));
    // Takes the first driver out, so that the frames below run the second one alone.
    runtime.RemoveSystem(d.get());

    textFocused = false;
    // The end of the first script requested a quit; without this the next run would stop before
    // its first frame.
    Application::ResetQuit();
    auto d2 = Make("{\"text\": \"Zoé\"}");
    RunUntilQuit();
    EXPECT_TRUE(d2->failed());
    EXPECT_EQ(d2->failure(), "line 1: \"text\": no input field has the focus");
}

TEST_F(DriverTest, PadButtonsArePressedAndReleasedAndAStickFlickSpringsBack) {
    auto d = Make("{\"pad\": \"A\"}\n{\"stick\": [0.6, 0.8]}\n{\"pad\": \"DPadDown\"}");
    // Length of the input list after each frame, which shows in which frame an entry was added.
    std::vector<size_t> perFrame;
    for (int i = 0; i < 10 && !Application::quitRequested(); ++i) {
        runtime.Frame(1.0f / 60.0f);
        perFrame.push_back(input.size());
    }
    EXPECT_FALSE(d->failed());
    EXPECT_EQ(input, (std::vector<std::string>{"pad A down", "pad A up", "stick 0.60,0.80", "stick 0.00,0.00",
                                               "pad DPadDown down", "pad DPadDown up"}));
    // A press and its release, and the push and the spring back, are a frame apart.
    EXPECT_EQ(perFrame[0], 1u);
    // The total grows from one to two across the first two frames, so the release came in the
    // second.
    EXPECT_EQ(perFrame[1], 2u);
}

TEST_F(DriverTest, RepeatRunsItsLinesTheGivenNumberOfTimes) {
    auto d = Make(R"({"repeat": [{"key": "F12"}, {"tap": [1, 2]}], "times": 3}
{"tap": [9, 9]})");
    RunUntilQuit();
    EXPECT_FALSE(d->failed()) << d->failure();
    std::vector<std::string> expected;
    // Three passes of four entries, then the two of the closing tap: 14 in all, with the tap at
    // 9,9 played once.
    for (int i = 0; i < 3; ++i)
        for (const char* e : {"F12 down", "F12 up", "down@1,2", "up@1,2"}) expected.push_back(e);
    expected.push_back("down@9,9");
    expected.push_back("up@9,9");
    EXPECT_EQ(input, expected);
}

TEST_F(DriverTest, RepeatsNest) {
    auto d = Make(R"({"repeat": [{"repeat": [{"key": "F12"}], "times": 2}, {"tap": [1, 1]}], "times": 2})");
    RunUntilQuit();
    // The inner count starts over on each outer pass, giving two keys and a tap, twice.
    EXPECT_EQ(input, (std::vector<std::string>{"F12 down", "F12 up", "F12 down", "F12 up", "down@1,1", "up@1,1",
                                               "F12 down", "F12 up", "F12 down", "F12 up", "down@1,1", "up@1,1"}));
}

// The stop abandons the line that is waiting: its action is not carried out,
// even when what it waits for arrives in the same frame as the stop.
TEST_F(DriverTest, AStopEventEndsTheRepeatAndAbandonsTheWaitingLine) {
    EventLog::Record("over");  // before the repeat began: does not count
    // Without "times" the repeat has no limit of its own, so the stop event is its one way to end.
    auto d = Make(R"({"repeat": [{"until": "armed", "key": "F12"}], "stop": "over"}
{"tap": [5, 5]})");
    // One "armed" per turn gives one key per turn; the three frames bring the line back to waiting
    // before the next event.
    for (int turn = 0; turn < 3; ++turn) {
        EventLog::Record("armed");
        Frames(3);
    }
    EXPECT_EQ(Count("F12 down"), 3);
    EventLog::Record("armed");
    EventLog::Record("over");
    RunUntilQuit();
    EXPECT_FALSE(d->failed()) << d->failure();
    // Although "armed" was logged before "over", no fourth key appears: the stop is looked for
    // before the waiting line is allowed to act.
    EXPECT_EQ(Count("F12 down"), 3);
    EXPECT_EQ(input.back(), "up@5,5");
}

TEST_F(DriverTest, RepeatEndsAtTimesOrStopWhicheverComesFirst) {
    // After the first pass a stop event with winner BotA is logged; one with
    // winner User after `userAfter` passes (-1: never).
    struct Case {
        const char* with;  // fields the stop must carry
        // A key count is never negative, so -1 matches no turn and no "User" event is logged.
        int userAfter;
        int expectedKeys;
    };
    const Case cases[] = {
        {"", -1, 1},                                // any stop event will do
        {R"(, "with": {"winner": "User"})", 2, 2},  // only the one that carries the field
        {R"(, "with": {"winner": "User"})", -1, 4}, // none comes: the four passes
    };
    for (const Case& c : cases) {
        input.clear();
        Time::Reset();
        Application::ResetQuit();
        auto d = Make((std::string(R"({"repeat": [{"until": "armed", "timeout": 1, "key": "F12"}], "times": 4, "stop": "over")") +
                       c.with + "}\n{\"tap\": [5, 5]}")
                          .c_str());
        // Ten turns are more than the four passes need, so the count is ended by the script and
        // not by the loop.
        for (int i = 0; i < 10 && !Application::quitRequested(); ++i) {
            // After one key "BotA" is logged. The first case stops there with 1 key, the second
            // goes on to "User" after 2, and the third ignores "BotA" and runs its 4 passes.
            if (Count("F12 down") == 1) EventLog::Record("over", {{"winner", "BotA"}});
            if (Count("F12 down") == c.userAfter) EventLog::Record("over", {{"winner", "User"}});
            EventLog::Record("armed");
            Frames(3);
        }
        RunUntilQuit();
        EXPECT_FALSE(d->failed()) << d->failure();
        EXPECT_EQ(Count("F12 down"), c.expectedKeys) << c.with << " " << c.userAfter;
        EXPECT_EQ(input.back(), "up@5,5");
        runtime.RemoveSystem(d.get());
    }
}

TEST_F(DriverTest, AStopEndsTheRepeatsInsideItToo) {
    // When "over" comes, the inner repeat still has four passes left and the outer one has yet to
    // tap at 1,1. Both are dropped and the script goes on with the tap at 5,5.
    auto d = Make(R"({"repeat": [{"repeat": [{"until": "armed", "key": "F12"}], "times": 5}, {"tap": [1, 1]}], "stop": "over"}
{"tap": [5, 5]})");
    EventLog::Record("armed");
    Frames(3);
    EventLog::Record("over");
    RunUntilQuit();
    EXPECT_EQ(input, (std::vector<std::string>{"F12 down", "F12 up", "down@5,5", "up@5,5"}));
}

// Events logged after the stop, before the driver's next frame, belong to the line after the repeat.
TEST_F(DriverTest, TheLineAfterAStoppedRepeatSeesWhatFollowedTheStop) {
    auto d = Make(R"({"repeat": [{"until": "armed", "key": "F12"}], "stop": "over"}
{"until": "panel", "with": {"name": "Win"}, "timeout": 1, "tap": [5, 5]})");
    // Puts the driver into the inner wait, so that both events below fall between the same two
    // frames. The next line must then search from the stop event itself, not from the moment the
    // driver noticed it.
    Frames(2);
    EventLog::Record("over");
    EventLog::Record("panel", {{"name", "Win"}});
    RunUntilQuit();
    EXPECT_FALSE(d->failed()) << d->failure();
    EXPECT_EQ(input, (std::vector<std::string>{"down@5,5", "up@5,5"}));
}

TEST_F(DriverTest, ARepeatWithoutWaitsTakesAFrameAPass) {
    // A wait of zero is met at once, so nothing in the body itself holds a pass back.
    auto d = Make(R"({"repeat": [{"wait": 0}], "times": 1000000})");
    Frames(10);  // would never return if the passes ran within one frame
    EXPECT_FALSE(d->finished());
    EXPECT_EQ(d->currentLine(), 1);
}

TEST_F(DriverTest, AFaultInARepeatNamesTheItemAndThePass) {
    auto d = Make(R"({"repeat": [{"tap": [1, 1]}, {"until": "armed", "timeout": 0.5}], "times": 3})");
    Frames(1);  // the first tap
    // Satisfies the wait of the first pass. The second pass gets no such event and times out,
    // which is why the failure names pass 2.
    EventLog::Record("armed");
    RunUntilQuit();
    EXPECT_TRUE(d->failed());
    EXPECT_EQ(d->failure(), "line 1, repeat item 2 (pass 2): no \"armed\" event within 0.5 s");
}

// The real UI and the platform's input queue, driven by scripts.
class ScriptedUiTest : public ::testing::Test {
protected:
    // Notes the full path of the clicked object, since some buttons in these tests share a name.
    // `log` must be set before the first click.
    struct ClickLog : Behaviour {
        std::vector<std::string>* log = nullptr;
        void OnClick() { log->push_back(transform()->Path()); }
    };
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Application::ResetQuit();
        // A fixed portrait screen, so that layout and pointer positions do not depend on what ran
        // before.
        Screen::width = 540;
        Screen::height = 960;
        canvas = GameObject::Create<RectTransform>("Canvas")->transform();
        canvas->gameObject()->AddComponent<Canvas>();
    }
    void TearDown() override {
        Input::Reset();
        Application::ResetQuit();
        Time::Reset();
    }
    Transform* Child(const char* name, Transform* parent) {
        return GameObject::Create<RectTransform>(name, parent)->transform();
    }
    // Builds a button whose handler name is what a press by name looks up, while the click itself
    // goes to a ClickLog. A recorded path therefore proves that the press arrived as a real click.
    Button* MakeButton(const char* name, Transform* parent, const char* handler) {
        GameObject* go = Child(name, parent)->gameObject();
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        b->handlerName = handler;
        auto* log = go->AddComponent<ClickLog>();
        log->log = &clicks;
        b->onClick.Subscribe(log, &ClickLog::OnClick);
        return b;
    }
    // Runs a script to its end; returns the failure ("" when none).
    std::string Run(const std::string& script) {
        std::vector<std::string> errors;
        auto lines = AutomationScript::Parse(script, errors);
        EXPECT_TRUE(lines) << (errors.empty() ? "" : errors.front());
        // An earlier script in the same test ended by requesting a quit, which would keep this one
        // from running at all.
        Application::ResetQuit();
        AutomationDriver driver(std::move(*lines), AutomationDriver::PlatformInputHooks());
        Runtime runtime{world};
        // Added in the order the data flows: the driver produces input, the input system takes it
        // in, the UI reacts to it.
        runtime.AddSystem(&driver);
        runtime.AddSystem(&input);
        runtime.AddSystem(&ui);
        for (int i = 0; i < 600 && !Application::quitRequested(); ++i) runtime.Frame(1.0f / 60.0f);
        // Fails when neither end was reached, that is when the cap of 600 frames, 10 s of game
        // time, cut the script short.
        EXPECT_TRUE(driver.finished() || driver.failed());
        return driver.failure();
    }
    World world;
    UiSystem ui;
    InputSystem input;
    Transform* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ScriptedUiTest, PressByHandlerNameTakesTheOneInteractableVisibleButtonBoundToIt) {
    Transform* menu = Child("Menu", canvas);
    Transform* fading = Child("Fading", canvas);
    // Zero alpha on the group rules its "Shop" button out of the search by handler, which leaves
    // exactly one match in Menu. Its path still works, as one of the cases shows.
    fading->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.0f;  // a panel not shown (yet)
    Transform* off = Child("Off", canvas);
    Transform* popup = Child("Popup", canvas);
    MakeButton("Shop", menu, "OnButtonShop");
    MakeButton("Shop", fading, "OnButtonShop");
    MakeButton("Leaderboard", menu, "OnButtonLeaderboard")->interactable = false;
    MakeButton("Settings", off, "OnButtonSettings");
    // An inactive parent hides "Settings" from both kinds of lookup, by handler and by path, each
    // with its own message.
    off->gameObject()->SetActive(false);
    MakeButton("NoThanks", menu, "OnButtonNoThanks");
    // A second visible button on the same handler makes the name ambiguous; the press is then
    // refused instead of picking one.
    MakeButton("NoThanks", popup, "OnButtonNoThanks");
    const char* none = "no interactable, visible button is bound to that handler";
    struct Case {
        const char* target;
        const char* clicked;  // path of the button pressed, or null
        const char* failure;  // what the failure says, or null
    };
    const Case cases[] = {
        {"OnButtonShop", "Canvas/Menu/Shop", nullptr},
        {"OnButtonLeaderboard", nullptr, none},
        {"OnButtonSettings", nullptr, none},
        {"OnButtonCredits", nullptr, none},
        {"OnButtonNoThanks", nullptr, "2 interactable, visible buttons are bound to that handler: "},
        {"Canvas/Fading/Shop", "Canvas/Fading/Shop", nullptr},  // a path presses what is there
        {"Canvas/Menu/Leaderboard", nullptr, "no interactable button or input field there"},
        {"Canvas/Off/Settings", nullptr, "no active object there"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        // Doubled braces are fmt's way of writing a literal brace; the single pair takes the
        // target.
        const std::string failure = Run(fmt::format(R"({{"press": "{}"}})", c.target));
        if (c.clicked) {
            EXPECT_EQ(failure, "") << c.target;
            EXPECT_EQ(clicks, std::vector<std::string>{c.clicked}) << c.target;
        } else {
            EXPECT_EQ(failure.rfind(fmt::format("line 1: \"press\" {}: {}", c.target, c.failure), 0), 0u) << failure;
            // A refused press must not have clicked anything on the way.
            EXPECT_TRUE(clicks.empty()) << c.target;
        }
    }
    // The message names both buttons, so the script's author sees which to tell apart.
    const std::string twice = Run(R"({"press": "OnButtonNoThanks"})");
    EXPECT_NE(twice.find("Canvas/Menu/NoThanks"), std::string::npos) << twice;
    EXPECT_NE(twice.find("Canvas/Popup/NoThanks"), std::string::npos) << twice;
}

TEST_F(ScriptedUiTest, TypedTextReachesTheFocusedFieldAsTheKeyboardWould) {
    GameObject* go = Child("NameField", Child("Menu", canvas))->gameObject();
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    // Keeps the text of each onEndEdit call, so the test sees both what was submitted and how
    // often.
    struct EndLog : Behaviour {
        std::vector<std::string> ended;
        void On(const std::string& s) { ended.push_back(s); }
    };
    auto* log = go->AddComponent<EndLog>();
    field->onEndEdit.Subscribe(log, &EndLog::On);

    // Run before anything has focused the field, this shows that text is refused and not sent to
    // whichever field exists.
    EXPECT_EQ(Run(R"({"text": "Zoé"})"), "line 1: \"text\": no input field has the focus");
    // The press gives the field its focus, the two texts are appended one after the other and
    // Return ends the edit.
    EXPECT_EQ(Run(R"({"press": "Canvas/Menu/NameField"}
{"text": "Zoé"}
{"text": " 日本"}
{"key": "Return"})"),
              "");
    // A single entry with both pieces joined: typing did not end the edit early, and multi-byte
    // characters came through whole.
    EXPECT_EQ(log->ended, std::vector<std::string>{"Zoé 日本"});
    EXPECT_FALSE(field->isFocused());
}

TEST(EventLogTest, LinesCarryTheGameClockAndCaptureWarnings) {
    Time::Reset();
    std::vector<nlohmann::json> lines;
    const int id = EventLog::AddListener([&](const nlohmann::json& j) { lines.push_back(j); });
    // Set by hand, as no runtime is stepping the clock. 2.5 has an exact binary form, so the
    // equality check below is sound.
    Time::time = 2.5;
    EventLog::Record("onGameFinished", {{"winner", "User"}});
    // Switched on just around the two log calls, and off again so that later tests do not find
    // warnings in their event lists.
    EventLog::CaptureLog(true);
    Log::Warning("careful");
    Log::Info("not recorded");
    EventLog::CaptureLog(false);
    EventLog::RemoveListener(id);
    // The recorded event and the warning make two; a third line would mean that the info message
    // was captured as well.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], 2.5);
    EXPECT_EQ(lines[0]["event"], "onGameFinished");
    EXPECT_EQ(lines[0]["winner"], "User");
    EXPECT_EQ(lines[1]["event"], "log");
    EXPECT_EQ(lines[1]["level"], "warning");
    EXPECT_EQ(lines[1]["text"], "careful");
    // This test has no fixture to clean up after it, so it puts the clock back itself.
    Time::Reset();
}

}  // namespace
