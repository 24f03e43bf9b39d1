#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays clips. The calls take effect on the device at the end of the frame
// (the AudioSystem applies them), but isPlaying answers at once: true from
// Play until Stop, or until a non-looping clip has played to its end.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed: 2 is an octave up and half as long
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays `clip` whenever the source is enabled

    // From the start of `clip` (again, when it was playing).
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays `oneShot` once over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return state_ == VoiceState::Paused; }
    // Seconds into the clip, as of the end of the last frame.
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;

    // Applies the calls of this frame to the device and reads back what it plays
    // (the AudioSystem, once a frame).
    void Sync(const std::shared_ptr<AudioBackend>& device);

private:
    enum class Command { Play, Pause, UnPause, Stop };
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        AudioBackend::Voice voice = 0;
    };
    void Release();
    float Gain(float scale) const { return mute ? 0.0f : volume * scale; }

    VoiceState state_ = VoiceState::Stopped;
    std::vector<Command> commands_;
    std::vector<OneShot> oneShots_;
    std::weak_ptr<AudioBackend> device_;
    AudioBackend::Voice voice_ = 0;
    float time_ = 0.0f;
};

}  // namespace engine
