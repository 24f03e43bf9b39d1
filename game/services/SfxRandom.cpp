#include "game/services/SfxRandom.h"

#include "engine/core/Random.h"
#include "game/services/SfxPitch.h"

namespace Korvane::Zintaro {

void SfxRandom::Play(float volumeScale) {
    engine::AudioSource* source = audioSource.get();
    // Without a source or a clip there is nothing to play (and no clip to draw).
    if (!source || clips.empty()) return;
    source->pitch = SfxRandomPitch(minPith, maxPith);
    source->volume = volumeOveride * volumeScale;
    source->clip = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    source->Play();
}

}  // namespace Korvane::Zintaro
