/*
 * Gives a renderer a private material, default-made if it had none, kept until SetMaterial clears
 * ownsMaterial_.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

Material* MeshRenderer::material() {
    if (!ownsMaterial_) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

}  // namespace engine
