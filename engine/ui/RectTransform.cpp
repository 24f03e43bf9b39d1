/*
 * Derives rectangles on demand from anchors, pivot and size by recursion up the parents; no result
 * is stored, so a changed field counts at the next query. ToParent joins pivot position, scale,
 * fit and rotation into one map. LocalToScreen applies these maps upwards until it meets a Canvas,
 * and ScreenToLocal undoes them from the top down. The corners, the bounding box and the hit test
 * rest on that pair.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

UiRect RectTransform::rect() const {
    Vector2 size = sizeDelta;
    if (const RectTransform* p = parentRect()) {
        const UiRect pr = p->rect();
        // Anchors 0 and 1 in a parent 1000 wide with a sizeDelta of -40 give 960; equal anchors
        // leave sizeDelta as the whole size.
        size += (anchorMax - anchorMin) * pr.size();
    }
    size = glm::max(size, minSize);
    return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
}

RectTransform* RectTransform::parentRect() const { return parent() ? dynamic_cast<RectTransform*>(parent()) : nullptr; }

Vector2 RectTransform::PivotInParent() const {
    const RectTransform* p = parentRect();
    if (!p) return anchoredPosition;
    const UiRect pr = p->rect();
    const Vector2 aMin = pr.min() + anchorMin * pr.size();
    const Vector2 aMax = pr.min() + anchorMax * pr.size();
    // The pivot fraction also picks the reference point within the anchors' span, so a stretched
    // element with pivot 0.5 is measured from the middle of that span.
    return aMin + (aMax - aMin) * pivot + anchoredPosition;
}

float RectTransform::FitScale() const {
    const RectTransform* p = fitInParent ? parentRect() : nullptr;
    if (!p) return 1.0f;
    const UiRect pr = p->rect();
    const UiRect r = rect();
    const Vector2 at = PivotInParent();
    // Each side: the room between the pivot and the parent's edge (less the
    // margin) over the element's reach from its pivot towards that edge.
    const float room[4] = {at.x - pr.x - fitMarginMin.x, pr.x + pr.width - fitMarginMax.x - at.x,
                           at.y - pr.y - fitMarginMin.y, pr.y + pr.height - fitMarginMax.y - at.y};
    const float reach[4] = {-r.x, r.x + r.width, -r.y, r.y + r.height};
    float fit = 1.0f;
    // A side without positive reach is skipped, which also avoids a division by zero. Room of 300
    // for a reach of 400 gives 0.75; negative room counts as zero and shrinks the element to
    // nothing.
    for (int side = 0; side < 4; ++side)
        if (reach[side] > 0.0f) fit = std::min(fit, std::max(0.0f, room[side]) / reach[side]);
    return fit;
}

Canvas* RectTransform::canvas() const {
    // Follows plain Transform parents, unlike the parentRect() walks below, so an object without a
    // RectTransform in between does not end the search.
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

Vector2 RectTransform::Affine::Apply(Vector2 p) const {
    // Scale comes before rotation, and Invert has to undo the steps in the opposite order.
    p *= scale;
    return offset + Vector2(p.x * cos - p.y * sin, p.x * sin + p.y * cos);
}

Vector2 RectTransform::Affine::Invert(Vector2 p) const {
    p -= offset;
    Vector2 r(p.x * cos + p.y * sin, -p.x * sin + p.y * cos);
    // A zero scale has no inverse, so that axis collapses to 0 instead of dividing by zero.
    return {scale.x != 0 ? r.x / scale.x : 0.0f, scale.y != 0 ? r.y / scale.y : 0.0f};
}

RectTransform::Affine RectTransform::ToParent() const {
    Affine a;
    a.offset = PivotInParent();
    const Vector3 s = localScale();
    const float fit = FitScale();
    a.scale = {s.x * fit, s.y * fit};
    const float z = localEulerAngles().z * Mathf::Deg2Rad;
    a.cos = std::cos(z);
    a.sin = std::sin(z);
    return a;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    Vector2 p = local;
    const RectTransform* t = this;
    const Canvas* c = nullptr;
    while (t) {
        // The walk stops before the canvas's own ToParent is used, so the placement and scale of
        // the canvas object itself do not enter the result.
        if ((c = t->gameObject()->GetComponent<Canvas>())) {
            // The canvas rectangle starts at the screen's bottom-left corner.
            p -= t->rect().min();
            return p * c->scaleFactor();
        }
        p = t->ToParent().Apply(p);
        t = t->parentRect();
    }
    // With no canvas on the way up, the point stays in the frame outside the topmost rectangle,
    // with no scale factor applied.
    return p;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    // Collect the chain up to the canvas, then undo it from the top.
    std::vector<const RectTransform*> chain;
    const Canvas* c = nullptr;
    for (const RectTransform* t = this; t; t = t->parentRect()) {
        if ((c = t->gameObject()->GetComponent<Canvas>())) {
            Vector2 p = screen / c->scaleFactor() + t->rect().min();
            // The chain was gathered from this element upwards, so reverse order undoes the
            // outermost map first. It is empty when this element is the canvas.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ToParent().Invert(p);
            return p;
        }
        chain.push_back(t);
    }
    Vector2 p = screen;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->ToParent().Invert(p);
    return p;
}

bool RectTransform::WorldToLocal(const CameraProjection& camera, const Vector3& world, Vector2& local) const {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    // The z of the screen point serves as its depth; on failure `local` keeps its old value.
    if (screen.z <= 0.0f) return false;
    local = ScreenToLocal({screen.x, screen.y});
    return true;
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    const UiRect r = rect();
    out[0] = LocalToScreen({r.x, r.y});
    out[1] = LocalToScreen({r.x + r.width, r.y});
    out[2] = LocalToScreen({r.x + r.width, r.y + r.height});
    out[3] = LocalToScreen({r.x, r.y + r.height});
}

UiRect RectTransform::ScreenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    Vector2 lo = c[0], hi = c[0];
    // A rotated element has slanted corners, so all four are needed to find the extent.
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

namespace {
// One lookup serves both the setter and the getter; an unknown name gives null, which they report
// as false.
float* AnimatedField(RectTransform& rt, std::string_view property) {
    if (property == "anchoredPosition.x") return &rt.anchoredPosition.x;
    if (property == "anchoredPosition.y") return &rt.anchoredPosition.y;
    if (property == "sizeDelta.x") return &rt.sizeDelta.x;
    if (property == "sizeDelta.y") return &rt.sizeDelta.y;
    return nullptr;
}
}  // namespace

bool RectTransform::SetAnimatedFloat(std::string_view property, float value) {
    float* f = AnimatedField(*this, property);
    if (f) *f = value;
    return f != nullptr;
}

bool RectTransform::GetAnimatedFloat(std::string_view property, float& value) const {
    const float* f = AnimatedField(const_cast<RectTransform&>(*this), property);
    if (f) value = *f;
    return f != nullptr;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    // An inset of 10 takes 20 off each dimension. The pivot is left as it was; at 0.5 the gap is
    // equal on opposite sides.
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

}  // namespace engine
