/*
 * A single static LogState, guarded by its mutex, holds the console level, the file and the sinks.
 * Write prints to stderr and the file under the lock, so lines from several threads stay whole,
 * then calls the sinks after releasing it. A failed file write is remembered and stops further
 * file output until OpenFile is called again.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/OwnerOnlyFiles.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Ordered by id, so sinks run in the order they were attached.
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    std::FILE* file = nullptr;
    std::string fileName;
    bool fileFailed = false;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (level >= s.consoleLevel) {
            // A string_view need not end in a zero byte, so the length is passed as the precision,
            // which printf takes as an int.
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
        }
        if (s.file && !s.fileFailed) {
            // Flushing each line makes a full disk show up here, at the line that failed, rather
            // than at closing.
            const bool written =
                std::fprintf(s.file, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data()) >= 0 &&
                std::fflush(s.file) == 0;
            if (!written) {
                // Said once on the console; the run then ends as failed.
                s.fileFailed = true;
                std::fprintf(stderr, "[error] the log file %s can't be written; the run will end as failed\n",
                             s.fileName.c_str());
            }
        }
        // With a copy, a sink removed during delivery still gets this line and one added waits for
        // the next.
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or detach itself.
    const std::string line(text);
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids are not reused, so removing a stale one erases nothing.
    const int id = s.nextId++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed even if the new one then fails to open. That failure shows only in
    // the return value, as fileFailed stays false.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.fileFailed = false;
    s.fileName = path;
    if (path.empty()) return true;
    s.file = OwnerOnlyFiles::Open(path, "a");
    return s.file != nullptr;
}

bool Log::FileWriteFailed() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.fileFailed;
}

}  // namespace engine
