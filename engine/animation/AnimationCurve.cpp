/*
 * Keeps keyframes in time order and samples the curve between them. Both ways of adding a key end
 * in Refresh, which normalises rotations and computes the automatic tangents, so Evaluate can rely
 * on the stored values as they are.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>

namespace engine {

namespace {
Quaternion ToQuatRot(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 ToVec4Rot(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
}  // namespace

void AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        keys_.insert(it, key);
    }
    // One key changes its neighbours' slopes and may flip the sign of every later rotation key, so
    // the whole curve is gone over.
    Refresh();
}

void AnimationCurve::AddKey(float time, const Vector4& value, KeyInterpolation interpolation) {
    Keyframe k;
    k.time = time;
    k.value = value;
    k.interpolation = interpolation;
    AddKey(k);
}

void AnimationCurve::Refresh() {
    // Must come before the tangents: they are differences of neighbouring values, which a later
    // sign flip would spoil.
    if (kind_ == Kind::Rotation) {
        for (size_t i = 0; i < keys_.size(); ++i) {
            Vector4& v = keys_[i].value;
            const float len = glm::length(v);
            v = len > Mathf::Epsilon ? v / len : Vector4(0, 0, 0, 1);
            if (i > 0 && glm::dot(v, keys_[i - 1].value) < 0.0f) v = -v;
        }
    }
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        if (k.explicitTangents) continue;
        if (i == 0 || i + 1 == n) {
            k.inTangent = k.outTangent = Vector4(0.0f);
            continue;
        }
        const float dt = keys_[i + 1].time - keys_[i - 1].time;
        // With values 0, 1 and 4 at 0, 1 and 2 seconds the middle slope is (4 - 0) / 2 = 2 per
        // second.
        const Vector4 slope = dt > 0.0f ? (keys_[i + 1].value - keys_[i - 1].value) / dt : Vector4(0.0f);
        k.inTangent = k.outTangent = slope;
    }
}

Vector4 AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return kind_ == Kind::Rotation ? Vector4(0, 0, 0, 1) : Vector4(0.0f);
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; the segment is [i-1, i].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // The returns above leave `time` between the first and the last key, so both neighbours exist.
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float span = b.time - a.time;
    const float s = span > 0.0f ? (time - a.time) / span : 1.0f;
    Vector4 v;
    switch (a.interpolation) {
        case KeyInterpolation::Step:
            return a.value;
        case KeyInterpolation::Linear:
            if (kind_ == Kind::Rotation) return ToVec4Rot(glm::slerp(ToQuatRot(a.value), ToQuatRot(b.value), s));
            v = a.value + (b.value - a.value) * s;
            break;
        case KeyInterpolation::Smooth: {
            const float s2 = s * s, s3 = s2 * s;
            const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
            const float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
            // Tangents are per second while s runs from 0 to 1, hence the factor span.
            v = a.value * h00 + a.outTangent * (h10 * span) + b.value * h01 + b.inTangent * (h11 * span);
            break;
        }
    }
    if (kind_ == Kind::Rotation) {
        const float len = glm::length(v);
        // Of the rotations only Smooth ones get here; the cubic does not keep unit length.
        v = len > Mathf::Epsilon ? v / len : a.value;
    }
    return v;
}

}  // namespace engine
