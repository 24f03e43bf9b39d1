#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/DataReader.h"
#include "engine/core/Math.h"

namespace engine {

// What a track of a clip animates on the object at its path.
enum class AnimatedProperty : uint8_t {
    LocalPosition,
    LocalRotation,  // keys are quaternions; Euler keys are turned into them when added
    LocalScale,
    Active,         // the object's active flag; always stepped
    Float,          // a named float of a component implementing IAnimatable
};

// One animated property of one object. `path` names the object from the
// Animator's own object, "" being that object itself ("ThrowController/IkTargets/R").
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string propertyName;  // for Float tracks
    AnimationCurve curve;
};

// A named method called on the object's behaviours (GameObject::SendMessage)
// when the clip's time passes `time` seconds.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
};

enum class WrapMode : uint8_t {
    Once,      // holds the last pose after the end
    Loop,      // starts over
    PingPong,  // runs back and forth
};

// A keyframed animation of an object tree. Built in code with the Add...Key
// helpers or read from designer data (see FromJson).
class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Seconds. Unless set, the time of the last key or event.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    bool isLooping() const { return wrapMode_ != WrapMode::Once; }

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    // Sorted by time (ties keep the order they were added in).
    const std::vector<AnimationEvent>& events() const { return events_; }

    // The track for (path, property, name), made on first use; for building the clip.
    AnimationTrack& Track(std::string_view path, AnimatedProperty property, std::string_view propertyName = {});

    void AddPositionKey(std::string_view path, float time, const Vector3& p,
                        KeyInterpolation interp = KeyInterpolation::Linear);
    void AddRotationKey(std::string_view path, float time, const Quaternion& q,
                        KeyInterpolation interp = KeyInterpolation::Linear);
    void AddEulerKey(std::string_view path, float time, const Vector3& degrees,
                     KeyInterpolation interp = KeyInterpolation::Linear);
    void AddScaleKey(std::string_view path, float time, const Vector3& s,
                     KeyInterpolation interp = KeyInterpolation::Linear);
    void AddActiveKey(std::string_view path, float time, bool active);
    void AddFloatKey(std::string_view path, std::string_view property, float time, float value,
                     KeyInterpolation interp = KeyInterpolation::Linear);
    void AddEvent(float time, std::string functionName);

    // Reads a clip:
    //   { "name": "Show", "length": 0.5, "wrap": "once" | "loop" | "pingPong",
    //     "curves": [ { "path": "Panel/Title", "property": "localScale",
    //                   "interpolation": "linear" | "smooth" | "step",
    //                   "keys": [ { "time": 0, "value": [0, 0, 0] },
    //                             { "time": 0.5, "value": [1, 1, 1], "interpolation": "smooth",
    //                               "in": [0, 0, 0], "out": [0, 0, 0] } ] } ],
    //     "events": [ { "time": 0.5, "function": "OnTransitionDone" } ] }
    // "length" defaults to the last key or event; "loop": true is short for
    // "wrap": "loop". Properties: "localPosition", "localScale" ([x, y, z]),
    // "localRotation" ([x, y, z, w]), "localEulerAngles" ([x, y, z] degrees),
    // "active" (true / false), any other name a float of an IAnimatable ("color.a").
    static AnimationClip FromJson(const nlohmann::json& json, DataReader& reader, std::string_view where = {});

private:
    std::string name_;
    float length_ = -1.0f;
    mutable float autoLength_ = -1.0f;  // the last key or event; -1 until computed
    WrapMode wrapMode_ = WrapMode::Once;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

inline Vector4 ToVec4(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

}  // namespace engine
