/*
 * Checks how clips are built from float samples, turned into WAV bytes and read back, either whole
 * from memory or from a file whose samples are read later. Most cases generate a sine tone,
 * serialize it with ToWav, then patch or cut the bytes at fixed header offsets to get the input
 * they need. Files made for a test go into a temporary folder, while the game's own sounds come
 * from the data folder, which has to be set as the Resources root before a resource path is
 * loaded. Faults are checked through the error string or the captured log, depending on which
 * loader is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using zintaro::test::DataDir;

namespace {

// Samples are interleaved, one value per channel for each frame, so the result holds frames *
// channels values. The channel index shifts the phase, which makes left and right differ and lets
// a swapped or merged channel show up in a comparison.
std::vector<float> Tone(int frames, int channels) {
    std::vector<float> s;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) s.push_back(0.5f * std::sin(0.05f * static_cast<float>(i) + c));
    return s;
}

// Stores the low byte first, as WAV fields need. It overwrites two bytes in place and doesn't grow
// the string, so at + 1 must lie inside it.
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}

TEST(AudioClipTest, WavRoundTripKeepsSamplesChannelsAndRate) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        auto clip = AudioClip::Create("tone", Tone(441, channels), channels, 22050);
        ASSERT_TRUE(clip);
        // Counts frames, not single values: the stereo tone holds 882 values and still reports
        // 441. At 22050 Hz that gives 441 / 22050 = 0.02 s.
        EXPECT_EQ(clip->samples(), 441);
        EXPECT_NEAR(clip->length(), 0.02f, 1e-6f);
        std::string error;
        auto back = AudioClip::ParseWav(clip->ToWav(), "tone.wav", &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->channels(), channels);
        EXPECT_EQ(back->frequency(), 22050);
        EXPECT_EQ(back->data(), clip->data());
        EXPECT_NE(back->id(), clip->id());
    }
}

TEST(AudioClipTest, CreateClampsSamplesAndRefusesOddFormats) {
    auto clip = AudioClip::Create("loud", {2.0f, -3.0f, NAN, 0.5f}, 1, 8000);
    ASSERT_TRUE(clip);
    // Input is limited to -1..1 and scaled by 32767, so -3 ends at -32767 and not at -32768. NaN
    // becomes 0, and 0.5 gives 16383.5, which rounds up to 16384.
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{32767, -32767, 0, 16384}));
    EXPECT_FALSE(AudioClip::Create("x", {0.0f}, 3, 8000));
    EXPECT_FALSE(AudioClip::Create("x", {0.0f}, 1, 0));
}

TEST(AudioClipTest, TheGamesSoundsLoadFromTheDataFolder) {
    std::string error;
    auto bounce = AudioClip::LoadWav((DataDir() / "sounds" / "bounce1.wav").string(), &error);
    ASSERT_TRUE(bounce) << error;
    EXPECT_EQ(bounce->channels(), 1);
    EXPECT_EQ(bounce->frequency(), 22050);
    EXPECT_GT(bounce->length(), 0.1f);

    // Load takes a path below this root without the file extension, so the root must be set first.
    Resources::SetRoot(DataDir().string());
    auto music = AudioClip::Load("sounds/music_loop");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->name(), "sounds/music_loop");
    EXPECT_LT(music->length(), 20.0f);
}

// A clip loaded from a file reads its header at once and its samples when
// first asked for: the same samples, format and length as one parsed whole.
TEST(AudioClipTest, AFileClipReadsItsSamplesWhenFirstAskedAndTheyMatchTheFile) {
    zintaro::test::TempDir dir("wav-lazy");
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const auto file = dir / "tone.wav";
        std::string bytes = AudioClip::Create("tone", Tone(1500, channels), channels, 22050)->ToWav();
        if (channels == 2) {
            // A chunk before the samples longer than the header read: the whole file is read at once.
            const std::string list = "LIST" + std::string("\x00\x20\x00\x00", 4) + std::string(0x2000, 'x');
            // Offset 36 lies just behind the 12-byte RIFF header and the 24-byte format chunk,
            // where the data chunk starts. The size bytes 00 20 00 00 read as 0x2000, the length
            // of the filler, and the explicit length 4 keeps the string from ending at its first
            // zero byte.
            bytes.insert(36, list);
            // Patches the low half of the 32-bit RIFF size. The file has 44 + 6000 + 8200 = 14244
            // bytes, so the value 14236 fits in 16 bits and the upper half stays zero.
            Put16(bytes, 4, static_cast<uint16_t>(bytes.size() - 8));
            ASSERT_GT(list.size(), AudioClip::kHeaderBytes);
        }
        zintaro::test::WriteFileBytes(file, bytes);
        const auto whole = AudioClip::ParseWav(bytes, "tone.wav");
        ASSERT_TRUE(whole);
        std::string error;
        const auto loaded = AudioClip::LoadWav(file.string(), &error);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(loaded->channels(), channels);
        EXPECT_EQ(loaded->frequency(), 22050);
        EXPECT_EQ(loaded->samples(), 1500);
        EXPECT_FLOAT_EQ(loaded->length(), whole->length());
        // Samples that haven't been read yet don't count as released; that state comes from
        // ReleaseData, after which data() stays empty instead of reading the file again.
        EXPECT_FALSE(loaded->released());
        EXPECT_EQ(loaded->data(), whole->data());
        EXPECT_EQ(loaded->ToWav(), whole->ToWav());
        loaded->ReleaseData();
        EXPECT_TRUE(loaded->released());
        EXPECT_TRUE(loaded->data().empty());
        EXPECT_EQ(loaded->samples(), 1500) << "the length stays";
    }
}

TEST(AudioClipTest, AFileClipWhoseFileChangedBeforeItsSamplesWereReadPlaysSilenceAndSaysSo) {
    zintaro::test::TempDir dir("wav-changed");
    const auto file = dir / "tone.wav";
    const std::string bytes = AudioClip::Create("tone", Tone(800, 1), 1, 22050)->ToWav();
    zintaro::test::WriteFileBytes(file, bytes);
    const auto clip = AudioClip::LoadWav(file.string());
    ASSERT_TRUE(clip);
    // The first 100 bytes keep the whole header but just 56 of the 1600 sample bytes, so the read
    // that data() starts below comes up short. The frame count was taken from the header at load
    // time and survives.
    zintaro::test::WriteFileBytes(file, bytes.substr(0, 100));
    zintaro::test::LogCapture log;
    EXPECT_TRUE(clip->data().empty());
    EXPECT_EQ(log.Errors("tone.wav: the samples can't be read"), 1);
    EXPECT_EQ(clip->samples(), 800);
}

struct BadWav {
    const char* name;
    std::string bytes;
    const char* expected;
};

TEST(AudioClipTest, FaultyWavFilesGiveAClearErrorNamingTheFile) {
    // 200 mono frames make 400 data bytes, the number the truncation message quotes. The patched
    // offsets are 20 for the format code, 22 for the channel count and 34 for the bits per sample.
    const std::string good = AudioClip::Create("tone", Tone(200, 1), 1, 22050)->ToWav();
    std::string eightBit = good;
    Put16(eightBit, 34, 8);
    std::string threeChannels = good;
    Put16(threeChannels, 22, 3);
    std::string floatFormat = good;
    Put16(floatFormat, 20, 3);
    const std::vector<BadWav> cases = {
        {"truncated samples", good.substr(0, good.size() - 100), "truncated: the data chunk promises 400 bytes"},
        {"header only", good.substr(0, 30), "truncated format chunk"},
        {"no data chunk", good.substr(0, 36), "truncated: no data chunk"},
        {"8-bit samples", eightBit, "expected 16-bit PCM"},
        {"float samples", floatFormat, "expected 16-bit PCM, found format 3"},
        {"three channels", threeChannels, "expected 1 or 2 channels, found 3"},
        {"not a WAV at all", "ID3 this is an mp3", "not a RIFF/WAVE file"},
    };
    zintaro::test::TempDir dir("wav");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "bad.wav";
        zintaro::test::WriteFileBytes(file, c.bytes);
        std::string error;
        EXPECT_FALSE(AudioClip::LoadWav(file.string(), &error));
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav((dir / "missing.wav").string(), &error));
    EXPECT_NE(error.find("can't be opened"), std::string::npos) << error;
}

TEST(AudioClipTest, LoadLogsFaultsOfResourcePaths) {
    Resources::SetRoot(DataDir().string());
    zintaro::test::LogCapture log;
    // Load has no error parameter, so the fault shows as an empty result plus one logged error.
    // The second path climbs out of the root with ".." and is refused as a path, with a message of
    // its own.
    EXPECT_FALSE(AudioClip::Load("sounds/no_such_sound"));
    EXPECT_EQ(log.Errors("no_such_sound.wav: can't be opened"), 1);
    EXPECT_FALSE(AudioClip::Load("../outside"));
    EXPECT_EQ(log.Errors("is not a resource path"), 1);
}

}  // namespace
