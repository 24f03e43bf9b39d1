#pragma once
#include "engine/core/Behaviour.h"

namespace Korvane::Zintaro {

// Removes its object `delay` seconds (game clock) after it starts: one-shot
// effects that nobody else cleans up, such as the puff where a ball vanishes.
class SelfDestruct : public engine::Behaviour {
public:
    float delay = 1.0f;
    void Start() override;
};

}  // namespace Korvane::Zintaro
