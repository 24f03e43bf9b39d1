#include "engine/platform/sqlite/SqliteStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Date.h"

namespace engine {

namespace {

// The value column has no declared type, so SQLite keeps each value in the type it was bound with.
// ReadValue relies on that when it compares the stored type with the kind.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL, "
    "value);";

// The difference decides the file's fate: Damaged lets Open move the file aside and start afresh,
// Failed leaves it where it is.
enum class Outcome { Ok, Damaged, Failed };

// The result of one try at opening. The connection belongs to whoever holds the Attempt: Fail
// closes it, and after Ok the store takes it over. readOnly can come back true although writing
// was asked for.
struct Attempt {
    Outcome outcome = Outcome::Failed;
    sqlite3* db = nullptr;
    std::string reason;
    bool readOnly = false;
    bool newerVersion = false;
};

// One writer per save: a store opened for writing holds a write lock on
// "<name>.lock" beside it until it closes, so a second game or an import
// cannot write the same file under a running game (whose later writes would
// mix with theirs). The lock is the process's (a POSIX record lock): the
// system drops it when the process ends, however it ends.
std::string LockFileOf(const std::filesystem::path& path) { return path.string() + ".lock"; }

// Start and length stay zero, and a length of zero means up to the end of the file however far it
// grows, so even an empty lock file can be locked.
struct flock WholeFile(short type) {
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

// The process holding the write lock on `fd`'s file, if another holds it.
std::optional<long> HolderOf(int fd) {
    // F_GETLK asks whether this lock could be set and overwrites the struct with the answer:
    // F_UNLCK if nothing stands in the way, else the lock that does and its process. Locks of the
    // calling process don't conflict, so they aren't reported.
    struct flock holder = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_GETLK, &holder) != 0 || holder.l_type == F_UNLCK) return std::nullopt;
    return static_cast<long>(holder.l_pid);
}

// The lock's descriptor, or -1 with `reason` set when the lock cannot be had.
int LockForWriting(const std::filesystem::path& path, std::string& reason) {
    const std::string lockFile = LockFileOf(path);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        reason = fmt::format("its lock file {} can't be opened: {}", lockFile, std::generic_category().message(errno));
        return -1;
    }
    struct flock whole = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &whole) == 0) return fd;
    const int error = errno;
    const std::optional<long> holder = (error == EACCES || error == EAGAIN) ? HolderOf(fd) : std::nullopt;
    if (holder) reason = fmt::format("it is in use by another running game (process {}); close it first", *holder);
    else reason = fmt::format("its lock file {} can't be locked: {}", lockFile, std::generic_category().message(error));
    ::close(fd);
    return -1;
}

// Extended codes carry the basic code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT. Only these two codes speak of the file's content; a busy or
// unreachable file is not damage.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Collects the first column of every row of `sql` as text.
int QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    // Rows are added to what `rows` already holds, so a caller that asks again has to clear it
    // first. A NULL becomes an empty string.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        rows.emplace_back(text ? text : "");
    }
    sqlite3_finalize(statement);
    // Stepping ends with SQLITE_DONE on success, which is turned into SQLITE_OK so that callers
    // compare with one code for every stage.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// pk is the column's place in the primary key counted from 1, or 0 when it isn't part of it.
struct Column {
    std::string name;
    int pk = 0;
};

// Columns 1 and 5 of the table_info rows are the name and the key position. A missing table is no
// error here: it gives no rows, so `columns` stays empty and TryOpen knows that the table has yet
// to be created.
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

// Why the prefs table cannot be read, or empty when it can (or is not there
// yet). Tables of other names are none of the store's business.
std::string PrefsProblem(const std::vector<Column>& columns) {
    if (columns.empty()) return {};
    // The order counts as well as the names, and the size is tested first so that the indexes are
    // valid.
    if (columns.size() != 3 || columns[0].name != "key" || columns[1].name != "kind" ||
        columns[2].name != "value" || columns[0].pk != 1)
        return "prefs table has other columns than (key PRIMARY KEY, kind, value)";
    return {};
}

// Each failure in TryOpen leaves through here, so a failed Attempt has no open connection, and
// Open can rename the file straight away.
Attempt Fail(Attempt a, Outcome outcome, std::string reason) {
    if (a.db) sqlite3_close_v2(a.db);
    a.db = nullptr;
    a.outcome = outcome;
    a.reason = std::move(reason);
    return a;
}

// The message is formatted before Fail closes the connection, because sqlite3_errmsg reads it from
// there. Without a connection the code's general text has to do.
Attempt FromCode(Attempt a, int rc, std::string_view step) {
    std::string reason = fmt::format("{}: {}", step, a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc));
    return Fail(std::move(a), IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, std::move(reason));
}

// "file:" URI of `path` that opens it without any locking or -wal/-shm files.
std::string ImmutableUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    // Characters such as '?', '#' and '%' have a meaning of their own in a URI, so what isn't
    // plainly harmless is written as its byte value: "my save" becomes "my%20save". Going through
    // unsigned bytes keeps std::isalnum defined for values above 127.
    for (const unsigned char c : std::filesystem::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

// Creates the file with owner-only permissions before SQLite sees it, so that
// it (and the -wal and -shm files SQLite gives the same mode) is never
// readable by others. An existing name, a symlink included, is left alone.
void CreateOwnerOnly(const std::filesystem::path& path) {
    // The result is dropped on purpose: if the file exists this fails with no effect, and if the
    // folder can't be written to, the SQLite open that follows reports the error.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// What lies at `path`, found without opening it (opening a FIFO blocks).
enum class Node { Absent, File, Other };
Node NodeAt(const std::string& path, off_t* size = nullptr) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Node::Absent : Node::Other;
    if (size) *size = st.st_size;
    return S_ISREG(st.st_mode) ? Node::File : Node::Other;
}

// The store's file and its companions must be plain files: a FIFO, a device
// or a folder in their place is named instead of opened.
std::string SpecialFileProblem(const std::filesystem::path& path) {
    for (const std::string& name : {path.string(), path.string() + "-wal", path.string() + "-shm"})
        if (NodeAt(name) == Node::Other) return fmt::format("{} is not a regular file", name);
    return {};
}

// Data, never code: a planted trigger or view is not run, and functions a
// schema names are not called. Set on every connection before its first read.
void TrustNoSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
}

int OpenImmutable(const std::filesystem::path& path, sqlite3** db) {
    return sqlite3_open_v2(ImmutableUri(path).c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

int OpenConnection(const std::filesystem::path& path, bool readOnly, sqlite3** db) {
    int rc;
    if (!readOnly) {
        rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    } else {
        off_t walSize = 0;
        const bool hasWal = NodeAt(path.string() + "-wal", &walSize) != Node::Absent;
        // Without a -wal file, or with an empty one (left by an open that failed
        // on a full disk), there is nothing beyond the main file to read, and an
        // immutable open neither locks nor creates anything next to it.
        if (!hasWal || walSize == 0) rc = OpenImmutable(path, db);
        else rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (*db) TrustNoSchema(*db);
    return rc;
}

Attempt TryOpen(const std::filesystem::path& path, bool readOnly) {
    Attempt a;
    a.readOnly = readOnly;
    if (std::string problem = SpecialFileProblem(path); !problem.empty())
        return Fail(std::move(a), Outcome::Failed, std::move(problem));
    if (!readOnly) CreateOwnerOnly(path);
    int rc = OpenConnection(path, readOnly, &a.db);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "open");
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, 2000);

    // Only reads until the file is known to be ours, so that a file moved
    // aside keeps its bytes. The first read is where a foreign file shows.
    std::vector<std::string> check;
    rc = QueryColumn(a.db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK && readOnly && !IsDamage(rc) && sqlite3_db_readonly(a.db, "main") == 1 &&
        NodeAt(path.string() + "-wal") == Node::File) {
        // A -wal file that cannot be read beside it (a folder we may not write
        // to, a disk too full for its index): read the main file alone.
        Log::Warning("SqliteStore: {} can only be read without its -wal file; the latest changes may not show",
                     path.string());
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        rc = OpenImmutable(path, &a.db);
        if (a.db) TrustNoSchema(a.db);
        if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "open");
        sqlite3_extended_result_codes(a.db, 1);
        check.clear();
        rc = QueryColumn(a.db, "PRAGMA quick_check", check);
    }
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "quick_check");
    if (check.empty() || check[0] != "ok")
        return Fail(std::move(a), Outcome::Damaged, "quick_check: " + (check.empty() ? "no answer" : check[0]));

    std::vector<std::string> version;
    rc = QueryColumn(a.db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "user_version");
    const long long userVersion = version.empty() ? 0 : std::atoll(version[0].c_str());
    if (userVersion > SqliteStore::kSchemaVersion) {
        // Its layout may differ from ours in ways we cannot know: never write to it.
        a.newerVersion = true;
        if (!readOnly) {
            sqlite3_close_v2(a.db);
            Attempt reread = TryOpen(path, true);
            reread.newerVersion = true;
            return reread;
        }
    }

    std::vector<Column> columns;
    rc = QueryPrefsColumns(a.db, columns);
    if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "schema");
    if (std::string problem = PrefsProblem(columns); !problem.empty() && !a.newerVersion)
        return Fail(std::move(a), Outcome::Damaged, "wrong schema: " + problem);
    if (columns.empty() && readOnly) return Fail(std::move(a), Outcome::Failed, "no prefs table");

    if (!readOnly) {
        std::vector<std::string> mode;
        rc = QueryColumn(a.db, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "journal mode");
        if (mode.empty() || mode[0] != "wal")
            Log::Warning("SqliteStore: {} could not switch to WAL journal (got \"{}\")", path.string(),
                         mode.empty() ? "" : mode[0]);
        rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FromCode(std::move(a), rc, "synchronous");
    }

    if (columns.empty()) {
        const std::string create = std::string(kCreateSchema) +
                                   (userVersion == 0 ? fmt::format("PRAGMA user_version = {};", SqliteStore::kSchemaVersion)
                                                     : std::string());
        char* error = nullptr;
        rc = sqlite3_exec(a.db, create.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            std::string reason = fmt::format("create schema: {}", error ? error : sqlite3_errstr(rc));
            sqlite3_free(error);
            return Fail(std::move(a), IsDamage(rc) ? Outcome::Damaged : Outcome::Failed, std::move(reason));
        }
    }
    if (!readOnly && sqlite3_db_readonly(a.db, "main") == 1) a.readOnly = true;
    a.outcome = Outcome::Ok;
    return a;
}

// Fixed width and largest unit first, so that names sort by time: 0 seconds gives 19700101-000000.
// The additions are there because tm counts years from 1900 and months from 0.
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
    // Two files in the same second must not overwrite each other: if the plain name is taken, "-2"
    // is tried, then "-3" and so on.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    // Giving up here makes Open return null instead of starting afresh on top of a file that could
    // not be saved.
    if (ec) {
        Log::Error("SqliteStore: could not move damaged {} aside to {}: {}", path.string(), aside.string(),
                   ec.message());
        return false;
    }
    // The journal goes along under the new name plus "-wal", where SQLite looks for it. Left
    // behind, it would lie beside the fresh database under the name of that one's journal. The
    // -shm file is only an index that SQLite rebuilds, so it is deleted.
    const fs::path wal = path.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, aside.string() + "-wal", ec);
    fs::remove(path.string() + "-shm", ec);
    return true;
}

// SQLite integers have 64 bits, so a row may hold more than the 32-bit type can take.
bool IsInt32(sqlite3_int64 v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::optional<long> SqliteStore::WriterElsewhere(const std::filesystem::path& path) {
    const int fd = ::open(LockFileOf(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;  // no lock file: never opened for writing
    const std::optional<long> holder = HolderOf(fd);
    ::close(fd);
    return holder;
}

// The lock comes before the file is touched, so that a running game's save is neither checked nor
// moved aside by a second one. Reading needs no lock. Null means failure, with the reason already
// logged.
std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& path, Access access) {
    const bool readOnly = access == Access::ReadOnly;
    int lock = -1;
    if (!readOnly) {
        std::string reason;
        lock = LockForWriting(path, reason);
        if (lock < 0) {
            Log::Error("SqliteStore: cannot open {} for writing: {}", path.string(), reason);
            return nullptr;
        }
    }
    // Closes the lock on every way out but the store's own.
    struct LockGuard {
        // A reference, so the guard sees the value `lock` has at the end of the function, after
        // the swap below has given the descriptor away.
        int& fd;
        ~LockGuard() {
            if (fd >= 0) ::close(fd);
        }
    } guard{lock};
    Attempt a = TryOpen(path, readOnly);
    // Only an open for writing may replace the file. There is one retry: if the fresh store fails
    // as well, the test below reports it.
    if (a.outcome == Outcome::Damaged && !readOnly) {
        std::filesystem::path aside;
        if (!MoveAside(path, aside)) return nullptr;
        Log::Warning("SqliteStore: {} is damaged ({}); moved it to {} and started a fresh store", path.string(),
                     a.reason, aside.string());
        a = TryOpen(path, false);
    }
    if (a.outcome != Outcome::Ok) {
        Log::Error("SqliteStore: cannot open {}: {}", path.string(), a.reason);
        return nullptr;
    }
    // From here the connection belongs to the store, and its destructor closes it even if Prepare
    // fails. a.readOnly is passed and not the requested access, since TryOpen may have had to
    // settle for less.
    std::unique_ptr<SqliteStore> store(new SqliteStore(a.db, path, a.readOnly, a.newerVersion));
    // The store now holds the lock for as long as it lives.
    std::swap(store->_lockFd, lock);
    if (!store->Prepare()) return nullptr;
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, std::filesystem::path path, bool readOnly, bool newerVersion)
    : _db(db), _path(std::move(path)), _readOnly(readOnly), _newerVersion(newerVersion) {}

void SqliteStore::Finalize() {
    for (sqlite3_stmt** s : {&_get, &_set, &_has, &_delete, &_deleteAll, &_all}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
}

SqliteStore::~SqliteStore() {
    Finalize();
    if (_db && !sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(_db);
    if (_lockFd >= 0) ::close(_lockFd);
}

// Compiles each statement once for the store's lifetime. The column order in the two SELECTs that
// return values is tied to the indexes given to ReadValue: 0 and 1 in Get, 1 and 2 in AllEntries.
// Writing an existing key replaces its kind and value together.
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
        // The flag tells SQLite that the statement will be kept for long, so that it takes its
        // memory from the general heap and not from the small lookaside pool.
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
    // A statement that has been stepped must be reset before it can be bound again, and until then
    // a SELECT keeps its read transaction open. Clearing the bindings also frees the copied texts,
    // which can be large.
    ~Use() {
        sqlite3_reset(_s);
        sqlite3_clear_bindings(_s);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* _s;
};

// The length is passed because a string_view need not end in a zero byte. SQLITE_TRANSIENT makes
// SQLite copy the text, so the key may go away after the call.
void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Returns a value only if the stored type fits the kind, so a row changed by another program can't
// reach the game as a wrong type. A Float may be stored as an integer, but an Int must be one:
// 3000000000 is refused, as it exceeds 2147483647.
std::optional<StoredValue> SqliteStore::ReadValue(sqlite3_stmt* s, int kindColumn, int valueColumn,
                                                  std::string_view key) {
    const sqlite3_int64 kind = sqlite3_column_int64(s, kindColumn);
    const int type = sqlite3_column_type(s, valueColumn);
    if (kind == int(ValueKind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (IsInt32(v)) return StoredValue(static_cast<int32_t>(v));
    } else if (kind == int(ValueKind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        const double v = sqlite3_column_double(s, valueColumn);
        // Infinities pass, since a float can hold them. A finite number beyond the float range,
        // such as 1e39 against about 3.4e38, is refused because converting it is undefined.
        if (!std::isfinite(v) || std::fabs(v) <= double(FLT_MAX)) return StoredValue(static_cast<float>(v));
    } else if (kind == int(ValueKind::String) && type == SQLITE_TEXT) {
        // The text is fetched before its size, so that the byte count belongs to the form just
        // returned. Using the count keeps zero bytes inside a string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, valueColumn));
        return StoredValue(std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, valueColumn))));
    }
    // insert reports whether the key is new, so a value read each frame warns once and doesn't
    // flood the log. A successful Set forgets the key again.
    if (_warnedKeys.insert(std::string(key)).second)
        Log::Warning("SqliteStore: the value of \"{}\" in {} does not fit its kind {}; reading it as absent", key,
                     _path.string(), kind);
    return std::nullopt;
}

// No row, an unfitting row and a failed read all give nullopt; the latter two leave a message in
// the log.
std::optional<StoredValue> SqliteStore::Get(std::string_view key) {
    Use use(_get);
    BindKey(_get, key);
    const int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) return ReadValue(_get, 0, 1, key);
    if (rc != SQLITE_DONE)
        Log::Error("SqliteStore: cannot read \"{}\" from {}: {}", key, _path.string(), sqlite3_errmsg(_db));
    return std::nullopt;
}

// Executes a statement that the caller has bound and whose Use will reset it. A read-only store is
// refused before SQLite is asked. The error isn't logged here but kept in _lastError.
bool SqliteStore::Run(sqlite3_stmt* s, std::string_view what, std::string_view key) {
    if (_readOnly) {
        _lastError = fmt::format("cannot {} \"{}\" in {}: it is open for reading only", what, key, _path.string());
        return false;
    }
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return true;
    _lastError = fmt::format("cannot {} \"{}\" in {}: {}", what, key, _path.string(), sqlite3_errmsg(_db));
    return false;
}

// The counterpart of Run for fixed SQL without values, used for transactions.
bool SqliteStore::Exec(const char* sql, std::string_view what) {
    if (_readOnly) {
        _lastError = fmt::format("cannot {} in {}: it is open for reading only", what, _path.string());
        return false;
    }
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    _lastError = fmt::format("cannot {} in {}: {}", what, _path.string(), sqlite3_errmsg(_db));
    return false;
}

// Writes a copy beside the save and returns its path. It has to be called outside Begin and
// Commit, because SQLite refuses VACUUM within a transaction.
std::optional<std::filesystem::path> SqliteStore::BackUp() {
    namespace fs = std::filesystem;
    const std::string base = _path.string() + ".bak-" + UtcStamp(Clock::Current().UnixSeconds());
    fs::path copy = base;
    // The copy's name is taken exclusively and 0600 before SQLite fills it (it
    // accepts an empty file), so it is never anyone else's file or a symlink.
    int fd = -1;
    // Only a taken name leads to another try; any other error would be the same under the next
    // name. The tries run from the plain name over "-2" and "-3", and the limit keeps the loop
    // finite.
    for (int n = 2; n < 1000; ++n) {
        fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) break;
        copy = base + "-" + std::to_string(n);
    }
    if (fd < 0) {
        _lastError = fmt::format("cannot create {}: {}", copy.string(), std::generic_category().message(errno));
        return std::nullopt;
    }
    ::close(fd);
    sqlite3_stmt* statement = nullptr;
    // SQLite writes a consistent copy that includes what is still in the -wal file, which copying
    // the main file alone would miss. The path is bound as a value, so quotes in it need no
    // escaping.
    int rc = sqlite3_prepare_v2(_db, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        const std::string target = copy.string();
        sqlite3_bind_text(statement, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        // The message is taken before the half-written copy is removed, so that no broken backup
        // is left to be mistaken for a good one.
        _lastError = fmt::format("cannot copy {} to {}: {}", _path.string(), copy.string(), sqlite3_errmsg(_db));
        std::error_code ec;
        fs::remove(copy, ec);
        return std::nullopt;
    }
    return copy;
}

namespace {

// Writes `entries` into a new database at `file`, which must not exist yet, and
// syncs it. Empty on success, else why not.
std::string WriteFreshFile(const std::filesystem::path& file, const std::vector<KeyValueStore::Entry>& entries) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fmt::format("cannot create {}: {}", file.string(), std::generic_category().message(errno));
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::string error;
    auto fail = [&](std::string_view what) {
        if (error.empty()) error = fmt::format("cannot {} {}: {}", what, file.string(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    };
    if (rc != SQLITE_OK) fail("open");
    if (error.empty()) {
        TrustNoSchema(db);
        const std::string setUp = fmt::format(
            "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE; {} PRAGMA user_version = {};",
            kCreateSchema, SqliteStore::kSchemaVersion);
        if (sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("set up");
    }
    sqlite3_stmt* insert = nullptr;
    if (error.empty() &&
        sqlite3_prepare_v2(db, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &insert, nullptr) != SQLITE_OK)
        fail("prepare");
    for (size_t i = 0; error.empty() && i < entries.size(); ++i) {
        const auto& [key, value] = entries[i];
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, static_cast<int>(KindOf(value)));
        if (const auto* n = std::get_if<int32_t>(&value)) sqlite3_bind_int(insert, 3, *n);
        else if (const auto* f = std::get_if<float>(&value)) sqlite3_bind_double(insert, 3, double(*f));
        else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) fail("write");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (error.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail("commit");
    if (db && sqlite3_close(db) != SQLITE_OK && error.empty()) error = "cannot close " + file.string();
    return error;
}

// Makes a rename in `dir` durable.
void SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool SqliteStore::ReplaceAll(const std::vector<Entry>& entries) {
    namespace fs = std::filesystem;
    if (_readOnly) {
        _lastError = fmt::format("cannot replace {}: it is open for reading only", _path.string());
        return false;
    }
    const fs::path fresh = _path.string() + ".new";
    std::error_code ec;
    fs::remove(fresh, ec);  // left by an import that was stopped before its rename
    fs::remove(fresh.string() + "-journal", ec);
    if (std::string error = WriteFreshFile(fresh, entries); !error.empty()) {
        _lastError = std::move(error);
        fs::remove(fresh, ec);
        fs::remove(fresh.string() + "-journal", ec);
        return false;
    }
    // The old connection closes first: its -wal is folded into the old file
    // and removed, so that it can never be read together with the new one.
    Rollback();
    Finalize();
    sqlite3_close_v2(_db);
    _db = nullptr;
    std::error_code renamed;
    fs::rename(fresh, _path, renamed);
    std::string renameError;
    if (renamed) {
        renameError = fmt::format("cannot rename {} to {}: {}", fresh.string(), _path.string(), renamed.message());
        fs::remove(fresh, ec);
    } else {
        SyncFolder(_path.parent_path());
        // What the old connection could not fold back belongs to the old file.
        fs::remove(_path.string() + "-wal", ec);
        fs::remove(_path.string() + "-shm", ec);
    }
    Attempt a = TryOpen(_path, false);
    if (a.outcome != Outcome::Ok) {
        _lastError = fmt::format("cannot reopen {}: {}", _path.string(), a.reason);
        _readOnly = true;
        return false;
    }
    _db = a.db;
    _readOnly = a.readOnly;
    if (!Prepare()) {
        _readOnly = true;
        return false;
    }
    if (!renameError.empty()) {
        _lastError = std::move(renameError);
        return false;
    }
    return true;
}

// IMMEDIATE takes the write lock now, so a conflict shows here and not at the first Set in the
// middle of the work.
bool SqliteStore::Begin() { return Exec("BEGIN IMMEDIATE", "begin a transaction"); }

// A failed COMMIT can leave the transaction open. It is rolled back, so false means that none of
// its changes were kept and that a new Begin is possible.
bool SqliteStore::Commit() {
    if (Exec("COMMIT", "commit")) return true;
    Rollback();
    return false;
}

void SqliteStore::Rollback() {
    if (_db && !sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Inserts or replaces. The kind is written with the value, so a key may change its type from one
// call to the next.
bool SqliteStore::Set(std::string_view key, const StoredValue& value) {
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite keeps NaN as NULL, which would read back as a damaged row.
        Log::Warning("SqliteStore: not storing NaN under \"{}\"; the previous value stays", key);
        // Reported as success, so callers don't take it for a failure of the file.
        return true;
    }
    Use use(_set);
    BindKey(_set, key);
    sqlite3_bind_int(_set, 2, static_cast<int>(KindOf(value)));
    // A float widens to double without loss, so narrowing it in ReadValue gives back exactly the
    // same number.
    if (const auto* i = std::get_if<int32_t>(&value))
        sqlite3_bind_int(_set, 3, *i);
    else if (const auto* f = std::get_if<float>(&value))
        sqlite3_bind_double(_set, 3, double(*f));
    else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(_set, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (!Run(_set, "write", key)) return false;
    // The row is sound again, so if it is spoiled later that deserves a new warning.
    _warnedKeys.erase(std::string(key));
    return true;
}

// Looks only for the row and not at its value, so it can be true for a key whose Get returns
// nothing because the value doesn't fit its kind. A failed lookup counts as absent.
bool SqliteStore::Has(std::string_view key) {
    Use use(_has);
    BindKey(_has, key);
    const int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("SqliteStore: cannot look up \"{}\" in {}: {}", key, _path.string(), sqlite3_errmsg(_db));
    return rc == SQLITE_ROW;
}

// Deleting a key that isn't there succeeds too, since the statement finishes normally without
// touching a row.
bool SqliteStore::Delete(std::string_view key) {
    Use use(_delete);
    BindKey(_delete, key);
    return Run(_delete, "delete", key);
}

bool SqliteStore::DeleteAll() {
    Use use(_deleteAll);
    // The last argument is only wording for the error message; the statement has no parameter.
    return Run(_deleteAll, "delete", "every key");
}

// Sorted by key. Rows that ReadValue refuses are left out with its warning, so the list may be
// shorter than the table.
std::vector<KeyValueStore::Entry> SqliteStore::AllEntries() {
    std::vector<Entry> entries;
    Use use(_all);
    int rc;
    while ((rc = sqlite3_step(_all)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(_all, 0));
        // The key is copied before the next step, which invalidates SQLite's own text.
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(_all, 0)));
        if (auto value = ReadValue(_all, 1, 2, key)) entries.push_back({std::move(key), std::move(*value)});
    }
    // An error in mid-list is logged, and the entries read up to then are still returned, so the
    // result alone doesn't show that it is incomplete.
    if (rc != SQLITE_DONE) Log::Error("SqliteStore: cannot list {}: {}", _path.string(), sqlite3_errmsg(_db));
    return entries;
}

}  // namespace engine
