#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How a curve runs from a key to the next one.
enum class KeyInterpolation : uint8_t {
    Linear,  // straight line (rotations: at a steady turn, the shortest way round)
    Smooth,  // cubic Hermite through the keys' tangents
    Step,    // holds the key's value until the next key
};

// One key of a curve. Values are up to four floats: a scalar in x, a vector
// in xyz, a rotation as a quaternion in xyzw.
struct Keyframe {
    float time = 0.0f;
    Vector4 value{0.0f};
    // Slopes (value per second) on either side of the key, used by Smooth
    // segments. Unless `explicitTangents`, they are computed from the
    // neighbouring keys (flat at the first and the last key).
    Vector4 inTangent{0.0f};
    Vector4 outTangent{0.0f};
    KeyInterpolation interpolation = KeyInterpolation::Linear;  // of the segment that starts here
    bool explicitTangents = false;
};

// A keyframed curve. Keys are kept sorted by time; before the first key the
// curve holds the first value, after the last key the last value.
class AnimationCurve {
public:
    enum class Kind : uint8_t { Scalar, Vector, Rotation };

    explicit AnimationCurve(Kind kind = Kind::Scalar) : kind_(kind) {}

    Kind kind() const { return kind_; }
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float lastKeyTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // A key at an existing key's time replaces it.
    void AddKey(const Keyframe& key);
    void AddKey(float time, const Vector4& value, KeyInterpolation interpolation = KeyInterpolation::Linear);

    Vector4 Evaluate(float time) const;

private:
    // Sorts, turns each rotation key to the hemisphere of the one before (so
    // every segment takes the shortest way) and recomputes automatic tangents.
    void Refresh();

    Kind kind_;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
