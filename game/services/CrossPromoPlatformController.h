#pragma once
#include "engine/core/Behaviour.h"

namespace Korvane::Zintaro {

// The scene's own cross-promotion object: the publisher services draw the
// tile, so this one switches itself off as soon as it wakes.
class CrossPromoPlatformController : public engine::Behaviour {
public:
    void Awake() override;
};

}  // namespace Korvane::Zintaro
