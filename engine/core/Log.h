#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

// The engine's log. Lines go to stderr (from Info up, or as set), to an
// optional file, and to every attached sink; tests attach a sink to capture.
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
    // Appends every line to this file (created 0600, never through a symlink);
    // an empty path closes it. False when the file cannot be opened.
    static bool OpenFile(const std::string& path);
    // True once a line could not be written to the file (until it is reopened).
    static bool FileWriteFailed();
};

}  // namespace engine
