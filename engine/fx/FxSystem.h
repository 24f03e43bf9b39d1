#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace engine {

class ParticleSystem;
class TrailRenderer;

// Steps every active particle system and trail of a World once a frame, on the
// game clock (a paused clock freezes them). Collision messages go out after
// every system has stepped, so handlers see a settled frame.
class FxSystem : public EngineSystem {
public:
    explicit FxSystem(World& world) : world_(world) {}
    void Animate(float dt) override;

private:
    World& world_;
    // Kept from frame to frame for their buffers.
    std::vector<ParticleSystem*> found_;
    std::vector<Ref<ParticleSystem>> systems_;
    std::vector<TrailRenderer*> trails_;
};

}  // namespace engine
