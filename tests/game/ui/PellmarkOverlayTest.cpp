#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/UiSystem.h"
#include "engine/platform/Localization.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/PellmarkOverlayView.h"
#include "support/TempDir.h"

using namespace engine;
using engine::publisher::Pellmark;

namespace {

class PellmarkOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Screen::width = 540;
        Screen::height = 960;
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        auto* texts = GameObject::Create("Localization")->AddComponent<Korvane::Zintaro::LocalizationController>();
        texts->autoSelectLanguage = false;  // English, the first language
        publisher::PellmarkSettings settings;
        settings.rewardedVideo.durationSeconds = 2.0f;
        Pellmark::Initialize(settings, dir.path(), &view);
    }
    void TearDown() override {
        Pellmark::Shutdown();
        Resources::SetRoot("data");
        Time::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.Frame(1.0f / 60.0f);
            Pellmark::Update(1.0f / 60.0f);
        }
    }
    Button* CloseButton() {
        GameObject* go = GameObject::Find("PellmarkCanvas/AdOverlay/ButtonClose");
        return go ? go->GetComponent<Button>() : nullptr;
    }
    zintaro::test::TempDir dir;
    World world;
    Runtime runtime{world};
    Korvane::Zintaro::PellmarkOverlayView view;
};

TEST_F(PellmarkOverlayTest, TheVideoOverlayCountsDownAndItsCloseButtonEndsItWithoutAReward) {
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool rewarded) { results.push_back(rewarded); }, "DoubleGems");
    Frames(2);
    ASSERT_NE(CloseButton(), nullptr);
    const auto* countdown = GameObject::Find("PellmarkCanvas/AdOverlay/Countdown")->GetComponent<Text>();
    EXPECT_EQ(countdown->text, "Reward in 2 s");
    // The backdrop takes every touch: nothing of the game below gets it.
    Graphic* hit = UiSystem::Raycast({10, 10});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject()->name(), "Backdrop");
    // A rewarded video may be closed at any time; early, it forfeits the reward.
    EXPECT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/AdOverlay/ButtonClose"));
    Frames(2);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/AdOverlay"), nullptr);
}

TEST_F(PellmarkOverlayTest, AVideoWatchedToTheEndRewardsOnceAndTheOverlayGoes) {
    std::vector<bool> results;
    Pellmark::ShowRewardedVideo([&](bool rewarded) { results.push_back(rewarded); }, "SkipLevel");
    Frames(150);  // 2.5 s
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/AdOverlay"), nullptr);
}

TEST_F(PellmarkOverlayTest, TheConsentScreenTogglesAndSaves) {
    bool closed = false;
    Pellmark::ShowGDPRSettings([&] { closed = true; });
    Frames(2);
    const bool before = Pellmark::GetConsent(publisher::ConsentPurpose::PersonalisedAds);
    ASSERT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/ConsentScreen/Box/PersonalisedAds/Switch"));
    Frames(2);
    EXPECT_NE(Pellmark::GetConsent(publisher::ConsentPurpose::PersonalisedAds), before);
    ASSERT_TRUE(UiSystem::PressButtonAt("PellmarkCanvas/ConsentScreen/Box/ButtonSave"));
    Frames(3);
    EXPECT_TRUE(closed);
    EXPECT_EQ(GameObject::Find("PellmarkCanvas/ConsentScreen"), nullptr);
}

}  // namespace
