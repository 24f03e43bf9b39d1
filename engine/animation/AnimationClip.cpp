/*
 * Builds animation clips, by code or from designer JSON, as tracks of keyed curves plus a list of
 * timed events. Code adds keys through the Add...Key methods, which find or create their track
 * with Track; FromJson fills a clip through the same Track and AddEvent, with ReadCurve turning
 * each JSON curve into keys. Problems in the data are reported to the DataReader and the faulty
 * key or event is skipped, so a clip comes back even from bad data. A clip without a length of its
 * own derives one from its last key or event and caches it, and each change made through Track or
 * AddEvent drops that cache.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

// An explicit length wins even when keys or events lie beyond it. Otherwise the latest key or
// event decides: a last key at 1.5 and an event at 2.0 give 2.0, and an empty clip gives 0.
float AnimationClip::length() const {
    if (length_ >= 0.0f) return length_;
    // Negative means the cache is stale. Zero is a valid cached result, so an empty clip is not
    // measured again.
    if (autoLength_ < 0.0f) {
        float end = 0.0f;
        for (const auto& t : tracks_) end = std::max(end, t.curve.lastKeyTime());
        for (const auto& e : events_) end = std::max(end, e.time);
        autoLength_ = end;
    }
    return autoLength_;
}

// Finds the track for this path, property and name, or creates it, so repeated calls with the same
// three add to one curve.
AnimationTrack& AnimationClip::Track(std::string_view path, AnimatedProperty property, std::string_view propertyName) {
    // The caller gets a mutable track and will probably add keys, so the cached length is dropped
    // even when the track already exists. Keys added through a reference kept across a later
    // length() call do not refresh it; call Track again first.
    autoLength_ = -1.0f;
    for (auto& t : tracks_)
        if (t.property == property && t.path == path && t.propertyName == propertyName) return t;
    AnimationTrack& t = tracks_.emplace_back();
    t.path = std::string(path);
    t.property = property;
    t.propertyName = std::string(propertyName);
    // The curve's kind is fixed when the track is created and must suit the values the Add...Key
    // methods store: quaternions, vectors or single numbers. Active and Float both fall to Scalar.
    switch (property) {
        case AnimatedProperty::LocalRotation: t.curve = AnimationCurve(AnimationCurve::Kind::Rotation); break;
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalScale: t.curve = AnimationCurve(AnimationCurve::Kind::Vector); break;
        default: t.curve = AnimationCurve(AnimationCurve::Kind::Scalar); break;
    }
    return t;
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const Vector3& p, KeyInterpolation interp) {
    Track(path, AnimatedProperty::LocalPosition).curve.AddKey(time, Vector4(p, 0.0f), interp);
}
void AnimationClip::AddRotationKey(std::string_view path, float time, const Quaternion& q, KeyInterpolation interp) {
    Track(path, AnimatedProperty::LocalRotation).curve.AddKey(time, ToVec4(q), interp);
}
// Angles become a quaternion at once, so Euler and quaternion keys can share a track. Keys at 0
// and 360 degrees therefore describe the same orientation.
void AnimationClip::AddEulerKey(std::string_view path, float time, const Vector3& degrees, KeyInterpolation interp) {
    AddRotationKey(path, time, Quat::Euler(degrees), interp);
}
void AnimationClip::AddScaleKey(std::string_view path, float time, const Vector3& s, KeyInterpolation interp) {
    Track(path, AnimatedProperty::LocalScale).curve.AddKey(time, Vector4(s, 0.0f), interp);
}
void AnimationClip::AddActiveKey(std::string_view path, float time, bool active) {
    // Step keeps the stored 1 or 0 until the next key; blending would produce fractions that are
    // neither on nor off.
    Track(path, AnimatedProperty::Active).curve.AddKey(time, Vector4(active ? 1.0f : 0.0f), KeyInterpolation::Step);
}
void AnimationClip::AddFloatKey(std::string_view path, std::string_view property, float time, float value,
                                KeyInterpolation interp) {
    Track(path, AnimatedProperty::Float, property).curve.AddKey(time, Vector4(value), interp);
}
void AnimationClip::AddEvent(float time, std::string functionName) {
    autoLength_ = -1.0f;
    AnimationEvent e{time, std::move(functionName)};
    // Keeps events_ sorted by time, which this search itself relies on. upper_bound lands after
    // equal times, so events at the same time stay in the order they were added: with 0.5 and 1.0
    // present, another 0.5 goes between them.
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events_.insert(it, std::move(e));
}

// ------------------------------------------------------------------ designer data

namespace {

using json = nlohmann::json;

// Leaves `out` untouched on an unknown word, so callers keep the default they put there.
bool ParseInterpolation(const std::string& text, KeyInterpolation& out) {
    if (text == "linear") out = KeyInterpolation::Linear;
    else if (text == "smooth") out = KeyInterpolation::Smooth;
    else if (text == "step") out = KeyInterpolation::Step;
    else return false;
    return true;
}

// Reads `n` numbers from an array member into out[0..n).
bool ReadNumbers(const json& v, int n, Vector4& out) {
    // The count must match exactly. After a failure `out` may be partly written, so callers must
    // discard it; on success the components from n on keep the caller's value.
    if (!v.is_array() || static_cast<int>(v.size()) != n) return false;
    for (int i = 0; i < n; ++i) {
        if (!DataReader::IsDesignedNumber(v[i])) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

struct PropertyInfo {
    AnimatedProperty property;
    int arity;       // numbers in a value; 0 for true/false
    bool euler;      // [x, y, z] degrees turned into a rotation
    // Wording for the error messages, completing "expected ...".
    const char* expected;
};

// Both rotation names lead to the same LocalRotation property, so they share a track when their
// path is the same. Any name not listed is taken as a Float property, and ReadCurve keeps that
// name on the track.
PropertyInfo Describe(const std::string& name) {
    if (name == "localPosition") return {AnimatedProperty::LocalPosition, 3, false, "[x, y, z]"};
    if (name == "localScale") return {AnimatedProperty::LocalScale, 3, false, "[x, y, z]"};
    if (name == "localRotation") return {AnimatedProperty::LocalRotation, 4, false, "a quaternion [x, y, z, w]"};
    if (name == "localEulerAngles") return {AnimatedProperty::LocalRotation, 3, true, "[x, y, z] in degrees"};
    if (name == "active") return {AnimatedProperty::Active, 0, false, "true or false"};
    return {AnimatedProperty::Float, 1, false, "a number"};
}

void ReadCurve(const json& c, DataReader& r, const std::string& where, AnimationClip& clip) {
    const std::string path = r.OptString(c, where, "path", "");
    const std::string propName = r.String(c, where, "property");
    if (propName.empty()) return;
    const PropertyInfo info = Describe(propName);
    // This default holds for the whole curve unless the "interpolation" member replaces it; a bad
    // word there is reported and the default stays.
    KeyInterpolation curveInterp = info.property == AnimatedProperty::Active ? KeyInterpolation::Step
                                                                             : KeyInterpolation::Linear;
    if (c.is_object() && c.contains("interpolation")) {
        const std::string text = r.String(c, where, "interpolation");
        if (!text.empty() && !ParseInterpolation(text, curveInterp))
            r.Fail(DataReader::Member(where, "interpolation"),
                   fmt::format("expected \"linear\", \"smooth\" or \"step\", found \"{}\"", text));
    }
    const json* keys = r.Array(c, where, "keys", 1);
    if (!keys) return;
    // Only Float tracks carry the property name. The built-in properties pass an empty one, so
    // that they match on path and property alone.
    AnimationTrack& track = clip.Track(path, info.property, info.property == AnimatedProperty::Float ? propName : "");
    // Below zero, so that a first key at time 0 passes the increasing-time test.
    float lastTime = -1.0f;
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const std::string kw = DataReader::Index(DataReader::Member(where, "keys"), i);
        Keyframe key;
        key.time = r.Float(k, kw, "time", 0.0f, 0.0f);
        // Equal times are refused too: of 0, 0.5, 0.5, 0.8 the third is reported and skipped, and
        // 0.8 is still accepted.
        if (key.time <= lastTime) {
            r.Fail(DataReader::Member(kw, "time"),
                   fmt::format("key times must increase; {} follows {}", key.time, lastTime));
            continue;
        }
        // Set before the value is checked, so a key dropped for a bad value still counts for the
        // order of those after it.
        lastTime = key.time;
        key.interpolation = curveInterp;
        if (info.property != AnimatedProperty::Active && k.is_object() && k.contains("interpolation")) {
            const std::string text = r.String(k, kw, "interpolation");
            if (!text.empty() && !ParseInterpolation(text, key.interpolation))
                r.Fail(DataReader::Member(kw, "interpolation"),
                       fmt::format("expected \"linear\", \"smooth\" or \"step\", found \"{}\"", text));
        }
        if (!k.is_object() || !k.contains("value")) {
            r.Fail(DataReader::Member(kw, "value"), fmt::format("missing; expected {}", info.expected));
            continue;
        }
        const json& v = k["value"];
        if (info.arity == 0) {
            if (!v.is_boolean()) {
                r.Fail(DataReader::Member(kw, "value"), fmt::format("expected true or false, found {}", v.dump()));
                continue;
            }
            key.value = Vector4(v.get<bool>() ? 1.0f : 0.0f);
        } else if (info.arity == 1) {
            if (!DataReader::IsDesignedNumber(v)) {
                r.Fail(DataReader::Member(kw, "value"), fmt::format("expected a number, found {}", v.dump()));
                continue;
            }
            key.value = Vector4(v.get<float>());
        } else {
            // Starts at zero so that w is 0 when only three numbers are read.
            Vector4 raw(0.0f);
            if (!ReadNumbers(v, info.arity, raw)) {
                r.Fail(DataReader::Member(kw, "value"), fmt::format("expected {}, found {}", info.expected, v.dump()));
                continue;
            }
            if (info.euler) {
                key.value = ToVec4(Quat::Euler(Vector3(raw)));
            } else if (info.property == AnimatedProperty::LocalRotation) {
                // A quaternion this close to zero length has no usable direction. Others are
                // stored as written, without normalising: [0, 0, 0, 2] keeps its length of 2.
                if (glm::length(raw) < 1e-4f) {
                    r.Fail(DataReader::Member(kw, "value"), "expected a quaternion of non-zero length");
                    continue;
                }
                key.value = raw;
            } else {
                key.value = raw;
            }
        }
        const bool hasIn = k.is_object() && k.contains("in");
        const bool hasOut = k.is_object() && k.contains("out");
        if (hasIn || hasOut) {
            // Slopes are refused for rotations and for true/false curves, and the whole key is
            // dropped, not just its tangents.
            if (info.property == AnimatedProperty::LocalRotation || info.arity == 0) {
                r.Fail(DataReader::Member(kw, hasIn ? "in" : "out"),
                       "tangents are only read for number and [x, y, z] curves");
                continue;
            }
            // A missing side takes the other side's slope.
            const json& inV = hasIn ? k["in"] : k["out"];
            // k is const, and operator[] on a const json must not be given an absent key. The
            // enclosing test guarantees that at least one side exists; with only "out": 2, both
            // slopes become 2.
            const json& outV = hasOut ? k["out"] : k["in"];
            Vector4 in(0.0f), out(0.0f);
            // A number curve takes bare numbers, which ReadNumbers would refuse because it wants
            // an array; those are copied into in and out further down.
            const bool ok = info.arity == 1 ? (DataReader::IsDesignedNumber(inV) && DataReader::IsDesignedNumber(outV))
                                            : (ReadNumbers(inV, info.arity, in) && ReadNumbers(outV, info.arity, out));
            if (!ok) {
                r.Fail(DataReader::Member(kw, hasIn ? "in" : "out"),
                       fmt::format("expected {} like the value", info.arity == 1 ? "a number" : "[x, y, z]"));
                continue;
            }
            if (info.arity == 1) {
                in = Vector4(inV.get<float>());
                out = Vector4(outV.get<float>());
            }
            key.inTangent = in;
            key.outTangent = out;
            key.explicitTangents = true;
        }
        track.curve.AddKey(key);
    }
}

}  // namespace

// `where` is the clip's place in the data and prefixes each error's location. Curves are read
// before events, because the events step asks for the clip's length.
AnimationClip AnimationClip::FromJson(const json& j, DataReader& r, std::string_view where) {
    const std::string w(where);
    AnimationClip clip(r.OptString(j, w, "name", ""));
    if (!j.is_object()) {
        r.Fail(w, fmt::format("expected a clip object, found {}", j.type_name()));
        return clip;
    }
    if (j.contains("loop") && r.Bool(j, w, "loop")) clip.wrapMode_ = WrapMode::Loop;
    // Read after "loop", so "wrap" wins when both are given: "loop": true with "wrap": "pingPong"
    // ends as PingPong. An unknown word leaves what "loop" set.
    if (j.contains("wrap")) {
        const std::string wrap = r.String(j, w, "wrap");
        if (wrap == "once") clip.wrapMode_ = WrapMode::Once;
        else if (wrap == "loop") clip.wrapMode_ = WrapMode::Loop;
        else if (wrap == "pingPong") clip.wrapMode_ = WrapMode::PingPong;
        else if (!wrap.empty())
            r.Fail(DataReader::Member(w, "wrap"),
                   fmt::format("expected \"once\", \"loop\" or \"pingPong\", found \"{}\"", wrap));
    }
    if (j.contains("curves")) {
        if (const json* curves = r.Array(j, w, "curves")) {
            for (size_t i = 0; i < curves->size(); ++i)
                ReadCurve((*curves)[i], r, DataReader::Index(DataReader::Member(w, "curves"), i), clip);
        }
    }
    if (j.contains("length")) clip.length_ = r.Float(j, w, "length", -1.0f, 0.0f);
    if (j.contains("events")) {
        if (const json* events = r.Array(j, w, "events")) {
            const float len = clip.length();
            for (size_t i = 0; i < events->size(); ++i) {
                const json& e = (*events)[i];
                const std::string ew = DataReader::Index(DataReader::Member(w, "events"), i);
                const float time = r.Float(e, ew, "time", 0.0f, 0.0f);
                std::string fn = r.String(e, ew, "function");
                // Only a written length limits the events: with a length of 2, an event at 2 is
                // kept and one at 2.5 is reported and skipped. Without one, a late event simply
                // extends the derived length.
                if (j.contains("length") && time > len) {
                    r.Fail(DataReader::Member(ew, "time"),
                           fmt::format("expected a time within the clip's length {}, found {}", len, time));
                    continue;
                }
                if (!fn.empty()) clip.AddEvent(time, std::move(fn));
            }
        }
    }
    // A length alone is enough, which allows a clip that does nothing but last for a time.
    if (clip.tracks_.empty() && clip.events_.empty() && clip.length_ < 0.0f)
        r.Fail(w, "a clip needs curves, events or a length");
    return clip;
}

}  // namespace engine
