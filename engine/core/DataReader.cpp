/*
 * Parses JSON text and takes typed values out of it, collecting faults in errors_ as texts instead
 * of stopping at the first. Parse turns the text into a json value; the readers such as Int, Vec3
 * and Array then look a member up through Field, check its type and range, and on a fault record
 * it and hand back the caller's fallback or null. A caller can therefore read a whole document and
 * see its faults together. LogErrors passes them on to one fault list that every reader in the
 * process shares and that ResetFaultCount empties.
 */
#include "engine/core/DataReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct FaultLog {
    // Keeps rising after `kept` is full, so it can be larger than kept.size().
    int count = 0;
    std::vector<std::string> kept;
};
// A function-local static is built on first use, so a fault can be reported even while other
// globals are still being constructed.
FaultLog& TheFaults() {
    static FaultLog faults;
    return faults;
}
}  // namespace

// Logs the text on each call, but a text that is already kept adds nothing to the count.
void DataReader::ReportFault(std::string_view text) {
    FaultLog& f = TheFaults();
    Log::Error("{}", text);
    // A load that fails is tried again by each user of the file: keep each fault once.
    if (std::find(f.kept.begin(), f.kept.end(), text) != f.kept.end()) return;
    ++f.count;
    if (f.kept.size() < kKeptFaults) f.kept.emplace_back(text);
}
int DataReader::FaultCount() { return TheFaults().count; }
const std::vector<std::string>& DataReader::Faults() { return TheFaults().kept; }
// Empties the list in place: a reference obtained earlier from Faults() stays valid and now sees
// no entries.
void DataReader::ResetFaultCount() { TheFaults() = FaultLog{}; }

// errors_ is left as it is, so a second call logs the same lines again.
void DataReader::LogErrors() const {
    for (const auto& e : errors_) ReportFault(e);
}

namespace {
// A nesting or member fault found while parsing, thrown out of the parser.
struct StructureFault {
    // Handed to the caller as it stands, with no position in the text.
    std::string why;
};
}  // namespace

// Gives none on failure, with the reason in `why`. `byte` is then the 1-based place of a syntax
// fault, or 0 for a fault without a place: nesting, a repeated member or a number out of range.
template <class Json>
std::optional<Json> DataReader::ParseStrict(std::string_view text, std::string& why, size_t& byte, size_t maxNesting,
                                            bool onceEach) {
    // One entry per open array (none) or object (the members named so far).
    std::vector<std::optional<std::vector<std::string>>> open;
    // The parser calls this at each event while it builds the value, so a structure fault ends the
    // parse at once rather than after the whole text has been read.
    auto check = [&](int, typename Json::parse_event_t event, Json& parsed) {
        using Event = typename Json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Tested before the new level is pushed: with maxNesting 2, `[[` passes with sizes
                // 0 and 1, and a third `[` finds size 2 and throws.
                if (open.size() >= maxNesting)
                    throw StructureFault{fmt::format("nested deeper than {} levels", maxNesting)};
                // Arrays push an entry too, so that the matching end event pops the right one and
                // back() is again the enclosing object when its next key arrives.
                if (event == Event::object_start) open.emplace_back(std::vector<std::string>{});
                else open.emplace_back(std::nullopt);
                break;
            case Event::object_end:
            case Event::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case Event::key:
                if (onceEach && !open.empty() && open.back()) {
                    auto& names = *open.back();
                    const std::string& name = parsed.template get_ref<const std::string&>();
                    // Only names of the same object are compared: in `{"a": {"a": 1}}` the inner
                    // name is looked up in a fresh list and passes. The message shows at most the
                    // first 80 bytes of the name.
                    if (std::find(names.begin(), names.end(), name) != names.end())
                        throw StructureFault{fmt::format("member \"{}\" given twice in one object", name.substr(0, 80))};
                    names.push_back(name);
                }
                break;
            case Event::value: break;
        }
        // Returning false would make the parser drop the value from the result.
        return true;
    };
    // Cleared first, so that a position left from an earlier parse is not taken for this one's.
    byte = 0;
    try {
        return Json::parse(text, check);
    } catch (const StructureFault& f) {
        why = f.why;
    } catch (const typename Json::exception& e) {
        // A syntax fault ("parse error at line 3, column 1: ...") has a place;
        // a number beyond a double is reported without one.
        if (const auto* syntax = dynamic_cast<const typename Json::parse_error*>(&e)) byte = syntax->byte;
        why = e.what();
        // Cuts the library's leading "[json.exception...] " tag and keeps the readable part.
        if (const size_t end = why.find("] "); end != std::string::npos) why = why.substr(end + 2);
    }
    return std::nullopt;
}

// The template's body is in this file, so other files can link only against the two types
// instantiated here.
template std::optional<nlohmann::json> DataReader::ParseStrict<nlohmann::json>(std::string_view, std::string&,
                                                                              size_t&, size_t, bool);
template std::optional<nlohmann::ordered_json> DataReader::ParseStrict<nlohmann::ordered_json>(std::string_view,
                                                                                              std::string&, size_t&,
                                                                                              size_t, bool);

std::optional<DataReader::json> DataReader::Parse(std::string_view text) {
    std::string why;
    size_t byte = 0;
    // Members named twice in designer data are the language files' own check.
    if (auto parsed = ParseStrict<json>(text, why, byte, kMaxNesting, /*onceEach=*/false)) return parsed;
    if (byte > 0) {
        // Drops the library's own "parse error at line ..., column ...: " since the place is
        // written below in the file:line:column form. Without that text `why` stays whole.
        if (const size_t colon = why.find(": ", why.find("parse error")); colon != std::string::npos)
            why = why.substr(colon + 2);
        // The byte where parsing stopped, as a 1-based line and column.
        const size_t end = std::min<size_t>(byte - 1, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        errors_.push_back(fmt::format("{}:{}:{}: not valid JSON: {}", file_, line, column, why));
        return std::nullopt;
    }
    // No place is known here, so the message names only the file.
    errors_.push_back(fmt::format("{}: not valid JSON: {}", file_, why));
    return std::nullopt;
}

// `v` must already be known to be a number, since get<double> throws on a text. A bound the caller
// gives replaces the default limit, which is why the FLT_MAX test stands apart: it holds whatever
// the bounds, so that the value can then be read as a float.
bool DataReader::Number(const json& v, std::string_view where, std::optional<double> min, std::optional<double> max) {
    const double x = v.get<double>();
    const double low = min.value_or(-kLargestNumber), high = max.value_or(kLargestNumber);
    if (std::isfinite(x) && x >= low && x <= high && std::fabs(x) <= double(FLT_MAX)) return true;
    Fail(where, fmt::format("expected a number in {:g}..{:g}, found {}", low, high, v.dump()));
    return false;
}

// Reports each unknown member, not just the first. A value that is not an object passes silently
// here; Field reports it when a member is read.
void DataReader::OnlyMembers(const json& obj, std::string_view where, std::initializer_list<std::string_view> known) {
    if (!obj.is_object()) return;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end()) Fail(Member(where, it.key()), "unknown member");
}

// The same default range as in Number, but as a plain question: a failure records nothing.
bool DataReader::IsDesignedNumber(const json& v) {
    if (!v.is_number()) return false;
    const double x = v.get<double>();
    return std::isfinite(x) && std::fabs(x) <= kLargestNumber;
}

// An empty `where` means the document's top value.
void DataReader::Fail(std::string_view where, std::string_view what) {
    errors_.push_back(fmt::format("{}: {}: {}", file_, where.empty() ? "(root)" : where, what));
}

// Index and Member build the path shown in messages: Index("waves", 2) gives "waves[2]", and
// Member of that with "count" gives "waves[2].count". At the root Member gives the bare field
// name.
std::string DataReader::Index(std::string_view where, size_t i) { return fmt::format("{}[{}]", where, i); }
std::string DataReader::Member(std::string_view where, std::string_view field) {
    return where.empty() ? std::string(field) : fmt::format("{}.{}", where, field);
}

// The pointer leads into `obj`, so it is good only while `obj` lives unchanged. A member whose
// value is null counts as present and is left to the caller's type check.
const DataReader::json* DataReader::Field(const json& obj, std::string_view where, const char* field,
                                          const char* expected) {
    if (!obj.is_object()) {
        Fail(where, fmt::format("expected an object holding '{}'", field));
        return nullptr;
    }
    auto it = obj.find(field);
    if (it == obj.end()) {
        Fail(Member(where, field), fmt::format("missing; expected {}", expected));
        return nullptr;
    }
    return &*it;
}

int DataReader::Int(const json& obj, std::string_view where, const char* field, int fallback, std::optional<int> min,
                    std::optional<int> max) {
    const json* v = Field(obj, where, field, "an integer");
    if (!v) return fallback;
    // Goes by how the number is written: 3.0 and 1e3 are parsed as floating point and refused.
    if (!v->is_number_integer()) {
        Fail(Member(where, field), fmt::format("expected an integer, found {}", v->dump()));
        return fallback;
    }
    // Read in 64 bits so that 3000000000 is seen to be out of range instead of being cut to fit an
    // int.
    const long long x = v->get<long long>();
    if ((min && x < *min) || (max && x > *max) || x < INT32_MIN || x > INT32_MAX) {
        Fail(Member(where, field), fmt::format("expected an integer in {}..{}, found {}", min ? *min : INT32_MIN,
                                               max ? *max : INT32_MAX, x));
        // The fallback is returned unchecked, even when it lies outside min and max.
        return fallback;
    }
    return static_cast<int>(x);
}

float DataReader::Float(const json& obj, std::string_view where, const char* field, float fallback,
                        std::optional<float> min, std::optional<float> max) {
    const json* v = Field(obj, where, field, "a number");
    if (!v) return fallback;
    if (!v->is_number()) {
        Fail(Member(where, field), fmt::format("expected a number, found {}", v->dump()));
        return fallback;
    }
    // Number records the fault itself, so nothing more is reported here.
    if (!Number(*v, Member(where, field), min, max)) return fallback;
    return v->get<float>();
}

bool DataReader::Bool(const json& obj, std::string_view where, const char* field, bool fallback) {
    const json* v = Field(obj, where, field, "true or false");
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Fail(Member(where, field), fmt::format("expected true or false, found {}", v->dump()));
        return fallback;
    }
    return v->get<bool>();
}

std::string DataReader::String(const json& obj, std::string_view where, const char* field, std::string fallback,
                               bool allowEmpty) {
    const json* v = Field(obj, where, field, "a text");
    if (!v) return fallback;
    // The type test must come first: get_ref throws on a value that is not a text.
    if (!v->is_string() || (!allowEmpty && v->get_ref<const std::string&>().empty())) {
        Fail(Member(where, field), fmt::format("expected a non-empty text, found {}", v->dump()));
        return fallback;
    }
    return v->get<std::string>();
}

// All or nothing: one bad component gives the whole fallback, never a mix of the two.
Vector3 DataReader::Vec3(const json& obj, std::string_view where, const char* field, Vector3 fallback) {
    const json* v = Field(obj, where, field, "[x, y, z]");
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
        Fail(Member(where, field), fmt::format("expected [x, y, z], found {}", v->dump()));
        return fallback;
    }
    // Names the component at fault, such as "pos[1]", and stops at the first.
    for (size_t i = 0; i < 3; ++i)
        if (!Number((*v)[i], Index(Member(where, field), i), std::nullopt, std::nullopt)) return fallback;
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

Color DataReader::ColorHex(const json& obj, std::string_view where, const char* field, Color fallback) {
    const json* v = Field(obj, where, field, "a colour \"#RRGGBB\"");
    if (!v) return fallback;
    // Parsed into a separate colour, so a failed conversion can't leave the fallback half
    // overwritten.
    Color c;
    if (!v->is_string() || !Color::FromHex(v->get_ref<const std::string&>().c_str(), c)) {
        Fail(Member(where, field), fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found {}", v->dump()));
        return fallback;
    }
    return c;
}

// Null stands for missing, wrong type and too short alike, each already reported, so the caller
// only has to skip. The entries themselves are not checked.
const DataReader::json* DataReader::Array(const json& obj, std::string_view where, const char* field,
                                          size_t minSize) {
    const json* v = Field(obj, where, field, "an array");
    if (!v) return nullptr;
    if (!v->is_array()) {
        // Names the type rather than dumping the value, which could be a large object.
        Fail(Member(where, field), fmt::format("expected an array, found {}", v->type_name()));
        return nullptr;
    }
    if (v->size() < minSize) {
        Fail(Member(where, field), fmt::format("expected at least {} entries, found {}", minSize, v->size()));
        return nullptr;
    }
    return v;
}

const DataReader::json* DataReader::Object(const json& obj, std::string_view where, const char* field) {
    const json* v = Field(obj, where, field, "an object");
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(Member(where, field), fmt::format("expected an object, found {}", v->type_name()));
        return nullptr;
    }
    return v;
}

// The Opt readers return the fallback without a report when the member is absent or `obj` is not
// an object. A member that is present, even as null, goes through the strict reader and is
// reported if it is wrong.
int DataReader::OptInt(const json& obj, std::string_view where, const char* field, int fallback) {
    return obj.is_object() && obj.contains(field) ? Int(obj, where, field, fallback) : fallback;
}
float DataReader::OptFloat(const json& obj, std::string_view where, const char* field, float fallback) {
    return obj.is_object() && obj.contains(field) ? Float(obj, where, field, fallback) : fallback;
}
bool DataReader::OptBool(const json& obj, std::string_view where, const char* field, bool fallback) {
    return obj.is_object() && obj.contains(field) ? Bool(obj, where, field, fallback) : fallback;
}
// Empty texts are allowed here, so a member given as "" is returned empty and not replaced by the
// fallback.
std::string DataReader::OptString(const json& obj, std::string_view where, const char* field, std::string fallback) {
    return obj.is_object() && obj.contains(field) ? String(obj, where, field, fallback, true) : fallback;
}

}  // namespace engine
