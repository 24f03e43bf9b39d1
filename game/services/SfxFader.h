#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Korvane::Zintaro {

// A looping bed or a music track whose volume glides to a target over fadeTime;
// a glide down to 0 stops the source at its end. Base of SfxAmbient and SfxMainMusic.
class SfxFader : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> source;
    float targetVolume = 0.5f;
    float fadeTime = 1.0f;  // seconds of game time

    bool fading() const { return static_cast<bool>(_fade); }

protected:
    // Replaces the glide under way (the new one starts from the volume reached).
    void FadeTo(float volumeTarget);

private:
    engine::Routine ChangeVolumeOverTime(float volumeTarget);
    engine::RoutineHandle _fade;
};

}  // namespace Korvane::Zintaro
