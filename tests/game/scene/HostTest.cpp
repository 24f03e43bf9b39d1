// The one host that every run is assembled on, as the scenario tests meet it.
#include <gtest/gtest.h>

#include "app/host/GameHost.h"
#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/JsonPrefetch.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/NullHttp.h"
#include "engine/platform/Vibrator.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Text.h"
#include "game/progression/LeagueManager.h"
#include "game/scene/GameScenes.h"
#include "game/ui/screens/UiManager.h"
#include "support/ScriptedGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

namespace {

HeadlessGame::Options Options(const std::string& script = {}) { return zintaro::test::ScriptedGame(script, 5); }

TEST(GameHostTest, HeadlessRunsHaveThePublisherLibraryANullHttpClientAndARecordingVibrator) {
    HeadlessGame game(Options());
    zintaro::host::GameHost& host = game.host();

    EXPECT_TRUE(engine::publisher::Pellmark::IsInitialized());
    EXPECT_NE(dynamic_cast<engine::publisher::HeadlessPellmarkView*>(&host.publisherView()), nullptr);
    EXPECT_NE(dynamic_cast<engine::NullHttp*>(&host.http()), nullptr);
    EXPECT_EQ(LeagueManager::SharedHttpClient(), &host.http()) << "the country lookup asks the host's client";
    EXPECT_FALSE(host.vibrator().HasVibrator()) << "headless: a vibrator that only records";
    EXPECT_FALSE(host.hasWindow());
    EXPECT_FALSE(host.hasRenderer()) << "headless runs build no draw list";
    EXPECT_FALSE(engine::TextRasterizer::Shared().available()) << "no fonts are opened headless";
}

// The host has the main scene's data read ahead; building the scene reads all of it.
TEST(GameHostTest, TheMainSceneReadsEveryFileTheHostReadsAhead) {
    zintaro::host::HostOptions options;
    options.assetsDir = zintaro::test::DataDir();
    zintaro::host::GameHost host(options);
    EXPECT_EQ(engine::JsonPrefetch::Untaken().size(), GameScenes::MainSceneData().size());
    host.Start();
    // The scene is built on the first frame and its later screens on the next
    // few; the host's own Frame would drop what is left.
    for (int i = 0; i < 10; ++i) host.runtime().Frame(1.0f / 60.0f);
    EXPECT_NE(host.world().FindObjectOfType<Korvane::Zintaro::UiManager>(), nullptr) << "the main scene was built";
    EXPECT_EQ(engine::JsonPrefetch::Untaken(), std::vector<std::string>{}) << "named ahead and never read";
}

TEST(GameHostTest, TheGamesHapticsReachTheHostsVibrator) {
    HeadlessGame game(Options(R"({"until": "armed", "throw": "perfect"}
{"until": "onPlayerFinishedHisTurn", "timeout": 30}
)"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onPlayerFinishedHisTurn") > 0; }, 60.0));
    EXPECT_FALSE(game.host().vibrator().recorded().empty()) << "the launch and the ball's flight pulse";
}

TEST(GameHostTest, TearingAHostDownResetsTheProcessWideState) {
    {
        HeadlessGame game(Options());
        game.RunFor(0.5);
        ASSERT_GT(engine::Time::time, 0.0);
    }
    EXPECT_FALSE(engine::publisher::Pellmark::IsInitialized());
    EXPECT_EQ(LeagueManager::SharedHttpClient(), nullptr);
    EXPECT_EQ(engine::Time::time, 0.0);
    EXPECT_FALSE(engine::Application::quitRequested());
    // A second host starts from the same state as the first.
    HeadlessGame again(Options());
    EXPECT_TRUE(engine::publisher::Pellmark::IsInitialized());
}

}  // namespace
