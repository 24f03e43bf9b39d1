#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// Two placements of one element: one for portrait windows, one for landscape
// ones (wider than tall). The one that fits the window is applied when the
// element is enabled and whenever the window turns.
class OrientationRect : public Behaviour {
public:
    struct Placement {
        Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
        Vector2 anchoredPosition{0.0f}, sizeDelta{100.0f};
        float scale = 1.0f;  // uniform, for a block that must shrink to fit the other shape
        Vector2 minSize{0.0f};  // RectTransform::minSize
    };
    Placement portrait;
    Placement landscape;

    static bool IsLandscape();
    void Apply();
    void OnEnable() override { Apply(); }
    void LateUpdate() override {
        if (IsLandscape() != appliedLandscape_) Apply();
    }

private:
    bool appliedLandscape_ = false;
};

}  // namespace engine
