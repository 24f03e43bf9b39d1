/*
 * Grows and ages a ribbon of points, using anchor_ as the spot from which the next movement is
 * measured.
 */
#include "engine/fx/TrailRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

void TrailRenderer::Clear() {
    points_.clear();
    anchor_ = transform()->position();
}

void TrailRenderer::Simulate(double now) {
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    const Vector3 head = transform()->position();
    if (!emitting) {
        anchor_ = head;
        return;
    }
    // Small steps add up because anchor_ stays put: at 0.1, offsets 0.04 and 0.08 are skipped,
    // 0.12 adds a point.
    if (Vec::Distance(anchor_, head) < minVertexDistance) return;
    // A new ribbon begins where the object started moving from.
    if (points_.empty()) points_.push_back(TrailPoint{anchor_, static_cast<float>(now)});
    points_.push_back(TrailPoint{head, static_cast<float>(now)});
    anchor_ = head;
}

}  // namespace engine
