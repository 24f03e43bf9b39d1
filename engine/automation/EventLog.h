#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// What happened in a run, as JSON lines {"t": <game-clock seconds>, "event": <name>, ...fields}.
// The game records its events here; the automation driver waits on them, tests
// read them, and a run can write them to a file. Warnings and errors of the log
// arrive as "log" events while CaptureLog is on.
class EventLog {
public:
    using Fields = nlohmann::json;

    static void Record(std::string_view event, Fields fields = Fields::object());

    // Appends every event to `path` (truncated first); false when it can't be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // True once an event could not be written to the file (until one is opened again).
    static bool WriteFailed();

    // Called with each event line, in order. Returns an id for RemoveListener.
    static int AddListener(std::function<void(const nlohmann::json&)> listener);
    static void RemoveListener(int id);

    static void CaptureLog(bool on);
    // Number of events recorded since start-up: a position to wait from.
    static long long sequence();
};

}  // namespace engine
