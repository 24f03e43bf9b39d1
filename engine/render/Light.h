#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

// The sun: a directional light shining along its object's forward. The
// renderer uses the first enabled one; without any, RenderSettings' sun.
class Light : public Behaviour {
public:
    Color color = Color::White();
    float intensity = 1.0f;
};

}  // namespace engine
