#pragma once
#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A device without sound: it keeps every voice's state and position on the
// frame clock, so a non-looping clip ends after its length (divided by its
// pitch) as it would on a sound card. Used headless, in tests, and when no
// device opens.
class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override { voices_.erase(voice); }
    void SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) override;
    void SetGain(Voice voice, float gain) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;
    void Play(Voice voice) override;
    void Pause(Voice voice) override;
    void Stop(Voice voice) override;
    VoiceState State(Voice voice) const override;
    float Position(Voice voice) const override;
    void SetMasterGain(float gain) override { master_ = gain; }
    float MasterGain() const override { return master_; }
    void Update(float realDelta) override;

    // For tests: the gain a voice was given, and how many voices exist.
    float Gain(Voice voice) const;
    size_t voiceCount() const { return voices_.size(); }
    // How many times a clip of this name started from its beginning (a resume
    // after a pause is not a start), and every clip's count.
    int PlayCount(const std::string& clipName) const;
    const std::map<std::string, int>& playCounts() const { return plays_; }

private:
    struct State_ {
        std::shared_ptr<const AudioClip> clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        VoiceState state = VoiceState::Stopped;
        double position = 0.0;
    };
    State_* Find(Voice v);
    std::map<Voice, State_> voices_;
    std::map<std::string, int> plays_;
    Voice next_ = 1;
    float master_ = 1.0f;
};

}  // namespace engine
