/*
 * Checks that leaving the game leaves exactly one reminder behind, due a day later, and that
 * coming back or starting again removes it. The fixture puts a fixed clock, a recording notifier
 * and a scheduler that writes to a temporary file under a LocalNotification component, so each
 * test moves time by hand. Pause and quit calls go from the component to the installed scheduler,
 * and the tests read the result both from its pending list and from the file. The clock and
 * scheduler are installed through global hooks, so they must be set before the component starts
 * and cleared after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Date.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/Config.h"
#include "game/services/LocalNotification.h"
#include "game/services/NotificationManager.h"
#include "support/TempDir.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

// Unix seconds for the start of each test. The fixture's clock pairs this with a calendar date, so
// change the two together.
constexpr int64_t kNow = 1'760'000'000;
constexpr int64_t kDay = 24 * 3600;

class FakeNotifier : public DesktopNotifier {
public:
    // Title and text are joined with a bar so that one string comparison checks both the content
    // and the number of notifications shown.
    bool Show(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
        return true;
    }
    std::vector<std::string> shown;
};

bool IsReminderText(const std::string& text) {
    const auto& bodies = Config::NOTIFICATION_BODY;
    return std::find(bodies.begin(), bodies.end(), text) != bodies.end();
}

class RemindersTest : public ::testing::Test {
protected:
    // The store, clock and scheduler are in place before the component exists, because its start
    // cancels pending reminders through the installed scheduler. The single frame runs that start,
    // so a later cancel cannot be mistaken for it.
    void SetUp() override {
        Time::Reset();
        Random::InitState(7);
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Clock::Set(&clock);
        NotificationManager::UseScheduler(&scheduler);
        component = GameObject::Create("Reminders")->AddComponent<LocalNotification>();
        runtime.Frame(1.0f / 60.0f);  // Start
    }
    // The hooks hold pointers to members of this fixture, so they are cleared before those members
    // are destroyed. The pause state and the reminder switch are global too and would carry over
    // into the next test.
    void TearDown() override {
        Application::SetPaused(false);
        Config::NOTIFICATION_ENABLED = true;
        NotificationManager::UseScheduler(nullptr);
        Clock::Set(nullptr);
    }
    // Reads the file past the scheduler, to show what was really saved. A failed read also gives
    // an empty list, so an empty result does not tell a missing file from a file without
    // reminders.
    std::vector<ScheduledNotification> OnDisk() const {
        return Notifications::ReadFile(dir / Notifications::kFileName).value_or(std::vector<ScheduledNotification>{});
    }

    // Order matters: the scheduler takes its path from the directory and keeps company with the
    // notifier's address, and the runtime is built on the world, so each is declared after what it
    // needs.
    FixedClock clock{Date{2025, 10, 9}, kNow};
    zintaro::test::TempDir dir{"reminders"};
    FakeNotifier notifier;
    Notifications scheduler{dir / Notifications::kFileName, &notifier};
    World world;
    Runtime runtime{world};
    LocalNotification* component = nullptr;
};

// The second pause replaces the first reminder and counts from its own moment: 1760000000 + 600 +
// 86400 gives 1760087000.
TEST_F(RemindersTest, PausingTwiceLeavesOneReminderADayAfterTheLastPause) {
    component->OnApplicationPause(true);
    clock.SetUnixSeconds(kNow + 600);
    component->OnApplicationPause(true);
    ASSERT_EQ(scheduler.Pending().size(), 1u);
    const auto& r = scheduler.Pending()[0];
    EXPECT_EQ(r.title, "Zintaro");
    EXPECT_TRUE(IsReminderText(r.text)) << r.text;
    EXPECT_EQ(r.dueUnixSeconds, kNow + 600 + kDay);
    EXPECT_EQ(r.smallIcon, "star");
    EXPECT_EQ(r.accentColor, "#FF0000FF");
    // Persisted: what the notifications subcommand lists.
    const auto disk = OnDisk();
    ASSERT_EQ(disk.size(), 1u);
    EXPECT_EQ(disk[0].text, r.text);
    EXPECT_EQ(disk[0].dueUnixSeconds, r.dueUnixSeconds);
}

TEST_F(RemindersTest, ThePlatformsPauseAndResumeKeepAtMostOneReminder) {
    Application::SetPaused(true);
    EXPECT_EQ(scheduler.Pending().size(), 1u);
    Application::SetPaused(false);
    EXPECT_TRUE(scheduler.Pending().empty());  // back in the game: nothing pending
    Application::SetPaused(true);
    EXPECT_EQ(scheduler.Pending().size(), 1u);
    EXPECT_EQ(OnDisk().size(), 1u);
}

TEST_F(RemindersTest, QuittingSchedulesOneAndTheNextStartCancelsIt) {
    component->OnApplicationPause(true);
    component->OnApplicationQuit();
    ASSERT_EQ(scheduler.Pending().size(), 1u);
    EXPECT_EQ(scheduler.Pending()[0].dueUnixSeconds, kNow + kDay);

    // The next run: a fresh scheduler reads the file, and the component's start cancels.
    Notifications nextRun(dir / Notifications::kFileName, &notifier);
    // Proves that the file was read, as otherwise the empty list further down would say nothing
    // about the cancel.
    ASSERT_EQ(nextRun.Pending().size(), 1u);
    NotificationManager::UseScheduler(&nextRun);
    GameObject::Create("Reminders")->AddComponent<LocalNotification>();
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(nextRun.Pending().empty());
    EXPECT_TRUE(OnDisk().empty());
}

TEST_F(RemindersTest, AReminderThatFallsDueWhileTheGameRunsIsShownOnTheDesktopOnce) {
    component->OnApplicationPause(true);
    // Copied now, because the pending entry is gone once the reminder has been shown.
    const std::string text = scheduler.Pending()[0].text;
    // One second short of due, at 86399 seconds, nothing may show. At exactly 86400 it does, and
    // the extra frame after that would reveal a repeat.
    clock.SetUnixSeconds(kNow + kDay - 1);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(notifier.shown.empty());
    clock.SetUnixSeconds(kNow + kDay);
    runtime.Frame(1.0f / 60.0f);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(notifier.shown, std::vector<std::string>{"Zintaro|" + text});
    EXPECT_TRUE(scheduler.Pending().empty());
}

TEST_F(RemindersTest, WithRemindersSwitchedOffNothingIsScheduled) {
    Config::NOTIFICATION_ENABLED = false;
    component->OnApplicationPause(true);
    component->OnApplicationQuit();
    EXPECT_TRUE(scheduler.Pending().empty());
}

TEST_F(RemindersTest, TheBodyIsDrawnFromAllNineteenTexts) {
    std::vector<std::string> seen;
    // The seed is fixed, so the draws repeat from run to run. With nineteen equally likely texts,
    // the chance that 400 draws miss one is below one in a million.
    for (int i = 0; i < 400; ++i) {
        component->OnApplicationPause(true);
        seen.push_back(scheduler.Pending().at(0).text);
        EXPECT_EQ(scheduler.Pending().size(), 1u);
    }
    // Sorting comes first because unique drops only neighbouring duplicates. What remains is the
    // number of different texts seen.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), Config::NOTIFICATION_BODY.size());
}

}  // namespace
