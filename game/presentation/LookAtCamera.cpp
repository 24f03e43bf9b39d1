#include "game/presentation/LookAtCamera.h"

#include "engine/render/Camera.h"

namespace Korvane::Zintaro {

void LookAtCamera::Start() {
    if (engine::Camera* camera = engine::Camera::main()) _cameraT = camera->transform();
}

void LookAtCamera::LateUpdate() {
    if (!_cameraT) return;
    // Quads and texts show their front towards -z: point +z away from the camera.
    const engine::Vector3 away = transform()->position() - _cameraT->position();
    if (glm::length(away) < 1e-5f) return;
    transform()->SetRotation(engine::Quat::LookRotation(away, engine::Vec::Up()));
}

}  // namespace Korvane::Zintaro
