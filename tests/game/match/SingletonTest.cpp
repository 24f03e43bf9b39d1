/*
 * Checks how managers register themselves, how the startup scene gives way to the main one, and
 * how the render resolution is chosen. The tests build objects in a World, and where an outcome
 * needs a frame to take effect they advance Runtime by one before reading it. One probe registers
 * itself on waking and the other is searched for on request, so both ways of reaching an instance
 * are covered. Platform, screen size and preferences are static state, which the fixture sets or
 * puts back around each test.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/match/Preload.h"
#include "game/common/Singleton.h"
#include "game/common/SingletonMB.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace Korvane::Zintaro;

// Stand-ins for the real managers, so the test does not depend on what they do.
namespace Korvane::Zintaro::Probes {
class ProbeManager : public Singleton<ProbeManager> {
public:
    // Counted per object, so 1 means that this very instance was woken exactly once.
    int woken = 0;
    void Awake() override {
        Singleton<ProbeManager>::Awake();
        ++woken;
    }
};
class LookedUpManager : public SingletonMB<LookedUpManager> {};
}  // namespace Korvane::Zintaro::Probes
using namespace Korvane::Zintaro::Probes;

namespace {

class StartupTest : public ::testing::Test {
protected:
    // A new store for each test keeps a resolution saved by one ForceResolutionTest case from
    // being found by the next.
    void SetUp() override {
        Time::Reset();
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
    }
    // The resolution cases overwrite these statics, so they go back to a portrait desktop setup
    // before another test runs.
    void TearDown() override {
        Application::platform = RuntimePlatform::LinuxPlayer;
        Screen::width = 540;
        Screen::height = 960;
    }
    // Declared before runtime, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    World world;
    Runtime runtime{world};
};

TEST_F(StartupTest, ASecondSingletonLogsAndLosesOnlyItsManagerComponent) {
    zintaro::test::LogCapture log;
    ProbeManager* first = GameObject::Create("Managers")->AddComponent<ProbeManager>();
    GameObject* second = GameObject::Create("Extra");
    second->AddComponent<Preload>();
    second->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), first);
    // The message ends with the type's full name and the GameObject's name with nothing between
    // them, hence ProbeManagerExtra. It is already logged when AddComponent returns, before any
    // frame has run.
    EXPECT_TRUE(log.Errors("Singleton: Cant create another instance Korvane.Zintaro.Probes.ProbeManagerExtra") == 1);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(second->GetComponent<ProbeManager>(), nullptr);
    EXPECT_NE(second->GetComponent<Preload>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(second));
    EXPECT_EQ(ProbeManager::Instance(), first);
}

TEST_F(StartupTest, ADestroyedSingletonReadsAsNoneAndANewOneRegisters) {
    GameObject* go = GameObject::Create("Managers");
    go->AddComponent<ProbeManager>();
    Destroy(go);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(ProbeManager::Instance(), nullptr);
    ProbeManager* again = GameObject::Create("Managers")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), again);
    Destroy(again->gameObject());
    runtime.Frame(1.0f / 60.0f);
}

TEST_F(StartupTest, LookedUpSingletonIsFoundOnceActiveAndKept) {
    zintaro::test::LogCapture log;
    EXPECT_EQ(LookedUpManager::Instance(), nullptr);
    GameObject* go = GameObject::Create("Difficulty");
    go->SetActive(false);
    auto* dm = go->AddComponent<LookedUpManager>();
    // An inactive object is not found, and that null result is not kept: the same call succeeds
    // once the object is active.
    EXPECT_EQ(LookedUpManager::Instance(), nullptr);
    go->SetActive(true);
    EXPECT_EQ(LookedUpManager::Instance(), dm);
    GameObject::Create("Other")->AddComponent<LookedUpManager>();
    EXPECT_EQ(LookedUpManager::Instance(), dm);  // kept: no new search, no warning
    EXPECT_EQ(log.Warnings("Il y a plusieurs managers"), 0);
    Destroy(go);
    runtime.Frame(1.0f / 60.0f);
    // With the kept instance destroyed, the next call has to search again and now meets two
    // managers, on Other and on Third. It warns once and still returns one of them; which one is
    // left open here.
    GameObject::Create("Third")->AddComponent<LookedUpManager>();
    EXPECT_NE(LookedUpManager::Instance(), nullptr);
    EXPECT_EQ(log.Warnings("Il y a plusieurs managers du meme type sur la scène : LookedUpManager"), 1);
}

TEST_F(StartupTest, PreloadReplacesTheStartupSceneWithTheMainScene) {
    GameObject* permanent = nullptr;
    world.RegisterScene(0, "Preload", [&](Scene&) {
        GameObject::Create("Preload")->AddComponent<Preload>();
        permanent = GameObject::Create("Services");
        permanent->AddComponent<PermanentObject>();
    });
    world.RegisterScene(1, "Main", [](Scene&) { GameObject::Create("Managers")->AddComponent<ProbeManager>(); });
    // This only fills scene 0. The frame that follows must bring in scene 1, dropping the Preload
    // object while Services, marked by PermanentObject, survives.
    world.LoadSceneNow(0);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(world.activeScene()->buildIndex(), 1);
    EXPECT_EQ(GameObject::Find("Preload"), nullptr);
    EXPECT_NE(GameObject::Find("Services"), nullptr);
    ASSERT_NE(ProbeManager::Instance(), nullptr);
    EXPECT_EQ(ProbeManager::Instance()->woken, 1);
}

// The field stored says whether a size of 600 x 1300 is saved before the component is added;
// expectStored says whether one is saved afterwards.
struct ResolutionCase {
    RuntimePlatform platform;
    int screenW, screenH;
    bool stored;
    int expectW, expectH;  // render resolution afterwards
    bool expectStored;
};
class ForceResolutionTest : public StartupTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ForceResolutionTest, ReducesLargeAndroidScreensOnce) {
    const auto& c = GetParam();
    Application::platform = c.platform;
    Screen::width = c.screenW;
    Screen::height = c.screenH;
    if (c.stored) {
        PlayerPrefs::SetInt("FORCED_RESOLUTION_W", 600);
        PlayerPrefs::SetInt("FORCED_RESOLUTION_H", 1300);
    }
    // No frame is run after this, so the resolution must be settled while the component is being
    // added.
    GameObject::Create("Resolution")->AddComponent<ForceResolution>();
    EXPECT_EQ(Screen::width, c.expectW);
    EXPECT_EQ(Screen::height, c.expectH);
    EXPECT_EQ(PlayerPrefs::HasKey("FORCED_RESOLUTION_W"), c.expectStored);
    if (c.expectStored && !c.stored) {
        EXPECT_EQ(PlayerPrefs::GetInt("FORCED_RESOLUTION_W"), c.expectW);
        EXPECT_EQ(PlayerPrefs::GetInt("FORCED_RESOLUTION_H"), c.expectH);
    }
}

// The first case scales both sides by 0.75: 1080 x 0.75 = 810 and 2340 x 0.75 = 1755. A width of
// 719 is left alone and nothing is saved. A saved size wins over a new reduction on Android, while
// on Linux it stays in the store but has no effect.
INSTANTIATE_TEST_SUITE_P(
    Screens, ForceResolutionTest,
    ::testing::Values(ResolutionCase{RuntimePlatform::Android, 1080, 2340, false, 810, 1755, true},
                      ResolutionCase{RuntimePlatform::Android, 719, 1500, false, 719, 1500, false},
                      ResolutionCase{RuntimePlatform::Android, 1080, 2340, true, 600, 1300, true},
                      ResolutionCase{RuntimePlatform::LinuxPlayer, 1080, 2340, true, 1080, 2340, true},
                      ResolutionCase{RuntimePlatform::LinuxPlayer, 1080, 2340, false, 1080, 2340, false}));

}  // namespace
