#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

// Reads fields of designer data and records every fault with the file, the
// field's path and what was expected ("data/worlds.json: worlds[2].slots:
// expected at least 9 entries, found 7"). Each read returns the fallback on a fault.
//
// Numbers must be finite, and a number read without a range of its own must
// lie within +-kLargestNumber: no designed length, time or colour comes near it,
// and geometry built from larger ones would be useless.
//
// Every fault logged (LogErrors, ReportFault) is counted for the process, so a
// run can tell afterwards that its data had set-up faults.
class DataReader {
public:
    using json = nlohmann::json;
    static constexpr double kLargestNumber = 1e6;

    // Deeper nesting than any designed file or save needs; reading deeper
    // ones would only risk the stack of whatever walks them.
    static constexpr size_t kMaxNesting = 64;

    explicit DataReader(std::string file) : file_(std::move(file)) {}

    // Parses JSON `text` whose arrays and objects nest at most `maxNesting`
    // levels and (with `onceEach`) whose objects name each member once. Never
    // throws: on a fault, none, with `why` saying what and `byte` (1-based, 0
    // when the fault has no place) where it was found.
    template <class Json>
    static std::optional<Json> ParseStrict(std::string_view text, std::string& why, size_t& byte,
                                           size_t maxNesting = kMaxNesting, bool onceEach = true);

    // Parses `text` as the JSON of this reader's file; a syntax fault is
    // recorded as "<file>:<line>:<column>: not valid JSON: <why>".
    std::optional<json> Parse(std::string_view text);

    // Logs a set-up fault of the data and counts it, once per text.
    static void ReportFault(std::string_view text);
    static int FaultCount();
    // The texts of the faults counted (the first kKeptFaults of them).
    static const std::vector<std::string>& Faults();
    static void ResetFaultCount();
    static constexpr size_t kKeptFaults = 1000;

    const std::string& file() const { return file_; }
    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    void LogErrors() const;

    void Fail(std::string_view where, std::string_view what);

    int Int(const json& obj, std::string_view where, const char* field, int fallback = 0,
            std::optional<int> min = {}, std::optional<int> max = {});
    float Float(const json& obj, std::string_view where, const char* field, float fallback = 0.0f,
                std::optional<float> min = {}, std::optional<float> max = {});
    bool Bool(const json& obj, std::string_view where, const char* field, bool fallback = false);
    std::string String(const json& obj, std::string_view where, const char* field, std::string fallback = {},
                       bool allowEmpty = false);
    Vector3 Vec3(const json& obj, std::string_view where, const char* field, Vector3 fallback = Vector3(0.0f));
    Color ColorHex(const json& obj, std::string_view where, const char* field, Color fallback = Color::White());
    // The array member, or null (and a fault) when it is missing, not an array or too short.
    const json* Array(const json& obj, std::string_view where, const char* field, size_t minSize = 0);
    const json* Object(const json& obj, std::string_view where, const char* field);

    // A fault for each member of `obj` not in `known` (a misspelt or unknown
    // field would otherwise be silently ignored).
    void OnlyMembers(const json& obj, std::string_view where, std::initializer_list<std::string_view> known);

    // Optional members: the fallback when absent, a fault only when present with the wrong type.
    int OptInt(const json& obj, std::string_view where, const char* field, int fallback);
    float OptFloat(const json& obj, std::string_view where, const char* field, float fallback);
    bool OptBool(const json& obj, std::string_view where, const char* field, bool fallback);
    std::string OptString(const json& obj, std::string_view where, const char* field, std::string fallback);

    // A number a designed field may hold: finite and within +-kLargestNumber
    // (for readers that take numbers from arrays of their own shape).
    static bool IsDesignedNumber(const json& v);

    static std::string Index(std::string_view where, size_t i);
    static std::string Member(std::string_view where, std::string_view field);

private:
    const json* Field(const json& obj, std::string_view where, const char* field, const char* expected);
    bool Number(const json& v, std::string_view where, std::optional<double> min, std::optional<double> max);
    std::string file_;
    std::vector<std::string> errors_;
};

}  // namespace engine
