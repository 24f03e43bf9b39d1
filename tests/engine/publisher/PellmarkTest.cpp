/*
 * Drives the static Pellmark service through whole advert, consent, cohort and analytics sessions
 * without a real screen or real time. The fixture installs an in-memory preference store, a fixed
 * clock and a temporary directory, and the service starts only when a test calls Start, so
 * settings are adjusted before that. Time moves only through Pellmark::Update, which makes
 * countdowns and waits exact. Outcomes are read back in three ways: completion callbacks, the
 * state left in the headless view, and analytics events, either as raised or as lines in the file.
 * Because the service is static, each test ends by shutting it down.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/platform/Date.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/AnalyticsLog.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace engine::publisher;

namespace {

// Collects the analytics events Pellmark raises while it exists.
class AnalyticsListener {
public:
    // The event is static and outlives the listener, so the destructor has to unsubscribe with the
    // same object and method, or later events would be delivered to a dead object.
    AnalyticsListener() { Pellmark::onAnalyticsEvent.Subscribe(this, &AnalyticsListener::On); }
    ~AnalyticsListener() { Pellmark::onAnalyticsEvent.Unsubscribe(this, &AnalyticsListener::On); }
    void On(const nlohmann::json& e) { events.push_back(e); }
    // Gives the names in the order the events were raised. An event whose name is not a string
    // makes get throw, which fails the test.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e["event"].get<std::string>());
        return out;
    }
    std::vector<nlohmann::json> events;
};

class PellmarkTest : public ::testing::Test {
protected:
    // The store and clock go in before any Initialize. Each test gets a new store, so no consent,
    // cohort or level count leaks in from another. The interstitial waits and the game count are
    // set to zero, so a refusal comes from the condition a test switches on itself.
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Clock::Set(&clock);
        settings.rewardedVideo.durationSeconds = 10.0f;
        settings.rewardedVideo.reloadSeconds = 5.0f;
        settings.interstitial.durationSeconds = 5.0f;
        settings.interstitial.closableAfterSeconds = 2.0f;
        settings.interstitial.firstAfterSeconds = 0.0f;
        settings.interstitial.minIntervalSeconds = 0.0f;
        settings.interstitial.afterRewardedSeconds = 0.0f;
        settings.interstitial.minGamesBetween = 0;
        settings.cohorts = {"HigherRhythm", "Difficulty2"};
        settings.crossPromo.games = {{"one", "One", "", "#000000FF"}, {"two", "Two", "", "#FFFFFFFF"}};
    }
    // Shutdown comes first, while the view, settings and clock it was started with still exist.
    // The clock pointer is cleared afterwards because it points into the fixture, which is about
    // to be destroyed.
    void TearDown() override {
        Pellmark::Shutdown();
        Clock::Set(nullptr);
    }
    // Uses the settings as they stand at the call. A test that changes them later has to call
    // Initialize again for the change to count.
    void Start() { Pellmark::Initialize(settings, dir.path(), &view); }
    // Real time in frames of 1/60 s.
    static void Run(float seconds) {
        // The small margin absorbs rounding in the summed float. Run(1.0f) makes 60 updates: after
        // 60 additions t is about 1, and without the margin a sum slightly below 1 would add a
        // 61st frame.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) Pellmark::Update(1.0f / 60.0f);
    }
    // A file that does not exist gives an empty list, because getline fails at once on an unopened
    // stream; the consent test relies on that. A line that is not valid JSON makes parse throw, so
    // each call also checks the format.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Both values name the same moment: 1,740,787,200 seconds after the Unix epoch is midnight UTC
    // on 1 March 2025.
    FixedClock clock{Date{2025, 3, 1}, 1'740'787'200};
    // Kept for the whole test, so a second Initialize with the same path finds the analytics file
    // of the first run.
    zintaro::test::TempDir dir{"pellmark"};
    PellmarkSettings settings;
    HeadlessPellmarkView view;
};

TEST_F(PellmarkTest, ARewardedVideoWatchedToItsEndCompletesTrueOnce) {
    Start();
    ASSERT_TRUE(Pellmark::IsRewardedVideoAvailable());
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool ok) { results.push_back(ok); }, "win_multiply");
    ASSERT_TRUE(view.overlay);
    EXPECT_EQ(view.overlay->kind, OverlayKind::RewardedVideo);
    EXPECT_EQ(view.overlay->placement, "win_multiply");
    EXPECT_EQ(view.overlay->SecondsShown(), 10);
    EXPECT_TRUE(view.overlay->closeEnabled);
    EXPECT_TRUE(view.overlay->closeForfeitsReward);
    EXPECT_FALSE(Pellmark::IsRewardedVideoAvailable());  // one at a time
    // Four of the ten seconds pass, so the callback must still be waiting and the countdown must
    // read 6.
    Run(4.0f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(view.overlay->SecondsShown(), 6);
    // The total is now 4.0 + 6.1 = 10.1 seconds, just past the end of the video.
    Run(6.1f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(view.overlay);
    // The overlay has already gone. A late close, or further frames, must not call the completion
    // a second time.
    Pellmark::CloseOverlay();
    Run(1.0f);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(PellmarkTest, ARewardedVideoClosedEarlyCompletesFalseAndNoRewardFollows) {
    Start();
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool ok) { results.push_back(ok); }, "skiplevel");
    Run(3.0f);
    Pellmark::CloseOverlay();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(view.overlay);
    Run(20.0f);  // the countdown does not go on to give the reward after all
    Pellmark::CloseOverlay();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(PellmarkTest, AnotherVideoIsReadyAfterTheReloadTime) {
    Start();
    Pellmark::ShowRewardedVideo([](bool) {}, "chestroom");
    // Closed before any frame passes, so showing and closing fall at the same moment and the 5
    // second reload can be measured from zero: still not ready at 4.9, ready at 5.1.
    Pellmark::CloseOverlay();
    EXPECT_FALSE(Pellmark::IsRewardedVideoAvailable());
    Run(4.9f);
    EXPECT_FALSE(Pellmark::IsRewardedVideoAvailable());
    Run(0.2f);
    EXPECT_TRUE(Pellmark::IsRewardedVideoAvailable());
}

TEST_F(PellmarkTest, AVideoAskedForWhenNoneIsAvailableCompletesFalseAtOnce) {
    settings.rewardedVideo.available = false;
    Start();
    EXPECT_FALSE(Pellmark::IsRewardedVideoAvailable());
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool ok) { results.push_back(ok); }, "shop:freegems");
    // No Update has run since the request, so the callback must have been made inside
    // ShowRewardedVideo. A caller is never left waiting for an advert that will not appear.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(view.overlay);
}

TEST_F(PellmarkTest, ASecondShowWhileOneRunsCompletesAtOnceAndTheFirstStillCompletesOnce) {
    Start();
    std::vector<std::string> calls;
    Pellmark::ShowRewardedVideo([&](bool ok) { calls.push_back(std::string("first:") + (ok ? "1" : "0")); }, "a");
    Pellmark::ShowRewardedVideo([&](bool ok) { calls.push_back(std::string("second:") + (ok ? "1" : "0")); }, "b");
    // An interstitial's callback carries no result, so the caller continues in the same way
    // whether the advert was shown or refused.
    Pellmark::ShowInterstitial([&] { calls.push_back("interstitial"); });
    // Both refused requests have answered within their own calls, while the first video is still
    // pending.
    EXPECT_EQ(calls, (std::vector<std::string>{"second:0", "interstitial"}));
    Run(11.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"second:0", "interstitial", "first:1"}));
    // Neither refused request replaced or reopened the overlay of the first video.
    EXPECT_EQ(view.overlaysShown, 1);
}

TEST_F(PellmarkTest, ACompletionMayStartTheNextAdvert) {
    Start();
    settings.rewardedVideo.reloadSeconds = 0.0f;
    // The reload time was changed after Start, so the service is initialised again to take it up.
    Pellmark::Initialize(settings, dir.path(), &view);
    int interstitialDone = 0;
    // The completion runs inside CloseOverlay. The video has to be cleared away before its
    // callback is made, or the interstitial would be refused because an overlay is still showing.
    Pellmark::ShowRewardedVideo(
        [&](bool) { Pellmark::ShowInterstitial([&] { ++interstitialDone; }, /*ignoreConditions=*/true); }, "a");
    Pellmark::CloseOverlay();
    ASSERT_TRUE(view.overlay);
    EXPECT_EQ(view.overlay->kind, OverlayKind::Interstitial);
    // The interstitial lasts 5 seconds and nobody closes it, so it has to complete by itself.
    Run(5.1f);
    EXPECT_EQ(interstitialDone, 1);
}

TEST_F(PellmarkTest, AnInterstitialTakesNoCloseBeforeItsButtonIsOfferedAndCompletesOnce) {
    Start();
    int done = 0;
    Pellmark::ShowInterstitial([&] { ++done; });
    ASSERT_TRUE(view.overlay);
    EXPECT_FALSE(view.overlay->closeEnabled);
    // The button is offered after 2 seconds. A close before then is ignored: the overlay stays up
    // and the callback is not made.
    Pellmark::CloseOverlay();
    EXPECT_EQ(done, 0);
    // 2.05 seconds is past the 2 second mark but well short of the 5 second end, so what follows
    // is a close by the player and not the advert running out.
    Run(2.05f);
    EXPECT_TRUE(view.overlay->closeEnabled);
    EXPECT_FALSE(view.overlay->closeForfeitsReward);
    Pellmark::CloseOverlay();
    EXPECT_EQ(done, 1);
    Run(10.0f);
    EXPECT_EQ(done, 1);
}

// One way for an interstitial to be refused. arrange changes the settings before Start, before
// acts on the running service, and reason is the exact text expected in the analytics event. Both
// steps are plain function pointers, so their lambdas cannot capture anything.
struct RefusalCase {
    const char* reason;
    void (*arrange)(PellmarkSettings&);
    // What happens before the interstitial is asked for.
    void (*before)();
};

class InterstitialRefusalTest : public PellmarkTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(InterstitialRefusalTest, AnInterstitialThatIsNotShownCallsBackAtOnce) {
    GetParam().arrange(settings);
    Start();
    GetParam().before();
    // Created after the preparation has run, so the events it holds come from the refused request
    // and not from the steps leading up to it.
    AnalyticsListener analytics;
    int done = 0;
    Pellmark::ShowInterstitial([&] { ++done; });
    EXPECT_EQ(done, 1);  // before ShowInterstitial returned
    // In the overlay_showing case the rewarded video is rightly still on the view, so the kind is
    // checked as well as the presence of an overlay.
    EXPECT_FALSE(view.overlay && view.overlay->kind == OverlayKind::Interstitial);
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back()["event"], "pellmark:interstitial:skipped");
    EXPECT_EQ(analytics.events.back()["properties"]["reason"], GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Pacing, InterstitialRefusalTest,
    ::testing::Values(
        RefusalCase{"disabled", [](PellmarkSettings& s) { s.interstitial.enabled = false; }, [] {}},
        RefusalCase{"too_early", [](PellmarkSettings& s) { s.interstitial.firstAfterSeconds = 30.0f; }, [] {}},
        RefusalCase{"interval", [](PellmarkSettings& s) { s.interstitial.minIntervalSeconds = 60.0f; },
                    [] {
                        // Passing true skips the pacing conditions, so the first interstitial
                        // appears whatever the settings say and starts the interval.
                        Pellmark::ShowInterstitial([] {}, true);
                        // 360 frames are 6 seconds: long enough for the 5 second advert to end,
                        // short enough to stay inside the 60 second interval. Without the wait,
                        // the refusal would be for an overlay still showing.
                        for (int i = 0; i < 6 * 60; ++i) Pellmark::Update(1.0f / 60.0f);
                    }},
        RefusalCase{"after_rewarded", [](PellmarkSettings& s) { s.interstitial.afterRewardedSeconds = 30.0f; },
                    [] {
                        // The video is closed at once and earns no reward, yet it still starts the
                        // 30 second wait.
                        Pellmark::ShowRewardedVideo([](bool) {}, "a");
                        Pellmark::CloseOverlay();
                    }},
        RefusalCase{"games", [](PellmarkSettings& s) { s.interstitial.minGamesBetween = 1; }, [] {}},
        RefusalCase{"levels", [](PellmarkSettings& s) { s.interstitial.minLevelsCompleted = 3; },
                    [] {
                        // Two completed levels and one lost game. Losses do not count, so the
                        // total is 2 where 3 are needed.
                        Pellmark::OnGameFinished(true, 1.0f);
                        Pellmark::OnGameFinished(false, 2.0f);
                        Pellmark::OnGameFinished(true, 2.0f);
                    }},
        RefusalCase{"loss_streak", [](PellmarkSettings& s) { s.interstitial.noneAfterLossesInARow = 2; },
                    [] {
                        // The completed level starts the streak at zero and the two losses then
                        // bring it to 2, which is the limit.
                        Pellmark::OnGameFinished(true, 1.0f);
                        Pellmark::OnGameFinished(false, 2.0f);
                        Pellmark::OnGameFinished(false, 2.0f);
                    }},
        RefusalCase{"overlay_showing", [](PellmarkSettings&) {},
                    [] { Pellmark::ShowRewardedVideo([](bool) {}, "a"); }}));

// The callback count follows the path of each request. Refused for want of a game, it rises to 1
// at once; shown, it stays at 1 until the advert ends and makes it 2; refused again, it becomes 3
// at once.
TEST_F(PellmarkTest, PacingLetsAnInterstitialThroughOnceItsConditionsHold) {
    settings.interstitial.firstAfterSeconds = 30.0f;
    settings.interstitial.minGamesBetween = 1;
    Start();
    int done = 0;
    // 31 seconds satisfies the 30 second opening wait, which leaves the game count as the only
    // condition still unmet.
    Run(31.0f);
    Pellmark::ShowInterstitial([&] { ++done; });
    EXPECT_EQ(done, 1);  // no game finished yet
    Pellmark::OnGameFinished(true, 3.0f);
    Pellmark::ShowInterstitial([&] { ++done; });
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(view.overlay);
    Run(5.1f);
    EXPECT_EQ(done, 2);
    Pellmark::ShowInterstitial([&] { ++done; });  // the game count starts again
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(view.overlay);
}

// With a limit of 2, the streak after the five games runs 1, 2, 3, 0, 1. Only the second and third
// games reach the limit, so only those two refuse the advert.
TEST_F(PellmarkTest, OnlyTheLossesSinceTheLastCompletedLevelHoldAnInterstitialBack) {
    settings.interstitial.noneAfterLossesInARow = 2;
    Start();
    // Each row: the game just finished (complete or lost), whether an advert may follow it.
    const std::vector<std::pair<bool, bool>> games{{false, true}, {false, false}, {false, false}, {true, true}, {false, true}};
    for (size_t i = 0; i < games.size(); ++i) {
        Pellmark::OnGameFinished(games[i].first, 1.0f);
        int done = 0;
        Pellmark::ShowInterstitial([&] { ++done; });
        EXPECT_EQ(static_cast<bool>(view.overlay), games[i].second) << "after game " << i;
        // This close does nothing to an interstitial just shown, since its button comes after 2
        // seconds. The 5.1 seconds that follow let it end by itself while the captured counter is
        // still in scope.
        Pellmark::CloseOverlay();
        Run(5.1f);
        EXPECT_EQ(done, 1) << "after game " << i;
    }
}

TEST_F(PellmarkTest, TheFirstInterstitialWaitsForTheThirdCompletedLevelOverRuns) {
    settings.interstitial.minLevelsCompleted = 3;
    Start();
    int done = 0;
    for (bool complete : {true, false, true}) Pellmark::OnGameFinished(complete, 1.0f);
    Pellmark::ShowInterstitial([&] { ++done; });
    EXPECT_EQ(done, 1) << "two levels completed: refused, called back at once";
    EXPECT_FALSE(view.overlay);
    // A new run remembers the two levels; the third lets the advert through.
    Pellmark::Shutdown();
    // The preference store and the directory both outlive Shutdown, so the two completed levels
    // can carry over. This run adds just one, giving 2 + 1 = 3.
    Start();
    Pellmark::OnGameFinished(true, 3.0f);
    Pellmark::ShowInterstitial([&] { ++done; });
    // Still 1 because the advert is on screen: its callback waits for the end, where a refusal
    // would have made it 2 already.
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(view.overlay);
    EXPECT_EQ(view.overlay->kind, OverlayKind::Interstitial);
}

TEST_F(PellmarkTest, ShutdownEndsARunningVideoAsClosedEarly) {
    Start();
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool ok) { results.push_back(ok); }, "a");
    // A pending completion is answered before Shutdown returns, and with false, since the video
    // was not watched to its end. TearDown then calls Shutdown again, so it has to cope with being
    // called twice.
    Pellmark::Shutdown();
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(PellmarkTest, AnalyticsAreAppendedAsJsonLinesAndRaised) {
    Start();
    AnalyticsListener analytics;
    // The three calls differ in their optional arguments. An empty property map and no map at all
    // must stay distinguishable in the file, and the last call fills every field.
    Pellmark::TrackCustomEvent("ach_unlocked:win10", Pellmark::Properties{});
    Pellmark::TrackCustomEvent("shop:select:skin");
    Pellmark::TrackCustomEvent("custom", Pellmark::Properties{{"count", 3}, {"name", "x"}}, "design",
                               std::vector<std::string>{"local"}, Pellmark::Properties{{"level", 7}});
    const auto lines = FileLines();
    // Exactly three lines also shows that starting the service writes no event of its own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "ach_unlocked:win10");
    EXPECT_TRUE(lines[0]["properties"].is_object() && lines[0]["properties"].empty());  // an empty map
    EXPECT_FALSE(lines[1].contains("properties"));                                     // none
    EXPECT_EQ(lines[2]["properties"]["count"], 3);
    EXPECT_EQ(lines[2]["type"], "design");
    EXPECT_EQ(lines[2]["providers"], nlohmann::json::array({"local"}));
    EXPECT_EQ(lines[2]["context"]["level"], 7);
    EXPECT_EQ(lines[0]["ts"], clock.UnixSeconds());
    EXPECT_LT(lines[0]["seq"].get<int>(), lines[1]["seq"].get<int>());
    EXPECT_EQ(analytics.Names(), (std::vector<std::string>{"ach_unlocked:win10", "shop:select:skin", "custom"}));
    EXPECT_TRUE(analytics.events[0]["stored"].get<bool>());

    // A second run appends to the same file.
    Pellmark::Initialize(settings, dir.path(), &view);
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_EQ(FileLines().size(), 4u);
}

TEST_F(PellmarkTest, AnOversizedAnalyticsFileIsSetAsideBeforeMoreIsWritten) {
    // One byte over the limit. The filler is not JSON, so if the new event were appended to the
    // old contents, FileLines would throw when parsing.
    const std::string old(AnalyticsLog::kRotateBytes + 1, 'x');
    zintaro::test::WriteFileBytes(dir / "analytics.jsonl", old);
    Start();
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_EQ(FileLines().size(), 1u);
    // The old file keeps its full size under the new name, so nothing was cut off when it was
    // moved.
    EXPECT_EQ(std::filesystem::file_size(dir / "analytics.jsonl.1"), old.size());
}

TEST_F(PellmarkTest, TheAnalyticsFileIsThePlayersAndNotFollowedThroughASymlink) {
    zintaro::test::WriteFileBytes(dir / "elsewhere", "keep");
    // A link stands where the analytics file belongs. Opening it in the ordinary way would append
    // the event to the file it points at.
    std::filesystem::create_symlink(dir / "elsewhere", dir / "analytics.jsonl");
    Start();
    zintaro::test::LogCapture log;
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_EQ(zintaro::test::ReadFileBytes(dir / "elsewhere"), "keep");
    EXPECT_EQ(log.Errors("analytics file"), 1);
    Pellmark::Shutdown();

    // This removes the link itself and not its target, so the next run creates a regular file of
    // its own.
    std::filesystem::remove(dir / "analytics.jsonl");
    Start();
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    using std::filesystem::perms;
    // The mask leaves the nine permission bits, which must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(dir / "analytics.jsonl").permissions() & perms::all,
              perms::owner_read | perms::owner_write);
}

TEST_F(PellmarkTest, WithdrawnAnalyticsConsentKeepsEventsOutOfTheFile) {
    Start();
    AnalyticsListener analytics;
    // Withdrawing consent stops the writing but not the raising: listeners still get the event,
    // marked as not stored.
    Pellmark::SetConsent(ConsentPurpose::Analytics, false);
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_TRUE(FileLines().empty());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_FALSE(analytics.events[0]["stored"].get<bool>());

    // Where the rules don't apply the choice is not asked for: events are kept
    // by default, but a refusal the player made is still honoured.
    settings.consent.applies = false;
    // The default is set to refuse as well, so the last check can show that it is not consulted
    // where the rules do not apply.
    settings.consent.defaultAnalytics = false;
    Pellmark::Initialize(settings, dir.path(), &view);
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_TRUE(FileLines().empty());
    // With the stored refusal gone the very next event is kept, with no Initialize in between, so
    // the choice is looked up when an event is tracked.
    PlayerPrefs::DeleteKey(Pellmark::CONSENT_ANALYTICS_KEY);
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(PellmarkTest, TheGameStartAndEndAreRecordedWithLevelAndScore) {
    Start();
    Pellmark::OnGameStarted();
    Pellmark::OnGameFinished(true, 12.0f);
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "pellmark:game_started");
    EXPECT_EQ(lines[1]["properties"]["level_complete"], true);
    // 12 is held exactly as a float and as a double, so the values can be compared without a
    // tolerance.
    EXPECT_EQ(lines[1]["properties"]["score"], 12.0);
}

TEST_F(PellmarkTest, GdprApplicabilityIsToldOnceOnTheNextUpdate) {
    for (bool applies : {true, false}) {
        settings.consent.applies = applies;
        Pellmark::Initialize(settings, dir.path(), &view);
        std::vector<bool> answers;
        Pellmark::RequestGdprApplicability([&](bool a) { answers.push_back(a); });
        // The answer must not arrive inside the request. The first Update delivers it, and the
        // second shows that it is not repeated.
        EXPECT_TRUE(answers.empty());
        Pellmark::Update(0.016f);
        Pellmark::Update(0.016f);
        EXPECT_EQ(answers, std::vector<bool>{applies});
    }
}

TEST_F(PellmarkTest, TheConsentScreenShowsStoresAndClosesOnce) {
    Start();
    int closed = 0;
    Pellmark::ShowGDPRSettings([&] { ++closed; });
    ASSERT_TRUE(view.consent);
    EXPECT_TRUE(view.consent->analytics);         // the settings' defaults
    EXPECT_FALSE(view.consent->personalisedAds);
    // A choice made while the screen is open has to show on it at once, as well as being stored.
    Pellmark::SetConsent(ConsentPurpose::PersonalisedAds, true);
    Pellmark::SetConsent(ConsentPurpose::Analytics, false);
    EXPECT_TRUE(view.consent->personalisedAds);
    EXPECT_FALSE(view.consent->analytics);
    Pellmark::CloseGdprSettings();
    Pellmark::CloseGdprSettings();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view.consent);
    // The fallback of -1 tells a missing key apart from a stored 0, which means a refusal.
    EXPECT_EQ(PlayerPrefs::GetInt(Pellmark::CONSENT_ADS_KEY, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Pellmark::CONSENT_ANALYTICS_KEY, -1), 0);

    Pellmark::Initialize(settings, dir.path(), &view);  // the choice outlives the run
    EXPECT_TRUE(Pellmark::GetConsent(ConsentPurpose::PersonalisedAds));
    EXPECT_FALSE(Pellmark::GetConsent(ConsentPurpose::Analytics));
}

TEST_F(PellmarkTest, NoCohortReadsEmptyAndAChosenOneIsKeptInTheStore) {
    Start();
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "");
    Pellmark::SetPlayerCohort("HigherRhythm");
    EXPECT_EQ(PlayerPrefs::GetString(Pellmark::COHORT_KEY), "HigherRhythm");
    Pellmark::Initialize(settings, dir.path(), &view);
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "HigherRhythm");
    Pellmark::SetPlayerCohort("");
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "");
    // Clearing the cohort removes its key, so a player without one leaves no entry in the store.
    EXPECT_FALSE(PlayerPrefs::HasKey(Pellmark::COHORT_KEY));

    zintaro::test::LogCapture log;
    Pellmark::SetPlayerCohort("Unheard");
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "Unheard");  // compared by exact text later; kept as given
    EXPECT_EQ(log.Warnings("\"Unheard\" is not one of the cohorts"), 1);
}

TEST_F(PellmarkTest, TheCohortDebugMenuListsNoneAndTheSettingsCohortsAndStoresAPick) {
    Start();
    Pellmark::ShowCohortDebugMenu();
    ASSERT_TRUE(view.cohortMenu);
    EXPECT_EQ(view.cohortMenu->cohorts, (std::vector<std::string>{"", "HigherRhythm", "Difficulty2"}));
    EXPECT_EQ(view.cohortMenu->current, "");
    // A pick does two things at once: it updates the menu that is open and stores the player's
    // cohort.
    Pellmark::SelectCohort("Difficulty2");
    EXPECT_EQ(view.cohortMenu->current, "Difficulty2");
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "Difficulty2");
    Pellmark::CloseCohortDebugMenu();
    EXPECT_FALSE(view.cohortMenu);
    Pellmark::SelectCohort("HigherRhythm");  // the menu is closed: no pick
    EXPECT_EQ(Pellmark::GetPlayerCohort(), "Difficulty2");
}

TEST_F(PellmarkTest, TheBannerIsShownOnceForTheRun) {
    Start();
    int displayed = 0;
    // Two requests lead to one banner, and the callback given with the first is made once.
    Pellmark::ShowBanner([&] { ++displayed; });
    Pellmark::ShowBanner();
    Pellmark::Update(0.016f);
    EXPECT_EQ(displayed, 1);
    ASSERT_TRUE(view.banner);
    EXPECT_EQ(view.banner->heightPixels, settings.banner.heightPixels);
    EXPECT_TRUE(Pellmark::IsBannerShown());
}

TEST_F(PellmarkTest, TheCrossPromotionTileShowsAnotherGameEachTime) {
    Start();
    int ok = 0, failed = 0;
    Pellmark::ShowCrossPromo([&] { ++ok; }, [&] { ++failed; });
    Pellmark::Update(0.016f);
    ASSERT_TRUE(view.crossPromo);
    // Copied now, because hiding the tile empties the view. The settings list two games, so the
    // second tile has to be the other one.
    const std::string first = view.crossPromo->id;
    Pellmark::HideCrossPromo();
    EXPECT_FALSE(view.crossPromo);
    Pellmark::ShowCrossPromo();
    ASSERT_TRUE(view.crossPromo);
    EXPECT_NE(view.crossPromo->id, first);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 0);

    // With the tile switched off, the failure callback answers instead and the success count is
    // left alone.
    settings.crossPromo.enabled = false;
    Pellmark::Initialize(settings, dir.path(), &view);
    Pellmark::ShowCrossPromo([&] { ++ok; }, [&] { ++failed; });
    Pellmark::Update(0.016f);
    EXPECT_EQ(failed, 1);
}

TEST(PellmarkSettingsTest, TheShippedSettingsReadWithoutFaults) {
    // Reads the real data file. If it is missing or malformed, parse throws and the test fails
    // before the reader is consulted.
    std::ifstream in(zintaro::test::DataDir() / "services" / "pellmark.json");
    const auto json = nlohmann::json::parse(in);
    DataReader reader("pellmark.json");
    const auto s = PellmarkSettings::FromJson(json, reader);
    EXPECT_TRUE(reader.ok()) << (reader.errors().empty() ? "" : reader.errors().front());
    EXPECT_FALSE(s.crossPromo.games.empty());
    // Cohorts are matched by exact text, so a different spelling in the settings would be a
    // different cohort.
    for (const char* cohort : {"PlayerRandomPosition", "HigherRhythm", "Difficulty1", "Difficulty2", "IsCounterLeague"})
        EXPECT_NE(std::find(s.cohorts.begin(), s.cohorts.end(), cohort), s.cohorts.end()) << cohort;
}

TEST(PellmarkSettingsTest, FaultyValuesNameTheirField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each text holds one faulty value, such as a zero duration, a negative count or a path
    // leading out of the directory. The error must name the full path of the field, down to the
    // index in a list: cohorts[1] is the empty second entry.
    for (const Case& c : {Case{R"({"rewardedVideo":{"durationSeconds":0}})", "rewardedVideo.durationSeconds"},
                          Case{R"({"interstitial":{"closableAfterSeconds":9}})", "interstitial.closableAfterSeconds"},
                          Case{R"({"interstitial":{"noneAfterLossesInARow":-1}})", "interstitial.noneAfterLossesInARow"},
                          Case{R"({"cohorts":["ok",""]})", "cohorts[1]"},
                          Case{R"({"analytics":{"file":"../elsewhere"}})", "analytics.file"},
                          Case{R"({"banner":{"enabled":"yes"}})", "banner.enabled"}}) {
        DataReader reader("pellmark.json");
        PellmarkSettings::FromJson(nlohmann::json::parse(c.json), reader);
        // Stops the test here if nothing was reported, since front() must not be called on an
        // empty list.
        ASSERT_FALSE(reader.ok()) << c.json;
        EXPECT_NE(reader.errors().front().find(c.field), std::string::npos) << reader.errors().front();
    }
}

}  // namespace
