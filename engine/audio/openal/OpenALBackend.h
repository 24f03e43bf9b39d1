#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

// The sound device of a run: OpenAL unless `kind` (or, for Auto, ZINTARO_AUDIO)
// says null; the null device with a warning when OpenAL cannot open one.
std::shared_ptr<AudioBackend> OpenAudioDevice(AudioBackendKind kind);

// The same device opened without a word, so that it can be opened on another
// thread (beside the window, say): the device and the line OpenAudioDevice
// would have logged, for the main thread to log.
struct OpenedAudioDevice {
    std::shared_ptr<AudioBackend> backend;
    LogLevel level = LogLevel::Info;
    std::string message;
};
OpenedAudioDevice OpenAudioDeviceQuietly(AudioBackendKind kind);

// Sound through an OpenAL device. Voices are OpenAL sources playing in 2D (no
// distance or direction); each clip is uploaded once, as one buffer, and the
// buffer is released when the last user of the clip lets it go.
class OpenALBackend : public AudioBackend {
public:
    // Voices that can sound at once (mono and stereo clips); a voice asked for
    // beyond them is refused and that sound is not heard.
    static constexpr int kMonoVoices = 32;
    static constexpr int kStereoVoices = 8;

    // Opens the default device; none (with the reason in `error`) when it cannot.
    static std::unique_ptr<OpenALBackend> Open(std::string* error = nullptr);
    ~OpenALBackend() override;

    const char* name() const override { return "openal"; }
    // The device's own name, as the library reports it.
    const std::string& deviceName() const { return deviceName_; }
    size_t voiceCount() const { return voiceClips_.size(); }

    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) override;
    void SetGain(Voice voice, float gain) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;
    void Play(Voice voice) override;
    void Pause(Voice voice) override;
    void Stop(Voice voice) override;
    VoiceState State(Voice voice) const override;
    float Position(Voice voice) const override;
    void SetMasterGain(float gain) override;
    float MasterGain() const override { return master_; }
    void Update(float realDelta) override;

private:
    struct Device;
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned int id = 0;
    };
    OpenALBackend() = default;
    void MakeCurrent() const;
    unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);

    std::unique_ptr<Device> device_;
    std::string deviceName_;
    std::map<uint64_t, Buffer> buffers_;                               // by clip id
    std::map<Voice, std::shared_ptr<const AudioClip>> voiceClips_;     // keeps each voice's clip alive
    float master_ = 1.0f;
};

}  // namespace engine
