#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Files in the player's data directory belong to the player alone: folders are
// made 0700 and files 0600, nothing is written through a symlink, and a file
// that is replaced whole is written to a fresh temporary name first.
namespace engine::OwnerOnlyFiles {

// Creates `dir` and its missing parents with mode 0700; folders that exist
// keep their mode. `ec` is set when one cannot be made.
void CreateDirectories(const std::filesystem::path& dir, std::error_code& ec);

// Replaces `file` with `bytes`: written and synced to a temporary file created
// exclusively beside it (never through an existing name or a symlink), then
// renamed over `file`, so a crash leaves the old contents or the new. False
// (with `error` set) when it could not be written; `file` is then unchanged.
bool Replace(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// Opens `file` for appending ("w" truncates instead), creating it 0600. A
// symlink is refused. Null (errno set) when it cannot be opened.
std::FILE* Open(const std::filesystem::path& file, const char* mode = "a");

}  // namespace engine::OwnerOnlyFiles

