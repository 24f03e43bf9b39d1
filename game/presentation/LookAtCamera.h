#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Korvane::Zintaro {

// Keeps a label (a name over a head, a flag) turned to the main camera. Its
// front, the side a quad or a text is read from, faces the camera.
class LookAtCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _cameraT;  // found when first started

    void Start() override;
    void LateUpdate() override;
};

}  // namespace Korvane::Zintaro
