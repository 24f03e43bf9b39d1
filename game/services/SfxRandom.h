#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// One clip drawn at random from a list, played on one audio source.
class SfxRandom : public engine::Behaviour {
public:
    SfxRandomType type = SfxRandomType::Cheer;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    float minPith = 1.0f;
    float maxPith = 1.0f;
    float volumeOveride = 1.0f;

    // At volumeOveride × volumeScale.
    void Play(float volumeScale = 1.0f);
};

}  // namespace Korvane::Zintaro
