#pragma once
#include <ostream>
#include <string>

namespace zintaro::app {

// `zintaro check-data`: loads every designer file under `assetsDir` as the game
// does (the game's start-up headless, then each file of data/ the start-up
// does not reach) and prints every fault found, one a line: the file with the
// line and column of a JSON syntax fault, or with the field of a content
// fault. Returns 0 when there is none, 1 otherwise.
int CheckData(const std::string& assetsDir, std::ostream& out);

}  // namespace zintaro::app
