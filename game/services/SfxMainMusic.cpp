/*
 * Starts the source before raising its volume; stopping only begins a glide to 0, which halts the
 * source when it ends.
 */
#include "game/services/SfxMainMusic.h"

namespace Korvane::Zintaro {

void SfxMainMusic::Play() {
    if (engine::AudioSource* s = source.get()) s->Play();
    FadeTo(targetVolume);
}

void SfxMainMusic::Stop() { FadeTo(0.0f); }

}  // namespace Korvane::Zintaro
