#pragma once
#include "game/services/SfxFader.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// A music track that fades in when played and out when stopped; the sound
// manager keeps one playing at a time.
class SfxMainMusic : public SfxFader {
public:
    SfxMusicType type = SfxMusicType::MainTheme;

    SfxMainMusic() { fadeTime = 1.5f; }

    void Play();
    void Stop();
};

}  // namespace Korvane::Zintaro
