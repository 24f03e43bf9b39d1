/*
 * Fits canvases to the screen and folds the groups above an element into one state.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(std::max(1, Screen::width));
    const float h = static_cast<float>(std::max(1, Screen::height));
    // Blending logarithms makes opposite ratios cancel out: twice the reference width and half its
    // height, matched at 0.5, give 1, where a plain average would give 1.25.
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, Mathf::Clamp01(matchWidthOrHeight))) *
           (followsInterfaceScale ? std::max(0.01f, interfaceScale) : 1.0f);
}

void Canvas::Refresh() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    const float s = scaleFactor();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    // Dividing by the scale gives reference units: 1080 pixels at scale 0.5 span 2160.
    rt->sizeDelta = {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

GroupState GroupState::For(const GameObject* go) {
    GroupState s;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        // Checked after the group's own values are applied, so it cuts off only the groups above.
        if (g->ignoreParentGroups) break;
    }
    return s;
}

}  // namespace engine
