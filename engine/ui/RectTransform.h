#pragma once
#include "engine/animation/IAnimatable.h"
#include "engine/core/Projection.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;

// The placement of a UI element inside its parent's rectangle. Anchors are
// fractions of the parent's rectangle; the pivot is a fraction of the
// element's own rectangle; anchoredPosition moves the pivot from the anchor
// point; sizeDelta is the size beyond the anchors' span. The element's own
// frame has its origin at its pivot. The localScale and the z rotation of the
// Transform apply about the pivot; its localPosition is not used.
class RectTransform : public Transform, public IAnimatable {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};
    // When set, the element shrinks (uniformly, about its pivot, on top of its
    // localScale) as far as it must to lie inside its parent's rectangle, these
    // margins kept clear (reference units: fitMarginMin at the left and bottom,
    // fitMarginMax at the right and top), so a panel drawn for one window stays
    // whole in a smaller one or under a larger interface scale.
    bool fitInParent = false;
    // The rectangle is never smaller than this (reference units), whatever its
    // anchors span: with fitInParent, a bar that stretches across a wide window
    // keeps its designed width in a narrow one and shrinks as a whole.
    Vector2 minSize{0.0f, 0.0f};
    Vector2 fitMarginMin{0.0f, 0.0f};
    Vector2 fitMarginMax{0.0f, 0.0f};

    // The rectangle in the element's own frame (origin at the pivot).
    UiRect rect() const;
    // The shrink that fitInParent applies now: 1 when it is off or not needed.
    float FitScale() const;
    // Where the pivot lies in the parent's frame.
    Vector2 PivotInParent() const;
    RectTransform* parentRect() const;
    // The canvas this element is drawn on (the nearest one above it), or none.
    Canvas* canvas() const;

    // Points between this element's own frame and screen pixels (origin bottom-left).
    Vector2 LocalToScreen(Vector2 local) const;
    Vector2 ScreenToLocal(Vector2 screen) const;
    // A world point seen by `camera`, in this element's own frame: where a child
    // anchored at this element's pivot must sit to cover the point. False when
    // the point is behind the camera.
    bool WorldToLocal(const CameraProjection& camera, const Vector3& world, Vector2& local) const;
    // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
    void GetScreenCorners(Vector2 out[4]) const;
    UiRect ScreenRect() const;  // the bounding box of the corners
    bool ContainsScreenPoint(Vector2 screen) const;

    // Shorthands for common layouts.
    void Stretch(float inset = 0.0f);  // fill the parent
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});

    // Clips animate "anchoredPosition.x", "anchoredPosition.y", "sizeDelta.x" and "sizeDelta.y".
    bool SetAnimatedFloat(std::string_view property, float value) override;
    bool GetAnimatedFloat(std::string_view property, float& value) const override;

private:
    // The map of the own frame into the parent's frame: p -> offset + rotate(scale * p).
    struct Affine {
        Vector2 offset{0.0f};
        Vector2 scale{1.0f};
        float cos = 1.0f, sin = 0.0f;
        Vector2 Apply(Vector2 p) const;
        Vector2 Invert(Vector2 p) const;
    };
    Affine ToParent() const;
};

}  // namespace engine
