#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// A soft dark disc on the ground under the object: the cheap shadow of the
// low-poly look. It lies at height groundY below the object's position and
// shrinks and fades as the object rises above the ground.
class BlobShadow : public Behaviour {
public:
    float radius = 0.5f;
    float opacity = 0.45f;
    float groundY = 0.0f;
    // Height above the ground at which the shadow has faded out; 0 never fades.
    float fadeHeight = 6.0f;
};

}  // namespace engine
