/*
 * Checks how audio sources play, pause, stop and layer one-shots, using a device that makes no
 * sound. The fixture ties a world, a runtime and an audio system to one null device; a test
 * changes a source, steps frames of 0.01 s, and then reads the state back from the source or from
 * the device. Settings such as volume reach the device during a frame, so a frame has to run
 * between a change and its check there. The last tests cover how a device is chosen and how one is
 * opened on another thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// At 1000 Hz one sample lasts a millisecond, so 0.2 s is 200 zeros. These tests depend on the
// length alone, not on the content.
std::shared_ptr<const AudioClip> Silence(float seconds) {
    return AudioClip::Create("clip", std::vector<float>(static_cast<size_t>(seconds * 1000.0f), 0.0f), 1, 1000);
}

// The null device keeps time on the frame clock, so these runs are exact.
class AudioSourceTest : public ::testing::Test {
protected:
    // The clock and the listener volume are shared by the whole process, so values left by an
    // earlier test have to be cleared before frames run.
    void SetUp() override {
        Time::Reset();
        AudioListener::volume = 1.0f;
        runtime.AddSystem(&audio);
    }
    void TearDown() override { AudioListener::volume = 1.0f; }
    void RunFor(float seconds) {
        // Rounds to the nearest frame instead of cutting off: a float difference such as 0.55 -
        // 0.45 may land just beside 0.1 and must still give ten frames.
        const int frames = static_cast<int>(seconds * 100.0f + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Frame(0.01f);
    }
    AudioSource* MakeSource(float clipSeconds) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = Silence(clipSeconds);
        return s;
    }
    // The order of these members matters: the runtime and the audio system take a reference to the
    // world, and the audio system also takes the device, so both must be constructed before it.
    World world;
    Runtime runtime{world};
    std::shared_ptr<NullAudioBackend> device = std::make_shared<NullAudioBackend>();
    AudioSystem audio{world, device};
};

// Both times count from Play. They bracket the expected end, clip length over pitch: 0.5 s at
// pitch 2 ends at 0.25 s, between 0.2 and 0.3, and at pitch 0.5 it ends at 1.0 s, between 0.95 and
// 1.05.
struct PlaybackCase {
    const char* name;
    float pitch;
    bool loop;
    float stillPlayingAt;
    float endedBy;  // 0: never ends
};

TEST_F(AudioSourceTest, PlaybackEndsAtTheClipsLengthOverItsPitchUnlessLooping) {
    const std::vector<PlaybackCase> cases = {
        {"plain", 1.0f, false, 0.45f, 0.55f},
        {"an octave up plays half as long", 2.0f, false, 0.2f, 0.3f},
        {"half speed plays twice as long", 0.5f, false, 0.95f, 1.05f},
        {"looping keeps playing", 1.0f, true, 2.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = MakeSource(0.5f);
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        RunFor(c.stillPlayingAt);
        EXPECT_TRUE(s->isPlaying());
        if (c.endedBy > 0.0f) {
            RunFor(c.endedBy - c.stillPlayingAt);
            EXPECT_FALSE(s->isPlaying());
            EXPECT_EQ(s->time(), 0.0f);
        } else {
            // After 2 s the loop has gone through the 0.5 s clip several times, so a position
            // below 0.5 shows that the time wraps and doesn't add up.
            EXPECT_LT(s->time(), 0.5f);
        }
        Destroy(s->gameObject());
        // The destroyed object's voice is given back by the time this frame is over, which is what
        // lets the count after the loop come to zero.
        runtime.Frame(0.01f);
    }
    EXPECT_EQ(device->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndStopRewinds) {
    AudioSource* s = MakeSource(0.5f);
    s->Play();
    RunFor(0.2f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    RunFor(1.0f);
    // The second spent paused must not move the position; the tolerance is a little more than one
    // 0.01 s frame.
    EXPECT_NEAR(s->time(), 0.2f, 0.011f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // Playing goes on from 0.2 s: 0.25 s more reaches 0.45 s, inside the clip, and another 0.1 s
    // passes its end at 0.5 s.
    RunFor(0.25f);
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.1f);
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    RunFor(0.1f);
    s->Stop();
    s->UnPause();  // nothing to resume after a stop
    EXPECT_FALSE(s->isPlaying());
    RunFor(0.05f);
    EXPECT_EQ(s->time(), 0.0f);
    // Play while playing starts over.
    s->Play();
    RunFor(0.3f);
    // Without a restart the two runs would add up to 0.6 s, past the clip's end. Still playing
    // afterwards means the position went back to zero here.
    s->Play();
    RunFor(0.3f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipOrOnAnInactiveObjectIsSilent) {
    AudioSource* empty = GameObject::Create("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());

    AudioSource* s = MakeSource(1.0f);
    s->Play();
    RunFor(0.1f);
    // Deactivating stops the source within the call, before a frame runs, and loses the position.
    // With playOnAwake set, activating the object starts the clip again just as promptly.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    RunFor(0.1f);
    EXPECT_EQ(s->time(), 0.0f);
    s->playOnAwake = true;
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
    AudioSource* s = MakeSource(1.0f);
    s->volume = 0.5f;
    s->PlayOneShot(Silence(0.2f), 0.5f);
    s->PlayOneShot(Silence(0.4f));
    // Play was not called: a running one-shot is enough for the source to count as playing. By
    // 0.26 s the 0.2 s shot has ended and the 0.4 s one goes on; by 0.46 s both are gone.
    EXPECT_TRUE(s->isPlaying());
    runtime.Frame(0.01f);
    EXPECT_EQ(device->voiceCount(), 2u);
    RunFor(0.25f);
    EXPECT_EQ(device->voiceCount(), 1u);
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.2f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->voiceCount(), 0u);

    s->Play();
    s->PlayOneShot(Silence(5.0f));
    RunFor(0.1f);
    s->Stop();  // ends the one-shots too
    runtime.Frame(0.01f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->voiceCount(), 1u);  // the source's own voice, stopped
}

TEST_F(AudioSourceTest, VolumeMuteAndTheMasterVolumeReachTheDevice) {
    AudioSource* s = MakeSource(1.0f);
    s->volume = 0.4f;
    s->Play();
    AudioListener::volume = 0.25f;
    runtime.Frame(0.01f);
    EXPECT_FLOAT_EQ(device->MasterGain(), 0.25f);
    // The null device numbers its first voice 1, and this test has a single source. The voice
    // keeps the source's own 0.4, as the master volume of 0.25 is held apart and not multiplied
    // in.
    const AudioBackend::Voice voice = 1;
    EXPECT_FLOAT_EQ(device->Gain(voice), 0.4f);
    s->mute = true;
    runtime.Frame(0.01f);
    EXPECT_FLOAT_EQ(device->Gain(voice), 0.0f);
    AudioListener::volume = 0.0f;
    runtime.Frame(0.01f);
    EXPECT_FLOAT_EQ(device->MasterGain(), 0.0f);
}

TEST_F(AudioSourceTest, AClipSwappedWhilePlayingWaitsForTheNextPlay) {
    AudioSource* s = MakeSource(0.3f);
    s->Play();
    RunFor(0.1f);
    // The old 0.3 s clip still sets the end: 0.1 + 0.25 = 0.35 s is past it, while the new 2 s
    // clip would still be running.
    s->clip = Silence(2.0f);
    RunFor(0.25f);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    RunFor(1.0f);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSystemTest, TheNullDeviceIsChosenBySettingOrEnvironment) {
    World world;
    AudioSystem chosen(world, OpenAudioDevice(AudioBackendKind::Null));
    EXPECT_TRUE(chosen.silent());
    setenv("ZINTARO_AUDIO", "null", 1);
    EXPECT_EQ(AudioSystem::KindFromEnvironment(), AudioBackendKind::Null);
    // Auto leaves the choice to the environment variable, which still says null here. The variable
    // belongs to the process, so it is removed at the end to keep it from steering later tests.
    AudioSystem fromEnv(world, OpenAudioDevice(AudioBackendKind::Auto));
    EXPECT_TRUE(fromEnv.silent());
    setenv("ZINTARO_AUDIO", "openal", 1);
    EXPECT_EQ(AudioSystem::KindFromEnvironment(), AudioBackendKind::OpenAL);
    unsetenv("ZINTARO_AUDIO");
    EXPECT_EQ(AudioSystem::KindFromEnvironment(), AudioBackendKind::Auto);
}

// The host opens the device beside the window: off the main thread nothing is
// logged (the log's listeners are the main thread's); the line comes back with the device.
TEST(AudioSystemTest, ADeviceOpenedOnAnotherThreadLeavesItsLineToTheCaller) {
    zintaro::test::LogCapture log;
    // Asking for OpenAL may give either a working device or the null one, depending on the
    // machine, so that round checks that level and backend agree and not which backend came out.
    for (AudioBackendKind kind : {AudioBackendKind::Null, AudioBackendKind::OpenAL}) {
        OpenedAudioDevice opened;
        // The join must come before the result is read: it ends the other thread's writes to
        // opened and makes them visible here.
        std::thread([&] { opened = OpenAudioDeviceQuietly(kind); }).join();
        EXPECT_TRUE(log.lines().empty());
        ASSERT_TRUE(opened.backend);
        EXPECT_EQ(opened.message.rfind("Audio: ", 0), 0u) << opened.message;
        if (kind == AudioBackendKind::Null) {
            EXPECT_EQ(opened.message, "Audio: null device (no sound)");
            EXPECT_STREQ(opened.backend->name(), "null");
        }
        // Whatever OpenAL could open, a device that failed says so as a warning.
        EXPECT_EQ(opened.level == LogLevel::Warning, std::string(opened.backend->name()) == "null" &&
                                                         kind != AudioBackendKind::Null);
    }
}

}  // namespace
