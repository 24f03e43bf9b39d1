#pragma once

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

class CameraController;

// Makes an object into the camera rig: the rig (CameraController and the
// animation graph behind "State") follows the human; its child "Arm" is placed
// by that animation for the menu, the match and the match's end; the arm's
// child "Shake" (CameraShake) carries the game camera.
class CameraRig {
public:
    static constexpr const char* CONTROLLER_PATH = "camera/CameraRig";
    static constexpr const char* ARM = "Arm";
    static constexpr const char* SHAKE = "Shake";

    // `gameCamera` is moved under the shake object, at its origin; `shopCamera`
    // stays where it is. Either may be absent.
    static CameraController* Build(engine::Transform* rig, engine::Camera* gameCamera, engine::Camera* shopCamera);
};

}  // namespace Korvane::Zintaro
