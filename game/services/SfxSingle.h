#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// One sound on the audio source of its own object, at a random pitch, after an
// optional delay of real time.
class SfxSingle : public engine::Behaviour {
public:
    SfxSingleType sfxType = SfxSingleType::RimHit;
    float minPith = 1.0f;
    float maxPith = 1.0f;
    float delay = 0.0f;  // seconds of real time, unaffected by game speed
    float volume = 1.0f;  // of the source, at a volume scale of 1

    // At volume × volumeScale (a binding's scale for a soft or a hard moment).
    void Play(float volumeScale = 1.0f);
    void Pause();

    engine::AudioSource* audioSource() const { return _audioSource.get(); }

protected:
    void Awake() override;

private:
    engine::Routine PlayDelayed();
    engine::Ref<engine::AudioSource> _audioSource;
};

}  // namespace Korvane::Zintaro
