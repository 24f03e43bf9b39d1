// The command line of `zintaro`, run in-process: usage errors, the exit codes
// of headless runs, and the commands that only read the player's files.
#include "app/common/CommandLine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <map>
#include <sstream>

#include "app/common/CheckDataCommand.h"
#include "app/common/Launcher.h"
#include "support/LogCapture.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "RunZintaro.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using zintaro::test::TempDir;

namespace {

using zintaro::test::Outcome;
using zintaro::test::Zintaro;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Each case is a bad option, a bad value or a file that can't be used, and must end as a usage
// error before any game result matters.
TEST(CommandLine, UsageErrorsExitOneWithOneClearLine) {
    TempDir dir("cli");
    // 1,048,577 bytes, one more than 1 MiB. They are all newlines, so no line holds a malformed
    // step that could account for the refusal.
    zintaro::test::WriteFileBytes(dir / "big.jsonl", std::string((1u << 20) + 1, '\n'));
    // A folder can't be opened for writing as a file, so the `--events` case below fails on its
    // path.
    fs::create_directory(dir / "folder");
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size", "540x960junk"},
        {"--size", "540x"},
        {"--size", "32x960"},
        {"--frames", "99999999999999999999"},
        {"--frames", "0"},
        {"--frames", "12abc"},
        {"--script", "/dev/zero"},
        {"--script", (dir / "missing.jsonl").string()},
        {"--script", (dir / "big.jsonl").string()},
        {"--events", (dir / "folder").string()},
        {"prefs", "--bogus"},
    };
    for (const auto& args : cases) {
        // Names the case by its first two arguments when a check fails. The size test keeps a case
        // with a single argument, such as `--bogus`, from reading past its end.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const Outcome r = Zintaro(args);
        EXPECT_EQ(r.code, 1);
        // Exactly one newline: an error followed by the whole usage text would fail here, and so
        // would a message without its line end.
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" check. Other tests here use the same form.
        EXPECT_EQ(r.err.rfind("zintaro: ", 0), 0u) << r.err;
    }
}

TEST(CommandLine, HelpAndVersionExitZero) {
    const Outcome help = Zintaro({"--help"});
    EXPECT_EQ(help.code, 0);
    // The helper passes `zintaro` as the program name, and the usage line must show that same
    // word.
    EXPECT_EQ(help.out.rfind("Zintaro: a casual 3D basketball race\nUsage: zintaro ", 0), 0u)
        << "named as typed, not by its path: " << help.out.substr(0, 120);
    const Outcome version = Zintaro({"--version"});
    EXPECT_EQ(version.code, 0);
    // The newline is part of the expected text, so nothing may follow the version on its line; the
    // licence comes further on.
    EXPECT_EQ(version.out.rfind(std::string("zintaro ") + zintaro::app::Version() + "\n", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("MIT"), std::string::npos) << "and the licence";
}

// 86401 is one second more than a day (24 * 3600 = 86400). 1e308 still fits a double, so it parses
// as a number, but multiplying it by 10 or more gives infinity. The last line puts the same value
// in the timeout of an `until` step, which must be bounded like a plain wait.
TEST(CommandLine, AScriptWaitThatIsNotFiniteOrTooLongIsRefused) {
    TempDir dir("cli");
    for (const char* line : {R"({"wait": 1e308})", R"({"wait": 86401})", R"({"until": "x", "timeout": 1e308})"}) {
        SCOPED_TRACE(line);
        zintaro::test::WriteFileBytes(dir / "s.jsonl", line);
        const Outcome r = Zintaro({"--headless", "--data-dir", (dir / "d").string(), "--log-file", (dir / "log").string(),
                               "--script", (dir / "s.jsonl").string()});
        EXPECT_EQ(r.code, 1);
    }
}

// On Linux `/dev/full` opens normally and then fails each write as if the disk were full. The run
// therefore gets past its start and must still report the lost log, with 2 where the usage errors
// above give 1.
TEST(CommandLine, AHeadlessRunThatCannotWriteItsEventLogEndsWithTwo) {
    TempDir dir("cli");
    const Outcome r = Zintaro({"--headless", "--frames", "30", "--data-dir", (dir / "d").string(), "--log-file",
                           (dir / "log").string(), "--events", "/dev/full"});
    EXPECT_EQ(r.code, 2);
}

TEST(CommandLine, ARunThatCannotWriteItsScreenshotEndsWithTwo) {
    zintaro::test::SkipExitLeakCheck();  // the window runs the GL driver
    TempDir dir("cli");
    // A regular file stands where the screenshot's folder would be, so no `shot.png` can be
    // created below it, whatever the user's rights.
    zintaro::test::WriteFileBytes(dir / "file", "not a folder");
    const Outcome r = Zintaro({"--frames", "3", "--fixed-step", "--data-dir", (dir / "d").string(), "--log-file",
                               (dir / "log").string(), "--screenshot", (dir / "file" / "shot.png").string()});
    EXPECT_EQ(r.code, 2);
}

TEST(CommandLine, TheLogAndTheEventLogAreNotWrittenThroughASymlink) {
    TempDir dir("cli");
    zintaro::test::WriteFileBytes(dir / "victim", "keep");
    // The link points to an existing file that this user may write, so following it would succeed
    // and change the contents of `victim`.
    fs::create_symlink(dir / "victim", dir / "events.jsonl");
    const Outcome r = Zintaro({"--headless", "--frames", "5", "--data-dir", (dir / "d").string(), "--log-file",
                           (dir / "log").string(), "--events", (dir / "events.jsonl").string()});
    EXPECT_EQ(r.code, 2);  // an event log that cannot be written
    // Compared byte for byte, so both truncating the target and appending to it would be noticed.
    EXPECT_EQ(zintaro::test::ReadFileBytes(dir / "victim"), "keep");
}

TEST(CommandLine, TheDataDirectoryAndItsFilesAreThePlayersAlone) {
    TempDir dir("cli");
    // Neither `new` nor `zintaro` exists yet, nor does `state` below. The run has to create them,
    // so the modes checked are the ones it chose itself.
    const fs::path data = dir / "new" / "zintaro";
    const Outcome r = Zintaro({"--headless", "--frames", "30", "--data-dir", data.string(), "--log-file",
                           (dir / "state" / "zintaro.log").string()});
    // Stops the test here on failure, because the checks below read folders and files that a
    // failed run may not have made.
    ASSERT_EQ(r.code, 0);
    using fs::perms;
    // The mask drops special bits such as set-group-id, which a new folder can inherit from its
    // parent. What remains must be exactly 0700.
    EXPECT_EQ(fs::status(data).permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(fs::status(dir / "state").permissions() & perms::all, perms::owner_all);
    // Looks at the files directly in the data folder and does not go into subfolders. Only the
    // group and other bits are tested, so a file may be 0600 or 0400 alike.
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.status().permissions() & (perms::group_all | perms::others_all), perms::none)
                << entry.path();
        }
    }
    // Stricter than the check on the data files: the log must be exactly 0600.
    EXPECT_EQ(fs::status(dir / "state" / "zintaro.log").permissions() & perms::all,
              perms::owner_read | perms::owner_write);
}

// ---- Designer data ------------------------------------------------------------

// A copy of the shipped data with one text replaced in one file (`to` null:
// the file removed).
struct DataFault {
    const char* file;
    // Only the first occurrence in the file is replaced, so the text must be long enough to hit
    // the intended place. It is not read when the file is removed.
    const char* from;
    const char* to;
    const char* expected;  // what the report names: the file with a line and column, or a field
};

// Gives each test a private copy of the data to damage; the shipped files are only read.
// GoogleTest builds a new fixture for each test, so the temporary folder is new each time as well.
class CheckData : public testing::Test {
protected:
    fs::path CopyWith(const DataFault& f) {
        const fs::path root = dir / "data";
        // Clears the copy left by the previous call. Without this, the faults of a loop would pile
        // up, and a report could name an earlier one.
        fs::remove_all(root);
        fs::copy(zintaro::test::DataDir(), root, fs::copy_options::recursive);
        const fs::path file = root / f.file;
        if (!f.to) {
            // Fails if the file was not there to begin with, so a renamed data file can't turn
            // this case into a copy without its fault. EXPECT is used because ASSERT returns
            // without a value, which this function can't do.
            EXPECT_TRUE(fs::remove(file)) << f.file;
            return root;
        }
        std::string text = zintaro::test::ReadFileBytes(file);
        const size_t at = text.find(f.from);
        // A changed data file that no longer holds the text fails the test here, instead of
        // leaving undamaged data to be checked. The guard on the next line matters because
        // replacing at npos would throw.
        EXPECT_NE(at, std::string::npos) << f.file << " holds no " << f.from;
        if (at != std::string::npos) text.replace(at, std::string_view(f.from).size(), f.to);
        zintaro::test::WriteFileBytes(file, text);
        return root;
    }
    TempDir dir{"check-data"};
};

// The baseline for the faults below: since the undamaged data passes, a report on a damaged copy
// comes from the one change made to it.
TEST_F(CheckData, TheShippedDataHasNoFault) {
    std::ostringstream out;
    EXPECT_EQ(zintaro::app::CheckData(zintaro::test::DataDir().string(), out), 0) << out.str();
    EXPECT_NE(out.str().find("no faults"), std::string::npos);
}

TEST_F(CheckData, EachFaultIsNamedWithItsFileAndLineOrFieldAndExitsOne) {
    // The faults differ in how far they get. `[ ,` breaks the syntax, so the report gives a line.
    // 1e400 is beyond the range of a double, so the file is refused as invalid JSON. 1e308 is in
    // range and parses, so it must be caught by a check on the field. `nam` leaves the required
    // `name` absent, and the report names the absent field. `Desertt` is a well-formed string that
    // fails only when it is looked up.
    const DataFault faults[] = {
        {"leagues/Leagues.json", "[", "[ ,", "leagues/Leagues.json:2:"},
        {"worlds/Decorations.json", "\"radius\": 0.28", "\"radius\": 1e308", "models.Cactus.parts[0].radius"},
        {"worlds/Decorations.json", "\"position\": [0, 1.1, 0]", "\"position\": [0, 1e300, 0]",
         "models.Cactus.parts[0].position[1]"},
        {"worlds/WorldList.json", "\"Desert\"", "\"Desertt\"", "availableWorldPrefabs[1]"},
        {"localization/languages.json", "\"code\": \"fr\"", "\"code\": \"../../outside\"", "languages[1].code"},
        {"Difficulty/Difficulty2.json", "\"successChances\": [", "\"successChances\": [1e400, ",
         "Difficulty/Difficulty2.json: not valid JSON"},
        {"balance/CareerBudget.json", "\"levelWinMin\": 40", "\"levelWinMin\": 140", "players[0].levelWinMin"},
        {"obstacles/Spinner.json", "\"name\"", "\"nam\"", "obstacles/Spinner.json: name"},
        {"themes/Themes.json", "\"#3E8FD8\"", "\"blue\"", "themes[0].topSky"},
        {"achievements/Achievements.json", "\"goal\": 1,", "\"goal\": \"one\",", "achievementData[0].goal"},
        {"worlds/Playground.json", "\"ballTravelTime\": 1.6", "\"ballTravelTime\": -1e20", "path[0].ballTravelTime"},
        {"catalogue/items.json", "\"type\": \"Skin\"", "\"type\": \"Hat\"", "items[0].type"},
        {"ui/InGame.json", "\"onClick\": \"OnButtonCancel\"", "\"onClick\": \"OnButtonNothing\"",
         "ui/InGame.json: InGame/Cancel"},
        // Numbers far outside any sense where a reader takes them from arrays of its own.
        {"board/clips/AV.json", "\"value\": [0, -0.5, 0]", "\"value\": [0, -1e300, 0]", "curves[0].keys[1].value"},
        {"ui/Win.json", "\"position\": [\n              -36,", "\"position\": [\n              -3.6e7,", "ui/Win.json"},
        {"worlds/Playground.json", "[-1.8, 0, 0.25]", "[-1.8e9, 0, 0.25]", "path[0].spots[1]"},
        // Faults of the in-game texts are counted like every other.
        {"ui/texts/InGamePraise.json", "\"labelTexts\": [", "\"labelTexts\": [7, ", "ui/texts/InGamePraise.json"},
        // Every table a cohort may play.
        {"Difficulty/Difficulty2.json", "", nullptr, "Difficulty/Difficulty2.json: missing; a cohort plays difficulty table 2"},
        // Unknown or misspelt members.
        {"Difficulty/Difficulty1.json", "\"MaxSuccessChance\"", "\"MaxSucessChance\": 1, \"MaxSuccessChance\"",
         "successChances[0].MaxSucessChance: unknown member"},
        {"achievements/Achievements.json", "\"goal\": 1,", "\"goal\": 1, \"reward\": 5,", "achievementData[0].reward: unknown member"},
        // References between files.
        {"catalogue/items.json", "\"achievementId\": \"WatchAdsAngel\"", "\"achievementId\": \"WatchAdsAngle\"",
         "\"SkinAngel\": achievementId: \"WatchAdsAngle\" is not an achievement"},
    };
    for (const DataFault& f : faults) {
        // Building a string from a null pointer is undefined, so a removed file needs its own
        // wording.
        SCOPED_TRACE(std::string(f.file) + ": " + (f.to ? f.to : "(removed)"));
        const fs::path root = CopyWith(f);
        std::ostringstream out;
        EXPECT_EQ(zintaro::app::CheckData(root.string(), out), 1);
        // The expected text may stand anywhere in the report, so further lines do no harm. The
        // whole report is printed when it is absent.
        EXPECT_NE(out.str().find(f.expected), std::string::npos) << out.str();
    }
}

// The misspelt world is one of the faults in the table above. Here it must stop the game itself
// with 1, and not only show up in the data check.
TEST_F(CheckData, AHeadlessRunWhoseDataHasASetUpFaultExitsOne) {
    const fs::path root = CopyWith({"worlds/WorldList.json", "\"Desert\"", "\"Desertt\"", ""});
    const Outcome r = Zintaro({"--headless", "--frames", "30", "--assets", root.string(), "--data-dir",
                           (dir / "d").string(), "--log-file", (dir / "log").string()});
    EXPECT_EQ(r.code, 1);
}

// ---- Inspection only reads ----------------------------------------------------

void RawSql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Creates the database file if it is absent. A failed ASSERT leaves only this function, and
    // the calling test goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs all statements of a string separated by semicolons, so a case can hold its
    // whole store, tables and rows, in one text.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the caller takes its snapshot, so the command under test finds the file with
    // no connection of ours still holding it.
    sqlite3_close(db);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // The map is ordered by name, so two snapshots compare equal whatever order the folder is
    // listed in. A file added or removed counts as a change too, for example a journal that SQLite
    // left beside the store.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = zintaro::test::ReadFileBytes(e.path());
    return files;
}

TEST(Inspection, PrefsListsAStoreWithoutChangingAnything) {
    struct Case {
        const char* name;
        const char* sql;
        int code;
        const char* shows;
    };
    // The first two stores hold the expected table along with something unfamiliar, a further
    // table or a higher `user_version`, and must still be listed. The third has no `prefs` table
    // at all and must be refused with 1.
    const Case cases[] = {
        {"an extra table",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "INSERT INTO prefs VALUES('CurrentGlobalLevelId', 1, 6); CREATE TABLE mine(x);",
         0, "\"CurrentGlobalLevelId\": 6"},
        {"a newer version",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "INSERT INTO prefs VALUES('PlayerGems', 1, 70); PRAGMA user_version = 7;",
         0, "\"PlayerGems\": 70"},
        {"another program's database", "CREATE TABLE scores(p, n);", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case starts in an empty folder and its snapshot holds
        // nothing from the case before.
        TempDir dir("inspect");
        RawSql(dir / "prefs.sqlite", c.sql);
        const auto before = Snapshot(dir.path());
        const Outcome r = Zintaro({"prefs", "--data-dir", dir.path().string()});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        // Checked for refused stores as well: a failed inspection must not create, repair or
        // migrate anything.
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
    {
        SCOPED_TRACE("garbage");
        TempDir dir("inspect");
        // An SQLite file begins with a fixed header text. 4096 bytes of `z` don't, so SQLite
        // reports that this is not a database.
        zintaro::test::WriteFileBytes(dir / "prefs.sqlite", std::string(4096, 'z'));
        const auto before = Snapshot(dir.path());
        EXPECT_EQ(Zintaro({"prefs", "--data-dir", dir.path().string()}).code, 1);
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
    {
        SCOPED_TRACE("no store");
        TempDir dir("inspect");
        // The folder itself is absent. That counts as an empty store and not as an error: the
        // output is an empty object with code 0, and looking must not create the folder.
        const Outcome r = Zintaro({"prefs", "--data-dir", (dir / "none").string()});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "{}\n");
        EXPECT_FALSE(fs::exists(dir / "none"));
    }
}

TEST(Inspection, NotificationsListsOrRefusesWithoutChangingAnything) {
    struct Case {
        const char* contents;
        int code;
    };
    // The second value is the lowest a signed 64-bit integer can hold. The JSON is well formed and
    // the number fits its type, so the refusal has to come from a check on the value; the third
    // text fails already as JSON.
    const Case cases[] = {
        {R"({"version":1,"notifications":[{"id":1,"title":"Zintaro","text":"x","due":4102444800}]})", 0},
        {R"({"version":1,"notifications":[{"id":1,"title":"Zintaro","text":"x","due":-9223372036854775808}]})", 1},
        {"{oops", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        TempDir dir("inspect");
        zintaro::test::WriteFileBytes(dir / "notifications.json", c.contents);
        const auto before = Snapshot(dir.path());
        const Outcome r = Zintaro({"notifications", "--data-dir", dir.path().string()});
        EXPECT_EQ(r.code, c.code) << r.err;
        // Only a refusal is held to a single line of error output; for a listing, that output is
        // not checked.
        if (c.code != 0) {
            EXPECT_EQ(Lines(r.err), 1) << r.err;
        }
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

}  // namespace

namespace {

// Sets environment variables for a scope, putting the old values back after.
class Environment {
public:
    // A null `value` removes the variable. The change applies to the whole process, which matters
    // because the command line runs inside the test program.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned. An empty optional records that the variable was not set, which is
        // different from being set to an empty text.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        // Undone last to first, so a name set twice ends with its original value. If HOME goes
        // from a to b to c, the saved values are a and b; going backwards restores b and then a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A home under which no folder can be made (a file stands where it would be),
// or a data folder whose save file can't be opened (a folder stands in its
// place): the game starts, plays from memory and says so on screen and in the log.
TEST(CommandLine, AHomeOrDataFolderThatCannotBeWrittenPlaysFromMemoryAndSaysSo) {
    struct Case {
        const char* name;
        bool unwritableHome;  // else: a data folder given, whose save can't be made
    };
    for (const Case c : {Case{"a home that can't be written", true}, Case{"a save that can't be opened", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir("home");
        // The event log is the test's view of the screen: without a window, the notice and the
        // menu can be checked only through it.
        std::vector<std::string> args = {"--headless", "--offline", "--frames", "120", "--events",
                                         (dir / "events.jsonl").string()};
        // Lives for one pass of the loop, so the second case runs with the original variables
        // again.
        Environment env;
        if (c.unwritableHome) {
            // No data or log folder is passed in this case, so the game must find its places from
            // the environment. With a file as HOME, no folder can be made below it. Both XDG
            // variables are removed because they take precedence over HOME and could lead to a
            // writable place.
            zintaro::test::WriteFileBytes(dir / "home", "not a folder");
            env.Set("HOME", (dir / "home").c_str());
            env.Set("XDG_DATA_HOME", nullptr);
            env.Set("XDG_STATE_HOME", nullptr);
        } else {
            // Also creates `player`, the data folder, which stays writable. Only the save is
            // blocked, because SQLite can't open a folder as a database.
            fs::create_directories(dir / "player" / "prefs.sqlite");
            for (const std::string& a : {std::string("--data-dir"), (dir / "player").string(), std::string("--log-file"),
                                         (dir / "log").string()})
                args.push_back(a);
        }
        zintaro::test::LogCapture log;
        const Outcome r = Zintaro(args);
        // Losing the ability to save is not a failed run, unlike an event log or a screenshot that
        // can't be written, which end with 2.
        EXPECT_EQ(r.code, 0) << "the game ran";
        // The unwritable home must give two warnings, this one and the next. The other case is
        // held only to the next.
        if (c.unwritableHome) {
            EXPECT_EQ(log.Warnings("progress will not be saved in this run"), 1);
        }
        EXPECT_EQ(log.Warnings("Progress will not be saved in this run: the game plays on from memory"), 1);
        std::ifstream events(dir / "events.jsonl");
        std::stringstream text;
        text << events.rdbuf();
        // The text searched for ends without a closing quote, so the notice may go on after these
        // words.
        EXPECT_NE(text.str().find(R"("event":"tooltip","text":"Your progress can't be saved)"), std::string::npos)
            << "the notice shows on screen, translated";
        EXPECT_NE(text.str().find(R"("event":"panel","name":"Menu")"), std::string::npos) << "and the game plays on";
    }
}

}  // namespace

namespace {

// Faulty designer data fails a run in a window as it does headless.
TEST(CommandLine, ARunOnFaultyDataExitsOneWithOrWithoutAWindow) {
    TempDir dir("faulty");
    fs::copy(zintaro::test::DataDir(), dir / "data", fs::copy_options::recursive);
    const fs::path shake = dir / "data" / "camera" / "CameraShake.json";
    std::ifstream in(shake);
    std::stringstream text;
    text << in.rdbuf();
    // Closed before the same path is written again below.
    in.close();
    std::string json = text.str();
    const std::string good = "\"shakeDuration\": 0.18";
    // Ends the test if the text is gone; otherwise the replace below would get npos as its
    // position and throw.
    ASSERT_NE(json.find(good), std::string::npos) << "the fixture's field moved";
    // A string where a number belongs keeps the file valid JSON, so only a check of the field's
    // type can find the fault.
    json.replace(json.find(good), good.size(), "\"shakeDuration\": \"long\"");
    zintaro::test::WriteFileBytes(shake, json);

    struct Case {
        const char* name;
        std::vector<std::string> mode;
    };
    std::vector<Case> cases = {{"headless", {"--headless"}}};
    // The window case needs an X display. Without one, as on many build machines, the test covers
    // only the headless run.
    if (std::getenv("DISPLAY")) {
        cases.push_back({"in a window", {"--fixed-step"}});
        zintaro::test::SkipExitLeakCheck();  // the window runs the GL driver
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.mode;
        for (const std::string& a : {std::string("--offline"), std::string("--frames"), std::string("30"),
                                     std::string("--assets"), (dir / "data").string(), std::string("--data-dir"),
                                     (dir / "player").string(), std::string("--log-file"), (dir / "log").string()})
            args.push_back(a);
        // A new capture for each run, so the count of 1 below applies to that run alone.
        zintaro::test::LogCapture log;
        EXPECT_EQ(Zintaro(args).code, 1);
        // Exactly one error: the fault must be named with its file and field, and must not be
        // repeated.
        EXPECT_EQ(log.Errors("CameraShake.json: shakeData[0].shakeDuration"), 1) << "the fault is named";
    }
}

}  // namespace
