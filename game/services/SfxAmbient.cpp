/*
 * The playing flag drops as soon as the fade-out begins, so Play during that fade starts the
 * source again and fades back up.
 */
#include "game/services/SfxAmbient.h"

namespace Korvane::Zintaro {

void SfxAmbient::Play() {
    if (_isPlaying) return;
    _isPlaying = true;
    if (engine::AudioSource* s = source.get()) s->Play();
    FadeTo(targetVolume);
}

void SfxAmbient::Stop() {
    if (!_isPlaying) return;
    _isPlaying = false;
    FadeTo(0.0f);
}

}  // namespace Korvane::Zintaro
