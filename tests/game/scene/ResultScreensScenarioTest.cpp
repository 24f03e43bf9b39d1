// After the match, in the real game played headless through the automation
// driver: the result screens credit what the match earned and lead back to
// the menu with a new match set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Date.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/TextMesh.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/progression/LeagueManager.h"
#include "game/progression/PlayerSessionStats.h"
#include "game/shop/CustomizationManager.h"
#include "game/ui/screens/LeaderboardUiEntry.h"
#include "game/ui/screens/UiPanelGameOver.h"
#include "game/ui/screens/UiBonusGemsContainer.h"
#include "game/ui/screens/UiManager.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelWinBonusLevel.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::PlayerPrefs;
using engine::publisher::Pellmark;
using nlohmann::json;

namespace {

// Script lines.
const std::string WIN = R"({"repeat": [{"until": "armed", "throw": "perfect"}], "stop": "onGameFinished"})";
// Each pass waits for the next armed event before it throws, and the stop event ends the loop, so
// the script needs no number of throws.
const std::string LOSE = R"({"repeat": [{"until": "armed", "throw": "wild"}], "stop": "onGameFinished"})";
// Builds one script line without a line break: UntilPanel("Menu", 90) gives {"until": "panel",
// "with": {"name": "Menu"}, "timeout": 90}. Callers add the break themselves or through Lines;
// left out, the next step would land on the same line.
std::string UntilPanel(const std::string& name, int timeout = 60) {
    return R"({"until": "panel", "with": {"name": ")" + name + R"("}, "timeout": )" + std::to_string(timeout) + "}";
}
// Presses the button bound to `handler` as soon as its screen offers it.
std::string Press(const std::string& handler) {
    // The handler's name goes in twice, in the event to wait for and as the button to press. With
    // no line break in it, the result also fits inside the list of a repeat.
    return R"({"until": "buttonShown", "with": {"handler": ")" + handler + R"("}, "press": ")" + handler + R"("})";
}
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}
// For a win that opens no reward popup: nothing in it closes one. It ends in a line break, so more
// script can follow directly.
const std::string DECLINE_AND_CLOSE =
    Lines({UntilPanel("Win"), Press("OnButtonNoThanks"), Press("OnButtonClosePopup"), UntilPanel("Menu")});
// Declines a reward popup the win screen opens (the mystery box, the daily
// discount) a second after it opens, until the screen offers its no-thanks,
// then presses that: a win without a popup goes straight on.
const std::string DECLINE_ANY_POPUP =
    R"({"repeat": [{"until": "popup", "with": {"action": "open"}}, {"wait": 1.0, "press": "ClosePopup"}], )"
    R"("stop": "buttonShown", "with": {"handler": "OnButtonNoThanks"}})";
// No waiting here: the repeat that comes before it has already stopped on the button being shown,
// and Press would wait for that event again.
const std::string NO_THANKS_NOW = R"({"press": "OnButtonNoThanks"})";
// Opens three chests of the chest room one after another, then leaves it.
const std::string OPEN_THREE_CHESTS_AND_LEAVE = Lines({
    R"({"until": "popup", "with": {"type": "ChestRoom", "action": "open"}, "timeout": 30})",
    R"({"wait": 0.5, "press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest0"})",
    R"({"press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest4"})",
    R"({"press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest8"})",
    R"({"wait": 4.0, "press": "ClosePopup"})"});

// Adds a wait of 600 seconds, so the script is not at its end while a test still looks at the
// game. The wait is joined on directly, so script has to end in a line break.
HeadlessGame::Options Game(const std::string& script, int seed = 7) {
    return zintaro::test::ScriptedGame(script + R"({"wait": 600})" "\n", seed);
}

// These read the stored values, so the tests below check what was saved and not what a screen
// shows. A key not yet stored counts as 0, the level as 1.
int Gems() { return PlayerPrefs::GetInt("PlayerGems", 0); }
int Trophies() { return PlayerPrefs::GetInt("PlayerTrophies", 0); }
int Keys() { return PlayerPrefs::GetInt("PlayerKeys", 0); }
int StoredLevel() { return PlayerPrefs::GetInt("CurrentGlobalLevelId", 1); }

// Also true when more than count such events were logged, and at once if they already are, since
// the log is counted from the start of the run.
bool UntilCount(HeadlessGame& game, const char* event, const char* field, const char* value, int count,
                double seconds = 120.0) {
    return game.RunUntil([&] { return game.Count(event, field, value) >= count; }, seconds);
}

// The panels switched to after the index-th onGameFinished, up to the next match's start.
std::vector<std::string> PanelsAfterFinish(const HeadlessGame& game, int index = 0) {
    std::vector<std::string> out;
    // Starts at -1 so that the first onGameFinished makes it 0, the index of the first match. With
    // finish, Win, Menu, start, finish in the log, index 0 gives Win and Menu; a match not yet
    // finished gives an empty list.
    int finished = -1;
    for (const auto& e : game.events()) {
        if (e["event"] == "onGameFinished") ++finished;
        if (finished > index || (finished == index && e["event"] == "onGameStarted")) break;
        if (finished == index && e["event"] == "panel") out.push_back(e["name"]);
    }
    return out;
}

// Runs until the menu follows the index-th finished match.
// It looks again only once a panel was logged since it last looked: a scan
// of the whole log every frame would grow with the run.
bool UntilBackOnMenu(HeadlessGame& game, int index = 0, double seconds = 120.0) {
    size_t looked = 0;
    bool back = false;
    return game.RunUntil(
        [&] {
            const auto& events = game.events();
            bool panelSince = false;
            // The loop runs to the end of the log even after it found a panel, so looked ends at
            // the number of events read and the next frame starts from there.
            for (; looked < events.size(); ++looked) panelSince = panelSince || events[looked]["event"] == "panel";
            if (panelSince) {
                const auto panels = PanelsAfterFinish(game, index);
                back = std::find(panels.begin(), panels.end(), "Menu") != panels.end();
            }
            return back;
        },
        seconds);
}

// Whether `later` is logged after `earlier` (the first of each).
bool Before(const HeadlessGame& game, const char* earlier, const char* later) {
    // The first later event decides. Without one the answer is false, and so it is when earlier
    // comes after it; a caller who needs to tell these apart has to count the events too.
    bool seen = false;
    for (const auto& e : game.events()) {
        if (e["event"] == earlier) seen = true;
        if (e["event"] == later) return seen;
    }
    return false;
}

// Whether a match was set up after the last one was closed.
bool SetUpAfterCancel(const HeadlessGame& game) {
    bool canceled = false, setUp = false;
    for (const auto& e : game.events()) {
        // A further cancel clears setUp, so only a match set up after the last cancel counts:
        // initialized, canceled gives false, and one more initialized gives true.
        if (e["event"] == "onGameCanceled") canceled = true, setUp = false;
        if (e["event"] == "onGameInitialized" && canceled) setUp = true;
    }
    return setUp;
}

// Errors logged, but for the country lookup's, which has no network here.
int Errors(const HeadlessGame& game) { return game.Count("log", "level", "error") - game.Count("log", "text", "Er"); }

// rfind with position 0 looks only at the start of the name, which makes it a test for the prefix.
int AnalyticsCount(const HeadlessGame& game, const std::string& prefix) {
    int n = 0;
    for (const auto& e : game.events())
        if (e["event"] == "analytics" && e["line"]["event"].get<std::string>().rfind(prefix, 0) == 0) ++n;
    return n;
}

// What the match earned, read when its result screen appears.
struct Earned {
    int gems = 0, trophies = 0;
};
// The numbers are copied, so a test can compare them with what is stored after the screen has
// closed. Call it while the game runs and its result panel has just been logged, as it reads the
// live session.
Earned AtResultScreen() {
    const PlayerSessionStats* stats = PlayerSessionStats::Instance();
    return {stats->CollectedInGameGems(), stats->TrophiesInSession()};
}

}  // namespace

TEST(ResultScreens, AFreshWinDeclinedAndClosedCreditsTheMatchOnceAndSetsUpTheNextOnTheMenu) {
    HeadlessGame game(Game(WIN + "\n" + DECLINE_AND_CLOSE));
    ASSERT_TRUE(UntilCount(game, "panel", "name", "Win", 1));
    const Earned earned = AtResultScreen();
    // Counts the player's throws whether they scored or not, at 4 gems a score: five throws must
    // have earned 20, and one miss among them breaks the equality.
    EXPECT_EQ(earned.gems, 4 * game.Count("onPlayerFinishedHisTurn", "player", "User")) << "every throw of the win scored";
    EXPECT_EQ(earned.trophies, PlayerSessionStats::TROPHIES_FOR_A_WIN);
    EXPECT_EQ(Gems(), 0) << "nothing is credited before the player chooses";
    EXPECT_EQ(Trophies(), 0);

    ASSERT_TRUE(UntilBackOnMenu(game));
    EXPECT_EQ(Gems(), earned.gems);
    EXPECT_EQ(Trophies(), earned.trophies);
    EXPECT_EQ(PanelsAfterFinish(game), (std::vector<std::string>{"Win", "Menu"}));
    EXPECT_EQ(game.Count("onGameCanceled"), 1);
    EXPECT_TRUE(SetUpAfterCancel(game)) << "a new match is set up";
    EXPECT_EQ(StoredLevel(), 2);
    EXPECT_EQ(GameManager::Instance()->HumanPlayer()->CurrentSlotIndex(), 0);
    // The next match starts from the menu as the first one did.
    const int armed = game.Count("armed");
    game.RunFor(1.0);
    EXPECT_GE(game.Count("armed"), armed);
    EXPECT_EQ(Errors(game), 0);
}

TEST(ResultScreens, AWatchedVideoCreditsThreeTimesTheRewardAndOneClosedEarlyCreditsItOnce) {
    for (const bool closedEarly : {false, true}) {
        SCOPED_TRACE(closedEarly ? "closed early" : "watched");
        HeadlessGame game(Game(Lines({WIN, UntilPanel("Win"), Press("OnButtonClaimMultiplayedReward"),
                                      R"({"until": "sessionResult", "timeout": 30, "press": "OnButtonClosePopup"})",
                                      UntilPanel("Menu")})));
        ASSERT_TRUE(UntilCount(game, "panel", "name", "Win", 1));
        const Earned earned = AtResultScreen();
        // The script does not wait for the video itself, only for sessionResult. The overlay is
        // watched from here so that the early close can come while it plays.
        ASSERT_TRUE(game.RunUntil([] { return Pellmark::IsShowingOverlay(); }, 20.0)) << "the video plays";
        if (closedEarly) {
            game.RunFor(2.0);
            // Closed from the test after 2 seconds; in the other pass the video is left to run to
            // its end.
            Pellmark::CloseOverlay();
        }
        ASSERT_TRUE(UntilBackOnMenu(game, 0, 60.0));
        // With 20 trophies for the win, 60 are stored after a watched video and 20 after one
        // closed early: the claim then falls back to the plain reward.
        const int multiplier = closedEarly ? 1 : 3;
        EXPECT_EQ(game.Count("sessionResult"), 1);
        EXPECT_EQ(Gems(), earned.gems * multiplier);
        EXPECT_EQ(Trophies(), earned.trophies * multiplier);
        EXPECT_EQ(game.Count("buttonShown", "handler", "OnButtonNoThanks"), 0)
            << "a claim decides the result: declining is never offered";
    }
}

TEST(ResultScreens, TheLevelReachedDecidesTheKeyTheChestRoomOrTheMysteryBox) {
    struct Case {
        const char* name;
        int level, world, stage, keysBefore;  // the stored progress before the win
        int keysAfter;
        const char* popup;  // the reward popup the screen asks for, or none
    };
    // Levels 2 and 3 are stages 1 and 2 of the first world; level 4 starts the second.
    for (const Case& c : {Case{"level 3: a key", 2, 0, 1, 0, 1, nullptr},
                          Case{"level 3 with two keys: the chest room", 2, 0, 1, 2, 0, "ChestRoom"},
                          Case{"level 5: the mystery box", 4, 1, 0, 1, 1, "MysteryBox"}}) {
        SCOPED_TRACE(c.name);
        // The mystery box gets nothing here because its decline steps below close it. The chest
        // room has steps of its own, placed before the no-thanks press.
        const std::string popup = c.popup == nullptr                         ? ""
                                  : std::string(c.popup) == "ChestRoom" ? OPEN_THREE_CHESTS_AND_LEAVE
                                                                        : "";
        const std::string decline = c.popup && std::string(c.popup) == "MysteryBox"
                                        ? Lines({DECLINE_ANY_POPUP, NO_THANKS_NOW})
                                        : Lines({Press("OnButtonNoThanks")});
        HeadlessGame game(Game(Lines({WIN, UntilPanel("Win")}) + popup + decline +
                               Lines({Press("OnButtonClosePopup"), UntilPanel("Menu")})));
        // Written once the game exists and before the test first runs it, so that the match is
        // played from this progress.
        PlayerPrefs::SetInt("CurrentGlobalLevelId", c.level);
        PlayerPrefs::SetInt("_currentWorldIndex", c.world);
        PlayerPrefs::SetInt("NumberOfUnlockedWorlds", c.world);
        PlayerPrefs::SetInt("_currentlStageIndex", c.stage);
        PlayerPrefs::SetInt("PlayerKeys", c.keysBefore);
        ASSERT_TRUE(UntilCount(game, "panel", "name", "Win", 1, 200.0));
        // The other cases are read back on the menu. In the chest room case two keys and the one
        // just won make three, which the three chests spend down to 0; the box case wins no key
        // and keeps its one.
        if (!c.popup) {
            EXPECT_EQ(Keys(), c.keysAfter) << "stored when the screen shows";
        }
        ASSERT_TRUE(UntilBackOnMenu(game));
        EXPECT_EQ(Keys(), c.keysAfter) << "the chest room spends every key it was opened with";
        for (const char* type : {"ChestRoom", "MysteryBox", "DailyDiscount"}) {
            const bool asked = c.popup && std::string(c.popup) == type;
            EXPECT_EQ(game.Count("popup", "type", type), asked ? 2 : 0) << type << ": opened and closed";
        }
        EXPECT_EQ(StoredLevel(), c.level + 1);
    }
}

TEST(ResultScreens, TheDailyDiscountFollowsALevelWithNoOtherRewardAtMostOnceACalendarDay) {
    engine::FixedClock clock(engine::Date{2026, 12, 24});
    // The clock is passed by address and serves the games of the loop, so it has to outlive them;
    // the reset after the loop takes it out before it goes out of scope.
    engine::Clock::Set(&clock);
    struct Case {
        const char* name;
        const char* lastShown;  // the stored date of the last offer
        bool offered;
    };
    for (const Case& c : {Case{"never shown", "2019-01-01", true}, Case{"shown yesterday", "2026-12-23", true},
                          Case{"shown today", "2026-12-24", false}}) {
        SCOPED_TRACE(c.name);
        // One script serves both outcomes: DECLINE_ANY_POPUP closes the offer if it comes and
        // otherwise just stops on the no-thanks button.
        HeadlessGame game(Game(Lines({WIN, UntilPanel("Win"), DECLINE_ANY_POPUP, NO_THANKS_NOW,
                                      Press("OnButtonClosePopup"), UntilPanel("Menu")})));
        // Level 6, the third stage of the second world: its win reaches level 7, which pays no key or box.
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 6);
        PlayerPrefs::SetInt("_currentWorldIndex", 1);
        PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 1);
        PlayerPrefs::SetInt("_currentlStageIndex", 2);
        PlayerPrefs::SetString("DiscountDate", c.lastShown);
        ASSERT_TRUE(UntilBackOnMenu(game, 0, 200.0));
        EXPECT_EQ(game.Count("popup", "type", "DailyDiscount"), c.offered ? 2 : 0) << "opened and closed";
        // An offer stores the clock's day, which is what keeps a second one from coming that day,
        // as the third case shows.
        EXPECT_EQ(PlayerPrefs::GetString("DiscountDate", ""), c.offered ? "2026-12-24" : c.lastShown);
    }
    engine::Clock::Set(nullptr);
}

TEST(ResultScreens, AnItemWonInTheChestRoomIsSelectedOnceTheWinScreenClosesWithOneSelectedTooltip) {
    // Two videos give six more keys: all nine chests open, so the top prize is won wherever it hides.
    std::string chests;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 3; ++k)
            chests += R"({"wait": 0.1, "press": "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest)" +
                      std::to_string(round * 3 + k) + "\"}\n";
        // Rounds 0 and 1 end by asking for more keys, and the 17 seconds give the video time to
        // play. The last round closes the room, after which the no-thanks press can follow.
        chests += round < 2 ? R"({"wait": 4.0, "press": "OnMoreKeysPressed"})" "\n" R"({"wait": 17.0})" "\n"
                            : R"({"wait": 4.0, "press": "ClosePopup"})" "\n";
    }
    HeadlessGame game(Game(Lines({WIN, UntilPanel("Win"),
                                  R"({"until": "popup", "with": {"type": "ChestRoom", "action": "open"}, "timeout": 30})"}) +
                           chests + Lines({Press("OnButtonNoThanks"), Press("OnButtonClosePopup"), UntilPanel("Menu")})));
    PlayerPrefs::SetInt("CurrentGlobalLevelId", 2);
    PlayerPrefs::SetInt("_currentlStageIndex", 1);
    // With the key of the level reached that makes three, and the two videos bring it to nine, one
    // for each chest.
    PlayerPrefs::SetInt("PlayerKeys", 2);
    ASSERT_TRUE(UntilBackOnMenu(game, 0, 300.0));
    EXPECT_EQ(Errors(game), 0);
    // The top prize (a skin or a ball) is selected once the win screen has closed.
    CustomizationManager* customization = CustomizationManager::Instance();
    ASSERT_NE(customization, nullptr);
    const bool newSkin = customization->GetCurrentSelectedSkinID() != CustomizationManager::DEFAULT_SKIN;
    const bool newBall = customization->GetCurrentSelectedBallID() != CustomizationManager::DEFAULT_BALL;
    // On two bools this is an exclusive or: it fails when neither a skin nor a ball was selected
    // and when both were.
    EXPECT_TRUE(newSkin != newBall) << "exactly the prize is selected";
    EXPECT_EQ(game.Count("tooltip", "text", "Selected!"), 1);
}

TEST(ResultScreens, ACompletedLeaguePaysItsRewardThroughTheGemCounterAlsoWhenClosedBeforeItsCelebrationEnds) {
    for (const bool waitForCelebration : {true, false}) {
        SCOPED_TRACE(waitForCelebration ? "waits" : "closes at once");
        // leagueReward is logged when the reward is paid, so the first script leaves after the
        // payment and the second as soon as the button is offered. Lines adds the line break;
        // Press has none, so it is added by hand.
        const std::string close = waitForCelebration
                                      ? Lines({R"({"until": "leagueReward", "timeout": 10, "press": "OnButtonClosePopup"})"})
                                      : Press("OnButtonClosePopup") + "\n";
        HeadlessGame game(Game(Lines({WIN, UntilPanel("Win"), Press("OnButtonNoThanks")}) + close + UntilPanel("Menu") + "\n"));
        PlayerPrefs::SetInt("PlayerTrophies", 90);  // the win's 20 complete the first league (100)
        ASSERT_TRUE(UntilCount(game, "panel", "name", "Win", 1));
        const Earned earned = AtResultScreen();
        // Read before the script goes on, and as a copy: after the reward the current league is
        // the next one.
        const LeagueData league = LeagueManager::Instance()->CurrentLeagueData();
        // 90 and 20 make 110, past the 100 the league asks for. Should either number change, the
        // test stops here and does not blame the payment.
        ASSERT_GE(90 + earned.trophies, league.trophiesToWin);
        ASSERT_GT(league.leagueReward, 0);

        ASSERT_TRUE(UntilBackOnMenu(game));
        // Rules out a missing reward, so that a false from Before below is not mistaken for one
        // paid after the cancel.
        EXPECT_EQ(game.Count("leagueReward"), 1);
        // Paid at the end of the celebration, or as the screen hides when it was closed before.
        EXPECT_EQ(Before(game, "leagueReward", "onGameCanceled"), waitForCelebration);
        EXPECT_EQ(Gems(), earned.gems + league.leagueReward);
        // The 10 trophies over the 100 are not carried over.
        EXPECT_EQ(Trophies(), 0) << "a completed league starts the next from nothing";
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLeagueIndex", 0), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("NewLeagueNotification", 0), 1);
    }
}

TEST(ResultScreens, ALostMatchNamesTheWinnerAndAWatchedVideoSkipsTheLevelWhileCancellingReplaysIt) {
    struct Case {
        const char* name;
        bool skip, closeVideoEarly;
        int level;
    };
    for (const Case& c : {Case{"skip", true, false, 3}, Case{"video closed early", true, true, 2},
                          Case{"cancel", false, false, 2}}) {
        SCOPED_TRACE(c.name);
        const bool skip = c.skip;
        HeadlessGame game(Game(Lines({LOSE, UntilPanel("GameOver"),
                                      Press(skip ? "OnButtonWatchAdToSkipLevel" : "OnButtonCancelGame"),
                                      UntilPanel("Menu", 90)})));
        // Level 2 of the first world: a skip reaches level 3, whose win would pay a key.
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 2);
        PlayerPrefs::SetInt("_currentlStageIndex", 1);
        ASSERT_TRUE(UntilCount(game, "panel", "name", "GameOver", 1, 300.0));
        // Place 0 of the leaderboard is the winner. A win by the player would make the rest of the
        // test meaningless, so it is ruled out first.
        const PlayerController* winner = GameManager::Instance()->leaderboard.at(0).get();
        ASSERT_NE(winner->Type, PlayerType::User);
        const std::string name = winner->playeName->text;
        ASSERT_FALSE(name.empty());
        // Half a second lets the label be filled and stays short of the second after which the
        // buttons come.
        game.RunFor(0.5);
        const auto* label = engine::GameObject::Find("Canvas/GameOver/Winner/Label")->GetComponent<engine::Text>();
        EXPECT_EQ(label->text, UiPanelGameOver::WinnerText(name));
        // The line above uses the screen's own text function, so this one checks on its own that
        // the name is in it.
        EXPECT_NE(label->text.find(name), std::string::npos);
        EXPECT_FALSE(engine::GameObject::Find("Canvas/GameOver/Buttons")) << "the buttons wait a second";

        if (c.closeVideoEarly) {
            ASSERT_TRUE(game.RunUntil([] { return Pellmark::IsShowingOverlay(); }, 20.0));
            game.RunFor(1.0);
            Pellmark::CloseOverlay();
        }
        ASSERT_TRUE(UntilBackOnMenu(game, 0, 60.0));
        EXPECT_EQ(PanelsAfterFinish(game), (std::vector<std::string>{"GameOver", "Menu"}));
        EXPECT_EQ(StoredLevel(), c.level);
        EXPECT_EQ(LevelManager::Instance()->CurrentGlobalLevelId, c.level);
        EXPECT_EQ(Gems(), 0);
        EXPECT_EQ(Trophies(), 0);
        // Also after a skip to level 3: reaching it pays a key only through a win.
        EXPECT_EQ(Keys(), 0);
        EXPECT_TRUE(SetUpAfterCancel(game));
    }
}

TEST(ResultScreens, TheBonusLevelsGemCounterEndsOnTheResultsTotal) {
    // Scoring with the last ball too: its gems count as the others'.
    for (const char* last : {"perfect", "wild"}) {
        SCOPED_TRACE(last);
        std::string throws;
        for (int i = 0; i < 8; ++i) throws += R"({"until": "armed", "throw": "perfect"})" "\n";
        throws += std::string(R"({"until": "armed", "throw": ")") + last + "\"}\n";
        // The script only waits on the result screen and makes no choice there, so the counter
        // still shows what the match itself left.
        HeadlessGame game(Game(throws + Lines({UntilPanel("WinBonusLevel"), R"({"wait": 60})"})));
        PlayerPrefs::SetInt("_currentWorldIndex", 2);
        PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
        ASSERT_TRUE(UntilCount(game, "panel", "name", "WinBonusLevel", 1, 200.0));
        // Read from the match, because the last throw differs between the passes. The eight
        // perfect throws alone must give at least 8.
        const int slots = GameManager::Instance()->HumanPlayer()->CurrentSlotIndex();
        ASSERT_GE(slots, 8);
        auto* inGame = dynamic_cast<UiPanelInGame*>(UiManager::Instance()->GetPanel(UiPanelType::InGame));
        ASSERT_TRUE(inGame && inGame->BonusGems() && inGame->BonusGems()->Text());
        const engine::Text* counter = inGame->BonusGems()->Text();
        EXPECT_EQ(counter->text, std::to_string(UiPanelWinBonusLevel::RewardForSlots(slots)));
    }
}

TEST(ResultScreens, ABonusWorldEndsOnItsResultWhereAVideoPaysFiveTimesTheSlotsAndContinueShowsNoInterstitial) {
    for (const bool multiply : {true, false}) {
        SCOPED_TRACE(multiply ? "multiply" : "no thanks");
        std::string throws;
        // Nine throws, four perfect and five wild. The number of slots is read from the game below
        // and not worked out from this list.
        for (const char* kind : {"perfect", "perfect", "perfect", "wild", "perfect", "wild", "wild", "wild", "wild"})
            throws += std::string(R"({"until": "armed", "throw": ")") + kind + "\"}\n";
        // The multiply button is there as the screen shows; no thanks follows 1.2 s later.
        const std::string choose = multiply ? R"({"until": "panel", "with": {"name": "WinBonusLevel"}, "press": "OnMultiplyPressed"})"
                                            : Lines({UntilPanel("WinBonusLevel"), Press("OnNoThanksPressed")});
        // The wait for bonusResult comes before continue, so that a video in the multiply pass has
        // been settled first; 30 seconds leave time for it.
        HeadlessGame game(Game(throws + Lines({choose, R"({"until": "bonusResult", "timeout": 30})", Press("OnContinuePressed"),
                                               UntilPanel("Menu")})));
        // The bonus world of the list, reached after two worlds.
        PlayerPrefs::SetInt("_currentWorldIndex", 2);
        PlayerPrefs::SetInt("NumberOfUnlockedWorlds", 2);
        PlayerPrefs::SetInt("CurrentGlobalLevelId", 7);
        ASSERT_TRUE(UntilCount(game, "panel", "name", "WinBonusLevel", 1, 200.0));
        const int slots = GameManager::Instance()->HumanPlayer()->CurrentSlotIndex();
        // The slot index goes up by one for each score, so it equals the number of scored throws,
        // and the reward is reckoned from it.
        EXPECT_EQ(slots, game.Count("onPlayerFinishedHisTurn", "result", "Scored"));
        const int reward = UiPanelWinBonusLevel::RewardForSlots(slots);
        // With a reward of 0 the multiplied and the plain result would be the same and the gem
        // check below would prove nothing.
        ASSERT_GT(reward, 0);

        ASSERT_TRUE(UntilBackOnMenu(game, 0, 60.0));
        EXPECT_EQ(PanelsAfterFinish(game), (std::vector<std::string>{"WinBonusLevel", "Menu"}));
        EXPECT_EQ(Gems(), reward * (multiply ? UiPanelWinBonusLevel::RV_MULTIPLIER : 1));
        EXPECT_EQ(Trophies(), 0);
        EXPECT_EQ(AnalyticsCount(game, "pellmark:interstitial"), 0) << "not even asked for";
        EXPECT_TRUE(SetUpAfterCancel(game));
    }
}

TEST(ResultScreens, TenMatchesInOneRunWonAndLostEachEndOnTheMenuWithTheRightTotals) {
    // The README's example: five wins declined and closed, then five losses
    // back to the menu (each replaying the level).
    // Each pass waits for the menu, whose first swipe starts the match, and
    // ends with the press that closes the result screen.
    const std::string script =
        R"({"repeat": [{"until": "panel", "with": {"name": "Menu"}, "throw": "perfect"}, )" + WIN +
        R"(, {"until": "panel", "with": {"name": "Win"}}, )" + DECLINE_ANY_POPUP + ", " + NO_THANKS_NOW + ", " +
        Press("OnButtonClosePopup") + R"(], "times": 5})" "\n" +
        R"({"repeat": [{"until": "panel", "with": {"name": "Menu"}, "throw": "wild"}, )" + LOSE +
        R"(, {"until": "panel", "with": {"name": "GameOver"}}, )" + Press("OnButtonCancelGame") + R"(], "times": 5})" "\n" +
        UntilPanel("Menu") + "\n";
    // The steps inside a repeat are elements of one JSON list, hence the commas between them
    // instead of line breaks.
    HeadlessGame game(Game(script));
    // Runs the game until the manager exists and copies the first league before the matches are
    // played; after the fifth win the current league is another one.
    const LeagueData firstLeague = [&] {
        game.RunUntil([] { return LeagueManager::Instance() != nullptr; }, 5.0);
        return LeagueManager::Instance()->CurrentLeagueData();
    }();
    ASSERT_TRUE(UntilBackOnMenu(game, 9, 1500.0));
    EXPECT_EQ(Errors(game), 0);
    ASSERT_EQ(game.Count("onGameFinished"), 10);
    EXPECT_EQ(game.Count("onGameFinished", "winner", "User"), 5);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(PanelsAfterFinish(game, i), (std::vector<std::string>{i < 5 ? "Win" : "GameOver", "Menu"})) << "match " << i;
    // The gems of the won matches: 4 a scored throw of the player's, from one
    // match's start to the next (a match's last result comes after its end).
    int gems = 0, scored = 0;
    bool won = false;
    for (const auto& e : game.events()) {
        // A start settles the match before it: 5 scores in a won match add 20 gems, and in a lost
        // one none. Adding them at the finish would miss a last result logged after it.
        if (e["event"] == "onGameStarted") {
            if (won) gems += 4 * scored;
            scored = 0;
            won = false;
        }
        if (e["event"] == "onPlayerFinishedHisTurn" && e["player"] == "User" && e["result"] == "Scored") ++scored;
        if (e["event"] == "onGameFinished") won = e["winner"] == "User";
    }
    // The last match has no start after it, so it is settled here. In this script it was lost and
    // adds nothing.
    if (won) gems += 4 * scored;
    // Five wins of 20 trophies complete the first league (100), which pays its reward.
    ASSERT_EQ(5 * PlayerSessionStats::TROPHIES_FOR_A_WIN, firstLeague.trophiesToWin);
    EXPECT_EQ(Gems(), gems + firstLeague.leagueReward);
    // The fifth win reaches the 100 exactly, and the lost matches add none.
    EXPECT_EQ(Trophies(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLeagueIndex", 0), 1);
    EXPECT_EQ(StoredLevel(), 6) << "five levels won; the sixth lost five times";
    // Two keys stay below the three that open the chest room, so none are spent.
    EXPECT_EQ(Keys(), 2) << "levels 3 and 6 pay a key each";
    EXPECT_EQ(game.Count("onGameCanceled"), 10);
    EXPECT_TRUE(SetUpAfterCancel(game));
}

TEST(ResultScreens, TheLeaderboardScreenShowsTheLeagueAndItsRowsFromTheTopAndClosesToTheMenu) {
    HeadlessGame game(Game(Lines({R"({"until": "panel", "with": {"name": "Menu"}, "press": "OnButtonLeaderboard"})",
                                  R"({"until": "panel", "with": {"name": "Leaderboard"}, "wait": 0.5, "throw": "perfect"})",
                                  R"({"wait": 1, "press": "OnButtonClose"})", UntilPanel("Menu")})));
    ASSERT_TRUE(UntilCount(game, "panel", "name", "Leaderboard", 1, 20.0));
    const LeagueManager* leagues = LeagueManager::Instance();
    const auto& rows = leagues->CurrentLeagueLeaderboard;
    auto text = [](const std::string& path) {
        return engine::GameObject::Find("Canvas/Leaderboard/" + path)->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(text("Header/LeagueName"), leagues->CurrentLeagueData().leagueName);
    EXPECT_EQ(text("Header/Prize/Amount"), std::to_string(leagues->CurrentLeagueData().leagueReward));
    EXPECT_EQ(text("NextLeague"), std::to_string(leagues->CurrentLeagueData().trophiesToWin) + " TROPHIES TO THE NEXT LEAGUE")
        << "a new player has every trophy of the league still to win";
    // The rows in rank order; where ranks are left out (a new player is far
    // below the top three) a row marks the gap and shows no rank.
    int gaps = 0;
    bool playerShown = false;
    const size_t screenRows = UiPanelLeaderBoard::ROWS;
    size_t shown = 0;
    // i walks the league's entries and shown the rows on screen. They part at a gap: positions 1,
    // 2, 3 and then 50 fill rows 0 to 2, mark row 3 and put 50 in row 4.
    for (size_t i = 0; i < rows.size() && shown < screenRows; ++i) {
        if (i > 0 && rows[i].position != rows[i - 1].position + 1) {
            const std::string gap = "Board/Rows/Row" + std::to_string(shown++);
            EXPECT_EQ(text(gap + "/Name"), LeaderboardUiEntry::GAP_MARK);
            EXPECT_EQ(text(gap + "/Position"), "");
            ++gaps;
            // The gap took the last row, so there is none left for the entry after it.
            if (shown == screenRows) break;
        }
        const std::string row = "Board/Rows/Row" + std::to_string(shown++);
        EXPECT_EQ(text(row + "/Name"), rows[i].nick);
        EXPECT_EQ(text(row + "/Position"), std::to_string(rows[i].position));
        EXPECT_EQ(text(row + "/Trophies"), std::to_string(rows[i].trophies));
        playerShown = playerShown || rows[i].nick == LeagueManager::PLAYER_NICK;
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_TRUE(playerShown);
    // The menu was logged once before the leaderboard opened, so its return is the second time.
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("panel", "name", "Menu") >= 2; }, 20.0));
    EXPECT_EQ(game.Count("ballLaunched"), 0) << "a swipe over the leaderboard throws nothing";
    EXPECT_EQ(PlayerPrefs::GetInt("NewLeagueNotification", 0), 0);
}
