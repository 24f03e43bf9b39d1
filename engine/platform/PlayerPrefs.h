#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/KeyValueStore.h"

namespace engine {

// The player's stored settings and progress: integers, floats and texts under
// text keys. This is a static facade over one KeyValueStore, the one accepted
// global of the store: the game reads and writes its keys from anywhere, as it
// would on any platform that offers a preferences store, and the app (or a test)
// chooses the backing store once at start-up.
//
// Every write goes straight to the store; with the SQLite store it is durable
// when the call returns, so Save() has nothing left to do. Until Open or Use is
// called, an in-memory store is used (and a warning logged once), so nothing
// survives the process.
//
// A step that writes several keys that belong together opens a Transaction
// for as long as it runs: the store then keeps all of the step or none of it.
//
// When the store cannot keep a write or a step (a full disk, a file turned
// read-only), the step is left out of the file entirely, one error says so, and
// from then on the game plays on from memory: a copy of what the file held plus
// every write since, nothing more saved until the next start. A store written
// by a newer version of the game is never written to: it is read into memory
// at Open, with a warning.
//
// Reading a key stored as another kind (GetInt of a text) returns the default
// and logs a warning once per key. Main thread only.
class PlayerPrefs {
public:
    // Groups every write made while it lives (on this thread) into one step
    // that the store keeps whole or not at all. Scopes opened inside another
    // join it: only the outermost one commits.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    };

    // Opens (or creates) the SQLite store at `path`, creating its folders
    // owner-only (the SQLite backend's: only what links engine_platform_sqlite
    // opens a file). False when it cannot be opened or must not be written to;
    // the reason is logged and the game plays from memory instead (holding
    // what the file holds, when it could be read).
    static bool Open(const std::filesystem::path& path);
    // Uses `store` from now on (tests hand in a MemoryStore); null: memory only.
    static void Use(std::unique_ptr<KeyValueStore> store);
    // Plays on from a copy in memory of what `store` holds; nothing is saved.
    static void UseCopyOf(KeyValueStore& store);
    // Closes the store; later calls use a fresh in-memory store.
    static void Close();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // NaN is refused with a warning and the previous value stays.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are durable as they happen; kept so that callers may say where a
    // save point is.
    static void Save();

    // The store in use (for tools that list every entry).
    static KeyValueStore& Store();
    // False once writes are kept in memory only (no store opened, or the store
    // could not keep a step).
    static bool Saving();
    // True the first time it is asked about `key` since the store was chosen:
    // for callers that warn once per key about what they read.
    static bool FirstNoticeOf(std::string_view key);
};

}  // namespace engine
