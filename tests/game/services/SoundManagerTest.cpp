/*
 * Drives SoundManager and its players frame by frame on a null audio device: the stored master
 * volume, rows of sounds with a timed reset, delayed singles, random clips, and the fades and
 * ducking of ambient beds and music. Tests build players by hand with the fixture's helpers and
 * put them in the manager's lists, where Play and Stop calls look them up by type. Time passes
 * only through RunFor or a direct frame, so volumes can be compared with values worked out from
 * the fade times. Preferences, clock, random state and listener volume are shared by the process
 * and are set again before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/SoundManager.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

// Silence at 1000 samples a second, so the length is easy to work out: 2 seconds give 2000
// samples. The tests look at playing state and volume, never at the sound itself.
std::shared_ptr<const AudioClip> Clip(float seconds) {
    return AudioClip::Create("clip", std::vector<float>(static_cast<size_t>(seconds * 1000.0f), 0.0f), 1, 1000);
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // A fixed seed makes the random pitches and clip draws the same on every run.
        Random::InitState(5);
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        AudioListener::volume = 1.0f;
        runtime.AddSystem(&audio);
    }
    // Tests here mute the listener, and its volume is a static that outlives the fixture.
    void TearDown() override { AudioListener::volume = 1.0f; }

    // Steps of 10 ms. Adding 0.5 before the cast rounds to the nearest frame; a product that came
    // out just under 30 would otherwise be cut to 29.
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds * 100.0f + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Frame(0.01f);
    }
    // Waking the component already applies the stored volume, so a test that cares about it must
    // write the preference first.
    SoundManager* MakeManager() { return GameObject::Create("SoundManager")->AddComponent<SoundManager>(); }
    // Sources are made silent at first: with playOnAwake off, a playing source proves that the
    // manager started it.
    AudioSource* Source(GameObject* go, float seconds, bool loop = false, float volume = 1.0f) {
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = Clip(seconds);
        s->loop = loop;
        s->volume = volume;
        return s;
    }
    // Puts all sources on one object and registers the row with the manager. The clips last 2
    // seconds, far longer than the pauses between plays, so earlier sources are still sounding
    // unless StopAll is called. A count of 0 gives a registered but empty row.
    SfxSeqence* MakeSequence(SoundManager* m, int count) {
        GameObject* go = GameObject::Create("Bounces", m->transform());
        auto* seq = go->AddComponent<SfxSeqence>();
        for (int i = 0; i < count; ++i) seq->sources.emplace_back(Source(go, 2.0f));
        seq->minPith = 0.9f;
        seq->maxPith = 1.1f;
        seq->volumeOveride = 0.7f;
        m->sfxSeqences.emplace_back(seq);
        return seq;
    }
    // Builds a looping source at volume 0 with a target of 0.5, so halfway through a fade-in the
    // volume is 0.25. Unlike MakeSequence it does not register the player; the caller adds it to
    // the list for its kind.
    template <class T> T* MakeFader(SoundManager* m, const char* name, float fadeTime) {
        GameObject* go = GameObject::Create(name, m->transform());
        auto* f = go->AddComponent<T>();
        f->source = Source(go, 3.0f, true, 0.0f);
        f->targetVolume = 0.5f;
        f->fadeTime = fadeTime;
        return f;
    }
    // The one source of the row that is playing, or -1 (several: -2).
    static int Playing(const SfxSeqence* seq) {
        // The first playing source sets the index and any further one turns it into -2, where it
        // stays. A row with sources 0 and 2 playing goes -1, 0, -2.
        int found = -1;
        for (size_t i = 0; i < seq->sources.size(); ++i)
            if (seq->sources[i]->isPlaying()) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
    static void StopAll(const SfxSeqence* seq) {
        for (const auto& s : seq->sources) s->Stop();
    }

    World world;
    Runtime runtime{world};
    // Held by the test as well as by the audio system, so the master gain and voice count can be
    // read back.
    std::shared_ptr<NullAudioBackend> device = std::make_shared<NullAudioBackend>();
    AudioSystem audio{world, device};
};

// `value` is used only when `stored` is true. `afterToggle` is expected in three places after one
// toggle: the listener, the store and the device's master gain.
struct StoredVolumeCase {
    const char* name;
    bool stored;
    float value;
    float masterVolume;
    bool muted;
    float afterToggle;
};

TEST_F(SoundManagerTest, TheStoredVolumeIsAppliedWhenWokenAndToggledByTurnOnOffSounds) {
    const std::vector<StoredVolumeCase> cases = {
        {"absent: sound on", false, 0.0f, 1.0f, false, 0.0f},
        {"muted", true, 0.0f, 0.0f, true, 1.0f},
        {"on", true, 1.0f, 1.0f, false, 0.0f},
        // Not values the game writes: a damaged store is kept to 0..1.
        {"below zero reads as muted", true, -2.0f, 0.0f, true, 1.0f},
        {"above one reads as full", true, 7.0f, 1.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetFloat("audioVolume", c.value);
        // Neither 0 nor 1, the only volumes the cases expect, so the check below passes only if
        // waking the manager really set the volume.
        AudioListener::volume = 0.5f;
        SoundManager* m = MakeManager();
        EXPECT_EQ(AudioListener::volume, c.masterVolume);
        EXPECT_EQ(SoundManager::IsMuted(), c.muted);
        // Switches between silence and full volume: anything muted goes to 1, anything else to 0.
        // The stored -2 has already been read as 0, so it goes to 1.
        SoundManager::TurnOnOffSounds();
        EXPECT_EQ(AudioListener::volume, c.afterToggle);
        // The default of -1 is no valid volume, so a key that was never written cannot pass for a
        // stored 0.
        EXPECT_EQ(PlayerPrefs::GetFloat("audioVolume", -1.0f), c.afterToggle);
        EXPECT_EQ(SoundManager::IsMuted(), c.afterToggle == 0.0f);
        // The toggle changes the listener's volume at once; the frame carries it to the device,
        // where the gain is read.
        runtime.Frame(0.01f);
        EXPECT_EQ(device->MasterGain(), c.afterToggle);
        // The manager goes before the next case makes its own under the same name.
        Destroy(m->gameObject());
        runtime.Frame(0.01f);
    }
}

TEST_F(SoundManagerTest, QuickPlaysWalkTheRowAndWrapAtItsEnd) {
    SoundManager* m = MakeManager();
    SfxSeqence* seq = MakeSequence(m, 3);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        // Silences the source from the previous round; otherwise two would be playing and Playing
        // would return -2.
        StopAll(seq);
        m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
        order.push_back(Playing(seq));
        // 0.1 s is well inside the 0.5 s reset time, so the row moves on instead of starting over.
        // With three sources, the fourth play wraps to index 0.
        RunFor(0.1f);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
    // Four plays have touched all three sources, so each must carry the row's volume and a pitch
    // within its range, although it was created at volume 1.
    for (const auto& s : seq->sources) {
        EXPECT_FLOAT_EQ(s->volume, 0.7f);
        EXPECT_GE(s->pitch, 0.9f);
        EXPECT_LE(s->pitch, 1.1f);
    }
}

TEST_F(SoundManagerTest, APauseLongerThanTheResetTimeStartsTheRowAgain) {
    SoundManager* m = MakeManager();
    SfxSeqence* seq = MakeSequence(m, 3);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
    RunFor(0.3f);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);  // within the reset time: the second source
    // currentSource is the index the next play will use: after sources 0 and 1 it is 2.
    EXPECT_EQ(seq->currentSource(), 2);
    // Now 0.75 s after the first play but only 0.45 s after the second. A reset still counted from
    // the first play would have come at 0.5 s.
    RunFor(0.45f);
    EXPECT_EQ(seq->currentSource(), 2);  // each play put the reset off again
    // Brings the time since the second play to 0.55 s, past the reset time, so the row is back at
    // its start.
    RunFor(0.1f);
    EXPECT_EQ(seq->currentSource(), 0);
    StopAll(seq);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
    EXPECT_EQ(Playing(seq), 0);
}

TEST_F(SoundManagerTest, AnEmptyRowOrAMissingSourcePlaysNothingAndDoesNotBreak) {
    SoundManager* m = MakeManager();
    SfxSeqence* seq = MakeSequence(m, 0);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
    // With no sources there is nothing to step through or wrap around, and the index stays at 0.
    EXPECT_EQ(seq->currentSource(), 0);
    GameObject* go = GameObject::Create("Gone");
    // This source sits on an object of its own, so destroying that object leaves the row's entry
    // behind with nothing to play. The second source is on the row's object and survives.
    seq->sources.emplace_back(Source(go, 1.0f));
    seq->sources.emplace_back(Source(seq->gameObject(), 1.0f));
    Destroy(go);
    runtime.Frame(0.01f);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);  // the destroyed one keeps its place, silent
    // The play was spent on the dead entry at index 0 and still moved the row on, so the next call
    // reaches the living source.
    EXPECT_EQ(seq->currentSource(), 1);
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
    EXPECT_TRUE(seq->sources[1]->isPlaying());
}

TEST_F(SoundManagerTest, OperationsOnTypesWithNoPlayerDoNothing) {
    SoundManager* m = MakeManager();
    m->PlaySingle(SfxSingleType::RimHit);
    m->PauseSingle(SfxSingleType::RimHit);
    m->PlaySeqence(SfxSequenceType::Bounce, 1.0f);
    m->PlayAmbient(SfxAmbientType::Crowd);
    m->StopAmbient(SfxAmbientType::Crowd);
    m->PlayRandomSfx(SfxRandomType::Cheer);
    m->PlayMainMusic(SfxMusicType::MainTheme);
    EXPECT_EQ(m->currentMainMusic(), nullptr);
    // A player of another type is not a match.
    auto* single = GameObject::Create("Swish")->AddComponent<SfxSingle>();
    single->sfxType = SfxSingleType::Swish;
    m->sfxSinleSounds.emplace_back(single);
    // The list is no longer empty, but its only player is a Swish, so asking for RimHit must not
    // fall back to it.
    m->PlaySingle(SfxSingleType::RimHit);
    RunFor(0.05f);
    // Checked on the device after five frames, so a sound started by any call above would show up
    // as a voice.
    EXPECT_EQ(device->voiceCount(), 0u);
}

TEST_F(SoundManagerTest, ASingleSoundPlaysAtARandomPitchAfterItsDelayInRealTime) {
    SoundManager* m = MakeManager();
    GameObject* go = GameObject::Create("Rim");
    AudioSource* source = Source(go, 1.0f);
    auto* single = go->AddComponent<SfxSingle>();
    single->sfxType = SfxSingleType::RimHit;
    single->minPith = 0.8f;
    single->maxPith = 1.2f;
    single->delay = 0.25f;
    m->sfxSinleSounds.emplace_back(single);

    Time::timeScale = 0.0f;  // a stopped game clock does not hold the delay
    // The pitch is drawn during this call, before the delay has run out, which is why it can be
    // checked while the source is still silent.
    m->PlaySingle(SfxSingleType::RimHit);
    EXPECT_GE(source->pitch, 0.8f);
    EXPECT_LE(source->pitch, 1.2f);
    // 0.2 s is short of the 0.25 s delay; the next 0.1 s brings the total to 0.3 s and the sound
    // begins.
    RunFor(0.2f);
    EXPECT_FALSE(source->isPlaying());
    RunFor(0.1f);
    EXPECT_TRUE(source->isPlaying());
    m->PauseSingle(SfxSingleType::RimHit);
    EXPECT_TRUE(source->isPaused());

    single->delay = 0.0f;
    // Without a delay the source starts within the call, with no frame in between, and a paused
    // source plays again.
    m->PlaySingle(SfxSingleType::RimHit);
    EXPECT_TRUE(source->isPlaying());

    // Without an audio source on its object the player stays silent.
    auto* bare = GameObject::Create("Bare")->AddComponent<SfxSingle>();
    bare->sfxType = SfxSingleType::Swish;
    m->sfxSinleSounds.emplace_back(bare);
    // This player is found by its type, but its object carries no source, so the call must return
    // without touching one.
    m->PlaySingle(SfxSingleType::Swish);
    EXPECT_EQ(bare->audioSource(), nullptr);
}

TEST_F(SoundManagerTest, ARandomSoundDrawsEachOfItsClips) {
    SoundManager* m = MakeManager();
    GameObject* go = GameObject::Create("Cheers");
    auto* random = go->AddComponent<SfxRandom>();
    random->audioSource = Source(go, 1.0f);
    // Three clips with the same contents; they can be told apart only by pointer, which is how the
    // draws are counted below.
    const std::vector<std::shared_ptr<const AudioClip>> clips = {Clip(1.0f), Clip(1.0f), Clip(1.0f)};
    random->clips = clips;
    random->volumeOveride = 0.6f;
    m->sfxRandomSounds.emplace_back(random);
    std::vector<int> drawn(clips.size(), 0);
    for (int i = 0; i < 60; ++i) {
        m->PlayRandomSfx(SfxRandomType::Cheer);
        // The comparison adds 1 for the clip the source now holds and 0 for the others, so each
        // round counts exactly one clip.
        for (size_t k = 0; k < clips.size(); ++k) drawn[k] += random->audioSource->clip == clips[k];
    }
    // An even draw gives about 20 of the 60 plays to each clip. The limit of 5 is loose on
    // purpose: it catches a clip that is left out, not a slight imbalance.
    for (int n : drawn) EXPECT_GT(n, 5);
    EXPECT_TRUE(random->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(random->audioSource->volume, 0.6f);

    random->clips.clear();
    // The last play is still sounding, as no frame has passed, so it is stopped first; otherwise
    // the final check could not tell whether the empty list had started something.
    random->audioSource->Stop();
    m->PlayRandomSfx(SfxRandomType::Cheer);
    EXPECT_FALSE(random->audioSource->isPlaying());
}

TEST_F(SoundManagerTest, AnAmbientBedFadesInOnceAndOutToAStop) {
    SoundManager* m = MakeManager();
    auto* bed = MakeFader<SfxAmbient>(m, "Crowd", 2.0f);
    m->sfxAmbients.emplace_back(bed);
    AudioSource* source = bed->source.get();

    // Stopping a bed that was never started must not begin a fade-out.
    m->StopAmbient(SfxAmbientType::Crowd);  // silent: nothing to stop
    EXPECT_FALSE(bed->fading());
    EXPECT_FALSE(source->isPlaying());

    m->PlayAmbient(SfxAmbientType::Crowd);
    EXPECT_TRUE(bed->isPlaying());
    RunFor(1.0f);
    // Halfway through the 2 s fade towards 0.5.
    EXPECT_NEAR(source->volume, 0.25f, 0.01f);
    const float reached = source->time();
    m->PlayAmbient(SfxAmbientType::Crowd);  // already playing: not restarted
    RunFor(0.1f);
    // A restart would have put the position back to about 0.1 s, below the one noted before.
    EXPECT_GT(source->time(), reached);
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FALSE(bed->fading());

    m->StopAmbient(SfxAmbientType::Crowd);
    // The bed counts as stopped as soon as the fade-out begins, while its source goes on sounding
    // until the fade ends.
    EXPECT_FALSE(bed->isPlaying());
    // At 1.9 of 2 s the volume is about 0.025: nearly silent, yet the source must not have been
    // stopped. The next 0.2 s takes it past the end.
    RunFor(1.9f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->volume, 0.0f);
    RunFor(0.2f);
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, ABedPlayedAgainWhileFadingOutComesBackFromTheVolumeReached) {
    SoundManager* m = MakeManager();
    auto* bed = MakeFader<SfxAmbient>(m, "Crowd", 1.0f);
    m->sfxAmbients.emplace_back(bed);
    AudioSource* source = bed->source.get();
    m->PlayAmbient(SfxAmbientType::Crowd);
    RunFor(1.1f);
    m->StopAmbient(SfxAmbientType::Crowd);
    RunFor(0.5f);
    const float reached = source->volume;
    EXPECT_NEAR(reached, 0.25f, 0.01f);
    m->PlayAmbient(SfxAmbientType::Crowd);
    // The new fade-in starts from the 0.25 reached, not from 0, so there is no jump in volume at
    // the call.
    EXPECT_EQ(source->volume, reached);
    // The fade-out was replaced: its stop at the end never comes.
    RunFor(1.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

TEST_F(SoundManagerTest, MusicStoppedHalfwayThroughItsFadeInFadesDownFromTheVolumeReached) {
    SoundManager* m = MakeManager();
    auto* track = MakeFader<SfxMainMusic>(m, "Music", 1.5f);
    m->sfxMainMusic.emplace_back(track);
    AudioSource* source = track->source.get();
    m->PlayMainMusic(SfxMusicType::MainTheme);
    RunFor(0.75f);
    EXPECT_NEAR(source->volume, 0.25f, 0.01f);
    track->Stop();
    RunFor(0.75f);
    // The fade-out runs from 0.25 to 0 over the full 1.5 s, so half that time leaves 0.125.
    // Falling at the fade-in's speed would already have reached 0 here.
    EXPECT_NEAR(source->volume, 0.125f, 0.01f);  // half of the way down, over the full fade time
    EXPECT_TRUE(source->isPlaying());
    RunFor(0.8f);
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SoundManagerTest, PlayMainMusicCrossFadesAndDoesNotRestartTheCurrentTrack) {
    SoundManager* m = MakeManager();
    auto* theme = MakeFader<SfxMainMusic>(m, "Theme", 1.0f);
    auto* other = MakeFader<SfxMainMusic>(m, "Other", 1.0f);
    // The enum's underlying value is enough for the lookup, so a second track can be tested
    // without a named type for it.
    const auto otherType = static_cast<SfxMusicType>(1);  // a track type the sound designer added
    other->type = otherType;
    m->sfxMainMusic = {theme, other};

    m->PlayMainMusic(SfxMusicType::MainTheme);
    EXPECT_EQ(m->currentMainMusic(), theme);
    RunFor(1.2f);
    const float position = theme->source->time();
    m->PlayMainMusic(SfxMusicType::MainTheme);
    RunFor(0.1f);
    // Asking for the current track again must leave its position and volume alone; a restart would
    // put the position back near 0.
    EXPECT_GT(theme->source->time(), position);
    EXPECT_FLOAT_EQ(theme->source->volume, 0.5f);

    m->PlayMainMusic(otherType);
    EXPECT_EQ(m->currentMainMusic(), other);
    // Halfway through both 1 s fades: one falls from 0.5 to 0.25 while the other rises from 0 to
    // 0.25.
    RunFor(0.5f);
    EXPECT_NEAR(theme->source->volume, 0.25f, 0.01f);
    EXPECT_NEAR(other->source->volume, 0.25f, 0.01f);
    RunFor(0.6f);
    EXPECT_FALSE(theme->source->isPlaying());
    EXPECT_TRUE(other->source->isPlaying());
    EXPECT_FLOAT_EQ(other->source->volume, 0.5f);

    // The type is looked up before the current track is given up, so an unknown one does not leave
    // the game without music.
    m->PlayMainMusic(static_cast<SfxMusicType>(7));  // no such track: the current one goes on
    EXPECT_EQ(m->currentMainMusic(), other);
}

}  // namespace

namespace {

// The music sinks under a jingle and comes back to where its fades left it,
// whether it was steady or still fading in when the duck began.
TEST_F(SoundManagerTest, DuckedMusicSinksForItsTimeAndReturnsToItsFadedLevel) {
    // The expected volume is the fade's own level multiplied by the duck. Steady music gives 0.5 *
    // 0.25 = 0.125; a fade that has reached 0.41 gives 0.1025.
    struct Case {
        const char* name;
        float playFor;           // seconds of music before the duck
        float expectedAtBottom;  // the source's volume 0.42 s into the duck
    };
    const Case cases[] = {
        {"steady music", 2.0f, 0.5f * 0.25f},
        // A 1 s fade-in to 0.5 goes on under the duck: 0.82 s in, it is at 0.41.
        {"music still fading in", 0.4f, 0.41f * 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundManager* m = MakeManager();
        auto* theme = MakeFader<SfxMainMusic>(m, "Theme", 1.0f);
        m->sfxMainMusic = {theme};
        m->PlayMainMusic(SfxMusicType::MainTheme);
        RunFor(c.playFor);
        m->DuckMusic(0.25f, 1.0f);
        // Waits for the duck to sink fully and 0.3 s more, which is still inside its 1 s hold.
        RunFor(SfxFader::DUCK_ATTACK + 0.3f);
        EXPECT_NEAR(theme->duck(), 0.25f, 1e-4f);
        EXPECT_NEAR(theme->source->volume, c.expectedAtBottom, 0.01f);
        // Long enough for the rest of the hold and the whole release. The fade-in has also
        // finished by then, so both cases end at the target of 0.5.
        RunFor(1.0f + SfxFader::DUCK_RELEASE + 0.1f);
        EXPECT_FLOAT_EQ(theme->duck(), 1.0f);
        EXPECT_NEAR(theme->source->volume, 0.5f, 1e-4f);
        // Removes this case's manager and music so that the next case starts without a track or a
        // duck.
        Destroy(m->gameObject());
        runtime.Frame(0.01f);
    }
}

// Stopping ducked music still fades it all the way out and stops it.
TEST_F(SoundManagerTest, MusicStoppedUnderADuckFadesOutAndStops) {
    SoundManager* m = MakeManager();
    auto* theme = MakeFader<SfxMainMusic>(m, "Theme", 0.5f);
    m->sfxMainMusic = {theme};
    m->PlayMainMusic(SfxMusicType::MainTheme);
    RunFor(1.0f);
    // The 2 s duck outlasts the rest of the test: the stop comes 0.3 s into it and the last check
    // at 0.9 s.
    m->DuckMusic(0.25f, 2.0f);
    RunFor(0.3f);
    theme->Stop();
    // Longer than the 0.5 s fade. The duck only scales the fade's level, so a level of 0 gives
    // exactly 0 and the source stops without waiting for the duck to end.
    RunFor(0.6f);
    EXPECT_EQ(theme->source->volume, 0.0f);
    EXPECT_FALSE(theme->source->isPlaying());
}

}  // namespace
