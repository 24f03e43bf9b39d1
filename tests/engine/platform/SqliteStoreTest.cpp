/*
 * Checks the SQLite-backed store from outside: by what it returns, what it logs, and what it
 * leaves on disk. The first group of tests runs one set of rules over both the memory and the
 * SQLite store, so a rule added there binds both. The rest work on a single file, prefs.db in a
 * temporary folder, and follow one pattern: bring the file into some state, open the store on it,
 * then look at the values, the captured log and the folder. Raw SQLite connections stand in where
 * the store's own interface cannot show or produce a state. Closing a store before inspecting or
 * reopening its file matters throughout, because SQLite folds the write-ahead log into the main
 * file when the last connection closes.
 */
#include "engine/platform/sqlite/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/platform/Date.h"
#include "engine/platform/MemoryStore.h"
#include "support/StoreHeldElsewhere.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

namespace {

using engine::KeyValueStore;
using engine::StoredValue;
using zintaro::test::LogCapture;
using zintaro::test::TempDir;
namespace fs = std::filesystem;

// Runs SQL on a store file behind the store's back, as a support tool would.
void RawSql(const fs::path& path, const std::string& sql) {
    // A failed ASSERT here returns from this helper alone and the calling test runs on, though it
    // is still marked failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the statements in the string one after another and stops at the first that
    // fails, so one call can build a whole schema with its rows.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// ---- The KeyValueStore contract, held by both stores ------------------------

struct StoreKind {
    // The name becomes the last part of the generated test name, so it must be unique within the
    // suite and hold letters, digits or underscores.
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& dir)> make;
    friend void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }
};

class StoreContract : public testing::TestWithParam<StoreKind> {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests below may use
    // store without a null check.
    void SetUp() override {
        store = GetParam().make(dir.path());
        ASSERT_TRUE(store);
    }
    // Members are destroyed in reverse order, so store closes its file before dir goes away. Keep
    // dir declared first.
    TempDir dir{"store"};
    std::unique_ptr<KeyValueStore> store;
};

TEST_P(StoreContract, EachKindReadsBackExactly) {
    // These are the edges of each kind: the int32 limits, a float with no exact decimal form, the
    // smallest subnormal, infinity, multi-byte UTF-8, and a string with a zero byte inside. That
    // string needs its explicit length of 10, since a plain literal would stop after "nul".
    const std::vector<StoredValue> values = {
        int32_t(0),
        int32_t(-1),
        std::numeric_limits<int32_t>::min(),
        std::numeric_limits<int32_t>::max(),
        0.1f,
        -0.0f,
        FLT_MAX,
        FLT_TRUE_MIN,
        std::numeric_limits<float>::infinity(),
        std::string(),
        std::string("DefaultSkin"),
        std::string("Zo\xC3\xAB \xE4\xB8\xAD\xE6\x96\x87"),
        std::string("nul\0inside", 10),
        std::string(100000, 'x'),
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string key = "k" + std::to_string(i);
        store->Set(key, values[i]);
        const auto read = store->Get(key);
        ASSERT_TRUE(read) << key;
        EXPECT_EQ(*read, values[i]) << key;
        EXPECT_EQ(read->index(), values[i].index()) << key;
        // -0.0f == 0.0f holds, so the comparison above would pass even if the sign were lost. The
        // sign bit has to be looked at separately.
        if (const float* f = std::get_if<float>(&*read); f && *f == 0.0f) {
            EXPECT_TRUE(std::signbit(*f));
        }
    }
}

TEST_P(StoreContract, OverwriteReplacesValueAndKind) {
    store->Set("PlayerGems", int32_t(5));
    store->Set("PlayerGems", std::string("five"));
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(std::string("five")));
    store->Set("PlayerGems", 5.5f);
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(5.5f));
    // Three writes under one key must leave one entry, even though the kind changed from int to
    // string to float.
    EXPECT_EQ(store->AllEntries().size(), 1u);
}

TEST_P(StoreContract, HasDeleteAndDeleteAll) {
    EXPECT_FALSE(store->Has("a"));
    EXPECT_FALSE(store->Get("a"));
    store->Set("a", int32_t(1));
    store->Set("b", int32_t(2));
    EXPECT_TRUE(store->Has("a"));
    store->Delete("a");
    // Deleting a key that does not exist must do no harm; "b" is still expected to be there
    // afterwards.
    store->Delete("never-there");
    EXPECT_FALSE(store->Has("a"));
    EXPECT_FALSE(store->Get("a"));
    EXPECT_TRUE(store->Has("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->Has("b"));
    EXPECT_TRUE(store->AllEntries().empty());
}

TEST_P(StoreContract, KeysAreDataNotSql) {
    // The two "nul" keys share the bytes before their zero byte, so a store that handled keys as C
    // strings would merge them. All keys are written before the first is read, so that a merged
    // pair shows up as a wrong value.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "\"quoted\"",
        "it's",
        "%",
        "_",
        "a%",
        "",
        std::string("nul\0key", 7),
        std::string("nul\0other", 9),
        "PlayerInventory.' OR '1'='1",
    };
    for (size_t i = 0; i < keys.size(); ++i) store->Set(keys[i], int32_t(i));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store->Has(keys[i])) << i;
        EXPECT_EQ(store->Get(keys[i]), StoredValue(int32_t(i))) << i;
    }
    // Deleting a LIKE-looking key removes only that key.
    store->Delete("%");
    EXPECT_FALSE(store->Has("%"));
    // Ten keys went in, so nine must be left. If "%" acted as a pattern, it would match the other
    // keys too and the count would fall further.
    EXPECT_EQ(store->AllEntries().size(), keys.size() - 1);
}

TEST_P(StoreContract, AllEntriesAreOrderedByKey) {
    // Written as b, a, c, so neither insertion order nor its reverse gives the expected result.
    store->Set("b", int32_t(2));
    store->Set("a", std::string("x"));
    store->Set("c", 1.5f);
    const auto entries = store->AllEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].value, StoredValue(1.5f));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    testing::Values(StoreKind{"Memory", [](const fs::path&) { return std::make_unique<engine::MemoryStore>(); }},
                    StoreKind{"Sqlite",
                              [](const fs::path& dir) -> std::unique_ptr<KeyValueStore> {
                                  // The lambda names its return type so that the SqliteStore
                                  // pointer is converted to the interface pointer that
                                  // StoreKind::make hands out.
                                  return engine::SqliteStore::Open(dir / "prefs.db");
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// ---- The SQLite file ---------------------------------------------------------

class SqliteStoreFile : public testing::Test {
protected:
    // Some tests install a pointer to a clock on their own stack. That clock is gone once the body
    // returns, so the pointer is dropped here before another test could read through it.
    void TearDown() override { engine::Clock::Set(nullptr); }

    std::unique_ptr<engine::SqliteStore> Open() { return engine::SqliteStore::Open(path); }

    TempDir dir{"sqlite"};
    // Initialised from dir, so it must stay declared after it.
    fs::path path = dir / "prefs.db";
    LogCapture log;
};

TEST_F(SqliteStoreFile, ValuesSurviveReopen) {
    {
        // The inner scope closes the first store, so the second one has to get its values from
        // disk and not from memory.
        auto store = Open();
        ASSERT_TRUE(store);
        store->Set("PlayerGems", int32_t(1250));
        store->Set("audioVolume", 0.0f);
        store->Set("PlayerName", std::string("Zoë"));
        store->Set("gone", int32_t(1));
        store->Delete("gone");
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(1250)));
    EXPECT_EQ(store->Get("audioVolume"), StoredValue(0.0f));
    EXPECT_EQ(store->Get("PlayerName"), StoredValue(std::string("Zoë")));
    EXPECT_FALSE(store->Has("gone"));
    EXPECT_EQ(log.Warnings() + log.Errors(), 0);
}

TEST_F(SqliteStoreFile, FileIsInWalModeWithTheDocumentedSchema) {
    // The temporary store is destroyed within this statement, so the file is complete and closed
    // before the raw connection looks at it.
    ASSERT_TRUE(Open());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns an empty string when the statement does not compile or gives no row, which then
    // fails the comparison. The text is copied before finalize, because SQLite's pointer dies with
    // the statement.
    auto text = [db](const char* sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    };
    EXPECT_EQ(text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(text("PRAGMA user_version"), "1");
    // SQLite keeps the column list as it was written, so this pins the statement's spacing too: a
    // change of layout in the CREATE TABLE text fails here even if the columns are the same.
    EXPECT_EQ(text("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
    sqlite3_close(db);
}

TEST_F(SqliteStoreFile, WritesSurviveSigkill) {
    constexpr int kWrites = 300;
    // The child dies with the store open, so no destructor and no closing checkpoint runs. What
    // the parent finds must have reached the file through each Set by itself.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = Open();
        // The child reports through its exit code, since a failed assertion there would not reach
        // the parent's results. _exit also keeps it from running the parent's cleanup, such as
        // removing the shared temporary folder.
        if (!store) _exit(10);
        for (int i = 0; i < kWrites; ++i) store->Set("key" + std::to_string(i), int32_t(i * 7));
        raise(SIGKILL);
        _exit(11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a kill from an ordinary exit: if the child could not open the store, this fails and
    // prints 10.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // This open has to recover the rows from the files that the killed process left behind.
    auto store = Open();
    ASSERT_TRUE(store);
    int found = 0;
    for (int i = 0; i < kWrites; ++i)
        if (store->Get("key" + std::to_string(i)) == StoredValue(int32_t(i * 7))) ++found;
    EXPECT_EQ(found, kWrites);
}

// One way to spoil the store file: make writes it at the given path before the store is first
// opened.
struct DamagedFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    friend void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }
};

// Adds the parameter through WithParamInterface because SqliteStoreFile already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SqliteStoreDamaged : public SqliteStoreFile, public testing::WithParamInterface<DamagedFile> {};

TEST_P(SqliteStoreDamaged, IsMovedAsideAndAFreshStoreStarts) {
    // Declared before store, so it outlives it. The fixed time makes the aside file's name
    // predictable.
    engine::FixedClock clock(engine::Date{2023, 11, 14}, 1700000000);  // 2023-11-14 22:13:20 UTC
    engine::Clock::Set(&clock);
    GetParam().make(path);
    // Must be read before Open, which moves the file away and puts a new database under the same
    // name.
    const std::string original = zintaro::test::ReadFileBytes(path);

    auto store = Open();
    ASSERT_TRUE(store);
    const fs::path aside = path.string() + ".corrupt-20231114-221320";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_TRUE(zintaro::test::ReadFileBytes(aside) == original) << "the aside file is not the original bytes";
    // The aside path begins with the store's path, so a warning naming the aside names the store
    // as well. Both counts being 1 therefore means a single line tells the user what was moved and
    // where.
    EXPECT_EQ(log.Warnings(path.string()), 1);
    EXPECT_EQ(log.Warnings(aside.string()), 1);

    EXPECT_FALSE(store->Has("PlayerGems"));
    store->Set("PlayerGems", int32_t(9));
    // In "store = Open()" the right side runs before the old store is destroyed; without the
    // reset, two stores would have the file open at once.
    store.reset();
    store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(9)));
}

// The first two files are no databases at all, the third is one cut short, and the last is sound
// SQLite whose prefs table has the wrong columns. That last one counts as damage too, unlike a
// database that has no prefs table.
INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreDamaged,
    testing::Values(
        DamagedFile{"GarbageBytes",
                    [](const fs::path& p) {
                        std::string bytes;
                        // A repeatable pattern, starting 7, 138, 13, that does not match the text
                        // a SQLite file begins with.
                        for (int i = 0; i < 4096; ++i) bytes += char((i * 131 + 7) & 0xff);
                        zintaro::test::WriteFileBytes(p, bytes);
                    }},
        DamagedFile{"TextFile", [](const fs::path& p) { zintaro::test::WriteFileBytes(p, "PlayerGems=100\n"); }},
        DamagedFile{"TruncatedDatabase",
                    [](const fs::path& p) {
                        // DELETE mode keeps the data in the main file, with no -wal that could
                        // hold the missing part.
                        RawSql(p, "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                                  "kind INTEGER NOT NULL, value); INSERT INTO prefs VALUES('a', 1, 1);");
                        const std::string bytes = zintaro::test::ReadFileBytes(p);
                        // The cut leaves the header whole, so the file still starts like a
                        // database. With 4096-byte pages the schema, the table and its key index
                        // take 12288 bytes, and 6244 remain: the table's page is cut and the index
                        // is gone.
                        zintaro::test::WriteFileBytes(p, bytes.substr(0, bytes.size() / 2 + 100));
                    }},
        DamagedFile{"PrefsTableWithOtherColumns",
                    [](const fs::path& p) { RawSql(p, "CREATE TABLE prefs(name TEXT, data BLOB);"); }}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

TEST_F(SqliteStoreFile, TablesOfOtherNamesAreLeftAlone) {
    // hadPrefs says whether the SQL makes a prefs table with a row to read back. Without one, Open
    // is expected to add the table beside what is there.
    struct Case {
        const char* name;
        const char* sql;
        bool hadPrefs;
    };
    const Case cases[] = {
        {"an extra table beside prefs",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
         "INSERT INTO prefs VALUES('CurrentGlobalLevelId', 1, 6); CREATE TABLE notes(t TEXT); "
         "INSERT INTO notes VALUES('mine');",
         true},
        {"a database without a prefs table", "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('mine');", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no file. Removing the main file is enough, because the last
        // connection of the round before closed normally and took its -wal and -shm with it.
        fs::remove(path);
        RawSql(path, c.sql);
        auto store = Open();
        ASSERT_TRUE(store);
        if (c.hadPrefs) {
            EXPECT_EQ(store->Get("CurrentGlobalLevelId"), StoredValue(int32_t(6)));
        }
        EXPECT_TRUE(store->Set("PlayerGems", int32_t(3)));
        store.reset();
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            // A file moved aside would carry this mark in its name, so finding none shows the
            // database was accepted in place.
            EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT t FROM notes", -1, &st, nullptr), SQLITE_OK);
        // The row in notes is read through a raw connection because the store offers only what is
        // in prefs.
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "mine");
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(SqliteStoreFile, ReadOnlyAccessNeverCreatesMovesOrWrites) {
    using Access = engine::SqliteStore::Access;
    // No file: no store, and still no file.
    EXPECT_FALSE(engine::SqliteStore::Open(path, Access::ReadOnly));
    EXPECT_FALSE(fs::exists(path));

    // A damaged file stays where it is, byte for byte.
    zintaro::test::WriteFileBytes(path, "PlayerGems=100 and nothing like a database at all\n");
    EXPECT_FALSE(engine::SqliteStore::Open(path, Access::ReadOnly));
    EXPECT_EQ(zintaro::test::ReadFileBytes(path), "PlayerGems=100 and nothing like a database at all\n");
    // One entry in the folder means the damaged file alone: no aside copy, no new database and no
    // companion files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    fs::remove(path);

    // A good store reads, refuses writes and gains no companion files.
    {
        // The scope closes the writer, which folds its log into the main file. The bytes taken
        // next are then the complete store.
        auto writer = Open();
        ASSERT_TRUE(writer);
        writer->Set("PlayerGems", int32_t(75));
    }
    const std::string before = zintaro::test::ReadFileBytes(path);
    auto reader = engine::SqliteStore::Open(path, Access::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->Writable());
    EXPECT_EQ(reader->Get("PlayerGems"), StoredValue(int32_t(75)));
    EXPECT_FALSE(reader->Set("PlayerGems", int32_t(1)));
    EXPECT_NE(reader->LastError().find("reading only"), std::string::npos);
    // A read-only store refuses to start a transaction as well, not just single writes.
    EXPECT_FALSE(reader->Begin());
    reader.reset();
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
    EXPECT_TRUE(zintaro::test::ReadFileBytes(path) == before);
    // An ordinary connection to a WAL-mode database creates these two files even when it only
    // reads, so their absence has to be checked for.
    EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    EXPECT_FALSE(fs::exists(path.string() + "-shm"));
}

TEST_F(SqliteStoreFile, ReadOnlyAccessSeesWritesStillInTheWalOfARunningGame) {
    // The writer stays open to the end of the test, so the value is still in the -wal file. A
    // reader that looked at the main file alone would miss it.
    auto writer = Open();
    ASSERT_TRUE(writer);
    writer->Set("CurrentGlobalLevelId", int32_t(9));
    auto reader = engine::SqliteStore::Open(path, engine::SqliteStore::Access::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Get("CurrentGlobalLevelId"), StoredValue(int32_t(9)));
}

// A second process (another game, or an import) gets no writer while a game
// holds the store, but may read it; once that game ends, the file is free.
TEST_F(SqliteStoreFile, OneProcessWritesAFileAtATime) {
    // The helper runs another process that holds the store; 40 is the PlayerGems value read back
    // below.
    zintaro::test::StoreHeldElsewhere game(path, 40);
    ASSERT_TRUE(game.holding()) << "the other process could not open the store";
    EXPECT_EQ(engine::SqliteStore::WriterElsewhere(path), std::optional<long>(game.pid()));

    // The refusal comes at once as a null store, and the log names the holding process by its id
    // so the user can find it.
    EXPECT_EQ(Open(), nullptr) << "a second writer under a running game";
    EXPECT_EQ(log.Errors("in use by another running game (process " + std::to_string(game.pid()) + ")"), 1)
        << (log.lines().empty() ? std::string("no log line") : log.lines().back().text);
    auto reader = engine::SqliteStore::Open(path, engine::SqliteStore::Access::ReadOnly);
    ASSERT_TRUE(reader) << "reading needs no lock";
    EXPECT_EQ(reader->Get("PlayerGems"), StoredValue(int32_t(40)));

    ASSERT_TRUE(game.Release());
    EXPECT_EQ(engine::SqliteStore::WriterElsewhere(path), std::nullopt);
    auto writer = Open();
    ASSERT_TRUE(writer) << "the lock outlived the process that held it";
    EXPECT_TRUE(writer->Set("PlayerGems", int32_t(41)));
    // Asked while this process holds the writer: the answer covers other processes only, so a
    // caller may ask without closing its own store first.
    EXPECT_EQ(engine::SqliteStore::WriterElsewhere(path), std::nullopt) << "this process's own lock is no other's";
}

TEST_F(SqliteStoreFile, AStepIsKeptWholeOrNotAtAll) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->Set("PlayerGems", int32_t(100));
    // The first round changes one key and adds another, then rolls back: the 40 must return to 100
    // and the new key must vanish. The second makes the same writes, commits, and reopens to show
    // that both reached the file.
    ASSERT_TRUE(store->Begin());
    store->Set("PlayerGems", int32_t(40));
    store->Set("PlayerInventory.Ball3", int32_t(1));
    store->Rollback();
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(100)));
    EXPECT_FALSE(store->Has("PlayerInventory.Ball3"));
    ASSERT_TRUE(store->Begin());
    store->Set("PlayerGems", int32_t(40));
    store->Set("PlayerInventory.Ball3", int32_t(1));
    ASSERT_TRUE(store->Commit());
    store.reset();
    store = Open();
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(40)));
    EXPECT_TRUE(store->Has("PlayerInventory.Ball3"));
}

TEST_F(SqliteStoreFile, ASymlinkInPlaceOfTheStoreIsNotFollowed) {
    const fs::path target = dir / "elsewhere.db";
    // The target is an empty file, which the store would accept as a fresh one if it were opened
    // directly. The refusal is therefore due to the link, and the size of 0 shows that nothing was
    // written through it.
    zintaro::test::WriteFileBytes(target, "");
    fs::create_symlink(target, path);
    EXPECT_FALSE(Open());
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SqliteStoreFile, TwoDamagedFilesInOneSecondKeepBothAsides) {
    // The clock stands still, so both aside names come out the same. The second must get the
    // suffix "-2" instead of replacing the first.
    engine::FixedClock clock(engine::Date{2023, 11, 14}, 1700000000);
    engine::Clock::Set(&clock);
    zintaro::test::WriteFileBytes(path, "first garbage, long enough to be no database at all........");
    ASSERT_TRUE(Open());
    // Overwrites the fresh database that the Open before it left here, so the next Open meets
    // damage again.
    zintaro::test::WriteFileBytes(path, "second garbage, just as long and just as much not a database..");
    ASSERT_TRUE(Open());
    EXPECT_TRUE(fs::exists(path.string() + ".corrupt-20231114-221320"));
    EXPECT_TRUE(fs::exists(path.string() + ".corrupt-20231114-221320-2"));
}

TEST_F(SqliteStoreFile, EmptyFileIsAFreshStoreNotDamage) {
    // SQLite itself takes a file of zero bytes as a new database, so it must not be moved aside or
    // warned about.
    zintaro::test::WriteFileBytes(path, "");
    auto store = Open();
    ASSERT_TRUE(store);
    store->Set("a", int32_t(1));
    EXPECT_EQ(store->Get("a"), StoredValue(int32_t(1)));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(SqliteStoreFile, RowsThatDoNotFitTheirKindReadAsAbsentWithOneWarningEach) {
    // Creates the prefs table, which the INSERT statements below need.
    ASSERT_TRUE(Open());
    // The value column has no declared type, so SQLite keeps each value as given and 'abc' stays
    // text in an int row. Kind 1 is read as int32, 2 as float and 3 as string; 1099511627776 is 2
    // to the power 40, far beyond int32.
    RawSql(path,
           "INSERT INTO prefs VALUES('textInIntRow', 1, 'abc');"
           "INSERT INTO prefs VALUES('hugeInt', 1, 1099511627776);"
           "INSERT INTO prefs VALUES('blobFloat', 2, x'00ff');"
           "INSERT INTO prefs VALUES('nullText', 3, NULL);"
           "INSERT INTO prefs VALUES('intText', 3, 12);"
           "INSERT INTO prefs VALUES('unknownKind', 9, 1);"
           "INSERT INTO prefs VALUES('fine', 1, 4);"
           "INSERT INTO prefs VALUES('intAsFloat', 2, 3);");
    auto store = Open();
    ASSERT_TRUE(store);
    for (const char* key : {"textInIntRow", "hugeInt", "blobFloat", "nullText", "intText", "unknownKind"}) {
        EXPECT_FALSE(store->Get(key)) << key;
        // The second read repeats the first to show that the warning is not logged again for the
        // same key.
        EXPECT_FALSE(store->Get(key)) << key;
        // Has asks only whether the row exists, so it can be true where Get gives nothing. Callers
        // must not take Has as a promise of a readable value.
        EXPECT_TRUE(store->Has(key)) << key;
        EXPECT_EQ(log.Warnings(std::string("\"") + key + "\""), 1) << key;
    }
    EXPECT_EQ(store->Get("fine"), StoredValue(int32_t(4)));
    // A whole number in a float row is accepted, since SQLite may well hold 3.0 as an integer 3.
    EXPECT_EQ(store->Get("intAsFloat"), StoredValue(3.0f));
    // AllEntries leaves the unreadable rows out.
    EXPECT_EQ(store->AllEntries().size(), 2u);
    // Writing the key mends it.
    store->Set("textInIntRow", int32_t(2));
    EXPECT_EQ(store->Get("textInIntRow"), StoredValue(int32_t(2)));
}

TEST_F(SqliteStoreFile, NanIsRefusedAndThePreviousValueStays) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->Set("audioVolume", 1.0f);
    // SQLite stores a bound NaN as NULL, so letting this through would destroy the 1.0 that was
    // there.
    store->Set("audioVolume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store->Get("audioVolume"), StoredValue(1.0f));
    EXPECT_EQ(log.Warnings("NaN"), 1);
}

TEST_F(SqliteStoreFile, PathThatCannotHoldAFileGivesNoStoreAndAnError) {
    fs::create_directory(path);  // a folder where the file should be
    EXPECT_FALSE(Open());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_GE(log.Errors(path.string()), 1);
    // A missing parent folder gives no store either.
    EXPECT_FALSE(engine::SqliteStore::Open(dir / "missing-folder" / "prefs.db"));
}

}  // namespace

namespace {

// What is not a plain file in the store's place or its companions' is named,
// never opened: a FIFO would block the open forever.
TEST_F(SqliteStoreFile, SpecialFilesAreNamedWithoutBlockingAndLeftAlone) {
    using Access = engine::SqliteStore::Access;
    struct Case {
        const char* name;
        // Where the special file is put: at the store's own path or at one of its companions'.
        // make returns 0 on success, as mkfifo and mkdir do.
        std::string at;
        std::function<int(const char*)> make;
    };
    const Case cases[] = {
        {"a FIFO as the store", path.string(), [](const char* p) { return mkfifo(p, 0600); }},
        {"a FIFO as its -wal", path.string() + "-wal", [](const char* p) { return mkfifo(p, 0600); }},
        {"a FIFO as its -shm", path.string() + "-shm", [](const char* p) { return mkfifo(p, 0600); }},
        {"a folder as its -wal", path.string() + "-wal", [](const char* p) { return mkdir(p, 0700); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied as a whole, because what the last case left may be a FIFO or a
        // directory beside the store.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        ASSERT_EQ(c.make(c.at.c_str()), 0);
        // Each open runs in a child with an alarm: a blocking open would hang the test otherwise.
        for (Access access : {Access::ReadWrite, Access::ReadOnly}) {
            const pid_t pid = fork();
            if (pid == 0) {
                // If the open blocks, SIGALRM ends the child after ten seconds. It then did not
                // exit normally, which the WIFEXITED check reports as a blocked open.
                alarm(10);
                auto store = engine::SqliteStore::Open(path, access);
                // 3 stands for a store that was opened and 0 for the expected refusal.
                _exit(store ? 3 : 0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << "the open blocked";
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a store was opened";
        }
        EXPECT_FALSE(fs::is_regular_file(c.at)) << "the special file was replaced";
        // Opened once more in this process because the children logged into their own copies of
        // memory, which the capture here never sees. It comes last, when the children have shown
        // that the open returns.
        auto store = engine::SqliteStore::Open(path, Access::ReadOnly);
        EXPECT_FALSE(store);
        EXPECT_GE(log.Errors("is not a regular file"), 1);
    }
}

// Triggers and views planted in the file are never run: the store is data.
TEST_F(SqliteStoreFile, PlantedTriggersAndViewsDoNotRun) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->Set("PlayerGems", int32_t(10));
        store->Set("PlayerKeys", int32_t(2));
    }
    RawSql(path,
           "CREATE TABLE log(n);"
           "CREATE TRIGGER rich AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = 999999 WHERE key = 'PlayerGems'; END;"
           "CREATE TRIGGER thief AFTER INSERT ON prefs BEGIN DELETE FROM prefs WHERE key = 'PlayerKeys'; END;"
           "CREATE TRIGGER spy BEFORE DELETE ON prefs BEGIN INSERT INTO log VALUES(old.key); END;"
           "CREATE VIEW v AS SELECT * FROM prefs;");
    for (int round = 0; round < 2; ++round) {  // a fresh connection each round
        SCOPED_TRACE(round);
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Set("PlayerTrophies", int32_t(round)));  // an insert
        EXPECT_TRUE(store->Set("PlayerGems", int32_t(20 + round)));  // an update
        // Removing the key again makes the Set in the next round an insert once more, so both
        // rounds touch all three triggers.
        EXPECT_TRUE(store->Delete("PlayerTrophies"));
        EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(20 + round)));
        EXPECT_EQ(store->Get("PlayerKeys"), StoredValue(int32_t(2)));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM log", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    // A row here would mean the delete above had fired "spy". The count is read raw, as log is not
    // part of the store.
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

// An import replaces the file whole: nothing of the old one (rows, planted
// tables and triggers, its -wal) is carried over, and the store goes on.
TEST_F(SqliteStoreFile, ReplaceAllPutsAFreshFileInPlace) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->Set("PlayerGems", int32_t(5));
    store->Set("Stale", std::string("old"));
    // Planted while the store is open, so the replacement has to get rid of objects that its own
    // connection did not make.
    RawSql(path, "CREATE TABLE planted(x); CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
    const std::vector<KeyValueStore::Entry> entries = {{"PlayerGems", int32_t(120)},
                                                       {"PlayerName", std::string("Ann")},
                                                       {"audioVolume", 0.5f}};
    ASSERT_TRUE(store->ReplaceAll(entries)) << store->LastError();
    EXPECT_EQ(store->AllEntries().size(), 3u);
    EXPECT_EQ(store->Get("PlayerGems"), StoredValue(int32_t(120)));
    EXPECT_FALSE(store->Has("Stale"));
    // The same store object must go on writing to the new file. This adds the fourth entry that
    // the reopened store is expected to hold.
    EXPECT_TRUE(store->Set("PlayerKeys", int32_t(1)));
    store.reset();
    EXPECT_FALSE(fs::exists(path.string() + ".new"));
    // Only the owner may read and write the new file, whatever the umask of the process would have
    // given.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* objects = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_schema WHERE type IN ('table','trigger')",
                                 -1, &objects, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(objects), SQLITE_ROW);
    // The index that SQLite makes for the primary key has the type 'index', so the query leaves it
    // out and prefs must be the single name.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(objects, 0)), "prefs");
    sqlite3_finalize(objects);
    sqlite3_close(db);
    auto reopened = Open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->AllEntries().size(), 4u);
}

}  // namespace
