#include "app/common/PrefsCommand.h"

#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/sqlite/SqliteStore.h"

namespace zintaro::app {

int PrintPrefs(const std::string& dataDir, std::ostream& out) {
    const std::filesystem::path file = std::filesystem::path(dataDir) / "prefs.sqlite";
    // Keyed by a sorted map: the store lists its keys in the same (byte) order,
    // and each insertion is a lookup, not a walk through the keys so far.
    nlohmann::json all = nlohmann::json::object();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // Only reads: the file is never created, moved aside, repaired or written.
        auto store = engine::SqliteStore::Open(file, engine::SqliteStore::Access::ReadOnly);
        if (!store) {
            std::cerr << "zintaro prefs: " << file.string() << " can't be read (see the log line above)\n";
            return 1;
        }
        for (const auto& entry : store->AllEntries()) {
            std::visit([&](const auto& v) { all[entry.key] = v; }, entry.value);
        }
    }
    out << all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

}  // namespace zintaro::app
