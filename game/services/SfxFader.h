#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Korvane::Zintaro {

// A looping bed or a music track whose volume glides to a target over fadeTime;
// a glide down to 0 stops the source at its end. Base of SfxAmbient and SfxMainMusic.
// A duck lowers the whole track under a louder moment and lifts it back, on
// top of the fades: the source plays at the faded level × the duck.
class SfxFader : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> source;
    float targetVolume = 0.5f;
    float fadeTime = 1.0f;  // seconds of game time

    // How fast a duck goes down and comes back, in seconds of real time.
    static constexpr float DUCK_ATTACK = 0.12f;
    static constexpr float DUCK_RELEASE = 0.6f;

    bool fading() const { return static_cast<bool>(_fade); }
    float duck() const { return _duck; }

    // Lowers the track to `level` (0..1 of its faded volume) for `seconds` of
    // real time, then lifts it back; a new duck replaces the one under way.
    void Duck(float level, float seconds);

protected:
    // Replaces the glide under way (the new one starts from the volume reached).
    void FadeTo(float volumeTarget);

private:
    engine::Routine ChangeVolumeOverTime(float volumeTarget);
    engine::Routine DuckOverTime(float level, float seconds);
    engine::Routine GlideDuck(float to, float time);
    // The faded volume, read back from the source while the duck allows.
    float Level() const;
    void Apply(engine::AudioSource& s) const { s.volume = _level * _duck; }

    engine::RoutineHandle _fade;
    engine::RoutineHandle _ducking;
    float _level = 0.0f;
    float _duck = 1.0f;
};

}  // namespace Korvane::Zintaro
