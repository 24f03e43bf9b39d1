#pragma once
#include "engine/animation/IAnimatable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The root of a tree of UI elements. It scales a reference resolution to the
// screen (blending between matching the width and matching the height) and
// keeps its own rectangle covering the whole screen in reference units.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;  // 0 = match the width, 1 = match the height
    int sortingOrder = 0;             // higher canvases draw over lower ones

    // The player's enlargement of every canvas (1 = as designed): it multiplies
    // the screen-fitting scale, so a canvas spans fewer reference units.
    static inline float interfaceScale = 1.0f;
    // False for a canvas drawn at its designed size whatever the player's scale.
    bool followsInterfaceScale = true;

    // Screen pixels per reference unit.
    float scaleFactor() const;
    // Resizes the canvas rectangle to the current screen.
    void Refresh();
    void Awake() override { Refresh(); }
};

// Opacity and input switches for a whole subtree. Groups multiply down the tree
// unless one ignores its parents.
class CanvasGroup final : public Behaviour, public IAnimatable {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Clips animate "alpha".
    bool SetAnimatedFloat(std::string_view property, float value) override {
        if (property != "alpha") return false;
        alpha = value;
        return true;
    }
    bool GetAnimatedFloat(std::string_view property, float& value) const override {
        if (property != "alpha") return false;
        value = alpha;
        return true;
    }
};

// The combined effect of every group above an element (and on it).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    static GroupState For(const GameObject* go);
};

}  // namespace engine
