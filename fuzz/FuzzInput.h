#pragma once
// What every fuzz target shares: the input as text, and quiet logging (a
// parser that reports each fault would spend the run printing).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

namespace zintaro::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Logs only errors to the console; run the targets with -close_fd_mask=2 to drop those too.
inline void QuietLog() {
    static const bool once = [] {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)once;
}

}  // namespace zintaro::fuzz
