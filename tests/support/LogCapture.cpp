/*
 * Registers a log sink that appends each line to this object's list; the sink captures `this`, so
 * the destructor must remove it.
 */
#include "support/LogCapture.h"

namespace zintaro::test {

LogCapture::LogCapture() {
    _sink = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
        _lines.push_back({level, text});
    });
}

LogCapture::~LogCapture() { engine::Log::RemoveSink(_sink); }

int LogCapture::Count(engine::LogLevel level, std::string_view part) const {
    int n = 0;
    for (const auto& line : _lines)
        if (line.level == level && line.text.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace zintaro::test
