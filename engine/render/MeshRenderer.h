#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws a shared mesh with a material at its object's transform, while it is
// enabled and its object active.
class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : sharedMesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

    std::shared_ptr<Mesh> sharedMesh;
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: a copy of the shared one made on first use,
    // so that changing it leaves other renderers alone.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m) {
        sharedMaterial = std::move(m);
        ownsMaterial_ = false;
    }
    bool visible() const { return isActiveAndEnabled() && sharedMesh && sharedMaterial; }

private:
    bool ownsMaterial_ = false;
};

}  // namespace engine
