#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// A KeyValueStore kept in one SQLite file. The schema, readable with the
// sqlite3 shell:
//
//   CREATE TABLE prefs(
//     key   TEXT PRIMARY KEY NOT NULL,
//     kind  INTEGER NOT NULL,   -- 1 int (INTEGER), 2 float (REAL), 3 text (TEXT)
//     value
//   );
//   PRAGMA user_version = 1;
//
// The file runs in WAL mode with synchronous=NORMAL. Outside Begin/Commit every
// Set, Delete and DeleteAll is one auto-committed statement, so a write is in
// the file (or its -wal companion) when the call returns: a crash or a kill of
// the process loses nothing written before it. Between Begin and Commit the
// writes are one transaction, kept whole or not at all. A power cut may lose
// the last writes, never the file. Keys and values are always bound as
// parameters, never put into SQL text.
//
// Bad files are not fatal. When opened for writing, a file that is not a
// database, fails SQLite's quick_check or whose prefs table has other columns
// is renamed to "<name>.corrupt-<yyyyMMdd-HHmmss>" (UTC), a warning names both
// paths, and a fresh store is made in its place. Tables of other names are left
// as they are. A file whose user_version is above 1 was written by a newer
// version of the game: it is opened for reading only and never changed. A row
// whose value does not fit its kind reads as absent, with a warning once per key.
//
// Opened with Access::ReadOnly (the listing commands) the file is never
// created, moved, repaired or written; a damaged file gives no store.
//
// One writer per file: opened for writing, the store holds a lock on
// "<name>.lock" until it is destroyed, and a store of another process asking
// to write the same file gets none (the log names the holder's process).
// Readers need no lock. Within one process the lock is shared, and the first
// store to close drops it.
//
// Used from one thread (the main thread); not thread-safe.
class SqliteStore : public KeyValueStore {
public:
    enum class Access { ReadWrite, ReadOnly };
    // The schema version this game writes.
    static constexpr int kSchemaVersion = 1;

    // Opens the store at `path`. ReadWrite creates the file if needed (the
    // folder must exist) with owner-only permissions. Null when the file
    // cannot be opened or created; the reason is logged.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& path, Access access = Access::ReadWrite);
    // The process of another program that has the file open for writing (a
    // running game), if any. Takes no lock.
    static std::optional<long> WriterElsewhere(const std::filesystem::path& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<StoredValue> Get(std::string_view key) override;
    bool Set(std::string_view key, const StoredValue& value) override;
    bool Has(std::string_view key) override;
    bool Delete(std::string_view key) override;
    bool DeleteAll() override;
    std::vector<Entry> AllEntries() override;
    bool Begin() override;
    bool Commit() override;
    void Rollback() override;
    bool Writable() const override { return !_readOnly; }
    std::string LastError() const override { return _lastError; }

    const std::filesystem::path& path() const { return _path; }
    // Writes a consistent copy of the whole store (what its -wal holds
    // included) beside it as "<name>.bak-<yyyyMMdd-HHmmss>" (UTC; "-2", "-3"...
    // when that name is taken), owner-only. The copy's path, or none with the
    // reason in LastError(). Not inside Begin/Commit.
    std::optional<std::filesystem::path> BackUp();
    // Replaces the whole store with `entries`: they are written to a fresh
    // file beside it ("<name>.new", owner-only, synced), which is then renamed
    // over the store's file, so nothing of the old file (its rows, tables or
    // anything planted in it) is carried over, and a crash leaves the old file
    // or the new one. The store goes on with the new file and keeps its lock.
    // False with the reason in LastError(); the store is then as it was.
    bool ReplaceAll(const std::vector<Entry>& entries);
    // The file was written by a newer version of the game (user_version above
    // kSchemaVersion); such a store is always read-only.
    bool IsNewerVersion() const { return _newerVersion; }

private:
    SqliteStore(sqlite3* db, std::filesystem::path path, bool readOnly, bool newerVersion);
    bool Exec(const char* sql, std::string_view what);
    bool Prepare();
    void Finalize();
    std::optional<StoredValue> ReadValue(sqlite3_stmt* statement, int kindColumn, int valueColumn,
                                         std::string_view key);
    // Runs a statement that returns no rows; logs and returns false on failure.
    bool Run(sqlite3_stmt* statement, std::string_view what, std::string_view key);

    sqlite3* _db = nullptr;
    std::filesystem::path _path;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    sqlite3_stmt* _all = nullptr;
    std::set<std::string, std::less<>> _warnedKeys;
    int _lockFd = -1;  // the writer's lock, -1 when read-only
    bool _readOnly = false;
    bool _newerVersion = false;
    std::string _lastError;
};

}  // namespace engine
