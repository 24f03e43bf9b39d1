#pragma once
#include <memory>
#include <string>

#include "engine/animation/IAnimatable.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Animator;

// Anything the UI draws. Draw order is hierarchy order; `raycastTarget`
// decides whether the element can be hit by the pointer.
class Graphic : public Behaviour, public IAnimatable {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Set by a Selectable's colour transition; multiplies `color` when drawn.
    Color tint = Color::White();

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }
    // Appends this element's triangles; `alpha` is the product of its groups.
    virtual void Draw(UiDrawList& list, float alpha) = 0;
    // Animation clips address UI colours as "color.r", "color.g", "color.b", "color.a".
    bool SetAnimatedFloat(std::string_view property, float value) override;
    bool GetAnimatedFloat(std::string_view property, float& value) const override;

protected:
    Color DrawColor(float alpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    }
};

// A sprite or a plain colour, stretched over the rectangle, optionally with
// rounded corners or partly filled.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float cornerRadius = 0.0f;  // in reference units; used without a sprite

    void Draw(UiDrawList& list, float alpha) override;

private:
    // A radial fill of a sprite is drawn from a copy of the sprite cut to the filled sweep.
    std::shared_ptr<UiTexture> RadialCut(float amount);
    std::shared_ptr<UiTexture> radialCut_;
    uint64_t radialSource_ = 0;
    int radialKey_ = -1;
};

// A whole texture, or the part of it given by uvRect.
class RawImage : public Graphic {
public:
    std::shared_ptr<UiTexture> texture;
    UiRect uvRect{0, 0, 1, 1};
    void Draw(UiDrawList& list, float alpha) override;
};

}  // namespace engine
