#include "engine/platform/sqlite/SqliteStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Date.h"

namespace engine {

namespace {

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "value);"
    "PRAGMA user_version = 1;";

enum class Outcome { Ok, Damaged, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    sqlite3* db = nullptr;
    std::string reason;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Collects the first column of every row of `sql` as text.
int QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

struct Column {
    std::string name;
    int pk = 0;
};

int QueryPrefsColumns(sqlite3* db, std::vector<Column>& columns) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        columns.push_back({name ? name : "", sqlite3_column_int(statement, 5)});
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Why the tables found are not ours, or empty when they are (or there are none yet).
std::string SchemaProblem(const std::vector<std::string>& tables, const std::vector<Column>& columns) {
    if (tables.empty()) return {};
    bool hasPrefs = false;
    for (const auto& t : tables) {
        if (t == "prefs")
            hasPrefs = true;
        else
            return fmt::format("unexpected table \"{}\"", t);
    }
    if (!hasPrefs) return "no prefs table";
    if (columns.size() != 3 || columns[0].name != "key" || columns[1].name != "kind" ||
        columns[2].name != "value" || columns[0].pk != 1)
        return "prefs table has other columns than (key PRIMARY KEY, kind, value)";
    return {};
}

Attempt Fail(Attempt a, Outcome outcome, std::string reason) {
    if (a.db) sqlite3_close_v2(a.db);
    a.db = nullptr;
    a.outcome = outcome;
    a.reason = std::move(reason);
    return a;
}

Attempt FromCode(Attempt a, int rc, std::string_view step) {
    std::string reason = fmt::format("{}: {}", step, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    return Fail(std::move(a), IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, std::move(reason));
}

Attempt TryOpen(const std::filesystem::path& path) {
    Attempt a;
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "open");
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, 2000);

    // Only reads until the file is known to be ours, so that a file moved
    // aside keeps its bytes. The first read is where a foreign file shows.
    std::vector<std::string> check;
    rc = QueryColumn(a.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "quick_check");
    if (check.empty() || check[0] != "ok")
        return Fail(std::move(a), Outcome::Damaged, "quick_check: " + (check.empty() ? "no answer" : check[0]));

    std::vector<std::string> tables;
    rc = QueryColumn(a.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                     tables);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "schema");
    std::vector<Column> columns;
    rc = QueryPrefsColumns(a.db, columns);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "schema");
    if (std::string problem = SchemaProblem(tables, columns); !problem.empty())
        return Fail(std::move(a), Outcome::Damaged, "wrong schema: " + problem);

    std::vector<std::string> mode;
    rc = QueryColumn(a.db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "journal mode");
    if (mode.empty() || mode[0] != "wal")
        Log::Warning("SqliteStore: {} could not switch to WAL journal (got \"{}\")", path.string(),
                     mode.empty() ? "" : mode[0]);
    rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "synchronous");

    if (tables.empty()) {
        char* error = nullptr;
        rc = sqlite3_exec(a.db, kCreateSchema, nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            std::string reason = fmt::format("create schema: {}", error ? error : sqlite3_errstr(rc));
            sqlite3_free(error);
            return Fail(std::move(a), IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, std::move(reason));
        }
    }
    if (sqlite3_db_readonly(a.db, "main") == 1)
        Log::Warning("SqliteStore: {} is read-only; changes will not be kept", path.string());
    a.outcome = Outcome::Ok;
    return a;
}

std::string UtcStamp(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// Renames a damaged file (and its journal) out of the way so that a fresh store
// can take its place without destroying what may still be rescued by hand.
bool MoveAside(const std::filesystem::path& path, std::filesystem::path& aside) {
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + UtcStamp(Clock::Current().UnixSeconds());
    aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("SqliteStore: could not move damaged {} aside to {}: {}", path.string(), aside.string(),
                   ec.message());
        return false;
    }
    const fs::path wal = path.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(path.string() + "-shm", ec);
    return true;
}

bool IsInt32(sqlite3_int64 v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& path) {
    Attempt a = TryOpen(path);
    if (a.outcome == Outcome::Damaged) {
        std::filesystem::path aside;
        if (!MoveAside(path, aside)) return nullptr;
        Log::Warning("SqliteStore: {} is damaged ({}); moved it to {} and started a fresh store", path.string(),
                     a.reason, aside.string());
        a = TryOpen(path);
    }
    if (a.outcome != Outcome::Ok) {
        Log::Error("SqliteStore: cannot open {}: {}", path.string(), a.reason);
        return nullptr;
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(a.db, path));
    if (!store->Prepare()) return nullptr;
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, std::filesystem::path path) : _db(db), _path(std::move(path)) {}

SqliteStore::~SqliteStore() {
    for (sqlite3_stmt* s : {_get, _set, _has, _delete, _deleteAll, _all}) sqlite3_finalize(s);
    sqlite3_close_v2(_db);
}

bool SqliteStore::Prepare() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&_get, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&_set,
         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&_has, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&_delete, "DELETE FROM prefs WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM prefs"},
        {&_all, "SELECT key, kind, value FROM prefs ORDER BY key"},
    };
    for (const auto& [target, sql] : statements) {
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
            Log::Error("SqliteStore: cannot prepare \"{}\" on {}: {}", sql, _path.string(), sqlite3_errmsg(_db));
            return false;
        }
    }
    return true;
}

namespace {

// Resets a statement when the call that used it ends, however it ends.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : _s(s) {}
    ~Use() {
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* _s;
};

void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::optional<StoredValue> SqliteStore::ReadValue(sqlite3_stmt* s, int kindColumn, int valueColumn,
                                                  std::string_view key) {
    const sqlite3_int64 kind = sqlite3_column_int64(s, kindColumn);
    const int type = sqlite3_column_type(s, valueColumn);
    if (kind == int(ValueKind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (IsInt32(v)) return StoredValue(static_cast<int32_t>(v));
    } else if (kind == int(ValueKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        const double v = sqlite3_column_double(s, valueColumn);
        if (!std::isfinite(v) || std::fabs(v) <= double(FLT_MAX)) return StoredValue(static_cast<float>(v));
    } else if (kind == int(ValueKind::String) && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, valueColumn));
        return StoredValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, valueColumn))));
    }
    if (_warnedKeys.insert(std::string(key)).second)
        Log::Warning("SqliteStore: the value of \"{}\" in {} does not fit its kind {}; reading it as absent", key,
                     _path.string(), kind);
    return std::nullopt;
}

std::optional<StoredValue> SqliteStore::Get(std::string_view key) {
    Use use(_get);
    BindKey(_get, key);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) return ReadValue(_get, 0, 1, key);
    if (rc != SQLITE_DONE)
        Log::Error("SqliteStore: cannot read \"{}\" from {}: {}", key, _path.string(), sqlite3_errmsg(_db));
    return std::nullopt;
}

bool SqliteStore::Run(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    Log::Error("SqliteStore: cannot {} \"{}\" in {}: {}", what, key, _path.string(), sqlite3_errmsg(_db));
    return false;
}

void SqliteStore::Set(std::string_view key, const StoredValue& value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite keeps NaN as NULL, which would read back as a damaged row.
        Log::Warning("SqliteStore: not storing NaN under \"{}\"; the previous value stays", key);
        return;
    }
    Use use(_set);
    BindKey(_set, key);
    sqlite3_bind_int(_set, 2, static_cast<int>(KindOf(value)));
    if (const auto* i = std::get_if<int32_t>(&value))
        sqlite3_bind_int(_set, 3, *i);
    else if (const auto* f = std::get_if<float>(&value))
        sqlite3_bind_double(_set, 3, double(*f));
    else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(_set, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (Run(_set, "write", key)) _warnedKeys.erase(std::string(key));
}

bool SqliteStore::Has(std::string_view key) {
    Use use(_has);
    BindKey(_has, key);
    const int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("SqliteStore: cannot look up \"{}\" in {}: {}", key, _path.string(), sqlite3_errmsg(_db));
    return rc == SQLITE_ROW;
}

void SqliteStore::Delete(std::string_view key) {
    Use use(_delete);
    BindKey(_delete, key);
    Run(_delete, "delete", key);
}

void SqliteStore::DeleteAll() {
    Use use(_deleteAll);
    Run(_deleteAll, "delete", "every key");
}

std::vector<KeyValueStore::Entry> SqliteStore::AllEntries() {
    std::vector<Entry> entries;
    Use use(_all);
    int rc;
    while ((rc = sqlite3_step(_all)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(_all, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(_all, 0)));
        if (auto value = ReadValue(_all, 1, 2, key)) entries.push_back({std::move(key), std::move(*value)});
    }
    if (rc != SQLITE_DONE) Log::Error("SqliteStore: cannot list {}: {}", _path.string(), sqlite3_errmsg(_db));
    return entries;
}

}  // namespace engine
