/*
 * Loads the sound description through SoundBank and checks both sides of it: the game's real data
 * must build a complete SoundManager without logging an error, and broken data must be refused
 * with a message naming the file and field. Sounds run through a null audio device, which still
 * counts voices. The first test goes from Load to Build to a frame that starts the music and
 * crowd, then plays one sound of each other kind. The second rewrites a single JSON file in a
 * temporary directory for every fault and loads it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/services/SoundBank.h"
#include "game/services/SoundManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace Korvane::Zintaro;
using zintaro::test::DataDir;

namespace {

// Shares the resource root, listener volume, clock and preferences with the rest of the process,
// so SetUp gives each of them a known value before every test.
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        AudioListener::volume = 1.0f;
        Resources::SetRoot(DataDir().string());
        runtime.AddSystem(&audio);
    }
    // The fault test points the root at a temporary directory that is gone by the time this runs,
    // so the root must be led back to the real data.
    void TearDown() override { Resources::SetRoot(DataDir().string()); }
    World world;
    Runtime runtime{world};
    // Declared before the audio system, which takes it in its constructor. The test keeps its own
    // reference so it can ask the device how many voices are sounding.
    std::shared_ptr<NullAudioBackend> device = std::make_shared<NullAudioBackend>();
    AudioSystem audio{world, device};
};

TEST_F(SoundBankTest, TheGamesSoundDataBuildsEveryPlayerAndStartsTheMusicAndCrowd) {
    // Lives until the end of the test, so the second zero-errors check covers Build as well as
    // Load.
    zintaro::test::LogCapture log;
    auto bank = SoundBank::Load();
    ASSERT_TRUE(bank);
    EXPECT_EQ(log.Errors(), 0);

    GameObject* root = GameObject::Create("SoundManager");
    SoundManager* m = nullptr;
    {
        // The manager is both added and filled inside this scope, and the scope closes before
        // anything is checked or a frame runs.
        World::ConstructionScope scope(world);
        m = root->AddComponent<SoundManager>();
        bank->Build(*m);
    }
    // Compared with the bank rather than a fixed number, so adding a single sound to the data does
    // not break the test.
    EXPECT_EQ(m->sfxSinleSounds.size(), bank->singles.size());
    // An ASSERT, because the next line indexes the first row and must not run on an empty list.
    ASSERT_EQ(m->sfxSeqences.size(), 1u);
    EXPECT_EQ(m->sfxSeqences[0]->sources.size(), 4u);  // the bounce row
    EXPECT_EQ(m->sfxRandomSounds.size(), 1u);
    EXPECT_EQ(m->sfxAmbients.size(), 1u);
    EXPECT_EQ(m->sfxMainMusic.size(), 1u);
    for (const auto& s : m->sfxSinleSounds) {
        // Stops the test if Build left a player without a source, since the line below reads
        // through that pointer.
        ASSERT_NE(s->audioSource(), nullptr);
        EXPECT_TRUE(s->audioSource()->clip);
    }
    EXPECT_EQ(log.Errors(), 0);

    runtime.Frame(1.0f / 60.0f);  // the start-up block plays the track and the crowd
    ASSERT_NE(m->currentMainMusic(), nullptr);
    EXPECT_TRUE(m->currentMainMusic()->source->isPlaying());
    EXPECT_TRUE(m->sfxAmbients[0]->isPlaying());

    // These start at once on the players checked below; the voices themselves are counted only
    // after the next frame.
    m->PlaySeqence(SfxSequenceType::Bounce, 0.5f);
    m->PlaySingle(SfxSingleType::RimHit);
    m->PlayRandomSfx(SfxRandomType::Cheer);
    EXPECT_TRUE(m->sfxSeqences[0]->sources[0]->isPlaying());
    EXPECT_TRUE(m->sfxRandomSounds[0]->audioSource->isPlaying());
    runtime.Frame(1.0f / 60.0f);
    // Five is the sum of the music track, the crowd, the first bounce, the rim hit and one cheer.
    // At least, not exactly, so a further start-up sound in the data is allowed.
    EXPECT_GE(device->voiceCount(), 5u);
}

// One single player, for the bindings' cases to name.
#define SWISH R"({"sfxType":"Swish","clip":"sounds/ok","minPith":1,"maxPith":1,"delay":0})"

// One broken sounds.json. `json` is the whole file, and `expected` is the message from the field's
// path onwards, possibly cut short before details such as a number's bounds.
struct FaultCase {
    const char* name;
    const char* json;
    const char* expected;  // file and field are prefixed by the reader
};

TEST_F(SoundBankTest, FaultyDataNamesItsFileAndField) {
    zintaro::test::TempDir dir("sounds");
    Resources::SetRoot(dir.path().string());
    std::filesystem::create_directories(dir / "sounds");
    // A real, loadable sound of 100 samples at 8000 Hz, or 12.5 ms. With it in place, a row that
    // names sounds/ok fails for the fault it describes and not for a missing clip.
    zintaro::test::WriteFileBytes(dir / "sounds" / "ok.wav",
                                  AudioClip::Create("ok", std::vector<float>(100, 0.1f), 1, 8000)->ToWav());
    // Each row reaches a different check, and the path counts entries from zero: the second
    // MainTheme is reported as music[1] and points back to music[0]. Ranges differ at their edges:
    // pitch limits of 1.2 and 0.8 fail because the maximum may not be below the minimum, while a
    // magnitude window from 5 to 5 fails because its end must be strictly greater. Bindings are
    // checked against the players in the same file, so a row that is to fail on another point
    // needs the Swish player in its singles.
    const std::vector<FaultCase> cases = {
        {"unknown type", R"({"singles":[{"sfxType":"Boing","clip":"sounds/ok","minPith":1,"maxPith":1,"delay":0}]})",
         "singles[0].sfxType: unknown type \"Boing\"; expected one of RimHit, Swish"},
        {"missing sound file", R"({"ambients":[{"type":"Crowd","clip":"sounds/nope","targetVolume":0.5,"fadeTime":2}]})",
         "ambients[0].clip: expected a sound under data/, found no file sounds/nope.wav"},
        {"pitch range upside down",
         R"({"randoms":[{"type":"Cheer","clips":["sounds/ok"],"minPith":1.2,"maxPith":0.8,"volumeOveride":1}]})",
         "randoms[0].maxPith: expected at least minPith"},
        {"pitch of zero", R"({"singles":[{"sfxType":"Swish","clip":"sounds/ok","minPith":0,"maxPith":1,"delay":0}]})",
         "singles[0].minPith: expected a number in"},
        {"an empty row",
         R"({"sequences":[{"seqenceType":"Bounce","clips":[],"minPith":1,"maxPith":1,"volumeOveride":1}]})",
         "sequences[0].clips: expected at least 1 entries, found 0"},
        {"a bad entry in a row",
         R"({"sequences":[{"seqenceType":"Bounce","clips":["sounds/ok",3],"minPith":1,"maxPith":1,"volumeOveride":1}]})",
         "sequences[0].clips[1]: expected the resource path of a sound, found 3"},
        {"a type used twice",
         R"({"music":[{"type":"MainTheme","clip":"sounds/ok","targetVolume":0.5,"fadeTime":1},
                      {"type":"MainTheme","clip":"sounds/ok","targetVolume":0.5,"fadeTime":1}]})",
         "music[1].type: type \"MainTheme\" is already used by music[0]"},
        {"start-up music that is not in the list", R"({"music":[],"startup":{"music":"MainTheme"}})",
         "startup.music: expected a type of the music list"},
        {"a missing field", R"({"ambients":[{"type":"Crowd","clip":"sounds/ok","targetVolume":0.5}]})",
         "ambients[0].fadeTime: missing"},
        // The moments' and buttons' bindings name players of this bank.
        {"a moment the game does not have", R"({"singles":[)" SWISH R"(],"moments":[{"moment":"dunk","single":"Swish"}]})",
         "moments[0].moment: unknown moment \"dunk\"; expected one of throw, swish"},
        {"a bound sound missing from the bank", R"({"singles":[)" SWISH R"(],"moments":[{"moment":"swish","single":"RimHit"}]})",
         "moments[0].single: no player of type \"RimHit\" in singles: the sound is missing from the bank"},
        {"a bound row missing from the bank", R"({"buttons":[{"handler":"*","sequence":"Bounce"}]})",
         "buttons[0].sequence: no player of type \"Bounce\" in sequences"},
        {"a binding naming two players",
         R"({"singles":[)" SWISH R"(],"buttons":[{"handler":"*","single":"Swish","random":"Cheer"}]})",
         "buttons[0]: expected exactly one of \"single\", \"sequence\" or \"random\""},
        {"a player of no kind", R"({"singles":[)" SWISH R"(],"buttons":[{"handler":"*","single":"Boing"}]})",
         "buttons[0].single: unknown type \"Boing\""},
        {"whose moment, for a moment of no competitor",
         R"({"singles":[)" SWISH R"(],"moments":[{"moment":"gemCounted","who":"User","single":"Swish"}]})",
         "moments[0].who: \"gemCounted\" belongs to no competitor"},
        {"whose moment, neither the human nor a bot",
         R"({"singles":[)" SWISH R"(],"moments":[{"moment":"swish","who":"Referee","single":"Swish"}]})",
         "moments[0].who: expected \"User\" or \"Bot\", found \"Referee\""},
        {"a magnitude window that is empty",
         R"({"singles":[)" SWISH R"(],"moments":[{"moment":"throw","from":5,"to":5,"single":"Swish"}]})",
         "moments[0].to: expected more than \"from\" (5), found 5"},
        {"a volume that grows backwards",
         R"({"singles":[)" SWISH R"(],"moments":[{"moment":"throw","single":"Swish","volumeByMagnitude":{"softAt":9,"loudAt":2,"softVolume":0.5}}]})",
         "moments[0].volumeByMagnitude.loudAt: expected more than softAt (9), found 2"},
        {"a moment left without a sound", R"({"singles":[)" SWISH R"(],"moments":[{"moment":"swish","single":"Swish"}]})",
         "moments: expected a sound for every moment; \"throw\" has none"},
        {"a button no layout has", R"({"singles":[)" SWISH R"(],"buttons":[{"handler":"OnButtonJump","single":"Swish"}]})",
         "buttons[0].handler: no layout under data/ui/ has a button bound to \"OnButtonJump\""},
        {"a button bound twice",
         R"({"singles":[)" SWISH R"(],"buttons":[{"handler":"*","single":"Swish"},{"handler":"*","single":"Swish"}]})",
         "buttons[1].handler: \"*\" is already bound by buttons[0]"},
        {"a duck below silence",
         R"({"singles":[)" SWISH R"(],"buttons":[{"handler":"*","single":"Swish","duckMusic":{"level":-1,"seconds":1}}]})",
         "buttons[0].duckMusic.level: expected a number in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same path, so anything cached from the case before has to be
        // dropped for the new text to be read.
        Resources::ClearCache();
        zintaro::test::WriteFileBytes(dir / "sounds" / "sounds.json", c.json);
        // Created anew for each case, after the file is written, so its count starts at zero and
        // holds only what this Load reports.
        zintaro::test::LogCapture log;
        // One fault is enough to refuse the whole bank; no partly filled one is returned.
        EXPECT_FALSE(SoundBank::Load());
        const std::string file = (dir / "sounds" / "sounds.json").string();
        // Exactly one: the fault must be reported, and not repeated. The full path is part of the
        // match, so a message that leaves out the file fails as well.
        EXPECT_EQ(log.Errors(file + ": " + c.expected), 1);
    }
}

}  // namespace
