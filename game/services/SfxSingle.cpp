/*
 * Plays one sound on the audio source that Awake finds on the same object; pitch and volume are
 * set at once, and only the start waits out the delay.
 */
#include "game/services/SfxSingle.h"

#include "engine/core/GameObject.h"
#include "game/services/SfxPitch.h"

namespace Korvane::Zintaro {

void SfxSingle::Awake() { _audioSource = GetComponent<engine::AudioSource>(); }

void SfxSingle::Play(float volumeScale) {
    engine::AudioSource* source = _audioSource.get();
    if (!source) return;
    source->pitch = SfxRandomPitch(minPith, maxPith);
    source->volume = volume * volumeScale;
    if (delay > 0.0f) {
        StartCoroutine(PlayDelayed());
    } else {
        source->Play();
    }
}

engine::Routine SfxSingle::PlayDelayed() {
    co_await engine::WaitForSecondsRealtime(delay);
    // Fetched again after the wait, since the reference may have become empty meanwhile.
    if (engine::AudioSource* source = _audioSource.get()) source->Play();
}

void SfxSingle::Pause() {
    if (engine::AudioSource* source = _audioSource.get()) source->Pause();
}

}  // namespace Korvane::Zintaro
