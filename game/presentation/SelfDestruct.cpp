/*
 * Schedules the removal once, in Start, so delay must be set before then.
 */
#include "game/presentation/SelfDestruct.h"

#include "engine/core/World.h"

namespace Korvane::Zintaro {

void SelfDestruct::Start() { engine::Destroy(gameObject(), delay); }

}  // namespace Korvane::Zintaro
