/*
 * Turns the text of an automation script, one JSON object a line, into the ScriptLine list that
 * AutomationDriver plays. Load bounds the file and hands its text to Parse, which feeds each
 * parsed line to one LineReader; a repeat makes the reader call itself for the lines inside it.
 * Faults are gathered in the caller's `errors` with their location rather than ending the read, so
 * one run reports the faults of many lines. A single fault makes the whole result empty, so
 * half-filled lines never leave Parse.
 */
#include "engine/automation/AutomationScript.h"

#include "engine/core/DataReader.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Input.h"

namespace engine {

namespace {

// A number of seconds, finite and within the script's bound.
bool Seconds(const nlohmann::json& v, bool positive) {
    if (!v.is_number()) return false;
    const double s = v.get<double>();
    return std::isfinite(s) && (positive ? s > 0 : s >= 0) && s <= AutomationScript::kMaxSeconds;
}

// Leaves `out` untouched when the shape is wrong, so the line keeps its default point.
bool ReadPoint(const nlohmann::json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

const char* kThrowKinds[] = {"perfect", "near-left", "near-right", "wild"};
// The driver tests for "pause" and "resume" and quits on anything else, so a command added here
// needs its own branch in AutomationDriver::Step.
const char* kAppCommands[] = {"pause", "resume", "quit"};

template <size_t N> bool OneOf(const std::string& s, const char* (&options)[N]) {
    for (const char* o : options)
        if (s == o) return true;
    return false;
}

// Reads one script line, or one item of a repeat, into `line`; faults go to `errors`.
class LineReader {
public:
    explicit LineReader(std::vector<std::string>& errors) : errors_(errors) {}

    // Goes on after a faulty member to report the others too. `depth` counts the repeats around
    // the line: 0 for a line of the script itself.
    void Read(const nlohmann::json& j, int number, const std::string& location, int depth, ScriptLine& line) {
        line.lineNumber = number;
        line.location = location;
        location_ = &location;
        if (!j.is_object()) return Fail("expected a JSON object");
        // Decided before the members are walked, since "with" means something else here: it
        // narrows the stop event, not an "until".
        if (j.contains("repeat")) return ReadRepeat(j, number, location, depth, line);
        int actions = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const auto& v = it.value();
            if (key == "wait") {
                if (!Seconds(v, false)) Fail(fmt::format("\"wait\" must be a number of seconds from 0 to {}", AutomationScript::kMaxSeconds));
                else line.wait = v.get<double>();
            } else if (key == "until") {
                if (!IsName(v)) Fail("\"until\" must be an event name");
                else line.until = v.get<std::string>();
            } else if (key == "with") {
                ReadFields(v, "with", line.with);
            } else if (key == "timeout") {
                // The driver counts this from the end of the wait: with "wait" 2 and "timeout" 5
                // it gives up once more than 7 s have passed since the line began.
                if (!Seconds(v, true)) Fail(fmt::format("\"timeout\" must be a number of seconds above 0, at most {}", AutomationScript::kMaxSeconds));
                else line.timeout = v.get<double>();
            } else if (key == "throw") {
                ++actions;
                line.action = ScriptLine::Action::Throw;
                if (!v.is_string() || !OneOf(v.get<std::string>(), kThrowKinds))
                    Fail("\"throw\" must be \"perfect\", \"near-left\", \"near-right\" or \"wild\"");
                else line.argument = v.get<std::string>();
            } else if (key == "swipe") {
                ++actions;
                line.action = ScriptLine::Action::Swipe;
                // The contains() tests must come first: indexing a const JSON object with a key it
                // lacks is undefined.
                if (!v.is_object() || !v.contains("from") || !v.contains("to") || !ReadPoint(v["from"], line.from) ||
                    !ReadPoint(v["to"], line.to)) {
                    Fail("\"swipe\" must be {\"from\":[x,y],\"to\":[x,y],\"seconds\":s}");
                } else if (v.contains("seconds")) {
                    if (!Seconds(v["seconds"], true)) Fail("swipe \"seconds\" must be > 0");
                    else line.seconds = v["seconds"].get<float>();
                }
            } else if (key == "tap") {
                ++actions;
                line.action = ScriptLine::Action::Tap;
                if (!ReadPoint(v, line.from)) Fail("\"tap\" must be [x,y]");
            } else if (key == "press" || key == "key") {
                ++actions;
                line.action = key == "press" ? ScriptLine::Action::Press : ScriptLine::Action::Key;
                // Only the type is checked. A key name or press target is looked up when the line
                // runs, and an unknown one fails the script there.
                if (!IsName(v)) Fail(fmt::format("\"{}\" must be a text", key));
                else line.argument = v.get<std::string>();
            } else if (key == "pad") {
                ++actions;
                line.action = ScriptLine::Action::Pad;
                // The same lookup as the platform's pad hook, so a misspelt button is found at
                // load and not in the middle of a run.
                if (!v.is_string() || !GamepadButtonFromName(v.get<std::string>()))
                    Fail("\"pad\" must be a controller button: \"A\", \"B\", \"X\", \"Y\", \"Back\", \"Start\", "
                         "\"LeftShoulder\", \"RightShoulder\", \"DPadUp\", \"DPadDown\", \"DPadLeft\" or \"DPadRight\"");
                else line.argument = v.get<std::string>();
            } else if (key == "stick") {
                ++actions;
                line.action = ScriptLine::Action::Stick;
                // Each axis is bounded by itself, so the corner [1,1] passes though its length is
                // about 1.41; [0.0005,0] is refused as too near the centre to be a push.
                if (!ReadPoint(v, line.from) || !std::isfinite(line.from.x) || !std::isfinite(line.from.y) ||
                    std::fabs(line.from.x) > 1.0f || std::fabs(line.from.y) > 1.0f || glm::length(line.from) < 1e-3f)
                    Fail("\"stick\" must be [x,y], each from -1 to 1 (y up), not both 0");
            } else if (key == "text") {
                ++actions;
                line.action = ScriptLine::Action::Text;
                // IsName must run first: get_ref throws when the value is not a string.
                if (!IsName(v) || HasControlCharacter(v.get_ref<const std::string&>()))
                    Fail("\"text\" must be a text without control characters (Return, Backspace... are keys)");
                else line.argument = v.get<std::string>();
            } else if (key == "app") {
                ++actions;
                line.action = ScriptLine::Action::App;
                if (!v.is_string() || !OneOf(v.get<std::string>(), kAppCommands))
                    Fail("\"app\" must be \"pause\", \"resume\" or \"quit\"");
                else line.argument = v.get<std::string>();
            } else {
                Fail(fmt::format("unknown member \"{}\"", key));
            }
        }
        // Actions share `action`, `argument` and `from`, so a second would overwrite the first.
        // None at all is accepted: the line may just wait.
        if (actions > 1) Fail("at most one action a line");
        if (j.contains("with") && !j.contains("until")) Fail("\"with\" needs an \"until\"");
    }

private:
    void ReadRepeat(const nlohmann::json& j, int number, const std::string& location, int depth, ScriptLine& line) {
        line.action = ScriptLine::Action::Repeat;
        // The script's own repeats have depth 0, so 16 may nest and the 17th, at depth 16, is
        // refused with its body unread.
        if (depth >= kMaxRepeatDepth) return Fail(fmt::format("repeats nest at most {} deep", kMaxRepeatDepth));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const auto& v = it.value();
            if (key == "repeat") {
                if (!v.is_array() || v.empty()) {
                    Fail("\"repeat\" must be a list of one or more lines");
                    continue;
                }
                // Sized once before any item is read, so the reference given to Read stays valid
                // while that item fills a body of its own.
                line.body.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string item = fmt::format("{}, repeat item {}", location, i + 1);
                    Read(v[i], number, item, depth + 1, line.body[i]);
                }
                // Reading the items left this pointing at an `item` string that is now gone; the
                // members still to come ("stop", "times", "with") report through it.
                location_ = &location;
            } else if (key == "times") {
                // A whole number too large for long long, such as 18446744073709551615, converts
                // to a negative one and so fails the lower bound. 3.0 is refused as a fraction
                // type.
                if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxTimes)
                    Fail(fmt::format("\"times\" must be a whole number from 1 to {}", kMaxTimes));
                else line.times = v.get<int>();
            } else if (key == "stop") {
                if (!IsName(v)) Fail("\"stop\" must be an event name");
                else line.stop = v.get<std::string>();
            } else if (key == "with") {
                ReadFields(v, "with", line.stopWith);
            } else {
                Fail(fmt::format("a \"repeat\" line holds only \"times\", \"stop\" and \"with\", not \"{}\" "
                                 "(put it on a line of its own)",
                                 key));
            }
        }
        // Something has to end the repeat: the driver leaves it when its passes reach `times`, or
        // when its own stop event or that of a repeat around it comes.
        if (!j.contains("times") && !j.contains("stop")) Fail("a \"repeat\" needs \"times\", \"stop\" or both");
        if (j.contains("with") && !j.contains("stop")) Fail("\"with\" on a \"repeat\" needs a \"stop\"");
    }

    void ReadFields(const nlohmann::json& v, const char* key, nlohmann::json& out) {
        // An empty object would match every event of the name, just as leaving "with" out does.
        if (!v.is_object() || v.empty()) Fail(fmt::format("\"{}\" must be an object of one or more fields", key));
        else out = v;
    }

    // Empty names are refused because the driver reads an empty `until` or `stop` as none, and the
    // wait would silently vanish.
    static bool IsName(const nlohmann::json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); }

    static bool HasControlCharacter(const std::string& s) {
        // Unsigned, so that UTF-8 bytes pass: 0xC3 as a signed char is -61, which would count as
        // below 0x20.
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F) return true;
        return false;
    }

    void Fail(const std::string& what) { errors_.push_back(fmt::format("script {}: {}", *location_, what)); }

    // Deep enough for any script a person writes; keeps a runaway one off the stack.
    static constexpr int kMaxRepeatDepth = 16;
    static constexpr long long kMaxTimes = 1'000'000'000;  // fits an int
    std::vector<std::string>& errors_;
    // Not owned: set by Read to its caller's string, and good only while that call runs.
    const std::string* location_ = nullptr;
};

}  // namespace

namespace {
// Levels of JSON a script line may nest: room for the deepest nest of repeats
// the reader allows (two levels each) and far more, while a line nested
// thousands deep is refused before anything walks it.
constexpr size_t kMaxLineNesting = 256;
}  // namespace

// A script without any lines gives an empty list, not nullopt; the driver then ends on its first
// frame.
std::optional<std::vector<ScriptLine>> AutomationScript::Parse(std::string_view text,
                                                               std::vector<std::string>& errors) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(text)};
    std::string raw;
    int number = 0;
    // Faults already in the caller's list don't count against this script.
    const size_t errorsBefore = errors.size();
    LineReader reader(errors);
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so that reported numbers match the file.
        ++number;
        const size_t first = raw.find_first_not_of(" \t\r");
        // The npos test guards the two after it, which index from `first`. The '\r' in the set
        // above lets blank lines with Windows endings be skipped.
        if (first == std::string::npos || raw[first] == '#' || raw.compare(first, 2, "//") == 0) continue;
        const std::string location = fmt::format("line {}", number);
        std::string why;
        size_t byte = 0;
        const auto j = DataReader::ParseStrict<nlohmann::json>(raw, why, byte, kMaxLineNesting);
        if (!j) {
            errors.push_back(fmt::format("script {}: expected a JSON object ({})", location, why));
            continue;
        }
        ScriptLine line;
        reader.Read(*j, number, location, 0, line);
        lines.push_back(std::move(line));
    }
    if (errors.size() != errorsBefore) return std::nullopt;
    return lines;
}

std::optional<std::vector<ScriptLine>> AutomationScript::Load(const std::string& path,
                                                              std::vector<std::string>& errors) {
    std::error_code ec;
    // The error_code form doesn't throw; a missing path, a directory or a pipe all end here,
    // before an open that could block on a pipe.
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
    // A file shorter than the buffer leaves the stream in a failed state, which is expected;
    // gcount tells how much arrived. Exactly kMaxBytes is still accepted.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        errors.push_back(fmt::format("the script {} is larger than {} bytes", path, kMaxBytes));
        return std::nullopt;
    }
    return Parse(text, errors);
}

}  // namespace engine
