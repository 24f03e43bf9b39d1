// PlayerPrefs::Open is the SQLite backend's: only what links it can open a save file.
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sqlite/SqliteStore.h"

namespace engine {

bool PlayerPrefs::Open(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) OwnerOnlyFiles::CreateDirectories(path.parent_path(), ec);
    if (ec) Log::Error("PlayerPrefs: cannot create the folder of {}: {}", path.string(), ec.message());
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    // A file we may not write to (a read-only folder) still holds the player's progress.
    if (!store) store = SqliteStore::Open(path, SqliteStore::Access::ReadOnly);
    if (store && !store->Writable()) {
        const char* why = store->IsNewerVersion()                       ? "was written by a newer version of the game"
                          : SqliteStore::WriterElsewhere(path).has_value() ? "is in use by another running game"
                                                                           : "can only be read";
        Log::Warning("PlayerPrefs: {} {}; playing from a copy in memory, nothing will be saved", path.string(), why);
        PlayerPrefs::UseCopyOf(*store);
        return false;
    }
    const bool opened = store != nullptr;
    PlayerPrefs::Use(std::move(store));
    return opened;
}

}  // namespace engine
