#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound held in memory as 16-bit PCM, mono or stereo, interleaved. Clips are
// shared: sources and the audio device keep them alive while they use them.
class AudioClip {
public:
    // From float samples in -1..1 (clamped), interleaved when `channels` is 2.
    // None when the channel count is not 1 or 2 or the frequency is not positive.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency);
    // From a RIFF/WAVE file of 16-bit PCM, 1 or 2 channels. None, and the reason in
    // `error` (naming the file), when the file is missing, truncated or of another format.
    // Only the header is read here: the samples are read the first time data()
    // is asked for (a device that plays them), from the same file.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& file, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> ParseWav(std::string_view bytes, std::string name, std::string* error = nullptr);
    // The WAV file of a resource path under the data folder ("sounds/bounce1" is
    // data/sounds/bounce1.wav); a fault is logged as an error.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);

    AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int samples() const { return samples_; }  // per channel
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }  // seconds
    // The samples, interleaved; empty once released. A clip loaded from a file
    // reads them now if it has not yet (silence, and an error logged, when the
    // file has changed or gone since). Main thread only.
    const std::vector<int16_t>& data() const;
    // A device that has copied the samples into a buffer of its own, and keeps
    // that buffer while the clip lives, lets the clip's copy go. The length and
    // the sample count stay; the samples can't be read or uploaded again.
    void ReleaseData() const;
    bool released() const { return released_; }
    // The clip as a WAV file (what the sound tools write and LoadWav reads);
    // empty when the samples were released.
    std::string ToWav() const;
    // Identifies the clip to the device, which uploads each clip once.
    uint64_t id() const { return id_; }

    // How many bytes of a WAV file are read to find its format and length.
    static constexpr size_t kHeaderBytes = 4096;

private:
    // The samples of a loaded file, until they are read.
    struct SampleSource {
        std::string file;
        size_t fileSize = 0;
        size_t at = 0;
        size_t bytes = 0;
    };
    void ReadSamples() const;

    std::string name_;
    mutable std::vector<int16_t> data_;
    mutable std::unique_ptr<SampleSource> source_;
    mutable bool released_ = false;
    int samples_;
    int channels_;
    int frequency_;
    uint64_t id_;
};

}  // namespace engine
