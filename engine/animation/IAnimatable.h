#pragma once
#include <string_view>

namespace engine {

// A component whose float properties a clip may animate by name, e.g. "color.a"
// on an image or "alpha" on a canvas group. Implemented beside Behaviour (or
// Component) by whatever exposes such a property.
class IAnimatable {
public:
    virtual ~IAnimatable() = default;
    // True when the component has the property and took the value.
    virtual bool SetAnimatedFloat(std::string_view property, float value) = 0;
    // The property's current value; false when unknown. Cross-fades and
    // layer weights blend from the value read when the Animator was bound.
    virtual bool GetAnimatedFloat(std::string_view /*property*/, float& /*value*/) const { return false; }
};

}  // namespace engine
