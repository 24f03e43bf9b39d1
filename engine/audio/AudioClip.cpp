/*
 * Builds 16-bit clips from float samples or WAV bytes and writes them back as WAV. Loading from
 * disk normally parses just the header and notes in source_ where the samples lie; the first
 * data() call then fetches them. A set source_ therefore means "not read yet", and it is cleared
 * by the first attempt, successful or not. Parsing from memory and from disk share ReadWavLayout,
 * which settles format and bounds before samples are copied.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Atomic, so clips built on different threads still get distinct ids.
std::atomic<uint64_t> g_nextClipId{1};

// Shifts make this independent of alignment and host byte order, and unsigned char stops bytes
// from 0x80 up being sign-extended. Bytes 44 AC 00 00 give 0xAC44, which is 44100. The caller must
// ensure that four bytes exist at `at`.
uint32_t U32(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

bool Fail(std::string* error, const std::string& name, std::string_view what) {
    if (error) *error = fmt::format("{}: {}", name, what);
    return false;
}

}  // namespace

// samples_ counts frames, not single values: 6 values in stereo make 3. It is taken from data_
// because the parameter has been moved from by then, and the max avoids a division by zero.
AudioClip::AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)),
      samples_(static_cast<int>(data_.size() / static_cast<size_t>(std::max(channels, 1)))), channels_(channels),
      frequency_(frequency), id_(g_nextClipId.fetch_add(1)) {}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
// Dropping source_ stops a later data() from reading the file again. samples_ is kept, so the clip
// still knows its length, and an empty clip doesn't count as released.
void AudioClip::ReleaseData() const {
    source_.reset();
    std::vector<int16_t>().swap(data_);
    released_ = samples_ > 0;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
    if ((channels != 1 && channels != 2) || frequency <= 0) return nullptr;
    std::vector<int16_t> data;
    // Rounds down to whole frames: 5 values in stereo give 2 frames, and the last value is
    // dropped.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    data.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) {
        // Clamping would let NaN through, and lround has no defined result for it, so values that
        // aren't finite become silence.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps 1.0 within int16_t; -1.0 becomes -32767 and 0.5 rounds to 16384.
        data.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(data), channels, frequency);
}

namespace {

// Where a WAV file's samples lie: the format, and the data chunk's bytes.
struct WavLayout {
    int channels = 0;
    int frequency = 0;
    size_t dataAt = 0;
    size_t dataBytes = 0;  // whole frames only
};

// NeedsMore is not a fault and sets no error text; the caller can try again with more bytes.
enum class WavRead { Ok, Faulty, NeedsMore };

// Reads the chunks of `b`, the first bytes of a file of `fileSize` bytes, up
// to the data chunk's header. NeedsMore when the chunks before it go beyond `b`.
WavRead ReadWavLayout(std::string_view b, size_t fileSize, const std::string& name, std::string* error,
                      WavLayout& layout) {
    // The length stored in bytes 4 to 7 is not consulted; the bounds below come from fileSize.
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        Fail(error, name, "not a RIFF/WAVE file");
        return WavRead::Faulty;
    }
    bool haveFormat = false;
    int channels = 0, frequency = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= fileSize) {
        // Two limits apply throughout: going past fileSize means a broken file, going past `b`
        // just means that too little of it was handed in.
        if (at + 8 > b.size()) return WavRead::NeedsMore;
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > fileSize) {
                Fail(error, name, "truncated format chunk");
                return WavRead::Faulty;
            }
            // At most 40 bytes of this chunk are needed, enough to cover the sub-format at offset
            // 24, so a longer one needn't lie wholly in `b`.
            if (body + std::min<size_t>(size, 40) > b.size()) return WavRead::NeedsMore;
            const uint16_t format = U16(b, body);
            channels = U16(b, body + 2);
            frequency = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            // 0xFFFE (extensible) carries the real format in its sub-format GUID.
            const bool pcm = format == 1 || (format == 0xFFFE && size >= 40 && body + 26 <= fileSize &&
                                             U16(b, body + 24) == 1);
            if (!pcm || bits != 16) {
                Fail(error, name, fmt::format("expected 16-bit PCM, found format {} with {} bits", format, bits));
                return WavRead::Faulty;
            }
            if (channels != 1 && channels != 2) {
                Fail(error, name, fmt::format("expected 1 or 2 channels, found {}", channels));
                return WavRead::Faulty;
            }
            // Also catches rates of 2^31 and above, which the cast to int has made negative.
            if (frequency <= 0) {
                Fail(error, name, "sample rate is 0");
                return WavRead::Faulty;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The frame size below depends on the channel count, so the format has to come first.
            if (!haveFormat) {
                Fail(error, name, "data chunk before the format chunk");
                return WavRead::Faulty;
            }
            if (body + size > fileSize) {
                Fail(error, name, fmt::format("truncated: the data chunk promises {} bytes, the file holds {}", size,
                                              fileSize - body));
                return WavRead::Faulty;
            }
            const size_t frameBytes = static_cast<size_t>(channels) * 2;
            // Cuts off a partial last frame: in stereo a frame is 4 bytes, so 10 bytes become 8.
            // The search ends here, and chunks after the samples are not looked at.
            layout = WavLayout{channels, frequency, body, size - size % frameBytes};
            return WavRead::Ok;
        }
        // A 5-byte chunk at 12 has its body at 20 and the next header at 26, not 25. Without the
        // padding byte all later ids would be read one byte off.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    Fail(error, name, haveFormat ? "truncated: no data chunk" : "truncated: no format chunk");
    return WavRead::Faulty;
}

// The samples of a data chunk; WAV is little-endian, as is the host.
std::vector<int16_t> Samples(std::string_view bytes) {
    // An odd last byte is dropped by the division. Copying avoids reading int16_t through a
    // pointer that may not be aligned for it.
    std::vector<int16_t> data(bytes.size() / 2);
    if (!data.empty()) std::memcpy(data.data(), bytes.data(), data.size() * 2);
    return data;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::ParseWav(std::string_view b, std::string name, std::string* error) {
    WavLayout layout;
    if (ReadWavLayout(b, b.size(), name, error, layout) != WavRead::Ok) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), Samples(b.substr(layout.dataAt, layout.dataBytes)),
                                       layout.channels, layout.frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& file, std::string* error) {
    // The header alone tells the clip's format and length; the samples are
    // read when a device first needs them (the null device never does).
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so its position is the file size.
    const std::streamoff fileSize = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (fileSize < 0) {
        Fail(error, file, "can't be opened");
        return nullptr;
    }
    // Capped at the file size, since asking a short file for the full header length would fail the
    // read. An empty file skips the read and is refused by ReadWavLayout.
    std::string head(static_cast<size_t>(std::min<std::streamoff>(fileSize, kHeaderBytes)), '\0');
    in.seekg(0);
    if (!head.empty() && !in.read(head.data(), static_cast<std::streamsize>(head.size()))) {
        Fail(error, file, "can't be read");
        return nullptr;
    }
    WavLayout layout;
    switch (ReadWavLayout(head, static_cast<size_t>(fileSize), file, error, layout)) {
        case WavRead::Faulty:
            return nullptr;
        // ParseWav starts over from the first byte, and the resulting clip holds its samples at
        // once, without a source_.
        case WavRead::NeedsMore: {  // long chunks before the samples: read it whole
            const std::optional<std::string> bytes = Resources::ReadFileBytes(file);
            if (!bytes) {
                Fail(error, file, "can't be opened");
                return nullptr;
            }
            return ParseWav(*bytes, file, error);
        }
        case WavRead::Ok:
            break;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip(file, std::vector<int16_t>(), layout.channels, layout.frequency));
    // The constructor counted 0 frames from the empty vector, so the length is set from the
    // header: 176400 bytes in stereo are 44100 frames.
    clip->samples_ = static_cast<int>(layout.dataBytes / (static_cast<size_t>(layout.channels) * 2));
    clip->source_ = std::make_unique<SampleSource>(
        SampleSource{file, static_cast<size_t>(fileSize), layout.dataAt, layout.dataBytes});
    return clip;
}

const std::vector<int16_t>& AudioClip::data() const {
    if (source_) ReadSamples();
    return data_;
}

void AudioClip::ReadSamples() const {
    // Moving source_ out first makes this a single attempt: after a failure data() returns the
    // empty vector without trying the disk or logging again.
    const std::unique_ptr<SampleSource> source = std::move(source_);
    std::ifstream in(source->file, std::ios::binary | std::ios::ate);
    std::string bytes(source->bytes, '\0');
    // The file must still be the one whose header was read.
    const bool same = in && static_cast<std::streamoff>(in.tellg()) == static_cast<std::streamoff>(source->fileSize);
    if (same && in.seekg(static_cast<std::streamoff>(source->at)) &&
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        data_ = Samples(bytes);
        return;
    }
    Log::Error("AudioClip: {}: the samples can't be read (changed or removed since it was loaded); it plays silence",
               source->file);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    const auto file = Resources::FilePath(resourcePath, ".wav");
    if (!file) {
        Log::Error("AudioClip: '{}' is not a resource path", resourcePath);
        return nullptr;
    }
    std::string error;
    auto clip = LoadWav(*file, &error);
    if (!clip) {
        Log::Error("AudioClip: {}", error);
        return nullptr;
    }
    // Replaces the file path LoadWav used as the name, once errors no longer need it.
    clip->name_ = std::string(resourcePath);
    return clip;
}

std::string AudioClip::ToWav() const {
    if (released()) return {};
    // Called for its effect: it brings in samples still on disk, so data_ can be used directly
    // below.
    data();
    const uint32_t dataBytes = static_cast<uint32_t>(data_.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Everything after these first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header. With 100 bytes of samples it is 136, in a file of 144.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels_));
    Put32(out, static_cast<uint32_t>(frequency_));
    // Bytes per second, 176400 for 44100 Hz stereo; the next field is the bytes per frame, 4 in
    // that case.
    Put32(out, static_cast<uint32_t>(frequency_ * channels_ * 2));
    Put16(out, static_cast<uint16_t>(channels_ * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    // Copied as they lie in memory, which relies on a little-endian host just as Samples does.
    out.append(reinterpret_cast<const char*>(data_.data()), dataBytes);
    return out;
}

}  // namespace engine
