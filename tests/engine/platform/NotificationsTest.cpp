/*
 * Checks the Notifications schedule, which lives in a JSON file, and NotifySendNotifier, which
 * starts notify-send. The schedule tests use a fixed clock and a file in a temporary directory; a
 * restart is played by ending one Notifications object and building another on the same path.
 * FakeNotifier records what ShowDue passes on to the desktop. The notifier tests mostly replace
 * the spawn function with one that records or fails, and only the last one starts a real process.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/Date.h"
#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/Notifications.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace std::chrono_literals;
using zintaro::test::TempDir;

namespace {

// Unix seconds on 15 June 2025 UTC, the same day as the Date given to the fixture's clock.
constexpr int64_t kNow = 1'750'000'000;

// Keeps each notification as "title|text" and reports success, so a test can compare what was
// shown without a desktop.
class FakeNotifier : public DesktopNotifier {
public:
    bool Show(const std::string& title, const std::string& text) override {
        shown.push_back(title + "|" + text);
        return true;
    }
    std::vector<std::string> shown;
};

class NotificationsTest : public ::testing::Test {
protected:
    // The clock is set globally by pointer to a fixture member, so TearDown must take it back
    // before the fixture is destroyed.
    void SetUp() override { Clock::Set(&clock); }
    void TearDown() override { Clock::Set(nullptr); }
    std::filesystem::path File() const { return dir / Notifications::kFileName; }

    FixedClock clock{Date{2025, 6, 15}, kNow};
    TempDir dir{"notifications"};
    FakeNotifier notifier;
};

TEST_F(NotificationsTest, TheScheduleSurvivesARestartWithItsTitleTextAndDueTime) {
    {
        // The inner scope ends this object before the file is read, so whatever is found
        // afterwards can only have come from disk.
        Notifications n(File());
        n.Schedule("Zintaro", "Come back!", 24h, "star", "#FF0000FF");
    }
    const auto listed = Notifications::ReadFile(File());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].title, "Zintaro");
    EXPECT_EQ((*listed)[0].text, "Come back!");
    // The due time is absolute, the delay added to the time of scheduling: 24h is 86400 seconds
    // after kNow.
    EXPECT_EQ((*listed)[0].dueUnixSeconds, kNow + 86400);
    EXPECT_EQ((*listed)[0].smallIcon, "star");
    EXPECT_EQ((*listed)[0].accentColor, "#FF0000FF");

    Notifications reopened(File());
    ASSERT_EQ(reopened.Pending().size(), 1u);
    const int next = reopened.Schedule("Zintaro", "again", 1h);
    EXPECT_GT(next, (*listed)[0].id);  // ids are not handed out twice across runs
    // One hour from now is sooner than the entry of 24 hours, so the later addition goes to the
    // front.
    EXPECT_EQ(reopened.Pending().front().text, "again");  // ordered by due time
}

TEST_F(NotificationsTest, CancelAllEmptiesTheFileToo) {
    Notifications n(File());
    n.Schedule("a", "b", 10s);
    n.Schedule("c", "d", 20s);
    n.CancelAll();
    EXPECT_TRUE(n.Pending().empty());
    // The file is read as well as the list in memory: entries left on disk would come back at the
    // next start.
    const auto listed = Notifications::ReadFile(File());
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

TEST_F(NotificationsTest, ADueNotificationIsShownOnceAndDropped) {
    Notifications n(File(), &notifier);
    n.Schedule("Zintaro", "It's time", 60s);
    EXPECT_EQ(n.ShowDue(), 0);
    clock.SetUnixSeconds(kNow + 59);
    EXPECT_EQ(n.ShowDue(), 0);
    // The due second itself counts: nothing at 59 seconds, shown at exactly 60.
    clock.SetUnixSeconds(kNow + 60);
    EXPECT_EQ(n.ShowDue(), 1);
    EXPECT_EQ(n.ShowDue(), 0);
    EXPECT_EQ(notifier.shown, std::vector<std::string>{"Zintaro|It's time"});
    // The entry must leave the file too, or a restart could find it there again.
    EXPECT_TRUE(Notifications::ReadFile(File())->empty());
}

TEST_F(NotificationsTest, RemindersThatFellDueWhileTheGameWasClosedAreDroppedOnLoad) {
    {
        Notifications n(File());
        n.Schedule("old", "x", 10s);
        n.Schedule("later", "y", 100s);
    }
    // At 50 seconds the first entry, due at 10, is past and the second, due at 100, is still
    // ahead. The clock has to move before the object is built, because loading does the dropping.
    clock.SetUnixSeconds(kNow + 50);
    Notifications n(File(), &notifier);
    ASSERT_EQ(n.Pending().size(), 1u);
    EXPECT_EQ(n.Pending()[0].title, "later");
    // The old reminder must not be shown late either; it goes without reaching the notifier.
    EXPECT_EQ(n.ShowDue(), 0);
    EXPECT_TRUE(notifier.shown.empty());
}

// Each fault is met twice: ReadFile refuses the file and says why, then a Notifications object
// starts empty and moves the file aside.
TEST_F(NotificationsTest, AFaultyFileIsSetAsideNotOverwritten) {
    struct Case {
        const char* what;
        std::string contents;
        const char* field = "";  // named in the fault
    };
    // Balanced brackets, 100,000 deep, used below as the value of smallIcon. The fault lies in the
    // depth alone, and must be reported as such rather than exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A due time of 1750000100 is kNow + 100, a plain future moment, so in the entries that have
    // it the fault is in another field.
    const Case cases[] = {
        {"not JSON", "{oops"},
        {"no list", R"({"version":1})"},
        {"entry without a due time", R"({"notifications":[{"id":1,"title":"t","text":"x"}]})"},
        // Numbers beyond what a schedule holds, which would overflow the next id or "in seconds".
        {"id at INT_MAX", R"({"notifications":[{"id":2147483647,"title":"t","text":"x","due":1750000100}]})"},
        {"id beyond int", R"({"notifications":[{"id":9223372036854775807,"title":"t","text":"x","due":1750000100}]})"},
        {"id zero", R"({"notifications":[{"id":0,"title":"t","text":"x","due":1750000100}]})"},
        {"due at INT64_MAX", R"({"notifications":[{"id":1,"title":"t","text":"x","due":9223372036854775807}]})"},
        {"due at INT64_MIN", R"({"notifications":[{"id":1,"title":"t","text":"x","due":-9223372036854775808}]})"},
        {"due beyond int64", R"({"notifications":[{"id":1,"title":"t","text":"x","due":18446744073709551615}]})"},
        {"scheduledAt at INT64_MIN",
         R"({"notifications":[{"id":1,"title":"t","text":"x","due":1750000100,"scheduledAt":-9223372036854775808}]})"},
        // Fields of the wrong type, which the game once aborted on at every start.
        {"accent colour not a text", R"({"notifications":[{"id":1,"title":"t","text":"x","due":1750000100,"accentColor":true}]})",
         "notifications[0].accentColor"},
        {"icon a number", R"({"notifications":[{"id":1,"title":"t","text":"x","due":1750000100,"smallIcon":7}]})",
         "notifications[0].smallIcon"},
        {"title a number", R"({"notifications":[{"id":1,"title":5,"text":"x","due":1750000100}]})", "notifications[0].title"},
        {"a field it does not have", R"({"notifications":[{"id":1,"title":"t","text":"x","due":1750000100,"colour":"#fff"}]})",
         "notifications[0].colour"},
        {"version not 1", R"({"version":"one","notifications":[]})", "version"},
        {"due beyond a double", R"({"notifications":[{"id":1,"title":"t","text":"x","due":1e999}]})", "not valid JSON"},
        {"nested deeply", R"({"notifications":[{"id":1,"title":"t","text":"x","due":1750000100,"smallIcon":)" + deep + "}]}",
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zintaro::test::WriteFileBytes(File(), c.contents);
        std::string error;
        EXPECT_FALSE(Notifications::ReadFile(File(), &error));
        // The message has to name the file, so a player's report shows which one is at fault.
        EXPECT_NE(error.find(File().string()), std::string::npos);
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        // Made after the ReadFile above, so the single warning counted is the one from loading.
        zintaro::test::LogCapture log;
        Notifications n(File());
        EXPECT_TRUE(n.Pending().empty());
        EXPECT_EQ(log.Warnings("Notifications:"), 1);
        auto aside = File();
        // Appends to the file name itself, giving notifications.json.broken in the same directory.
        aside += ".broken";
        // Compared byte for byte: the content is kept as it was, so nothing in it is lost by
        // starting afresh.
        EXPECT_EQ(zintaro::test::ReadFileBytes(aside), c.contents);
        // Clears the copy, so the next case has to make its own.
        std::filesystem::remove(aside);
    }
}

// ReadFile only looks: setting a faulty file aside is left to the Notifications object, and asking
// for a missing file must not create it.
TEST_F(NotificationsTest, ReadingTheFileNeverChangesIt) {
    zintaro::test::WriteFileBytes(File(), "{oops");
    EXPECT_FALSE(Notifications::ReadFile(File()));
    EXPECT_EQ(zintaro::test::ReadFileBytes(File()), "{oops");
    EXPECT_FALSE(std::filesystem::exists(dir / "notifications.json.broken"));
    EXPECT_TRUE(Notifications::ReadFile(dir / "nothing-here.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing-here.json"));
}

TEST_F(NotificationsTest, TheScheduleIsTheOwnersAndAPlantedTemporaryNameIsNotFollowed) {
    const auto target = dir / "victim.txt";
    zintaro::test::WriteFileBytes(target, "keep me");
    // Names a writer could pick for its temporary file, one fixed and one an unfilled mkstemp
    // pattern. Opening either for writing would go through the link and overwrite the target.
    for (const char* planted : {"notifications.json.tmp", "notifications.json.tmp-XXXXXX"})
        std::filesystem::create_symlink(target, dir / planted);
    Notifications n(File());
    n.Schedule("Zintaro", "Come back!", 24h);
    EXPECT_EQ(zintaro::test::ReadFileBytes(target), "keep me");
    using std::filesystem::perms;
    // Masked with perms::all to compare the read, write and execute bits: the owner may read and
    // write, the others nothing, as 0600.
    EXPECT_EQ(std::filesystem::status(File()).permissions() & perms::all, perms::owner_read | perms::owner_write);
    ASSERT_TRUE(Notifications::ReadFile(File()));
    EXPECT_EQ(Notifications::ReadFile(File())->size(), 1u);
}

TEST_F(NotificationsTest, AScheduleFarInTheFutureStaysWithinTheYear9999) {
    Notifications n(File());
    // kNow plus this delay does not fit in an int64_t. The due time stored must still be one that
    // ReadFile accepts, and it refuses those out of range.
    n.Schedule("Zintaro", "later", std::chrono::seconds(INT64_MAX));
    EXPECT_TRUE(Notifications::ReadFile(File()));
}

TEST_F(NotificationsTest, AMissingFileIsAnEmptySchedule) {
    const auto listed = Notifications::ReadFile(dir / "nothing-here.json");
    ASSERT_TRUE(listed);
    EXPECT_TRUE(listed->empty());
}

TEST(NotifySendNotifierTest, RunsNotifySendWithAnArgumentVector) {
    std::vector<std::vector<std::string>> calls;
    // The function given here takes the place of the real spawn, and 4242 is a made-up process id
    // meaning that the program started.
    NotifySendNotifier notifier("Zintaro", "zintaro", [&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return 4242;
    });
    // A title that looks like an option and a text with shell syntax reach
    // the program as plain arguments.
    EXPECT_TRUE(notifier.Show("--help", "$(rm -rf ~); `echo hi` \"quoted\""));
    ASSERT_EQ(calls.size(), 1u);
    // The "--" ends the options, so a title of "--help" is taken as text. No shell sees the
    // arguments, so quotes and $( ) arrive unchanged.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"notify-send", "--app-name=Zintaro", "--icon=zintaro", "--", "--help",
                                                  "$(rm -rf ~); `echo hi` \"quoted\""}));
    NotifySendNotifier noIcon("Zintaro", "", [&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return 1;
    });
    noIcon.Show("t", "x");
    EXPECT_EQ(calls[1], (std::vector<std::string>{"notify-send", "--app-name=Zintaro", "--", "t", "x"}));
}

TEST(NotifySendNotifierTest, AProgramThatCantBeStartedIsReportedOnce) {
    zintaro::test::LogCapture log;
    NotifySendNotifier notifier("Zintaro", "", [](const std::vector<std::string>&) {
        // Fails the way PosixSpawn does below, with -1 and the reason in errno.
        errno = ENOENT;
        return -1;
    });
    EXPECT_FALSE(notifier.Show("a", "b"));
    EXPECT_FALSE(notifier.Show("c", "d"));
    // Both calls return false, but the log gets one warning, so a desktop without the program does
    // not fill it.
    EXPECT_EQ(log.Warnings("notify-send could not be started"), 1);
}

TEST(NotifySendNotifierTest, PosixSpawnStartsAProgramFromPathAndReportsAMissingOne) {
    // Given by name alone, so it must be found through PATH; "true" does nothing but exit with 0.
    const int pid = NotifySendNotifier::PosixSpawn({"true"});
    ASSERT_GT(pid, 0);
    int status = -1;
    // The child is waited for here, which gives its exit status and leaves no zombie behind.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Cleared first, so the ENOENT below must come from this call. posix_spawn returns its error
    // instead of setting errno, so the wrapper has to put it there.
    errno = 0;
    EXPECT_EQ(NotifySendNotifier::PosixSpawn({"zintaro-no-such-program-here"}), -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
