#pragma once
#include <ostream>
#include <string>

namespace zintaro::app {

// Prints every stored key of the save file in `dataDir` with its value, as one
// JSON object ordered by key; {} when there is no save file yet. Returns the exit code.
int PrintPrefs(const std::string& dataDir, std::ostream& out);

}  // namespace zintaro::app
