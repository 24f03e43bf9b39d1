#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace zintaro::test {

// Records every log line written while it exists.
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return _lines; }
    // Lines of `level` whose text contains `part`.
    int Count(engine::LogLevel level, std::string_view part = "") const;
    int Warnings(std::string_view part = "") const { return Count(engine::LogLevel::Warning, part); }
    int Errors(std::string_view part = "") const { return Count(engine::LogLevel::Error, part); }
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    int _sink = 0;
};

}  // namespace zintaro::test
