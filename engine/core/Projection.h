#pragma once
#include "engine/core/Math.h"

namespace engine {

// A half-line in world space; `direction` has length 1.
struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A rectangle in screen pixels, origin bottom-left, y up.
struct PixelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// The projection of a perspective camera: its pose, its lens and the pixel
// rectangle it draws into. The camera looks along its local +z with +y up
// (the world's axes: x right, y up, z forward), so the view space is
// left-handed and depth grows away from the camera.
//
// Screen points are in pixels with the origin bottom-left; their z is the
// distance in world units in front of the camera plane (view-space depth),
// so ScreenToWorldPoint({x, y, 2}) is the point 2 units in front of the camera
// under pixel (x, y).
struct CameraProjection {
    Vector3 position{0.0f};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    PixelRect pixelRect{0, 0, 540, 960};

    float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.0f; }
    // World to view space (camera at the origin looking along +z).
    Matrix4 ViewMatrix() const;
    // View space to clip space for OpenGL (depth -1..1).
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // z of the result: view-space depth (negative for points behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the pixel, direction normalised.
    Ray ScreenPointToRay(const Vector2& screen) const;
    // -1..1 of the pixel rectangle to pixels and back.
    Vector2 ViewportToScreen(const Vector2& ndc) const;
    Vector2 ScreenToViewport(const Vector2& screen) const;
};

// A camera projection with its matrices worked out once, for mapping many
// points (the corners of boxes) in one go; the same results as the camera's.
class ScreenProjector {
public:
    explicit ScreenProjector(const CameraProjection& camera);
    const CameraProjection& camera() const { return camera_; }
    Vector3 WorldToScreenPoint(const Vector3& world) const;

private:
    CameraProjection camera_;
    Matrix4 view_;
    Matrix4 projection_;
};

namespace Projection {
// Perspective matrix of a left-handed view space looking along +z, depth mapped to -1..1.
Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// World to view space of a camera at `position` turned by `rotation`.
Matrix4 View(const Vector3& position, const Quaternion& rotation);
// Orthographic matrix for pixel coordinates, origin bottom-left, depth ignored.
Matrix4 PixelOrtho(float width, float height);
}  // namespace Projection

}  // namespace engine
