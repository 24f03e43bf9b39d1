/*
 * Tests the random-unlock animation, the screenshot tool and a label that faces the camera, all by
 * stepping a small scene frame by frame. The unlock tests start a run with Show, advance game time
 * and watch the lit highlights, the input blocker, the haptic pulses and the order of callbacks.
 * The screenshot tests check file names directly, then follow one key press through the input
 * system to the pending capture request. Real files go only into temporary folders named after the
 * process id.
 */
#include <ctime>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/fx/ParticleSystem.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "game/presentation/EffectData.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/RandomUnlockAnimation.h"
#include "game/presentation/ScreenShoot.h"
#include "game/presentation/PresentationFixture.h"
#include "support/Recorder.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

// Starts with the blocker disabled and four highlights inactive, so a test can tell that Show or
// the run turned them on.
class RandomUnlockTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        GameObject* go = GameObject::Create("RandomUnlock");
        unlock = go->AddComponent<RandomUnlockAnimation>();
        block = GameObject::Create("Block")->AddComponent<Behaviour>();
        block->SetEnabled(false);
        unlock->block = block;
        unlock->fx = BuildEffect("UnlockReveal", go->transform());
        for (int i = 0; i < 4; ++i) {
            GameObject* h = GameObject::Create("Highlight" + std::to_string(i));
            h->SetActive(false);
            unlock->highlightObjects.emplace_back(h);
        }
        // One frame passes over the finished scene before a test takes its start time or calls
        // Show.
        Frame();
    }
    // Counts highlights by their own active flag; each bool adds 0 or 1 to the sum.
    int Lit() const {
        int n = 0;
        for (const auto& h : unlock->highlightObjects) n += h->activeSelf();
        return n;
    }

    RandomUnlockAnimation* unlock = nullptr;
    Behaviour* block = nullptr;
    zintaro::test::Recorder calls;
};

// n highlights take n x 0.1 s, then 0.3 s more before the callback. Each wait
// ends in the first frame at or after its time, so a step may run late by up to a frame.
TEST_F(RandomUnlockTest, HighlightsLightUpOneAfterAnotherAndTheUnlockComesLast) {
    constexpr float dt = 1.0f / 120.0f;
    const double start = Time::time;
    // A negative time means the callback has not run yet, and the loop below uses that as its
    // condition.
    double unlockedAt = -1.0;
    unlock->Show([&] {
        unlockedAt = Time::time;
        EXPECT_EQ(Lit(), 4) << "every highlight is lit when the unlock runs";
        EXPECT_TRUE(block->enabled());
    });
    EXPECT_TRUE(block->enabled());
    // One Selection pulse is already there when Show returns, before any highlight is lit. The
    // full list at the end has four, so three more come during the run.
    EXPECT_EQ(haptics, std::vector<VibrationIntensity>{VibrationIntensity::Selection});
    std::vector<double> litAt;
    // The limit of 2 s of game time ends the loop if the callback never comes. If several
    // highlights light in one frame, each gets that frame's time, so litAt keeps one entry per
    // highlight.
    while (unlockedAt < 0.0 && Time::time - start < 2.0) {
        Frame(dt);
        while (static_cast<int>(litAt.size()) < Lit()) litAt.push_back(Time::time - start);
    }
    ASSERT_EQ(litAt.size(), 4u);
    for (size_t i = 0; i < litAt.size(); ++i) {
        EXPECT_GE(litAt[i], 0.1 * static_cast<double>(i + 1) - 1e-6) << "highlight " << i;
        // Lateness adds up, because each wait starts where the last one ended. The fourth
        // highlight (i = 3) is due at 0.4 s and may come up to 4/120 s later, at about 0.433 s.
        EXPECT_LE(litAt[i], 0.1 * static_cast<double>(i + 1) + static_cast<double>(i + 1) * dt + 1e-6) << "highlight " << i;
    }
    EXPECT_GE(unlockedAt - start, 0.7 - 1e-6);
    // Four waits of 0.1 s and one of 0.3 s give 0.7 s. Five waits may each run a frame late, so
    // the latest time is about 0.742 s.
    EXPECT_LE(unlockedAt - start, 0.7 + 5 * dt + 1e-6);
    EXPECT_FALSE(block->enabled());
    // The callback saw four lit highlights and an enabled blocker, so both are switched off only
    // after it has run.
    EXPECT_EQ(Lit(), 0);
    EXPECT_TRUE(unlock->fx->isPlaying());
    using V = VibrationIntensity;
    EXPECT_EQ(haptics, (std::vector<V>{V::Selection, V::Selection, V::Selection, V::Selection, V::Heavy}));
}

TEST_F(RandomUnlockTest, WithNoHighlightsTheCallbackRunsAfterThreeTenths) {
    unlock->highlightObjects.clear();
    unlock->Show([this] { calls.Add("unlock"); });
    Run(0.28f);
    EXPECT_TRUE(calls.events().empty());
    Run(0.04f);
    EXPECT_EQ(calls.Count("unlock"), 1);
}

TEST_F(RandomUnlockTest, ASecondShowReplacesTheFirstRunAndItsCallback) {
    unlock->Show([this] { calls.Add("first"); });
    // After 0.25 s the highlights due at 0.1 s and 0.2 s are lit, which makes two.
    Run(0.25f);
    unlock->Show([this] { calls.Add("second"); });
    EXPECT_EQ(Lit(), 2) << "the lit highlights stay until the new run ends";
    // The first run would have ended about 0.45 s into this wait, so its silence shows that it was
    // dropped. The second run needs 0.7 s and is not done after 0.65 s.
    Run(0.65f);
    EXPECT_EQ(calls.Count("first"), 0);
    EXPECT_EQ(calls.Count("second"), 0) << "a new run starts from the first highlight";
    Run(0.2f);
    EXPECT_EQ(calls.events(), std::vector<std::string>{"second"});
    // Another second shows that neither callback comes late or twice.
    Run(1.0f);
    EXPECT_EQ(calls.events(), std::vector<std::string>{"second"});
}

TEST_F(RandomUnlockTest, HideDropsTheBlockerButTheRunGoesOn) {
    unlock->Show([this] { calls.Add("unlock"); });
    Run(0.25f);
    unlock->Hide();
    EXPECT_FALSE(block->enabled());
    EXPECT_EQ(Lit(), 0);
    // 0.25 s and 0.5 s make 0.75 s, past the 0.7 s a run with four highlights takes, so the
    // callback must have come despite Hide.
    Run(0.5f);
    EXPECT_EQ(calls.Count("unlock"), 1);
}

TEST(ScreenShootName, DateAndTimeOnTheTwentyFourHourClock) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    // One past noon and one past midnight must not share a name.
    const Case cases[] = {{2024, 5, 1, 13, 7, 9, "__2024-05-01-13-07-09.png"},
                          {2024, 5, 1, 1, 7, 9, "__2024-05-01-01-07-09.png"},
                          {2024, 12, 31, 0, 0, 0, "__2024-12-31-00-00-00.png"},
                          {2025, 1, 2, 12, 30, 59, "__2025-01-02-12-30-59.png"},
                          {2025, 7, 4, 9, 5, 1, "__2025-07-04-09-05-01.png"}};
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(ScreenShoot::FileName(t), c.expected);
    }
}

TEST(ScreenShootName, APictureNeverTakesTheNameOfAnother) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zintaro-names-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string name = "__2024-05-01-01-07-09.png";
    EXPECT_EQ(ScreenShoot::FreeName(dir.string(), name), name);
    for (const char* taken : {"__2024-05-01-01-07-09.png", "__2024-05-01-01-07-09-2.png"})
        std::ofstream(dir / taken) << "picture";
    // The plain name and the one ending in -2 both exist, so the count goes on to -3. A name from
    // another second is still free and comes back unchanged.
    EXPECT_EQ(ScreenShoot::FreeName(dir.string(), name), "__2024-05-01-01-07-09-3.png");
    EXPECT_EQ(ScreenShoot::FreeName(dir.string(), "__2024-05-01-01-07-10.png"), "__2024-05-01-01-07-10.png");
    std::filesystem::remove_all(dir);
}

class ScreenShootTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zintaro-shots-" + std::to_string(::getpid()));
        Application::persistentDataPath = folder.string();
        Input::Reset();
        runtime.AddSystem(&input);
    }
    // The pending request, the data path and the key state live outside the fixture, so they are
    // reset here or they would carry over into the next test.
    void TearDown() override {
        std::string path;
        int scale = 0;
        ScreenCapture::TakePending(path, scale);
        Application::persistentDataPath.clear();
        Input::Reset();
        std::filesystem::remove_all(folder);
        PresentationTest::TearDown();
    }
    std::filesystem::path folder;
    InputSystem input;
};

TEST_F(ScreenShootTest, TheKeyAsksForAnEnlargedPictureInTheScreenshotsFolder) {
    auto* shoot = GameObject::Create("ScreenShoot")->AddComponent<ScreenShoot>();
    EXPECT_EQ(shoot->key, KeyCode::F12);
    Frame();
    EXPECT_FALSE(ScreenCapture::pending());
    Input::InjectKey(KeyCode::F12, true);
    Frame();
    std::string path;
    int scale = 0;
    ASSERT_TRUE(ScreenCapture::TakePending(path, scale));
    EXPECT_EQ(scale, 3);
    const std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path(), folder / "screenshots");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "screenshots"));
    // rfind with start position 0 can match only at the very beginning, so this checks the prefix.
    EXPECT_EQ(file.filename().string().rfind("__", 0), 0u);
    EXPECT_EQ(file.extension(), ".png");
    // The name holds the current time, so only its length can be compared. The folder is new for
    // this test, so no counter lengthens the name.
    EXPECT_EQ(file.filename().string().size(), std::string("__2024-05-01-01-07-09.png").size());
    Frame();  // held, not pressed again
    EXPECT_FALSE(ScreenCapture::pending());
}

TEST_F(PresentationTest, LookAtCameraTurnsItsFrontToTheCamera) {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vector3(0.0f, 3.0f, -6.0f));
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetPosition(Vector3(2.0f, 2.0f, 4.0f));
    label->AddComponent<LookAtCamera>();
    Frame();
    // The camera moves after the first frame, so the label must turn again and not only once at
    // the start.
    cam->transform()->SetPosition(Vector3(-4.0f, 1.0f, 0.0f));
    Frame();
    // Quads show their front towards -z, so -forward points at the camera.
    const Vector3 toCamera = Vec::Normalized(cam->transform()->position() - label->transform()->position());
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(-label->transform()->forward(), toCamera), 1.0f, 1e-4f);
    // The camera is 1 lower and about 7.2 away on the ground, so the label tilts slightly and
    // up().y is about 0.99, not exactly 1.
    EXPECT_GT(label->transform()->up().y, 0.9f) << "upright";
}

}  // namespace
