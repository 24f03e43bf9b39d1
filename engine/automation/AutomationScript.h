#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One line of an automation script: optional waits, then at most one action.
struct ScriptLine {
    enum class Action { None, Throw, Swipe, Tap, Press, Key, App };
    int lineNumber = 0;
    double wait = 0.0;                // game-clock seconds before the line goes on
    std::string until;                // an event name to wait for ("" = none)
    double timeout = 60.0;            // game-clock seconds allowed for `until`
    Action action = Action::None;
    std::string argument;             // throw kind, UI path, key name or app command
    Vector2 from{0.0f}, to{0.0f};     // swipe, in screen pixels, origin bottom-left; tap uses `from`
    float seconds = 0.15f;            // swipe duration
};

// Reads a script of JSON lines. Blank lines and lines starting with '#' or "//"
// are skipped. Faults name the line and what was expected; any fault rejects the script.
class AutomationScript {
public:
    // Larger scripts are refused: a script is typed by hand or written by a test.
    static constexpr size_t kMaxBytes = 1u << 20;
    // "wait", "timeout" and swipe "seconds" are finite and at most this (a day).
    static constexpr double kMaxSeconds = 86400.0;

    static std::optional<std::vector<ScriptLine>> Parse(std::string_view text, std::vector<std::string>& errors);
    static std::optional<std::vector<ScriptLine>> Load(const std::string& path, std::vector<std::string>& errors);
};

}  // namespace engine
