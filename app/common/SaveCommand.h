#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "game/common/StoredKeyRules.h"

namespace zintaro::app {

// The save file as JSON, for a copy the player keeps or takes to another machine:
//   {"format": "zintaro-save", "version": 1,
//    "entries": [{"key": "PlayerGems", "kind": "int", "value": 120}, ...]}
// with one entry per stored key, ordered by key; kinds are "int", "float" and "string".
inline constexpr const char* kSaveFormat = "zintaro-save";
inline constexpr int kSaveFormatVersion = 1;
// An export is a few kilobytes; a file far larger is not one.
inline constexpr std::uintmax_t kMaxSaveExportBytes = 16u << 20;

// Writes every key stored in `dataDir`'s save file to `file` (0600, replaced
// whole). Only reads the save file; an empty list when there is none yet.
// Returns the exit code; what went wrong is said on `err`.
int ExportSave(const std::string& dataDir, const std::string& file, std::ostream& out, std::ostream& err);

// Checks `file` whole (its JSON, known keys only, each key's kind and values
// in range for the game's data in `assetsDir`), then keeps a copy of the old
// save file beside it and replaces the store with the file's entries in one
// transaction. A file with any fault changes nothing: each fault is said on
// `err` (file, key, why) and the exit code is 1.
int ImportSave(const std::string& dataDir, const std::string& assetsDir, const std::string& file,
               std::ostream& out, std::ostream& err);

// The entries of an export's `text`, each checked against `rules`; every
// fault found is added to `faults` ("key \"X\": why", or where in the file).
// Entries are returned only from a file whose JSON and members are sound.
std::vector<engine::KeyValueStore::Entry> ReadSaveExport(std::string_view text,
                                                         const Korvane::Zintaro::StoredKeyRules& rules,
                                                         std::vector<std::string>& faults);

// The limits the designer data in `assetsDir` puts on stored values; none,
// with the reason in `error`, when that data can't be read.
std::optional<Korvane::Zintaro::StoredKeyLimits> LoadStoredKeyLimits(const std::string& assetsDir,
                                                                     std::string& error);

}  // namespace zintaro::app
