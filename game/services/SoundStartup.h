#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// Authored start-up sound: when first started, asks the sound manager for the
// music track and the ambient bed the sound designer chose.
class SoundStartup : public engine::Behaviour {
public:
    std::optional<SfxMusicType> music;
    std::optional<SfxAmbientType> ambient;

protected:
    void Start() override;
};

}  // namespace Korvane::Zintaro
