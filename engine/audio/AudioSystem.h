#pragma once
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace engine {

enum class AudioBackendKind {
    Auto,    // OpenAL, or the null device when none opens (or ZINTARO_AUDIO=null)
    OpenAL,  // OpenAL, or the null device with a warning when none opens
    Null,    // no sound, voices still timed
};

// Owns the sound device and, at the end of every frame, applies the World's
// audio sources to it: their calls, volumes and pitches, the master volume
// (AudioListener::volume), and reads back which clips have ended. Audio runs
// on real time: a paused game clock does not pause sound.
class AudioSystem : public EngineSystem {
public:
    // Plays through `device` (the null device when none is given; the
    // executables open a real one with engine::OpenAudioDevice).
    AudioSystem(World& world, std::shared_ptr<AudioBackend> device);

    void EndFrame() override;

    AudioBackend& device() { return *device_; }
    bool silent() const;  // the null device is in use

    // "null" or "openal" from ZINTARO_AUDIO; Auto when unset or anything else.
    static AudioBackendKind KindFromEnvironment();

private:
    World& world_;
    std::shared_ptr<AudioBackend> device_;
};

}  // namespace engine
