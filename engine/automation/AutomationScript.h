#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

// One line of an automation script: optional waits, then at most one action.
// A repeat line runs its own lines again and again instead.
struct ScriptLine {
    enum class Action { None, Throw, Swipe, Tap, Press, Key, Pad, Stick, Text, App, Repeat };
    int lineNumber = 0;
    std::string location;             // for messages: "line 3", "line 3, repeat item 2"
    double wait = 0.0;                // game-clock seconds before the line goes on
    std::string until;                // an event name to wait for ("" = none)
    nlohmann::json with;              // fields the `until` event must carry (null = any)
    double timeout = 60.0;            // game-clock seconds allowed for `until`
    Action action = Action::None;
    std::string argument;             // throw kind, UI path or handler name, key or pad button name, typed text or app command
    Vector2 from{0.0f}, to{0.0f};     // swipe, in screen pixels, origin bottom-left; tap and stick use `from`
    float seconds = 0.15f;            // swipe duration

    // Repeat: `body` runs `times` passes (0 = no limit) or until a `stop` event
    // carrying `stopWith` is logged, whichever comes first.
    std::vector<ScriptLine> body;
    int times = 0;
    std::string stop;
    nlohmann::json stopWith;
};

// Reads a script of JSON lines. Blank lines and lines starting with '#' or "//"
// are skipped. Faults name the line (and the item within a repeat) and what was
// expected; any fault rejects the script.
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
