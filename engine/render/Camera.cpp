/*
 * Finds the enabled cameras of the current world and turns a camera's settings into pixel and
 * projection values. Nothing is cached: each call reads the world, transform and screen size
 * afresh.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"

namespace engine {

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* w = World::CurrentOrNull();
    if (!w) return out;
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // A stable sort keeps cameras of equal depth in the order the world search gave them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    Camera* first = nullptr;
    // The predicate also records the first enabled camera while rejecting it, so one search yields
    // both the tagged match and the fallback.
    Camera* tagged = w->FindObjectOfType<Camera>([&first](Camera* c) {
        if (!c->enabled()) return false;
        if (c->CompareTag("MainCamera")) return true;
        if (!first) first = c;
        return false;
    });
    return tagged ? tagged : first;
}

// A rect of {0.5, 0, 0.5, 1} on a 1080 x 1920 screen gives {540, 0, 540, 1920}.
PixelRect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    const PixelRect r = pixelRect();
    // A zero height, as with an empty screen, gives 1 rather than a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

CameraProjection Camera::projection() const {
    CameraProjection p;
    p.position = transform()->position();
    p.rotation = transform()->rotation();
    p.fieldOfView = fieldOfView;
    p.nearClipPlane = nearClipPlane;
    p.farClipPlane = farClipPlane;
    p.pixelRect = pixelRect();
    return p;
}

}  // namespace engine
