#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

// What a voice of the device is doing.
enum class VoiceState { Stopped, Playing, Paused };

// The sound device behind the AudioSystem. A voice plays one clip at a time;
// sources own their voices through the system. All calls on the main thread.
class AudioBackend {
public:
    using Voice = uint32_t;  // 0 is no voice

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // 0 when the device has no voice left.
    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;

    // Stops the voice and gives it `clip` (none: silence).
    virtual void SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetGain(Voice voice, float gain) = 0;
    virtual void SetPitch(Voice voice, float pitch) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    // From the start when stopped, from where it was when paused.
    virtual void Play(Voice voice) = 0;
    virtual void Pause(Voice voice) = 0;
    // Stops and rewinds to the start.
    virtual void Stop(Voice voice) = 0;
    virtual VoiceState State(Voice voice) const = 0;
    // Playback position in seconds of the clip.
    virtual float Position(Voice voice) const = 0;

    // The master gain, over every voice.
    virtual void SetMasterGain(float gain) = 0;
    virtual float MasterGain() const = 0;

    // Once a frame with the real time since the last call: a device that keeps
    // no clock of its own advances its voices here.
    virtual void Update(float realDelta) = 0;
};

}  // namespace engine
