/*
 * Forwards the optional music and ambient choices to the sound manager, skipping one that is
 * unset.
 */
#include "game/services/SoundStartup.h"

#include "game/services/SoundManager.h"

namespace Korvane::Zintaro {

void SoundStartup::Start() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    if (music) manager->PlayMainMusic(*music);
    if (ambient) manager->PlayAmbient(*ambient);
}

}  // namespace Korvane::Zintaro
