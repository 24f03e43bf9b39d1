/*
 * Moves a source's volume toward a target in a coroutine that writes one step per frame. FadeTo
 * stops the running glide before starting another, so two never write to the same source at once.
 */
#include "game/services/SfxFader.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace Korvane::Zintaro {

void SfxFader::FadeTo(float volumeTarget) {
    StopCoroutine(_fade);
    _fade = {};
    _fade = StartCoroutine(ChangeVolumeOverTime(volumeTarget));
}

engine::Routine SfxFader::ChangeVolumeOverTime(float volumeTarget) {
    engine::AudioSource* s = source.get();
    if (!s) co_return;
    const float start = s->volume;
    float elapsed = 0.0f;
    while (elapsed < fadeTime) {
        // The source can disappear while the routine waits, so it is fetched again after every
        // frame.
        if (!(s = source.get())) co_return;
        s->volume = start + engine::Mathf::Clamp01(elapsed / fadeTime) * (volumeTarget - start);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
    if (!(s = source.get())) co_return;
    // Inside the loop the ratio stays below 1, so the exact target is written here. With a
    // fadeTime of 0 the loop is skipped and the volume jumps straight to it.
    s->volume = volumeTarget;
    if (volumeTarget == 0.0f) s->Stop();
    _fade = {};
}

}  // namespace Korvane::Zintaro
