#include "engine/automation/AutomationScript.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// A number of seconds, finite and within the script's bound.
bool Seconds(const nlohmann::json& v, bool positive) {
    if (!v.is_number()) return false;
    const double s = v.get<double>();
    return std::isfinite(s) && (positive ? s > 0 : s >= 0) && s <= AutomationScript::kMaxSeconds;
}

bool ReadPoint(const nlohmann::json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

const char* kThrowKinds[] = {"perfect", "near-left", "near-right", "wild"};
const char* kAppCommands[] = {"pause", "resume", "quit"};

template <size_t N> bool OneOf(const std::string& s, const char* (&options)[N]) {
    for (const char* o : options)
        if (s == o) return true;
    return false;
}

}  // namespace

std::optional<std::vector<ScriptLine>> AutomationScript::Parse(std::string_view text,
                                                               std::vector<std::string>& errors) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    const size_t errorsBefore = errors.size();
    auto fail = [&](const std::string& what) { errors.push_back(fmt::format("script line {}: {}", number, what)); };
    while (std::getline(in, raw)) {
        ++number;
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#' || raw.compare(first, 2, "//") == 0) continue;
        const auto j = nlohmann::json::parse(raw, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            fail("expected a JSON object");
            continue;
        }
        ScriptLine line;
        line.lineNumber = number;
        int actions = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const auto& v = it.value();
            if (key == "wait") {
                if (!Seconds(v, false)) fail(fmt::format("\"wait\" must be a number of seconds from 0 to {}", kMaxSeconds));
                else line.wait = v.get<double>();
            } else if (key == "until") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) fail("\"until\" must be an event name");
                else line.until = v.get<std::string>();
            } else if (key == "timeout") {
                if (!Seconds(v, true)) fail(fmt::format("\"timeout\" must be a number of seconds above 0, at most {}", kMaxSeconds));
                else line.timeout = v.get<double>();
            } else if (key == "throw") {
                ++actions;
                line.action = ScriptLine::Action::Throw;
                if (!v.is_string() || !OneOf(v.get<std::string>(), kThrowKinds))
                    fail("\"throw\" must be \"perfect\", \"near-left\", \"near-right\" or \"wild\"");
                else line.argument = v.get<std::string>();
            } else if (key == "swipe") {
                ++actions;
                line.action = ScriptLine::Action::Swipe;
                if (!v.is_object() || !v.contains("from") || !v.contains("to") || !ReadPoint(v["from"], line.from) ||
                    !ReadPoint(v["to"], line.to)) {
                    fail("\"swipe\" must be {\"from\":[x,y],\"to\":[x,y],\"seconds\":s}");
                } else if (v.contains("seconds")) {
                    if (!Seconds(v["seconds"], true)) fail("swipe \"seconds\" must be > 0");
                    else line.seconds = v["seconds"].get<float>();
                }
            } else if (key == "tap") {
                ++actions;
                line.action = ScriptLine::Action::Tap;
                if (!ReadPoint(v, line.from)) fail("\"tap\" must be [x,y]");
            } else if (key == "press" || key == "key") {
                ++actions;
                line.action = key == "press" ? ScriptLine::Action::Press : ScriptLine::Action::Key;
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) fail(fmt::format("\"{}\" must be a text", key));
                else line.argument = v.get<std::string>();
            } else if (key == "app") {
                ++actions;
                line.action = ScriptLine::Action::App;
                if (!v.is_string() || !OneOf(v.get<std::string>(), kAppCommands))
                    fail("\"app\" must be \"pause\", \"resume\" or \"quit\"");
                else line.argument = v.get<std::string>();
            } else {
                fail(fmt::format("unknown member \"{}\"", key));
            }
        }
        if (actions > 1) fail("at most one action a line");
        lines.push_back(std::move(line));
    }
    if (errors.size() != errorsBefore) return std::nullopt;
    return lines;
}

std::optional<std::vector<ScriptLine>> AutomationScript::Load(const std::string& path,
                                                              std::vector<std::string>& errors) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        errors.push_back(fmt::format("the script {} is not a regular file", path));
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(fmt::format("the script {} can't be opened", path));
        return std::nullopt;
    }
    // Read at most one byte past the limit, so a file that grows is still refused.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        errors.push_back(fmt::format("the script {} is larger than {} bytes", path, kMaxBytes));
        return std::nullopt;
    }
    return Parse(text, errors);
}

}  // namespace engine
