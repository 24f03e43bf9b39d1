#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Reads and parses JSON files on worker threads ahead of their first use, so
// that the main thread spends start-up building the scene while the designer
// data it is about to need is parsed beside it. Each file prefetched is handed
// out once, to the first that asks for it; later reads go to the disk as usual.
// What a file was read as is handed out only while the file is unchanged (same
// size and modification time), and a file that could not be read or parsed is
// not handed out at all: its user reads it again and reports the fault as it
// always does. Start, Take and End are called from the main thread only.
class JsonPrefetch {
public:
    static constexpr unsigned kMaxWorkers = 3;

    // Starts reading `files` (paths on disk), in that order, on up to
    // kMaxWorkers threads; ends an earlier prefetch first.
    static void Start(std::vector<std::string> files);
    // The JSON of `file` as prefetched, waiting for it while it is being read;
    // none when it was not prefetched, was taken already, changed since or is faulty.
    static std::optional<nlohmann::json> Take(const std::string& file);
    // Waits until every file has been read.
    static void Wait();
    // Waits for the workers and drops what nobody took.
    static void End();
    // The files prefetched and not taken yet.
    static std::vector<std::string> Untaken();
};

}  // namespace engine
