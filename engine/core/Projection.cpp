/*
 * Maps points between world space, view space and screen pixels for a perspective camera. Going to
 * the screen, a point passes through the view matrix, the projection matrix, the divide by w and
 * then the pixel rectangle. The way back uses no inverse matrix: it scales by the lens's
 * half-angle and applies the camera's pose. Both directions carry view depth in z, which lets one
 * undo the other.
 */
#include "engine/core/Projection.h"

namespace engine {

namespace Projection {

Matrix4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(glm::radians(fovYDegrees), aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

Matrix4 View(const Vector3& position, const Quaternion& rotation) {
    // The inverse of the camera's rigid pose: undo the translation, then the rotation.
    const Matrix4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    // The conjugate is the inverse only for a unit quaternion, hence the normalize above.
    return inverseRotation * glm::translate(Matrix4(1.0f), -position);
}

Matrix4 PixelOrtho(float width, float height) {
    return glm::ortho(0.0f, width > 0 ? width : 1.0f, 0.0f, height > 0 ? height : 1.0f, -1.0f, 1.0f);
}

}  // namespace Projection

Matrix4 CameraProjection::ViewMatrix() const { return Projection::View(position, rotation); }

Matrix4 CameraProjection::ProjectionMatrix() const {
    return Projection::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector2 CameraProjection::ViewportToScreen(const Vector2& ndc) const {
    // Maps -1..1 to 0..1 first: in a 540 by 960 rectangle at the origin, (0, 0) becomes (270,
    // 480).
    return {pixelRect.x + (ndc.x * 0.5f + 0.5f) * pixelRect.width, pixelRect.y + (ndc.y * 0.5f + 0.5f) * pixelRect.height};
}

Vector2 CameraProjection::ScreenToViewport(const Vector2& s) const {
    const float w = pixelRect.width > 0 ? pixelRect.width : 1.0f;
    const float h = pixelRect.height > 0 ? pixelRect.height : 1.0f;
    return {(s.x - pixelRect.x) / w * 2.0f - 1.0f, (s.y - pixelRect.y) / h * 2.0f - 1.0f};
}

Vector3 CameraProjection::WorldToScreenPoint(const Vector3& world) const {
    // Builds both matrices on every call; for many points, keep one ScreenProjector.
    return ScreenProjector(*this).WorldToScreenPoint(world);
}

// Works from a copy of the camera, so later changes to the original don't reach it.
ScreenProjector::ScreenProjector(const CameraProjection& camera)
    : camera_(camera), view_(camera.ViewMatrix()), projection_(camera.ProjectionMatrix()) {}

Vector3 ScreenProjector::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = view_ * Vector4(world, 1.0f);
    const Vector4 clip = projection_ * view;
    // Clip w equals the view depth; a point on the camera plane has no screen position.
    const float w = std::fabs(clip.w) > 1e-7f ? clip.w : (clip.w < 0 ? -1e-7f : 1e-7f);
    // Behind the camera w is negative, which mirrors x and y through the centre of the rectangle;
    // callers must check the sign of the returned z.
    const Vector2 screen = camera_.ViewportToScreen({clip.x / w, clip.y / w});
    return {screen.x, screen.y, view.z};
}

Vector3 CameraProjection::ScreenToWorldPoint(const Vector3& screen) const {
    // At view depth z the visible half-height is z * tan(fov / 2).
    const Vector2 ndc = ScreenToViewport({screen.x, screen.y});
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With a 60 degree lens tan is about 0.577, so at depth 2 the top edge lies about 1.155 above
    // the centre.
    const Vector3 view{ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z};
    return position + glm::normalize(rotation) * view;
}

Ray CameraProjection::ScreenPointToRay(const Vector2& screen) const {
    // Two depths under the same pixel give the direction. They differ by one unit, so the vector
    // being normalised is never zero.
    const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
