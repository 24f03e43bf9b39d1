/*
 * Plays sources through OpenAL itself, first with its null driver and then with the driver that
 * writes a wave file. The fixture opens the backend, skips the test when that fails, and paces
 * frames by the wall clock. The rendering test starts this same program again as a child process
 * whose environment selects the wave driver, since the driver list is read once per process. The
 * child plays the game's sounds on a timeline, and the parent then measures duration, peak and
 * average level of the file it left behind.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using zintaro::test::DataDir;

namespace {

// OpenAL reads its driver list once per process: these tests mix into its
// null driver unless the environment says otherwise.
const bool kNullDriver = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Half-scale sine with a step of 0.1 radians a sample, about 351 Hz at this rate; 0.1 s makes 2205
// samples.
std::shared_ptr<const AudioClip> Beep(float seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 22050.0f));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    return AudioClip::Create("beep", s, 1, 22050);
}

// Frames paced in real time: an OpenAL device plays on its own clock.
void RealFrames(Runtime& runtime, float seconds) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<float>(seconds)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        // Passes the time measured and not a nominal 10 ms, because a sleep can overrun and the
        // frame clock would then fall behind the device.
        runtime.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

class OpenALTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is set during static initialization. With an overwrite flag of 0, setenv
        // keeps a value that is already there and still returns 0, so this checks the call and not
        // which driver is in use.
        ASSERT_TRUE(kNullDriver);
        Time::Reset();
        std::string error;
        auto opened = OpenALBackend::Open(&error);
        // The skip returns from SetUp with device and audio still empty, which is why TearDown
        // tests audio before using it.
        if (!opened) GTEST_SKIP() << "OpenAL: " << error;
        device = std::shared_ptr<OpenALBackend>(std::move(opened));
        audio = std::make_unique<AudioSystem>(world, device);
        runtime.AddSystem(audio.get());
    }
    void TearDown() override {
        // The runtime was handed a raw pointer, and audio, declared last, is destroyed before the
        // runtime. Removing the system here keeps the runtime from holding a pointer to a dead
        // object.
        if (audio) runtime.RemoveSystem(audio.get());
        AudioListener::volume = 1.0f;
    }
    World world;
    Runtime runtime{world};
    std::shared_ptr<OpenALBackend> device;
    std::unique_ptr<AudioSystem> audio;
};

TEST_F(OpenALTest, ASourceEndsWithItsClipAndALoopGoesOn) {
    auto* once = GameObject::Create("Once")->AddComponent<AudioSource>();
    once->clip = Beep(0.1f);
    auto* looped = GameObject::Create("Loop")->AddComponent<AudioSource>();
    looped->clip = Beep(0.1f);
    looped->loop = true;
    once->Play();
    looped->Play();
    runtime.Frame(0.01f);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_EQ(device->voiceCount(), 2u);
    // Half a second is five times the beep's length: enough for the single one to end and for the
    // loop to start over several times.
    RealFrames(runtime, 0.5f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    looped->Pause();
    RealFrames(runtime, 0.05f);
    EXPECT_TRUE(looped->isPaused());
    looped->Stop();
    RealFrames(runtime, 0.05f);
    EXPECT_FALSE(looped->isPlaying());
}

// The context is made for a few voices, not the library's default: every one
// of them must still be there, playing at the same time.
TEST_F(OpenALTest, EveryVoiceOfTheContextPlaysAtOnce) {
    // The beeps are all mono, yet the total includes the voices counted as stereo, so mono clips
    // must be able to take those as well. Each beep lasts 0.5 s, long enough to be still sounding
    // when the check after the first frame runs.
    const int voices = OpenALBackend::kMonoVoices + OpenALBackend::kStereoVoices;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < voices; ++i) {
        auto* s = GameObject::Create("Voice")->AddComponent<AudioSource>();
        s->clip = Beep(0.5f);
        s->Play();
        sources.push_back(s);
    }
    runtime.Frame(0.01f);
    EXPECT_EQ(device->voiceCount(), static_cast<size_t>(voices));
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
}

TEST_F(OpenALTest, TheMasterVolumeIsTheListenersGain) {
    AudioListener::volume = 0.3f;
    runtime.Frame(0.01f);
    EXPECT_FLOAT_EQ(device->MasterGain(), 0.3f);
}

// --- rendering the game's own sounds through OpenAL's wave-file driver ---

struct WavStats {
    // Empty when the measurement worked; the other figures mean something just in that case. Peak
    // and rms are relative to a full scale of 1.
    std::string error;
    int channels = 0;
    int rate = 0;
    double seconds = 0.0;
    double peak = 0.0;
    double rms = 0.0;
};

// Each byte goes through uint8_t first, since a signed char above 0x7f would otherwise fill the
// upper bits with ones. The bytes 22 56 00 00 (hex) give 0x5622 = 22050. The caller must make sure
// four bytes are there.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

// Reads what the driver wrote: 16-bit or float samples, plain or extensible format.
WavStats Measure(const std::string& b) {
    WavStats st;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0) {
        st.error = "not a RIFF file";
        return st;
    }
    int format = 0, bits = 0;
    // Walks the chunks from behind the 12-byte RIFF header. The format chunk has to come before
    // the data chunk: without it bits and channels are still 0, and the walk ends with the "no
    // data chunk" error.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const size_t size = Le32(b, at + 4), body = at + 8;
        if (id == "fmt ") {
            format = Le16(b, body);
            st.channels = Le16(b, body + 2);
            st.rate = static_cast<int>(Le32(b, body + 4));
            bits = Le16(b, body + 14);
            // 0xFFFE marks the extensible layout, which keeps the actual format code in the first
            // two bytes of the subformat field, 24 bytes into the chunk.
            if (format == 0xFFFE) format = Le16(b, body + 24);
        } else if (id == "data") {
            // A size of zero, or one that runs past the end, is taken to mean the rest of the
            // file, so samples still count when the size field doesn't describe them.
            const size_t end = (size == 0 || body + size > b.size()) ? b.size() : body + size;
            const size_t bytes = static_cast<size_t>(bits / 8);
            if (bytes == 0 || st.channels == 0) break;
            double sum = 0.0;
            size_t n = 0;
            for (size_t p = body; p + bytes <= end; p += bytes, ++n) {
                double v = 0.0;
                if (format == 1 && bits == 16) {
                    v = static_cast<int16_t>(Le16(b, p)) / 32768.0;
                } else if (format == 3 && bits == 32) {
                    const uint32_t u = Le32(b, p);
                    float f;
                    // Copies the bit pattern into a float without breaking the aliasing rules.
                    // Le32 has already put the bytes in order, so the host's byte order plays no
                    // part.
                    std::memcpy(&f, &u, 4);
                    v = f;
                } else {
                    st.error = "sample format " + std::to_string(format) + "/" + std::to_string(bits);
                    return st;
                }
                st.peak = std::max(st.peak, std::fabs(v));
                sum += v * v;
            }
            st.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
            // n counts single values over all channels: 88200 stereo values are 44100 frames, or 2
            // s at 22050 Hz. The max keeps a rate of 0 from causing a division by zero.
            st.seconds = static_cast<double>(n) / st.channels / std::max(1, st.rate);
            return st;
        }
        // RIFF pads chunks to an even length, so a 5-byte chunk moves the position on by 6;
        // without the extra byte the next id would be read one byte off.
        at = body + size + (size & 1);
    }
    st.error = "no data chunk";
    return st;
}

// Runs in a process of its own (see below): plays a bounce sequence, the rim,
// the net and a cheer through whatever device OpenAL opens.
TEST(OpenALWaveRender, DISABLED_PlayTheGamesSounds) {
    Time::Reset();
    World world;
    Runtime runtime{world};
    std::string error;
    auto opened = OpenALBackend::Open(&error);
    ASSERT_TRUE(opened) << error;
    AudioSystem audio(world, std::shared_ptr<AudioBackend>(std::move(opened)));
    runtime.AddSystem(&audio);

    struct Cue {
        const char* sound;
        float at;
    };
    // Must stay sorted by time: the playing loop stops at the first cue that isn't due yet, so a
    // later entry with an earlier time would start late.
    const std::vector<Cue> cues = {{"bounce1", 0.0f},  {"bounce2", 0.22f}, {"bounce3", 0.40f}, {"bounce4", 0.54f},
                                   {"rim_hit", 0.75f}, {"swish", 0.95f},   {"cheer1", 1.1f}};
    std::vector<AudioSource*> sources;
    for (const Cue& c : cues) {
        auto clip = AudioClip::LoadWav((DataDir() / "sounds" / (std::string(c.sound) + ".wav")).string(), &error);
        ASSERT_TRUE(clip) << error;
        auto* s = GameObject::Create(c.sound)->AddComponent<AudioSource>();
        s->clip = clip;
        sources.push_back(s);
    }
    const auto start = std::chrono::steady_clock::now();
    // Index of the next cue to start. One late frame can start several: going from 0.20 s to 0.45
    // s plays bounce2 and bounce3 together. Play comes before Frame, so the audio system sees the
    // new cues in the same pass.
    size_t next = 0;
    for (auto last = start;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        const float t = std::chrono::duration<float>(now - start).count();
        while (next < cues.size() && cues[next].at <= t) sources[next++]->Play();
        runtime.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (t > 1.8f) break;
    }
    // The cheer began at 1.1 s and has to be sounding still about 0.7 s later, so the recording
    // doesn't end on silence from a cue that failed to play.
    EXPECT_TRUE(sources.back()->isPlaying());
    runtime.RemoveSystem(&audio);
}

TEST(OpenALWaveRender, TheGamesSoundsRenderedToAWaveFileAreNotSilent) {
    zintaro::test::TempDir dir("wave");
    const auto wav = dir / "render.wav";
    const auto conf = dir / "alsoft.conf";
    {
        // The inner block closes the stream, and so writes the file out, before the child process
        // reads it.
        std::ofstream out(conf);
        out << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 22050\n[wave]\nfile = " << wav.string()
            << "\n";
    }
    // On Linux this link names the running executable, so the child is this very test program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Variables set in front of the command apply to the child alone and leave this process on its
    // own driver. The filter names a DISABLED_ test, which is left out unless disabled tests are
    // allowed too; then nothing would play and no file would appear.
    const std::string command = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + conf.string() + "' '" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=OpenALWaveRender.DISABLED_PlayTheGamesSounds > '" +
                                (dir / "child.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << zintaro::test::ReadFileBytes(dir / "child.log");
    ASSERT_TRUE(std::filesystem::exists(wav));

    const WavStats st = Measure(zintaro::test::ReadFileBytes(wav));
    ASSERT_TRUE(st.error.empty()) << st.error;
    // The child plays for about 1.8 s, so 1.5 leaves some slack. The peak shows that there is
    // sound, and the rms that it is more than a single click.
    EXPECT_GE(st.seconds, 1.5);
    EXPECT_GT(st.peak, 0.1);
    EXPECT_GT(st.rms, 0.01);
}

}  // namespace
