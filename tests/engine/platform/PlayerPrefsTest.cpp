/*
 * Exercises the global preferences front end over three kinds of store: plain memory, a fake that
 * fails on demand, and a real SQLite file. Values pass from the static setters to whichever store
 * is installed, and once that store fails or cannot be opened, play goes on from memory. The
 * fixtures install a store before each test and close it afterwards, because the front end is
 * shared by the whole process. Log counts matter as much as values here, since a problem is meant
 * to be reported once rather than on each call.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include "engine/platform/MemoryStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace {

using engine::PlayerPrefs;
using zintaro::test::LogCapture;
using zintaro::test::TempDir;

// The log member is built before SetUp runs and destroyed after TearDown, so it also covers
// whatever installing and closing the store may log.
class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Use(std::make_unique<engine::MemoryStore>()); }
    void TearDown() override { PlayerPrefs::Close(); }
    LogCapture log;
};

TEST_F(PlayerPrefsTest, AbsentKeysReadTheirDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("CurrentSkin", "DefaultSkin"), "DefaultSkin");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerGems"));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(PlayerPrefsTest, ReadingAnotherKindGivesTheDefaultAndWarnsOncePerKey) {
    PlayerPrefs::SetString("PlayerGems", "lots");
    // A float is not converted for an int reader: the stored 2.0 reads below as the default 0, not
    // as 2.
    PlayerPrefs::SetFloat("PlayerKeys", 2.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", 7), 7);
    // The repeated read gives the default again but must not add a second warning for the key.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerKeys"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerKeys", "d"), "d");
    EXPECT_EQ(log.Warnings("\"PlayerGems\""), 1);
    EXPECT_EQ(log.Warnings("\"PlayerKeys\""), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerGems"));
    // The stored value is left as it was.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerGems"), "lots");

    // After the key is written again, a later mismatch is reported again.
    PlayerPrefs::SetInt("PlayerGems", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 3);
    PlayerPrefs::SetString("PlayerGems", "again");
    // The write of 3 cleared the earlier report for this key, so the mismatch caused by "again" is
    // logged anew. The count of 2 below includes the first warning.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 0);
    EXPECT_EQ(log.Warnings("\"PlayerGems\""), 2);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 5), 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, NanIsNotStored) {
    PlayerPrefs::SetFloat("audioVolume", 0.0f);
    PlayerPrefs::SetFloat("audioVolume", std::numeric_limits<float>::quiet_NaN());
    // The default of 1 differs from the stored 0, so this tells a kept old value from a key that
    // was lost.
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 0.0f);
    EXPECT_EQ(log.Warnings("NaN"), 1);
}

TEST_F(PlayerPrefsTest, WithoutAStoreUsesMemoryAndWarnsOnce) {
    // Drops the store that SetUp installed. The log is then cleared so that only the calls below
    // are counted, and the three of them may produce one warning between them.
    PlayerPrefs::Close();
    log.Clear();
    PlayerPrefs::SetInt("PlayerGems", 10);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 10);
    EXPECT_TRUE(PlayerPrefs::HasKey("PlayerGems"));
    EXPECT_EQ(log.Warnings("no store"), 1);
}

// What a store that fails on command keeps; it outlives the store, which
// PlayerPrefs drops once the store has failed.
struct Disk {
    // Plays the part of the file on disk: tests look in here to see what would remain after the
    // game ends, whatever PlayerPrefs itself returns.
    engine::MemoryStore kept;
    std::vector<engine::KeyValueStore::Entry> before;  // what was kept at Begin
    std::vector<std::string> step;                     // keys written since Begin
    // True from Begin until a successful Commit or a Rollback.
    bool inStep = false;
    // Makes Set fail without touching anything. Deletes are not affected.
    bool failWrites = false;
    bool failCommit = false;
    // Counts attempts, so a Commit that fails is included.
    int commits = 0;
};

// A store that fails as a full disk would.
class FailingStore : public engine::KeyValueStore {
public:
    // Keeps a reference only, so the Disk must outlive the store.
    explicit FailingStore(Disk& disk) : _d(disk) {}
    std::optional<engine::StoredValue> Get(std::string_view key) override { return _d.kept.Get(key); }
    bool Set(std::string_view key, const engine::StoredValue& v) override {
        // Tested first, so that a refused key reaches neither the list of the step nor the kept
        // values.
        if (_d.failWrites) return false;
        if (_d.inStep) _d.step.push_back(std::string(key));
        return _d.kept.Set(key, v);
    }
    bool Has(std::string_view key) override { return _d.kept.Has(key); }
    bool Delete(std::string_view key) override { return _d.kept.Delete(key); }
    bool DeleteAll() override { return _d.kept.DeleteAll(); }
    std::vector<Entry> AllEntries() override { return _d.kept.AllEntries(); }
    bool Begin() override {
        _d.inStep = true;
        _d.step.clear();
        // A full copy is taken because Rollback also has to remove keys that the step added, not
        // just restore changed ones.
        _d.before = _d.kept.AllEntries();
        return true;
    }
    bool Commit() override {
        ++_d.commits;
        if (!_d.failCommit) {
            _d.inStep = false;
            return true;
        }
        // A failed commit undoes the step by itself, so the store is already outside a step when
        // the caller sees false.
        Rollback();
        return false;
    }
    void Rollback() override {
        // Makes a Rollback after a failed Commit, or with no Begin at all, do nothing. Otherwise
        // an old copy could overwrite later values.
        if (!_d.inStep) return;
        _d.kept.DeleteAll();
        // Writes straight to the kept store, past failWrites, so that undoing works even while
        // writes are set to fail.
        for (const auto& e : _d.before) _d.kept.Set(e.key, e.value);
        _d.inStep = false;
    }
    // The error test looks for part of this text, which shows that the store's own reason reaches
    // the log.
    std::string LastError() const override { return "database or disk is full"; }

private:
    Disk& _d;
};

// Runs PlayerPrefs over the failing store. The disk belongs to the fixture, and TearDown closes
// PlayerPrefs while the disk still exists, which the reference inside the store depends on.
class PlayerPrefsSteps : public testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Use(std::make_unique<FailingStore>(disk)); }
    void TearDown() override { PlayerPrefs::Close(); }
    Disk disk;
    LogCapture log;
};

TEST_F(PlayerPrefsSteps, NestedScopesJoinTheOutermostWhichCommitsOnce) {
    {
        PlayerPrefs::Transaction outer;
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
        {
            PlayerPrefs::Transaction inner;
            PlayerPrefs::SetInt("_currentlStageIndex", 2);
        }
        // The inner scope has ended here, yet nothing is committed and the store is still inside
        // its step.
        EXPECT_EQ(disk.commits, 0);
        EXPECT_TRUE(disk.inStep);
    }
    EXPECT_EQ(disk.commits, 1);
    // The list is cleared at Begin and not at Commit, so it can still be read here. Both keys in
    // it prove that the inner scope began no step of its own.
    EXPECT_EQ(disk.step, (std::vector<std::string>{"CurrentGlobalLevelId", "_currentlStageIndex"}));
    EXPECT_TRUE(PlayerPrefs::Saving());
}

TEST_F(PlayerPrefsSteps, AFailedCommitLeavesTheStepOutSaysSoOnceAndPlaysOnFromMemory) {
    // Written outside a scope while the disk still works, so 100 is what the store must hold at
    // the end.
    PlayerPrefs::SetInt("PlayerGems", 100);
    disk.failCommit = true;
    {
        PlayerPrefs::Transaction step;
        PlayerPrefs::SetInt("PlayerGems", 40);
        PlayerPrefs::SetInt("PlayerInventory.Ball3", 1);
    }
    // The store holds the old step...
    EXPECT_EQ(disk.kept.Get("PlayerInventory.Ball3"), std::nullopt);
    // ...the game reads the new one, and nothing more reaches the store.
    EXPECT_FALSE(PlayerPrefs::Saving());
    // The three values of PlayerGems part ways here: the store keeps 100, memory moves to 40 when
    // the commit fails, and the next scope takes memory alone to 10.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerInventory.Ball3"), 1);
    {
        PlayerPrefs::Transaction step;
        PlayerPrefs::SetInt("PlayerGems", 10);
    }
    PlayerPrefs::SetInt("PlayerKeys", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 10);
    // Still the one failed attempt: the second scope never asked the store to commit.
    EXPECT_EQ(disk.commits, 1);
    EXPECT_EQ(disk.kept.Get("PlayerGems"), engine::StoredValue(int32_t(100)));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(log.Errors("disk is full"), 1);
}

TEST_F(PlayerPrefsSteps, AWriteThatFailsInsideAStepLeavesTheWholeStepOut) {
    {
        PlayerPrefs::Transaction step;
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 5);
        // Set after the first key has already reached the store, so the test covers undoing a
        // write that had succeeded and not merely skipping the failed ones.
        disk.failWrites = true;
        PlayerPrefs::SetInt("_currentlStageIndex", 1);
        PlayerPrefs::SetInt("_currentWorldIndex", 1);
    }
    EXPECT_EQ(disk.kept.Get("CurrentGlobalLevelId"), std::nullopt);
    // Memory keeps all three values: the one written before the failure, the one that failed and
    // the one after it.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("_currentlStageIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("_currentWorldIndex"), 1);
    // Two writes came after the switch, but only the first failure is reported.
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(PlayerPrefsSteps, AFailedWriteOutsideAStepIsKeptInMemory) {
    disk.failWrites = true;
    PlayerPrefs::SetString("PlayerName", "Ana");
    PlayerPrefs::SetString("PlayerName", "Bo");
    // The first write fails over to memory and the second must replace it there.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Bo");
    EXPECT_FALSE(PlayerPrefs::Saving());
    EXPECT_EQ(log.Errors(), 1);
}

TEST(PlayerPrefsFile, OpenCreatesFoldersAndKeepsValuesAcrossReopen) {
    TempDir dir("prefs");
    const auto path = dir / "profile" / "saves" / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("PlayerGems", 420);
    // A stored zero read with a default of 1 shows below that zero is not mistaken for an absent
    // value.
    PlayerPrefs::SetFloat("audioVolume", 0.0f);
    PlayerPrefs::SetString("PlayerName", "Ana");
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    EXPECT_TRUE(std::filesystem::exists(path));
    // The player's data is the player's alone.
    using std::filesystem::perms;
    // The mask leaves only the nine read, write and execute bits, so other mode bits on the folder
    // cannot upset the comparison. Both created folders are checked, not just the innermost.
    EXPECT_EQ(std::filesystem::status(dir / "profile").permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(std::filesystem::status(dir / "profile" / "saves").permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);

    ASSERT_TRUE(PlayerPrefs::Open(path));
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 420);
    EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", 1.0f), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName", "YOU"), "Ana");
    PlayerPrefs::Close();
}

TEST(PlayerPrefsFile, AStoreOfANewerVersionIsReadIntoMemoryAndNeverWritten) {
    TempDir dir("prefs");
    const auto path = dir / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(path));
    PlayerPrefs::SetInt("CurrentGlobalLevelId", 12);
    PlayerPrefs::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Raises the version in the file above the 1 that this code writes, which is what marks it as
    // newer.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken once both connections are closed, so the comparison at the end sees only what the
    // second Open and the later write did to the file.
    const std::string before = zintaro::test::ReadFileBytes(path);
    LogCapture log;
    // False means that nothing will be saved, not that nothing was read: the stored 12 is still
    // available below.
    EXPECT_FALSE(PlayerPrefs::Open(path));
    EXPECT_EQ(log.Warnings("newer version"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId", 1), 12);
    // Changes the copy in memory only, as the unchanged bytes confirm after Close.
    PlayerPrefs::SetInt("CurrentGlobalLevelId", 13);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentGlobalLevelId", 1), 13);
    PlayerPrefs::Close();
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(zintaro::test::ReadFileBytes(path) == before);
    EXPECT_EQ(log.Errors(), 0);
}

TEST(PlayerPrefsFile, OpenThatFailsFallsBackToMemory) {
    TempDir dir("prefs");
    const auto path = dir / "prefs.db";
    std::filesystem::create_directory(path);  // a folder is in the way
    LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(path));
    // Asks for at least one warning, which leaves room for further messages that mention memory.
    EXPECT_GE(log.Warnings("in memory"), 1);
    PlayerPrefs::SetInt("PlayerGems", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerGems"), 3);
    PlayerPrefs::Close();
}

}  // namespace
