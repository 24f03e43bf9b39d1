#pragma once
#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// A point the trail passed through, with the game-clock time it was added.
struct TrailPoint {
    Vector3 position{0.0f};  // world space
    float time = 0.0f;       // Time::time when added
};

// Leaves a ribbon of points behind its object; the FxSystem adds and ages the
// points once a frame, the renderer draws them from the oldest to the newest.
class TrailRenderer : public Behaviour {
public:
    float time = 5.0f;                 // seconds a point lives
    float width = 1.0f;                // at the head; the renderer tapers it to the tail
    float minVertexDistance = 0.1f;    // a new point only after moving this far
    Color startColor = Color::White(); // at the head
    Color endColor = Color::White();   // at the tail
    bool emitting = true;              // false: no new points, the old ones age out

    const std::deque<TrailPoint>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    // Removes every point; the trail starts again from where the object is now.
    void Clear();

    // Drops points older than `time` and adds the object's position once it is
    // minVertexDistance from the last point (or from where a fresh trail began).
    void Simulate(double now);

    void OnEnable() override { Clear(); }
    void OnDisable() override { Clear(); }

private:
    std::deque<TrailPoint> points_;
    Vector3 anchor_{0.0f};  // the last point added, or where a cleared trail starts
};

}  // namespace engine
