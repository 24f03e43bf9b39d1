#pragma once
#include <filesystem>
#include <memory>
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
// The file runs in WAL mode with synchronous=NORMAL and every Set, Delete and
// DeleteAll is one auto-committed statement, so a write is in the file (or its
// -wal companion) when the call returns: a crash or a kill of the process loses
// nothing written before it. A power cut may lose the last writes, never the
// file. Keys and values are always bound as parameters, never put into SQL text.
//
// Bad files are not fatal: a file that is not a database, fails SQLite's
// quick_check or has other tables than this one is renamed to
// "<name>.corrupt-<yyyyMMdd-HHmmss>" (UTC), a warning names both paths, and a
// fresh store is made in its place. A row whose value does not fit its kind
// reads as absent, with a warning once per key.
//
// Used from one thread (the main thread); not thread-safe.
class SqliteStore : public KeyValueStore {
public:
    // Opens the store at `path`, creating the file if needed (the folder must
    // exist). Null when the file cannot be opened or created; the reason is logged.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& path);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<StoredValue> Get(std::string_view key) override;
    void Set(std::string_view key, const StoredValue& value) override;
    bool Has(std::string_view key) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    std::vector<Entry> AllEntries() override;

    const std::filesystem::path& path() const { return _path; }

private:
    SqliteStore(sqlite3* db, std::filesystem::path path);
    bool Prepare();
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
};

}  // namespace engine
