/*
 * Steps the enabled particle systems, sends their collision messages, then steps the enabled
 * trails, querying the world afresh for each kind.
 */
#include "engine/fx/FxSystem.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"

namespace engine {

void FxSystem::Animate(float dt) {
    world_.FindObjectsOfType(found_);
    systems_.clear();
    for (ParticleSystem* s : found_)
        if (s->enabled()) systems_.emplace_back(s);
    for (const auto& s : systems_) s->Simulate(dt);
    // A message handler may destroy a system later in the list, so each Ref is checked before use.
    for (const auto& s : systems_)
        if (ParticleSystem* p = s.get()) p->SendCollisionMessages();
    systems_.clear();  // holds no system beyond the frame

    world_.FindObjectsOfType(trails_);
    for (TrailRenderer* t : trails_)
        if (t->enabled()) t->Simulate(Time::time);
}

}  // namespace engine
