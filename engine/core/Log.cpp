/*
 * Passes each message to the console, an optional file and the registered sinks, using one
 * process-wide state guarded by a mutex. The console and the file each have a minimum level, while
 * sinks get every message. A failed write stops file output until OpenFile is called again, and
 * FileWriteFailed reports it. RotateFiles works on the disk alone, without the lock, so it belongs
 * before OpenFile on the same path: an open file would follow its rename.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/OwnerOnlyFiles.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    LogLevel consoleLevel = LogLevel::Info;
    LogLevel fileLevel = LogLevel::Info;
    std::FILE* file = nullptr;
    std::string fileName;
    bool fileFailed = false;
};

// Built on first use, so logging already works while other static objects are being initialised.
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
            // The precision bounds the print, as a string_view need not end in a null.
            std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
        }
        if (s.file && !s.fileFailed && level >= s.fileLevel) {
            const std::string line = FileLine(level, text, std::chrono::system_clock::now());
            // Flushing each line brings a write error out at the message that met it, and keeps
            // earlier lines if the process crashes.
            const bool written = std::fprintf(s.file, "%s\n", line.c_str()) >= 0 && std::fflush(s.file) == 0;
            if (!written) {
                // Said once on the console; the run then ends as failed.
                s.fileFailed = true;
                // Printed directly, because calling Write here would lock the mutex this thread
                // already holds.
                std::fprintf(stderr, "[error] the log file %s can't be written; the run will end as failed\n",
                             s.fileName.c_str());
            }
        }
        // The call works on this copy, so a sink removed meanwhile may still receive this message.
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or detach itself.
    const std::string line(text);
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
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

void Log::SetFileLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.fileLevel = level;
}

std::string Log::FileLine(LogLevel level, std::string_view text, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // The remainder is negative for times before 1970: -250 ms is printed as 750.
    return fmt::format("{}.{:03} [{}] {}", stamp, millis < 0 ? millis + 1000 : millis, LogLevelName(level), text);
}

bool Log::RotateFiles(const std::string& path, int keep) {
    namespace fs = std::filesystem;
    if (path.empty() || keep < 1) return true;
    std::error_code ec;
    // Only a log of its own is turned over: never a device (/dev/stderr) or a link.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return true;
    const auto numbered = [&](int n) { return fs::path(path + "." + std::to_string(n)); };
    bool ok = true;
    fs::remove(numbered(keep), ec);
    // Runs from the oldest down so that each target name is already free. With keep = 3, ".3" is
    // removed, ".2" becomes ".3", ".1" becomes ".2", and the log itself then becomes ".1".
    for (int n = keep - 1; n >= 1; --n) {
        // A gap in the numbering is skipped, not counted as a failure.
        if (!fs::exists(fs::symlink_status(numbered(n), ec))) continue;
        fs::rename(numbered(n), numbered(n + 1), ec);
        // One failed rename makes the result false, but the remaining files are still moved.
        ok = ok && !ec;
    }
    if (fs::exists(status)) {
        fs::rename(path, numbered(1), ec);
        ok = ok && !ec;
    }
    return ok;
}

// Closes the current file first and clears its failure flag. An empty path just turns file output
// off and counts as success; a file that can't be opened returns false without setting the flag.
bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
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
