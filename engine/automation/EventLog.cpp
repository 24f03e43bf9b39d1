/*
 * Turns each game event into one JSON object, writes it as a line to the open file if there is
 * one, then hands it to the listeners. All calls share one process-wide state made on first use,
 * so listeners and log capture work with or without a file. While capture is on, log warnings and
 * errors re-enter through Record as ordinary events.
 */
#include "engine/automation/EventLog.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/OwnerOnlyFiles.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    std::FILE* file = nullptr;
    std::string fileName;
    bool writeFailed = false;
    // Keyed by a growing id, so walking the map calls listeners in the order they were added.
    std::map<int, std::function<void(const nlohmann::json&)>> listeners;
    int nextId = 1;
    int logSink = 0;
    long long sequence = 0;
    bool recordingLog = false;  // a "log" event must not log about itself
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void EventLog::Record(std::string_view event, Fields fields) {
    State& s = S();
    nlohmann::json line = nlohmann::json::object();
    line["t"] = std::round(Time::time * 1000.0) / 1000.0;
    line["event"] = std::string(event);
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Counted before delivery, so a listener that reads sequence() finds its own event included.
    ++s.sequence;
    if (s.file) {
        // The file keeps "t" and "event" first, then the fields in their order.
        nlohmann::ordered_json ordered = nlohmann::ordered_json::object();
        ordered["t"] = line["t"];
        ordered["event"] = line["event"];
        if (fields.is_object())
            for (auto it = fields.begin(); it != fields.end(); ++it) ordered[it.key()] = it.value();
        // Invalid UTF-8 is replaced here; the default handler would throw.
        const std::string text = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // The flag goes up before the error is logged: with capture on, that error re-enters
        // Record and must not try the file again.
        if (!s.writeFailed && (std::fprintf(s.file, "%s\n", text.c_str()) < 0 || std::fflush(s.file) != 0)) {
            s.writeFailed = true;
            Log::Error("The event log {} can't be written; the run will end as failed", s.fileName);
        }
    }
    const auto listeners = s.listeners;  // a listener may detach itself
    for (const auto& [id, l] : listeners) l(line);
}

bool EventLog::OpenFile(const std::string& path) {
    CloseFile();
    S().file = OwnerOnlyFiles::Open(path, "w");
    S().fileName = path;
    S().writeFailed = false;
    return S().file != nullptr;
}

void EventLog::CloseFile() {
    // While this error is logged, `file` still holds the closed handle; the flag set first keeps a
    // captured "log" event from writing to it.
    if (S().file && std::fclose(S().file) != 0 && !S().writeFailed) {
        S().writeFailed = true;
        Log::Error("The event log {} can't be written; the run will end as failed", S().fileName);
    }
    S().file = nullptr;
}

bool EventLog::WriteFailed() { return S().writeFailed; }

int EventLog::AddListener(std::function<void(const nlohmann::json&)> listener) {
    const int id = S().nextId++;
    S().listeners.emplace(id, std::move(listener));
    return id;
}

void EventLog::RemoveListener(int id) { S().listeners.erase(id); }

void EventLog::CaptureLog(bool on) {
    State& s = S();
    if (on && !s.logSink) {
        s.logSink = Log::AddSink([](LogLevel level, const std::string& text) {
            State& st = S();
            if (level < LogLevel::Warning || st.recordingLog) return;
            st.recordingLog = true;
            Record("log", {{"level", LogLevelName(level)}, {"text", text}});
            st.recordingLog = false;
        });
    } else if (!on && s.logSink) {
        Log::RemoveSink(s.logSink);
        s.logSink = 0;
    }
}

long long EventLog::sequence() { return S().sequence; }

}  // namespace engine
