#include <gtest/gtest.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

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
)",
                                         errors);
    ASSERT_TRUE(lines) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(lines->size(), 7u);
    EXPECT_EQ((*lines)[0].wait, 1.5);
    EXPECT_EQ((*lines)[1].until, "onGameInitialized");
    EXPECT_EQ((*lines)[1].timeout, 5.0);
    EXPECT_EQ((*lines)[1].argument, "perfect");
    EXPECT_EQ((*lines)[2].to, Vector2(30, 400));
    EXPECT_FLOAT_EQ((*lines)[2].seconds, 0.2f);
    EXPECT_EQ((*lines)[3].action, ScriptLine::Action::Tap);
    EXPECT_EQ((*lines)[4].argument, "Canvas/Menu/ButtonShop");
    EXPECT_EQ((*lines)[6].lineNumber, 8);
}

TEST(AutomationScriptTest, FaultsNameTheLine) {
    struct Case {
        const char* text;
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
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(AutomationScript::Parse(c.text, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors.front().rfind(c.expected, 0), 0u) << errors.front();
    }
}

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Application::ResetQuit();
    }
    void TearDown() override {
        AutomationDriver::SetThrowPlanner(nullptr);
        AutomationDriver::SetPressHandler(nullptr);
        Application::ResetQuit();
        Application::SetPaused(false);
        Time::Reset();
    }
    std::unique_ptr<AutomationDriver> Make(const char* script) {
        std::vector<std::string> errors;
        auto lines = AutomationScript::Parse(script, errors);
        EXPECT_TRUE(lines);
        AutomationDriver::InputHooks hooks;
        hooks.pointer = [this](AutomationDriver::PointerPhase p, Vector2 at) {
            const char* names[] = {"down", "move", "up"};
            input.push_back(std::string(names[static_cast<int>(p)]) + "@" + std::to_string(static_cast<int>(at.x)) +
                            "," + std::to_string(static_cast<int>(at.y)));
        };
        hooks.key = [this](const std::string& k, bool down) {
            if (k != "F12") return false;
            input.push_back(k + (down ? " down" : " up"));
            return true;
        };
        auto d = std::make_unique<AutomationDriver>(std::move(*lines), hooks);
        runtime.AddSystem(d.get());
        return d;
    }
    void RunUntilQuit(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !Application::quitRequested(); ++i) runtime.Frame(1.0f / 60.0f);
    }
    World world;
    Runtime runtime{world};
    std::vector<std::string> input;
};

TEST_F(DriverTest, WaitsUseTheGameClockAndTheScriptEndQuits) {
    auto d = Make("{\"wait\": 0.5}\n{\"tap\": [3, 4]}");
    double tappedAt = -1;
    for (int i = 0; i < 100 && !Application::quitRequested(); ++i) {
        runtime.Frame(1.0f / 60.0f);
        if (tappedAt < 0 && !input.empty()) tappedAt = Time::time;
    }
    EXPECT_NEAR(tappedAt, 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(input, (std::vector<std::string>{"down@3,4", "up@3,4"}));
    EXPECT_TRUE(d->finished());
    EXPECT_FALSE(d->failed());
}

TEST_F(DriverTest, UntilWaitsForAnEventLoggedAfterThePreviousLine) {
    EventLog::Record("ready");  // before the driver exists: does not count
    auto d = Make("{\"until\": \"ready\", \"key\": \"F12\"}");
    for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(input.empty());
    EventLog::Record("ready");
    RunUntilQuit();
    EXPECT_EQ(input, (std::vector<std::string>{"F12 down", "F12 up"}));
}

TEST_F(DriverTest, AnUntilThatTimesOutFailsTheRun) {
    auto d = Make("{\"until\": \"never\", \"timeout\": 1}");
    RunUntilQuit();
    EXPECT_TRUE(d->failed());
    EXPECT_NE(d->failure().find("no \"never\" event within 1 s"), std::string::npos);
    EXPECT_GT(Time::time, 1.0);
    EXPECT_LT(Time::time, 1.1);
}

TEST_F(DriverTest, ASwipeMovesThePointerFromStartToEndOverItsDuration) {
    auto d = Make("{\"swipe\": {\"from\": [0, 0], \"to\": [100, 200], \"seconds\": 0.05}}");
    RunUntilQuit();
    ASSERT_GE(input.size(), 3u);
    EXPECT_EQ(input.front(), "down@0,0");
    EXPECT_EQ(input.back(), "up@100,200");
    EXPECT_EQ(input[1].rfind("move@", 0), 0u);
}

TEST_F(DriverTest, ThrowsComeFromTheGamesPlannerAndFailWithoutOne) {
    AutomationDriver::SetThrowPlanner([](const std::string& kind) -> std::optional<ScriptedSwipe> {
        if (kind != "perfect") return std::nullopt;
        return ScriptedSwipe{{270, 100}, {270, 600}, 0.1f};
    });
    auto d = Make("{\"throw\": \"perfect\"}\n{\"throw\": \"wild\"}");
    RunUntilQuit();
    EXPECT_EQ(input.front(), "down@270,100");
    EXPECT_NE(std::find(input.begin(), input.end(), "up@270,600"), input.end());
    EXPECT_TRUE(d->failed());
    EXPECT_NE(d->failure().find("line 2"), std::string::npos);
}

TEST_F(DriverTest, AppCommandsPauseResumeAndQuit) {
    struct PauseProbe : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    auto d = Make("{\"app\": \"pause\"}\n{\"wait\": 0.1, \"app\": \"resume\"}\n{\"app\": \"quit\"}\n{\"tap\": [1, 1]}");
    RunUntilQuit();
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(input.empty());  // quit ends the run before the tap
}

TEST_F(DriverTest, PressGoesToTheUiAndFailsWhenNothingIsThere) {
    std::vector<std::string> pressed;
    AutomationDriver::SetPressHandler([&](const std::string& path) {
        pressed.push_back(path);
        return path == "Canvas/Menu/Play";
    });
    auto d = Make("{\"press\": \"Canvas/Menu/Play\"}\n{\"press\": \"Canvas/Nope\"}");
    RunUntilQuit();
    EXPECT_EQ(pressed, (std::vector<std::string>{"Canvas/Menu/Play", "Canvas/Nope"}));
    EXPECT_TRUE(d->failed());
}

TEST(EventLogTest, LinesCarryTheGameClockAndCaptureWarnings) {
    Time::Reset();
    std::vector<nlohmann::json> lines;
    const int id = EventLog::AddListener([&](const nlohmann::json& j) { lines.push_back(j); });
    Time::time = 2.5;
    EventLog::Record("onGameFinished", {{"winner", "User"}});
    EventLog::CaptureLog(true);
    Log::Warning("careful");
    Log::Info("not recorded");
    EventLog::CaptureLog(false);
    EventLog::RemoveListener(id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["t"], 2.5);
    EXPECT_EQ(lines[0]["event"], "onGameFinished");
    EXPECT_EQ(lines[0]["winner"], "User");
    EXPECT_EQ(lines[1]["event"], "log");
    EXPECT_EQ(lines[1]["level"], "warning");
    EXPECT_EQ(lines[1]["text"], "careful");
    Time::Reset();
}

}  // namespace
