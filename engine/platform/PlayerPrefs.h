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
// Reading a key stored as another kind (GetInt of a text) returns the default
// and logs a warning once per key. Main thread only.
class PlayerPrefs {
public:
    // Opens (or creates) the SQLite store at `path`, creating its folders
    // (the SQLite backend's: only what links engine_platform_sqlite opens a file).
    // False when it cannot be opened; the reason is logged and the in-memory
    // store is used instead.
    static bool Open(const std::filesystem::path& path);
    // Uses `store` from now on (tests hand in a MemoryStore).
    static void Use(std::unique_ptr<KeyValueStore> store);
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
};

}  // namespace engine
