#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Projection.h"

namespace engine {

enum class CameraClearFlags {
    Skybox,      // the sky gradient of RenderSettings
    SolidColor,  // backgroundColor
    Depth,       // keep the colour of cameras drawn before
    Nothing,
};

// A perspective camera looking along its object's forward (+z). The renderer
// draws every enabled camera on an active object, lowest depth first.
// Projections use the screen size in pixels (Screen::width/height), origin bottom-left.
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;
    // The part of the screen drawn into, as fractions 0..1.
    PixelRect rect{0, 0, 1, 1};

    // The enabled camera tagged "MainCamera" on an active object, else the first
    // enabled camera, else none.
    static Camera* main();
    // Enabled cameras on active objects, by depth.
    static std::vector<Camera*> allCameras();

    PixelRect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;
    CameraProjection projection() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const { return projection().WorldToScreenPoint(world); }
    Vector3 ScreenToWorldPoint(const Vector3& screen) const { return projection().ScreenToWorldPoint(screen); }
    Ray ScreenPointToRay(const Vector2& screen) const { return projection().ScreenPointToRay(screen); }
    Matrix4 worldToCameraMatrix() const { return projection().ViewMatrix(); }
    Matrix4 projectionMatrix() const { return projection().ProjectionMatrix(); }
};

}  // namespace engine
