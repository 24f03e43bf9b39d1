// `zintaro save export` and `zintaro save import`, run in-process on save files
// the real game wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/common/CommandLine.h"
#include "app/common/SaveCommand.h"
#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationScript.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "game/common/StoredKeyRules.h"
#include "game/match/GameManager.h"
#include "RunZintaro.h"
#include "support/StoreHeldElsewhere.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using zintaro::test::TempDir;

namespace {

using zintaro::test::Outcome;
using zintaro::test::Zintaro;

// Both streams come back from the in-process run, so a failed run shows its error text here. The
// check is an EXPECT because a function that returns a value can't use ASSERT; after a failure the
// caller still gets whatever was printed. Tests compare two saves by comparing these listings as
// text.
std::string Prefs(const fs::path& dataDir) {
    const Outcome r = Zintaro({"prefs", "--data-dir", dataDir.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // The map is keyed and sorted by file name, so two snapshots compare equal whatever order the
    // folder is walked in. A file that was added or removed makes them differ just as a changed
    // byte does, which is how a stray backup would show.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = zintaro::test::ReadFileBytes(e.path());
    return files;
}

// The folder must exist, since the iterator throws on a missing one. The order of the result is
// unspecified, so callers use its size, or its first element once they know there is just one.
std::vector<fs::path> Backups(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with("prefs.sqlite.bak-")) found.push_back(e.path());
    return found;
}

// A save the real game wrote: two matches won with perfect throws, then the
// settings a player changes by hand.
class SaveFiles : public testing::Test {
protected:
    // Runs once for the whole suite, since playing two matches is the slow part. The tests share
    // the result and must not write to it.
    static void SetUpTestSuite() {
        played_ = new TempDir("save-played");
        {
            // The inner block ends the game's life before the store is opened again below. The
            // fixed seed and the scripted throws keep the played save the same from run to run.
            Korvane::Zintaro::HeadlessGame::Options o;
            o.assetsDir = zintaro::test::DataDir();
            o.prefsFile = played_->path() / "prefs.sqlite";
            o.seed = 7;
            std::string script;
            // One JSON object per line. A raw string takes a backslash literally, so the line
            // break comes from the ordinary literal joined to it. The 80 throws are the supply for
            // both matches together.
            for (int i = 0; i < 80; ++i) script += R"({"until": "armed", "throw": "perfect"})" "\n";
            std::vector<std::string> errors;
            o.script = engine::AutomationScript::Parse(script, errors);
            Korvane::Zintaro::HeadlessGame game(std::move(o));
            for (int won = 1; won <= 2; ++won) {
                // The count runs on over the whole game, so the first pass waits for 1 and the
                // second for 2. A match that doesn't end within 200 seconds stops the setup here
                // instead of leaving a half-played save to be compared.
                ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameFinished") == won; }, 200.0));
                game.RunFor(0.5);
                Korvane::Zintaro::GameManager::Instance()->CancelGame();
            }
        }
        // Opens the file the game wrote, now that the game object is gone, and adds to what is
        // there.
        auto store = engine::SqliteStore::Open(played_->path() / "prefs.sqlite");
        ASSERT_TRUE(store);
        store->Set("audioVolume", 0.3f);  // not exact in binary: the float must come back bit for bit
        // The quotes need escaping in JSON and the other letters take two and three bytes in
        // UTF-8, so a slip in either encoding changes the name on the way through.
        store->Set("PlayerName", std::string("Zoë \"the ace\" 名"));
        store->Set("CURRENT_SELECTED_LANGUAGE", std::string("fr"));
        store->Set("CountryLookup", 0);
        store->Set("PELLMARK_CONSENT_ANALYTICS", 0);
        store->Set("PELLMARK_COHORT", std::string("Difficulty2"));
    }
    static void TearDownTestSuite() {
        delete played_;
        played_ = nullptr;
    }

    // The shared save. The tests list it and export from it, and they import into folders of their
    // own.
    static fs::path Played() { return played_->path(); }

    // A new fixture object is made for each test, so this folder starts empty and nothing carries
    // over between tests.
    TempDir dir{"save"};

private:
    static TempDir* played_;
};
TempDir* SaveFiles::played_ = nullptr;

// The comparison goes through the prefs listing and not the database bytes, because two SQLite
// files can hold the same entries and still differ as files.
TEST_F(SaveFiles, ExportThenImportIntoAFreshDataDirectoryGivesTheSamePrefs) {
    // The volume is listed as 0.30000001192092896, which is the float 0.3f written out as a
    // double. A listing of plain 0.3 would hide a lost or changed bit.
    const std::string before = Prefs(Played());
    // What the played game stored, so the comparison is over a real save.
    for (const char* key : {"\"CurrentGlobalLevelId\": 3", "\"PlayerInventory.DefaultSkin\": 1", "\"HISTORY\"",
                            "\"ShopNotificationData\"", "\"Achievement_", "\"audioVolume\": 0.30000001192092896"})
        EXPECT_NE(before.find(key), std::string::npos) << key << " in " << before;

    const fs::path file = dir / "save.json";
    const Outcome exported = Zintaro({"save", "export", "--data-dir", Played().string(), file.string()});
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(Prefs(Played()), before);  // export only reads
    const nlohmann::json doc = nlohmann::json::parse(zintaro::test::ReadFileBytes(file));
    EXPECT_EQ(doc["format"], "zintaro-save");
    EXPECT_EQ(doc["version"], 1);
    // The mask drops bits such as set-user-ID, leaving the nine access bits. They must be read and
    // write for the owner and nothing for group or others.
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
    std::map<std::string, std::string> kinds;
    // The kind has to travel with the value, because a bare JSON number doesn't say whether the
    // store held an int or a float.
    for (const auto& e : doc["entries"]) kinds[e["key"]] = e["kind"];
    EXPECT_EQ(kinds["PlayerName"], "string");
    EXPECT_EQ(kinds["audioVolume"], "float");
    EXPECT_EQ(kinds["CurrentGlobalLevelId"], "int");

    // This folder doesn't exist yet, so the import has to create it as well as the store.
    const fs::path fresh = dir / "fresh";
    const Outcome imported = Zintaro({"save", "import", "--data-dir", fresh.string(), file.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    EXPECT_EQ(Prefs(fresh), before);
    EXPECT_TRUE(Backups(fresh).empty());  // there was no old save to keep
}

TEST_F(SaveFiles, AGoodImportKeepsACopyOfTheOldSaveFirst) {
    const fs::path file = dir / "save.json";
    ASSERT_EQ(Zintaro({"save", "export", "--data-dir", Played().string(), file.string()}).code, 0);
    const fs::path target = dir / "target";
    fs::create_directories(target);
    {
        // The block closes the store before the commands below open the same file.
        auto old = engine::SqliteStore::Open(target / "prefs.sqlite");
        ASSERT_TRUE(old);
        old->Set("PlayerGems", 4242);
        old->Set("CurrentGlobalLevelId", 40);
    }
    // Taken before the import, because afterwards the old entries can be found only in the backup.
    const std::string oldPrefs = Prefs(target);
    const Outcome imported = Zintaro({"save", "import", "--data-dir", target.string(), file.string()});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Equality of the full listings means the import replaces the save and doesn't merge into it:
    // level 40 must give way to 3, and a key that only the old save had would show up as a
    // difference.
    EXPECT_EQ(Prefs(target), Prefs(Played()));
    const auto backups = Backups(target);
    // An ASSERT, since the lines below index the first backup.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(imported.out.find(backups[0].string()), std::string::npos) << imported.out;
    // The copy is a whole store of its own: what the old save held, and nothing of the import.
    TempDir look("save-backup");
    // The prefs command takes a folder and reads the store in it, so the backup is copied under
    // the store's usual name. It goes alone, without any SQLite side file, so data left behind in
    // one would be missed here.
    fs::copy_file(backups[0], look / "prefs.sqlite");
    EXPECT_EQ(Prefs(look.path()), oldPrefs);
    EXPECT_EQ((fs::status(backups[0]).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);

    // A second import on the same second keeps a second copy, never over the first.
    ASSERT_EQ(Zintaro({"save", "import", "--data-dir", target.string(), file.string()}).code, 0);
    EXPECT_EQ(Backups(target).size(), 2u);
}

// The cases share one target folder and one set of checks. They are EXPECTs, so one wrong answer
// doesn't hide the cases after it.
TEST_F(SaveFiles, ABadFileIsRefusedWithWhatIsWrongAndChangesNothing) {
    const fs::path good = dir / "good.json";
    ASSERT_EQ(Zintaro({"save", "export", "--data-dir", Played().string(), good.string()}).code, 0);
    const std::string text = zintaro::test::ReadFileBytes(good);
    // The ordered variant keeps members in the order they were read, where plain json would sort
    // them, so a spoilt file differs from the good one in its spoilt part and not in its layout.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);

    // The good file with one entry set to `entry` (added when its key is new).
    auto with = [&doc](const nlohmann::ordered_json& entry) {
        // Works on a copy, so one case's fault never leaks into the next.
        nlohmann::ordered_json changed = doc;
        bool replaced = false;
        for (auto& e : changed["entries"])
            if (e["key"] == entry["key"]) {
                e = entry;
                replaced = true;
            }
        if (!replaced) changed["entries"].push_back(entry);
        return changed.dump(2);
    };
    auto entry = [](const char* key, const char* kind, nlohmann::ordered_json value) {
        // A braced list of pairs whose first parts are strings becomes a JSON object, not an array
        // of arrays. The value is passed as JSON, so a case can give a number where its kind calls
        // for text, or the reverse.
        return nlohmann::ordered_json{{"key", key}, {"kind", kind}, {"value", std::move(value)}};
    };
    struct Case {
        const char* name;
        std::string file;
        const char* says;  // part of the fault line
    };
    // Built by hand because the helper above replaces an entry whose key is already there and so
    // can't make a duplicate.
    nlohmann::ordered_json twice = doc;
    twice["entries"].push_back(twice["entries"][0]);
    nlohmann::ordered_json newer = doc;
    newer["version"] = 2;
    // Apart from the fault it names, a case is kept valid where it can be, so the message has to
    // come from the intended check. 4294967296 is 2 to the 32nd, one more than even an unsigned
    // 32-bit number holds. 2024 is a leap year, yet February still ends on the 29th. The 100000
    // open brackets must be stopped by the depth limit of 64, before a recursive parser could use
    // up the stack.
    const Case cases[] = {
        {"truncated", text.substr(0, text.size() / 2), "not complete JSON (parse error at line"},
        {"empty", "", "not complete JSON"},
        {"another program's JSON", R"({"PlayerGems": 5})", "not a save export"},
        {"a newer format", newer.dump(), "format version 2 is not 1"},
        {"a wrong kind", with(entry("PlayerGems", "string", "500")), "key \"PlayerGems\": the game keeps it as int, not string"},
        {"a value that is not its kind", with(entry("PlayerGems", "int", "500")), "key \"PlayerGems\": kind int needs a whole number, found string"},
        {"a fraction for an int", with(entry("PlayerKeys", "int", 1.5)), "key \"PlayerKeys\": kind int needs a whole number"},
        {"beyond 32 bits", with(entry("PlayerGems", "int", 4294967296LL)), "key \"PlayerGems\": 4294967296 does not fit"},
        {"chest keys out of range", with(entry("PlayerKeys", "int", 7)), "key \"PlayerKeys\": 7 is outside 0..3"},
        {"negative gems", with(entry("PlayerGems", "int", -5)), "key \"PlayerGems\": -5 is outside 0.."},
        {"a switch that is not 0 or 1", with(entry("PLAYERPREFS_VIBRATION_KEY", "int", 2)), "key \"PLAYERPREFS_VIBRATION_KEY\": 2 is outside 0..1"},
        {"a world beyond the list", with(entry("_currentWorldIndex", "int", 999)), "key \"_currentWorldIndex\": 999 is outside 0.."},
        {"a theme beyond the list", with(entry("_currentTheme", "int", 999)), "key \"_currentTheme\": 999 is outside 0.."},
        {"volume above 1", with(entry("audioVolume", "float", 1.5)), "key \"audioVolume\": 1.5 is outside 0..1"},
        {"a skin not in the catalogue", with(entry("CurrentSkin", "string", "NoSuchSkin")), "key \"CurrentSkin\": \"NoSuchSkin\" is not one of the skins"},
        {"an item not in the catalogue", with(entry("PlayerInventory.NoSuchItem", "int", 1)), "key \"PlayerInventory.NoSuchItem\": \"NoSuchItem\" is not an item"},
        {"progress past an achievement's goal", with(entry("Achievement_CompleteLeagues3", "int", 4)), "key \"Achievement_CompleteLeagues3\": 4 is outside 0..3"},
        {"an achievement that does not exist", with(entry("Achievement_NoSuch", "int", 1)), "key \"Achievement_NoSuch\": \"NoSuch\" is not an achievement"},
        {"a date that does not exist", with(entry("DiscountDate", "string", "2024-02-30")), "key \"DiscountDate\": expected a date yyyy-MM-dd"},
        {"a history that does not decode", with(entry("HISTORY", "string", "!!")), "key \"HISTORY\": expected the Base64"},
        {"a language the game lacks", with(entry("CURRENT_SELECTED_LANGUAGE", "string", "xx")), "is not one of the languages"},
        {"a shop record of unknown items", with(entry("ShopNotificationData", "string", R"({"unusedSkins":["Nope"],"unusedBalls":[]})")), "\"unusedSkins\": \"Nope\" is not an item"},
        {"an unknown key", with(entry("CheatMode", "int", 1)), "key \"CheatMode\": not a key the game keeps"},
        {"a key listed twice", twice.dump(), "listed twice"},
        {"a format that is not a text", R"({"format": null, "version": 1, "entries": []})", "not a save export"},
        {"a format that is a list", R"({"format": ["zintaro-save"], "version": 1, "entries": []})", "not a save export"},
        {"a format nested deeply", "{\"format\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "not valid JSON (nested deeper than 64 levels)"},
        {"a number beyond a double",
         R"({"format": "zintaro-save", "version": 1, "entries": [{"key": "audioVolume", "kind": "float", "value": 1e999}]})",
         "not valid JSON"},
        {"a member given twice", R"({"format": "zintaro-save", "version": 1, "version": 1, "entries": []})",
         "member \"version\" given twice"},
    };
    const fs::path target = dir / "target";
    fs::create_directories(target);
    {
        auto old = engine::SqliteStore::Open(target / "prefs.sqlite");
        ASSERT_TRUE(old);
        old->Set("PlayerGems", 4242);
    }
    // Taken once, so each case is held to the same starting bytes. It also shows that a refused
    // import leaves no backup behind, as a new file would make the snapshots differ.
    const auto before = Snapshot(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is written over on each pass. It lies beside the target folder, not in it,
        // so it stays out of the snapshot.
        const fs::path file = dir / "bad.json";
        zintaro::test::WriteFileBytes(file, c.file);
        const Outcome r = Zintaro({"save", "import", "--data-dir", target.string(), file.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("zintaro save import: " + file.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(target), before);
    }
    // Beyond unchanged bytes, the store must still open and list its old value after the whole run
    // of refusals.
    EXPECT_NE(Prefs(target).find("\"PlayerGems\": 4242"), std::string::npos);
}

TEST_F(SaveFiles, AnImportUnderARunningGameIsRefusedAndChangesNothing) {
    const fs::path file = dir / "save.json";
    ASSERT_EQ(Zintaro({"save", "export", "--data-dir", Played().string(), file.string()}).code, 0);
    const fs::path target = dir / "target";
    fs::create_directories(target);
    // The store must already be held when the snapshot is taken, or the holder's own writes could
    // be mistaken for changes made by the import.
    zintaro::test::StoreHeldElsewhere game(target / "prefs.sqlite", 4242);
    ASSERT_TRUE(game.holding());
    const auto before = Snapshot(target);
    const Outcome imported = Zintaro({"save", "import", "--data-dir", target.string(), file.string()});
    EXPECT_EQ(imported.code, 1);
    EXPECT_NE(imported.err.find("the game is running with this save (process " + std::to_string(game.pid()) + ")"),
              std::string::npos) << imported.err;
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print the raw bytes of the
    // database files on a failure.
    EXPECT_TRUE(Snapshot(target) == before) << "the save changed under the running game";
    // The same file is imported again once the store is let go. Its success shows that the refusal
    // came from the running process and not from the file or the folder.
    ASSERT_TRUE(game.Release());
    ASSERT_EQ(Zintaro({"save", "import", "--data-dir", target.string(), file.string()}).code, 0) << "once it has ended";
    EXPECT_EQ(Prefs(target), Prefs(Played()));
}

// Having no save is a valid state to export: the command succeeds with an empty list, and reading
// must not create the missing data folder. A folder given as the output file is an error.
TEST(SaveCommand, ExportOfNoSaveIsAnEmptyListAndAFolderIsNotAFile) {
    TempDir dir("save-none");
    const fs::path file = dir / "empty.json";
    ASSERT_EQ(Zintaro({"save", "export", "--data-dir", (dir / "none").string(), file.string()}).code, 0);
    EXPECT_EQ(nlohmann::json::parse(zintaro::test::ReadFileBytes(file))["entries"], nlohmann::json::array());
    EXPECT_FALSE(fs::exists(dir / "none"));
    const Outcome r = Zintaro({"save", "export", "--data-dir", (dir / "none").string(), dir.path().string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not a file that can be written"), std::string::npos) << r.err;
    EXPECT_EQ(Zintaro({"save"}).code, 1);  // export or import must be named
}

}  // namespace
