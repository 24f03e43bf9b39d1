/*
 * Chooses a lens and camera offset for the window's aspect from a table of frames. FromJson keeps
 * the aspects strictly rising, and ForAspect relies on that both to find the neighbouring pair and
 * to divide by their difference. Apply is called every frame but writes to the camera only when
 * the aspect has changed.
 */
#include "game/presentation/CameraFraming.h"

#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Korvane::Zintaro {

CameraFrame CameraFrame::Lerp(const CameraFrame& a, const CameraFrame& b, float t) {
    const auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.aspect, b.aspect), mix(a.fieldOfView, b.fieldOfView), mix(a.pullBack, b.pullBack),
            mix(a.lower, b.lower)};
}

CameraFrameList CameraFrameList::FromJson(const nlohmann::json& json, engine::DataReader& reader) {
    CameraFrameList list;
    const nlohmann::json* entries = reader.Array(json, "", "frames", 1);
    if (!entries) return list;
    for (size_t i = 0; i < entries->size(); ++i) {
        const std::string where = engine::DataReader::Index("frames", i);
        const nlohmann::json& e = (*entries)[i];
        CameraFrame f;
        f.aspect = reader.Float(e, where, "aspect", 0.5625f, 0.1f, 10.0f);
        f.fieldOfView = reader.Float(e, where, "fieldOfView", 60.0f, 10.0f, 120.0f);
        f.pullBack = reader.Float(e, where, "pullBack", 0.0f, -5.0f, 20.0f);
        f.lower = reader.Float(e, where, "lower", 0.0f, -5.0f, 5.0f);
        // Equal aspects are refused too, as they would make the divisor in ForAspect zero. A
        // refused entry is left out, so the next one is compared with the last one kept.
        if (!list.frames.empty() && f.aspect <= list.frames.back().aspect)
            reader.Fail(engine::DataReader::Member(where, "aspect"),
                        fmt::format("expected aspects rising, found {} after {}", f.aspect, list.frames.back().aspect));
        else
            list.frames.push_back(f);
    }
    return list;
}

CameraFrame CameraFrameList::ForAspect(float aspect) const {
    if (frames.empty()) return CameraFrame{aspect};
    if (aspect <= frames.front().aspect) return frames.front();
    for (size_t i = 1; i < frames.size(); ++i) {
        const CameraFrame& a = frames[i - 1];
        const CameraFrame& b = frames[i];
        // Between aspect 0.5 with pullBack 2 and aspect 1.0 with pullBack 0, a window of 0.75
        // gives t = 0.5 and pullBack 1.
        if (aspect <= b.aspect) return CameraFrame::Lerp(a, b, (aspect - a.aspect) / (b.aspect - a.aspect));
    }
    return frames.back();
}

void CameraFraming::Apply() {
    // A height of zero would break the division. Leaving before the aspect is stored lets a later
    // call still apply it.
    if (frames.frames.empty() || engine::Screen::width <= 0 || engine::Screen::height <= 0) return;
    const float aspect = static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height);
    // The initial -1 matches no real aspect, so the first valid call gets through. Frames replaced
    // later take effect only when the aspect next changes.
    if (aspect == _appliedAspect) return;
    _appliedAspect = aspect;
    const CameraFrame f = frames.ForAspect(aspect);
    if (auto* camera = GetComponent<engine::Camera>()) camera->fieldOfView = f.fieldOfView;
    // The camera's local axes are those of the pose it rides on: -z is back along the view.
    transform()->SetLocalPosition(engine::Vector3(0.0f, -f.lower, -f.pullBack));
}

}  // namespace Korvane::Zintaro
