#pragma once
#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

// The engine's log. Lines go to stderr (from Info up, or as set), to an
// optional file (from Info up, or as set; each line with its local date and
// time to the millisecond), and to every attached sink; tests attach a sink to capture.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warning(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Lines below this level are not printed to stderr (sinks see everything).
    static void SetConsoleLevel(LogLevel level);
    // Lines below this level are not written to the file.
    static void SetFileLevel(LogLevel level);
    // Keeps the logs of the last `keep` runs: `path` becomes `path`.1, `path`.1
    // becomes `path`.2 and so on; the oldest beyond `keep` is removed. Call
    // before OpenFile. False when a file could not be moved (logged nowhere:
    // the log is not open yet).
    static bool RotateFiles(const std::string& path, int keep);
    // The file's line for `text` at `when`: "YYYY-MM-DD HH:MM:SS.mmm [level] text".
    static std::string FileLine(LogLevel level, std::string_view text, std::chrono::system_clock::time_point when);
    // Appends every line to this file (created 0600, never through a symlink);
    // an empty path closes it. False when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    // True once a line could not be written to the file (until it is reopened).
    static bool FileWriteFailed();
};

}  // namespace engine
