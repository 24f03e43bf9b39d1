#include "engine/fx/FxSystem.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"

namespace engine {

void FxSystem::Animate(float dt) {
    std::vector<Ref<ParticleSystem>> systems;
    for (ParticleSystem* s : world_.FindObjectsOfType<ParticleSystem>())
        if (s->enabled()) systems.emplace_back(s);
    for (const auto& s : systems) s->Simulate(dt);
    for (const auto& s : systems)
        if (ParticleSystem* p = s.get()) p->SendCollisionMessages();

    for (TrailRenderer* t : world_.FindObjectsOfType<TrailRenderer>())
        if (t->enabled()) t->Simulate(Time::time);
}

}  // namespace engine
