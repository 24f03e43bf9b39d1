#pragma once
#include "game/services/SfxFader.h"
#include "game/services/SfxTypes.h"

namespace Korvane::Zintaro {

// A looping background bed that fades in when played and out when stopped.
class SfxAmbient : public SfxFader {
public:
    SfxAmbientType type = SfxAmbientType::Crowd;

    SfxAmbient() { fadeTime = 2.0f; }

    // Only when silent: starts the source and fades it in.
    void Play();
    // Only when playing: fades out, stopping the source at the end.
    void Stop();
    bool isPlaying() const { return _isPlaying; }

private:
    bool _isPlaying = false;
};

}  // namespace Korvane::Zintaro
