#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A flat picture: a quad of `size` world units in its object's xy plane, or
// turned to face the camera when `billboard`. Without a sprite texture it is
// a plain rectangle of `color`. Sprites blend and are drawn after opaque
// meshes, by sortingOrder and then from far to near.
class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Texture> sprite;
    Color color = Color::White();
    Vector2 size{1.0f, 1.0f};
    bool billboard = false;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace engine
