/*
 * Drives a source's volume with two independent coroutines: a fade moves _level in game time, a
 * duck moves _duck in real time, and Apply writes their product. While a fade runs, it alone
 * writes the volume and the duck only updates its factor.
 */
#include "game/services/SfxFader.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace Korvane::Zintaro {

// Undoes the duck: a volume of 0.2 under a duck of 0.5 gives a level of 0.4. At a duck of 0
// nothing can be read back, so the last level stands.
float SfxFader::Level() const {
    const engine::AudioSource* s = source.get();
    return s && _duck > 0.0f ? s->volume / _duck : _level;
}

void SfxFader::FadeTo(float volumeTarget) {
    StopCoroutine(_fade);
    _fade = {};
    _fade = StartCoroutine(ChangeVolumeOverTime(volumeTarget));
}

engine::Routine SfxFader::ChangeVolumeOverTime(float volumeTarget) {
    engine::AudioSource* s = source.get();
    if (!s) co_return;
    const float start = Level();
    float elapsed = 0.0f;
    while (elapsed < fadeTime) {
        // The source may have gone during the wait, so it is fetched anew each frame.
        if (!(s = source.get())) co_return;
        _level = start + engine::Mathf::Clamp01(elapsed / fadeTime) * (volumeTarget - start);
        Apply(*s);
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame{};
    }
    if (!(s = source.get())) co_return;
    // The loop ends short of the full share; setting the exact target makes the test for 0 below
    // hold.
    _level = volumeTarget;
    Apply(*s);
    if (volumeTarget == 0.0f) s->Stop();
    _fade = {};
}

void SfxFader::Duck(float level, float seconds) {
    _level = Level();
    StopCoroutine(_ducking);
    _ducking = {};
    _ducking = StartCoroutine(DuckOverTime(engine::Mathf::Clamp01(level), seconds));
}

engine::Routine SfxFader::DuckOverTime(float level, float seconds) {
    co_await GlideDuck(level, DUCK_ATTACK);
    co_await engine::WaitForSecondsRealtime(seconds);
    co_await GlideDuck(1.0f, DUCK_RELEASE);
    _ducking = {};
}

// The fade under way applies the duck with its own level each frame.
engine::Routine SfxFader::GlideDuck(float to, float time) {
    const float from = _duck;
    for (float t = 0.0f; t < time; t += engine::Time::unscaledDeltaTime) {
        _duck = from + (to - from) * engine::Mathf::Clamp01(t / time);
        if (engine::AudioSource* s = source.get(); s && !fading()) Apply(*s);
        co_await engine::NextFrame{};
    }
    _duck = to;
    if (engine::AudioSource* s = source.get(); s && !fading()) Apply(*s);
}

}  // namespace Korvane::Zintaro
