// PlayerPrefs::Open is the SQLite backend's: only what links it can open a save file.
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sqlite/SqliteStore.h"

namespace engine {

bool PlayerPrefs::Open(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) Log::Error("PlayerPrefs: cannot create the folder of {}: {}", path.string(), ec.message());
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(path);
    const bool opened = store != nullptr;
    PlayerPrefs::Use(std::move(store));
    return opened;
}

}  // namespace engine
