#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/DataReader.h"

namespace engine {
class Camera;
}

namespace Korvane::Zintaro {

// How the game camera is set for one window shape (width / height): its
// vertical field of view, how far it is pulled back along its view and how
// far it is lowered, both in its own axes. The rig's poses stay as animated;
// only the lens and this dolly change with the window.
struct CameraFrame {
    float aspect = 0.5625f;
    float fieldOfView = 60.0f;  // vertical, degrees
    float pullBack = 0.0f;      // world units behind the pose, along the view
    float lower = 0.0f;         // world units below the pose, across the view

    static CameraFrame Lerp(const CameraFrame& a, const CameraFrame& b, float t);
};

struct CameraFrameList {
    std::vector<CameraFrame> frames;  // by rising aspect

    // Designer data ("camera/Framing"):
    //   { "frames": [ { "aspect": 0.5625, "fieldOfView": 60, "pullBack": 2.0, "lower": 0 }, ... ] }
    // At least one frame, aspects rising.
    static CameraFrameList FromJson(const nlohmann::json& json, engine::DataReader& reader);

    // The frame for a window shape: interpolated between the two nearest
    // entries, the first or last one beyond them.
    CameraFrame ForAspect(float aspect) const;
};

// On the game camera: each frame, sets the field of view and the camera's
// place inside the rig for the current window shape.
class CameraFraming : public engine::Behaviour {
public:
    static constexpr const char* DATA_PATH = "camera/Framing";

    CameraFrameList frames;

    void Apply();
    void Start() override { Apply(); }
    void LateUpdate() override { Apply(); }

private:
    float _appliedAspect = -1.0f;
};

}  // namespace Korvane::Zintaro
