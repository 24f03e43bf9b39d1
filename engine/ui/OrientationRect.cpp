#include "engine/ui/OrientationRect.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool OrientationRect::IsLandscape() { return Screen::width > Screen::height; }

void OrientationRect::Apply() {
    appliedLandscape_ = IsLandscape();
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const Placement& p = appliedLandscape_ ? landscape : portrait;
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->anchoredPosition = p.anchoredPosition;
    rt->sizeDelta = p.sizeDelta;
    rt->minSize = p.minSize;
    // Only a scaled placement owns the scale; others leave it to their animations.
    if (portrait.scale != 1.0f || landscape.scale != 1.0f) rt->SetLocalScale(Vector3(p.scale, p.scale, 1.0f));
}

}  // namespace engine
