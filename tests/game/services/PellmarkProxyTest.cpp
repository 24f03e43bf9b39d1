/*
 * Checks the scene objects that join the game to the publisher services. PellmarkProxy shows the
 * banner, sets the consent button, forwards match events as analytics and moves adverts on with
 * the frames; ServiceLinks gives the game haptics and the cohort and copies both pulses and
 * analytics into the event log. Publisher, events and preferences are static, so each test starts
 * on a new store and TearDown shuts the publisher down. Begin initializes the publisher before it
 * creates the proxy, whose start already uses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/automation/EventLog.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Vibrator.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "game/match/GameManager.h"
#include "game/match/MatchLinks.h"
#include "game/match/PlayerController.h"
#include "game/common/StoredKeys.h"
#include "game/services/CrossPromoPlatformController.h"
#include "game/services/PellmarkProxy.h"
#include "game/services/ServiceLinks.h"
#include "support/TempDir.h"

using namespace engine;
using namespace engine::publisher;
using namespace Korvane::Zintaro;

namespace {

class PellmarkProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Pellmark::onAnalyticsEvent.Subscribe(this, &PellmarkProxyTest::OnAnalytics);
    }
    // Stops listening first, so nothing raised while the world and the publisher close down is
    // written to events.
    void TearDown() override {
        Pellmark::onAnalyticsEvent.Unsubscribe(this, &PellmarkProxyTest::OnAnalytics);
        world.Clear();
        Pellmark::Shutdown();
    }
    void OnAnalytics(const nlohmann::json& e) { events.push_back(e); }
    void Begin(bool consentApplies) {
        PellmarkSettings s;
        s.consent.applies = consentApplies;
        Pellmark::Initialize(s, dir.path(), &view);
        gdprButton = GameObject::Create("GdprButton");
        auto* proxy = GameObject::Create("Pellmark")->AddComponent<PellmarkProxy>();
        // Has to be set before the first frame, when the proxy starts and asks whether consent
        // applies.
        proxy->gdprButton = gdprButton;
        runtime.Frame(1.0f / 60.0f);  // Start: banner, applicability asked
        runtime.Frame(1.0f / 60.0f);  // the answer arrives
    }

    zintaro::test::TempDir dir{"proxy"};
    HeadlessPellmarkView view;
    World world;
    Runtime runtime{world};
    GameObject* gdprButton = nullptr;
    std::vector<nlohmann::json> events;
};

TEST_F(PellmarkProxyTest, OnStartTheBannerShowsAndTheConsentButtonFollowsApplicability) {
    for (bool applies : {true, false}) {
        SCOPED_TRACE(applies);
        Begin(applies);
        EXPECT_TRUE(view.banner);
        EXPECT_EQ(gdprButton->activeSelf(), applies);
        // Removes the first proxy and its button, so the second round has just one proxy and
        // starts with a new button.
        world.Clear();
    }
}

TEST_F(PellmarkProxyTest, TheMatchStartAndEndReachThePublisherWithLevelAndScore) {
    Begin(true);
    StoredKeys::Set(StoredKeys::CURRENT_GLOBAL_LEVEL_ID, 7);
    auto* human = GameObject::Create("Human")->AddComponent<PlayerController>();
    human->Type = PlayerType::User;
    auto* bot = GameObject::Create("Bot")->AddComponent<PlayerController>();
    bot->Type = PlayerType::BotA;
    // Drops what the start itself reported, so the indexes below count from the match events.
    events.clear();
    GameManager::onGameStarted.Raise();
    GameManager::onGameFinished.Raise(human);
    // A bot as winner reports the level as not complete. For the user it is complete, with the
    // stored level 7 as the score.
    GameManager::onGameFinished.Raise(bot);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "pellmark:game_started");
    EXPECT_EQ(events[1]["properties"]["level_complete"], true);
    EXPECT_EQ(events[1]["properties"]["score"], 7.0);
    EXPECT_EQ(events[2]["properties"]["level_complete"], false);
}

TEST_F(PellmarkProxyTest, ADestroyedProxyNoLongerForwards) {
    Begin(true);
    Destroy(GameObject::Find("Pellmark"));
    // Destruction takes effect during a frame, so one has to run before the proxy's subscriptions
    // can be expected to be gone.
    runtime.Frame(1.0f / 60.0f);
    events.clear();
    GameManager::onGameStarted.Raise();
    EXPECT_TRUE(events.empty());
    // The silence could also come from a proxy that ignores the event; the count shows that it
    // unsubscribed.
    EXPECT_EQ(GameManager::onGameStarted.Count(), 0u);
}

TEST_F(PellmarkProxyTest, TheProxyMovesAdvertsOnAndQuittingEndsOneStillShowing) {
    Begin(true);
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool ok) { results.push_back(ok); }, "win_multiply");
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0f / 60.0f);
    ASSERT_TRUE(view.overlay);
    // 60 frames are one second, and the 0.9 leaves a tenth of a second of slack for the frame in
    // which the advert opened.
    EXPECT_LE(view.overlay->remainingSeconds, PellmarkSettings{}.rewardedVideo.durationSeconds - 0.9f);
    Application::NotifyQuit();
    // The quit state belongs to the process, so it is cleared for the tests that follow.
    Application::ResetQuit();
    // The caller gets one answer, and it is false: an advert cut short by quitting earns no
    // reward.
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(PellmarkProxyTest, TheCrossPromotionSceneObjectSwitchesItselfOff) {
    GameObject* go = GameObject::Create("CrossPromo");
    go->AddComponent<CrossPromoPlatformController>();
    // No frame has run yet, so the object must go inactive as soon as the component is added.
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(PellmarkProxyTest, TheServiceLinksReachHapticsAndTheCohortAndTheEventLogRecordsThem) {
    std::vector<nlohmann::json> logged;
    const int listener = EventLog::AddListener([&](const nlohmann::json& e) { logged.push_back(e); });
    ServiceLinks::Install();
    ServiceLinks::Install();  // a second scene build must not double the records
    Begin(true);
    auto* services = GameObject::Create("Managers")->AddComponent<ServiceLinks>();
    // The fallback "unset" tells an empty cohort from an optional without a value.
    EXPECT_EQ(services->PlayerCohort().value_or("unset"), "");  // no cohort: every flag stays off
    Pellmark::SetPlayerCohort("HigherRhythm");
    EXPECT_EQ(services->PlayerCohort().value_or(""), "HigherRhythm");

    std::vector<int> pulses;
    // A lambda turned into a function pointer cannot capture, so it reaches the local list through
    // this static pointer.
    static std::vector<int>* sink = nullptr;
    sink = &pulses;
    auto onPulse = +[](int ms, int) { sink->push_back(ms); };
    Vibrator::onPulse.Subscribe(onPulse);
    PlayerPrefs::SetInt("PLAYERPREFS_VIBRATION_KEY", 1);
    HapticFeedback& haptics = *services;
    haptics.Initialize();
    haptics.Vibrate(VibrationIntensity::Heavy);
    haptics.Vibrate(VibrationIntensity::Selection);
    // The same function pointer is needed to unsubscribe, and it must happen before pulses goes
    // out of scope.
    Vibrator::onPulse.Unsubscribe(onPulse);
    EXPECT_EQ(pulses, (std::vector<int>{25, 7}));
    Pellmark::TrackCustomEvent("main_menu:open:leaderboard");
    // The listener refers to the local list logged and therefore has to go before the test ends.
    EventLog::RemoveListener(listener);

    std::vector<std::string> names;
    for (const auto& e : logged) names.push_back(e["event"].get<std::string>());
    // Two pulses give two records; had the second Install subscribed again, there would be four.
    EXPECT_EQ(std::count(names.begin(), names.end(), "haptic"), 2);
    ASSERT_FALSE(logged.empty());
    // The custom event was the last thing sent, and the log wraps it: its own name sits under
    // line, below the outer name analytics.
    EXPECT_EQ(logged.back()["event"], "analytics");
    EXPECT_EQ(logged.back()["line"]["event"], "main_menu:open:leaderboard");
    for (const auto& e : logged) {
        if (e["event"] == "haptic") {
            EXPECT_TRUE(e["ms"] == 25 || e["ms"] == 7);
        }
    }
}

}  // namespace
