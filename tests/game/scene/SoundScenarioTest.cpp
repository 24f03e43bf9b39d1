// The game's sound design heard in the real game: every bound sound is in the
// bank, and each moment of a played match reaches the sound device.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HeadlessGame.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/Resources.h"
#include "game/services/SoundBank.h"
#include "game/shop/ChestReward.h"
#include "game/shop/PopupChestRoom.h"
#include "game/shop/PopupMysteryBox.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiWorldBar.h"
#include "support/LogCapture.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using nlohmann::json;

namespace {

// The clips a cue can play: a single's clip, or any of a row's or a random set's.
std::vector<std::string> ClipsOf(const SoundBank& bank, const SoundBank::Cue& cue) {
    // The list stays empty when no row of the bank matches the cue, and the load test relies on
    // that to catch a cue bound to nothing. Every matching single adds its clip, while a matching
    // row or random set replaces the list, so a later row of the same type wins.
    std::vector<std::string> clips;
    switch (cue.kind) {
        case SoundBank::Cue::Kind::Single:
            for (const auto& s : bank.singles)
                if (s.sfxType == cue.single) clips.push_back(s.clip);
            break;
        case SoundBank::Cue::Kind::Sequence:
            for (const auto& s : bank.sequences)
                if (s.seqenceType == cue.sequence) clips = s.clips;
            break;
        case SoundBank::Cue::Kind::Random:
            for (const auto& s : bank.randoms)
                if (s.type == cue.random) clips = s.clips;
            break;
    }
    return clips;
}

// A clip listed twice is added twice: for the clips a, a and three plays of a the sum is 6. The
// result therefore suits a test for more than zero, not an exact number of plays.
int Plays(const engine::NullAudioBackend& device, const std::vector<std::string>& clips) {
    int n = 0;
    for (const std::string& c : clips) n += device.PlayCount(c);
    return n;
}

// The reference points into the running game, so it must not be used after that game is gone.
engine::NullAudioBackend& Device(HeadlessGame& game) {
    auto* device = dynamic_cast<engine::NullAudioBackend*>(&game.host().audio().device());
    EXPECT_NE(device, nullptr) << "a headless game plays on the null device";
    return *device;
}

// Counts the game's own record of a sound, which is separate from the device's play count; a test
// needs both to tell a moment that never came from one that came but stayed silent.
int SoundEvents(const HeadlessGame& game, const std::string& moment) { return game.Count("sound", "moment", moment); }

TEST(SoundDesign, EveryBoundSoundIsInTheBankAndItsClipsLoad) {
    // The capture has to exist before the bank is loaded, or errors logged during the load would
    // be missed.
    zintaro::test::LogCapture log;
    // No game is started in this test, so the resource root is set by hand before the bank and the
    // clips are loaded by their relative names.
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    auto bank = SoundBank::Load();
    ASSERT_TRUE(bank);
    EXPECT_EQ(log.Errors(), 0);

    // The pairs hold pointers to cues inside the bank, so the bank must stay alive and unchanged
    // while they are used.
    std::vector<std::pair<std::string, const SoundBank::Cue*>> cues;
    for (const auto& b : bank->moments) cues.emplace_back(std::string(SoundMomentName(b.moment)), &b.cue);
    // The prefix keeps a button handler from sharing a key with a moment in the set below, where
    // one name could otherwise vouch for the other.
    for (const auto& b : bank->buttons) cues.emplace_back("button " + b.handler, &b.cue);
    std::set<std::string> bound;
    for (const auto& [what, cue] : cues) {
        SCOPED_TRACE(what + " plays " + cue->Name());
        bound.insert(what);
        const auto clips = ClipsOf(*bank, *cue);
        // Without this check a cue that resolves to no clips would skip the loop below and pass.
        ASSERT_FALSE(clips.empty());
        for (const std::string& clip : clips) {
            auto loaded = engine::AudioClip::Load(clip);
            ASSERT_TRUE(loaded) << clip;
            EXPECT_GT(loaded->samples(), 0) << clip;
            EXPECT_FALSE(loaded->data().empty()) << clip;
        }
    }
    // The loop above proves that what is bound can play; this one goes the other way and finds a
    // moment that has no binding at all.
    for (const auto& [name, moment] : SOUND_MOMENTS) EXPECT_TRUE(bound.count(std::string(name))) << name;
    EXPECT_TRUE(bound.count("button *")) << "every button sounds";
}

// One match won with perfect throws, one lost with wild ones, each closed
// through its result screen's buttons once its gems have been counted.
constexpr const char* kWonAndLost = R"(
{"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"}
{"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"}
{"until": "panel", "with": {"name": "Win"}}
{"repeat": [{"until": "popup", "with": {"action": "open"}}, {"wait": 1.0, "press": "ClosePopup"}], "stop": "buttonShown", "with": {"handler": "OnButtonNoThanks"}}
{"press": "OnButtonNoThanks"}
{"until": "buttonShown", "with": {"handler": "OnButtonClosePopup"}}
{"wait": 3.0, "press": "OnButtonClosePopup"}
{"until": "panel", "with": {"name": "Menu"}, "throw": "wild"}
{"repeat": [{"until": "armed", "throw": "wild"}], "stop": "onGameFinished"}
{"until": "panel", "with": {"name": "GameOver"}}
{"until": "buttonShown", "with": {"handler": "OnButtonCancelGame"}, "press": "OnButtonCancelGame"}
{"until": "panel", "with": {"name": "Menu"}}
)";

// The script plays both matches to their ends first, then the totals of the whole run are read.
// The order of the sounds is not checked, only that each was recorded and reached the device.
TEST(SoundDesign, EachMomentOfAPlayedMatchPlaysItsSoundOnTheDevice) {
    HeadlessGame game(zintaro::test::ScriptedGame(kWonAndLost, 3));
    engine::NullAudioBackend& device = Device(game);
    // Menu is shown three times in the script: at the start, after the won match and after the
    // lost one. Both conditions together mean that the second result screen has been closed too.
    const auto bothClosed = [&] { return game.Count("onGameCanceled") >= 2 && game.Count("panel", "name", "Menu") >= 3; };
    ASSERT_TRUE(game.RunUntil(bothClosed, 300.0));
    // The run stops as soon as the condition holds, so a little more time lets the effects of the
    // last press play out before anything is counted.
    game.RunFor(0.5);
    auto bank = SoundBank::Load();
    ASSERT_TRUE(bank);

    const char* heard[] = {"throw", "swish", "rimHit", "boardHit", "bounce", "score", "miss", "fever",
                           "slotReached", "matchWon", "matchLost", "gemCounted"};
    for (const char* moment : heard) {
        SCOPED_TRACE(moment);
        EXPECT_GT(SoundEvents(game, moment), 0);
        // A moment may have several rows in the bank, so their plays are summed and one row that
        // sounded is enough.
        int plays = 0;
        for (const auto& b : bank->moments)
            if (SoundMomentName(b.moment) == moment) plays += Plays(device, ClipsOf(*bank, b.cue));
        EXPECT_GT(plays, 0) << "no clip of the moment reached the device";
    }
    // The result screens' buttons: the forward click and the back click.
    EXPECT_GT(game.Count("sound", "button", "OnButtonCancelGame"), 0);
    // A button's sound is recorded under its handler in the button field, not under a moment, so
    // SoundEvents cannot find it.
    EXPECT_GT(game.Count("sound", "button", "OnButtonNoThanks"), 0);
    EXPECT_GT(device.PlayCount("sounds/button_click"), 0);
    EXPECT_GT(device.PlayCount("sounds/button_back"), 0);
    // The bots scored too, but the score's sound is bound to the human's scores alone.
    int botScores = 0, botScoreSounds = 0;
    // Each field is read with an empty default because events carry different fields. A score
    // sound without a who field also differs from User and so counts as a bot's.
    for (const json& e : game.events()) {
        if (e.value("event", "") == "onPlayerFinishedHisTurn" && e.value("player", "") != "User" &&
            e.value("result", "") == "Scored")
            ++botScores;
        if (e.value("event", "") == "sound" && e.value("moment", "") == "score" && e.value("who", "") != "User")
            ++botScoreSounds;
    }
    // If no bot had scored, the zero below would prove nothing.
    EXPECT_GT(botScores, 0);
    EXPECT_EQ(botScoreSounds, 0);
    // The human's throws were told apart by strength: perfect ones hard, wild ones soft.
    EXPECT_GT(device.PlayCount("sounds/whoosh_hard"), 0);
    EXPECT_GT(device.PlayCount("sounds/whoosh"), 0);
}

// The reward popups' and result screens' moments, told by their own events.
TEST(SoundDesign, TheRewardMomentsPlayTheirSounds) {
    // The script is empty, so no throw or press is scripted and the moments come from the events
    // raised by hand below.
    HeadlessGame game(zintaro::test::ScriptedGame("", 3));
    engine::NullAudioBackend& device = Device(game);
    game.RunFor(1.0);
    // Each case pairs an action with the moment it should record and the one clip it should play.
    struct Case {
        const char* moment;
        std::function<void()> happen;
        const char* clip;
    };
    // Both chest events use this one default reward. The lambdas capture it by reference, so it
    // has to outlive the loop.
    const ChestReward gems{};
    // The events are static, so they can be raised without opening a popup or finishing a league;
    // what is tested is the path from the event to the device.
    const Case cases[] = {
        {"chestOpened", [&] { PopupChestRoomChest::onOpened.Raise(gems); }, "sounds/chest_open"},
        {"boxOpened", [&] { PopupMysteryBoxChest::onOpened.Raise(gems); }, "sounds/box_open"},
        {"leagueCompleted", [] { UiPanelWin::onLeagueCompleted.Raise(); }, "sounds/league_done"},
        {"worldCompleted", [] { UiWorldBar::onWorldCompleted.Raise(); }, "sounds/world_done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // The device's count runs on for the whole game, so the clip is compared with its own
        // earlier value. The event count below is absolute and also shows that the moment had not
        // come up before.
        const int before = device.PlayCount(c.clip);
        c.happen();
        // The game is stepped after the event so that the sound can pass through its update before
        // the counts are read.
        game.RunFor(0.1);
        EXPECT_EQ(SoundEvents(game, c.moment), 1);
        EXPECT_EQ(device.PlayCount(c.clip), before + 1);
    }
    // The shop's grant of its default items at start-up is no unlock to hear.
    EXPECT_EQ(SoundEvents(game, "itemUnlocked"), 0);
}

}  // namespace
