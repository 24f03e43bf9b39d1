#pragma once
#include "engine/core/Behaviour.h"

namespace Korvane::Zintaro {

// Adds a haptic tick to the button on its object: a Light one on a click and
// a Selection one on a tap event.
class UiFeedbackButton : public engine::Behaviour {
public:
    bool haptic = true;

    void Start() override;
    void OnClick();
    void OnTapEvent();
};

}  // namespace Korvane::Zintaro
