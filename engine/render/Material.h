#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShadingMode { Flat, Smooth };

// How a surface is lit and blended. Shared between renderers through
// shared_ptr; MeshRenderer::material() gives a renderer its own copy.
struct Material {
    std::string name;
    Color color = Color::White();
    Color emission = Color::Black();  // added after lighting; rgb only
    ShadingMode shading = ShadingMode::Flat;
    bool unlit = false;
    bool transparent = false;  // also when color.a < 1
    bool doubleSided = false;
    std::shared_ptr<Texture> mainTexture;

    bool isTransparent() const { return transparent || color.a < 0.999f; }

    static std::shared_ptr<Material> Create(Color color, ShadingMode shading = ShadingMode::Flat) {
        auto m = std::make_shared<Material>();
        m->color = color;
        m->shading = shading;
        return m;
    }
};

}  // namespace engine
