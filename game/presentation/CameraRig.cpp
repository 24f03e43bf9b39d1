/*
 * Builds the chain rig, arm, shake object, game camera, so that following, animation, jolts and
 * framing each write to a transform of their own and don't overwrite one another. Data that fails
 * to load is logged and the building goes on without it; only a null rig gives no controller.
 */
#include "game/presentation/CameraRig.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraFraming.h"
#include "game/presentation/CameraShake.h"

namespace Korvane::Zintaro {

CameraController* CameraRig::Build(engine::Transform* rig, engine::Camera* gameCamera, engine::Camera* shopCamera) {
    if (!rig) return nullptr;
    engine::GameObject* arm = engine::GameObject::Create(ARM, rig);
    engine::GameObject* shakeObject = engine::GameObject::Create(SHAKE, arm->transform());
    auto* shake = shakeObject->AddComponent<CameraShake>();
    if (auto data = engine::Resources::Load<ShakeDataList>(CameraShake::DATA_PATH)) {
        // Without entries CameraShake::Shake finds no matching type and starts nothing.
        shake->shakeData = data->entries;
    } else {
        engine::Log::Error("CameraRig: the shake data {} can't be used", CameraShake::DATA_PATH);
    }
    if (gameCamera) {
        gameCamera->transform()->SetParent(shakeObject->transform(), false);
        // Clearing position and rotation makes the camera start exactly in the shake object's
        // pose. CameraFraming later sets the position again but leaves the rotation alone.
        gameCamera->transform()->SetLocalPosition(engine::Vector3(0.0f));
        gameCamera->transform()->SetLocalRotation(engine::Quat::Identity());
        auto* framing = gameCamera->gameObject()->AddComponent<CameraFraming>();
        if (auto data = engine::Resources::Load<CameraFrameList>(CameraFraming::DATA_PATH)) {
            framing->frames = *data;
        } else {
            engine::Log::Error("CameraRig: the framing {} can't be used; the camera keeps one lens for every window",
                               CameraFraming::DATA_PATH);
        }
    }

    auto* animator = rig->gameObject()->AddComponent<engine::Animator>();
    if (auto controller = engine::Resources::Load<engine::AnimatorController>(CONTROLLER_PATH)) {
        animator->SetController(controller);
    } else {
        engine::Log::Error("CameraRig: the rig's graph {} can't be used", CONTROLLER_PATH);
    }
    auto* controller = rig->gameObject()->AddComponent<CameraController>();
    // CameraController tests these three for null before using them, so an absent camera can be
    // handed on as it is.
    controller->cameraAnimator = animator;
    controller->gameCamera = gameCamera;
    controller->shopCamera = shopCamera;
    return controller;
}

}  // namespace Korvane::Zintaro
