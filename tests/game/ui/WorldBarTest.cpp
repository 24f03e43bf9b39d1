/*
 * Checks the world bar in its two uses: standing still on the menu, and counting up by one stage
 * after a win. The fixture builds the bar under a level manager and steps a runtime by hand, so
 * animations and counts advance only as far as a test asks. A test sets the current global level
 * first, then shows the bar, because the rewards on the separators follow from that level and the
 * stage. The bar's animation message starts the count, and vibration pulses are recorded along the
 * way, so that fill, label, separators, pulses and the completion event can be compared at chosen
 * frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Vibrator.h"
#include "game/levels/LevelManager.h"
#include "game/match/MatchFixture.h"
#include "game/services/AndroidVibration.h"
#include "game/services/CrossPlatformVibration.h"
#include "game/ui/screens/UiWorldBar.h"

using namespace engine;
using namespace Korvane::Zintaro;
using Reward = LevelManager::LevelCompleteReward;

namespace {

// A world bar of four separators under a level manager whose current global level the test sets.
class WorldBar : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock, resources, preferences and vibration are reached through static calls, so
        // they are set afresh here to keep one test's state out of the next.
        Time::Reset();
        Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        runtime.AddSystem(&animation);
        runtime.AddSystem(&tweens);
        AndroidVibration::UseVibrator(&vibrator);
        Vibrator::onPulse.Subscribe(this, &WorldBar::OnPulse);
        CrossPlatformVibration::Initialize();

        // Objects made inside the scope wake when it ends, so the level manager already has its
        // worlds, and the bar is already inactive, by then.
        engine::World::ConstructionScope scope(world);
        levels = GameObject::Create("Levels")->AddComponent<LevelManager>();
        auto worlds = std::make_shared<AbTestScriptable>();
        worlds->availableWorldPrefabs = {Testing::TestWorld("Three", 3, false)};
        levels->ValidatedWorlds = worlds;
        GameObject* slot = GameObject::Create<RectTransform>("WorldBarSlot");
        bar = UiWorldBar::Create(slot->transform());
        ASSERT_NE(bar, nullptr);
        bar->gameObject()->SetActive(false);
    }
    void TearDown() override {
        // The pulse event and the vibration service hold addresses inside this fixture, so both
        // are let go before it is destroyed.
        Vibrator::onPulse.Unsubscribe(this, &WorldBar::OnPulse);
        AndroidVibration::UseVibrator(nullptr);
        world.Clear();
    }
    void OnPulse(int ms, int) { pulses.push_back(ms); }
    void Frames(int n) {
        // Fixed steps of a sixtieth of a second make waits exact: 30 frames are half a second.
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }

    // What each active separator shows: 'K' key, 'M' mystery box, '-' nothing;
    // a background without an icon (or the reverse) shows as '?'.
    std::string Separators() {
        std::string out;
        for (const auto& s : bar->Progress()->Separators()) {
            // Inactive separators add no character, so the string is one shorter than the number
            // of stages: three stages give two characters.
            if (!s->gameObject()->activeSelf()) continue;
            const bool k = s->Key()->enabled(), m = s->MysteryBox()->enabled(), b = s->Background()->enabled();
            out += (k || m) != b ? '?' : k ? 'K' : m ? 'M' : '-';
        }
        return out;
    }

    // The world is declared first because the runtime and the animation system take a reference to
    // it; members are destroyed in reverse, so it also outlives them.
    engine::World world;
    Runtime runtime{world};
    AnimationSystem animation{world};
    TweenManager tweens;
    Vibrator vibrator;
    std::vector<int> pulses;
    LevelManager* levels = nullptr;
    UiWorldBar* bar = nullptr;
};

}  // namespace

TEST_F(WorldBar, TheMenuBarShowsStagesPassedAndTheRewardsAhead) {
    struct Case {
        int globalLevel, stage, stages;
        const char* label;
        float fill;
        const char* separators;
    };
    // Level 1, stage 0 of 3: levels 2 (nothing) and 3 (key) lie ahead.
    // Level 4, stage 0 of 5: 5 box, 6 key, 7 and 8 nothing.
    // Level 8, stage 2 of 5 (first stage is level 6): passed ones are blank, then 9 key and 10 box.
    for (const Case& c : {Case{1, 0, 3, "0/3", 0.0f, "-K"}, Case{4, 0, 5, "0/5", 0.0f, "MK--"},
                          Case{8, 2, 5, "2/5", 0.4f, "--KM"}}) {
        // Separator i, from 0, leads into level globalLevel - stage + i + 1. For level 8 at stage
        // 2 the four separators lead into levels 7, 8, 9 and 10, and the first two are already
        // passed.
        levels->CurrentGlobalLevelId = c.globalLevel;
        bar->Show(c.stage, c.stages);
        EXPECT_TRUE(bar->gameObject()->activeSelf());
        EXPECT_EQ(bar->ProgressLabel()->text, c.label);
        EXPECT_FLOAT_EQ(bar->Bar()->fillAmount, c.fill);
        EXPECT_EQ(Separators(), c.separators) << "level " << c.globalLevel;
    }
}

TEST_F(WorldBar, SeparatorsStandWhereTheFillReachesTheirStage) {
    bar->Show(0, 5);
    const auto& seps = bar->Progress()->Separators();
    for (int a = 0; a < 4; ++a) {
        auto* rect = static_cast<RectTransform*>(seps[static_cast<size_t>(a)]->transform());
        // Anchors are fractions of the parent's width, so they compare directly with a fill
        // amount. Separator 0 marks the end of stage 1, hence a + 1; the bar's start has no
        // separator.
        EXPECT_FLOAT_EQ(rect->anchorMin.x, UiWorldBar::GetFillAmount(a + 1, 5));
    }
}

TEST_F(WorldBar, TheMenuBarNeverCountsEvenWhenItsAnimationEnds) {
    levels->CurrentGlobalLevelId = 2;
    bar->Show(1, 3);
    // This is the message that starts the count after a win; here it must change nothing. The 30
    // frames that follow are more than the 23 in which the win test below finishes its count.
    bar->gameObject()->SendMessage("OnShowAnimationDone");
    Frames(30);
    EXPECT_FLOAT_EQ(bar->Bar()->fillAmount, 1.0f / 3.0f);
    EXPECT_TRUE(pulses.empty());
}

TEST_F(WorldBar, AWinCountsUpOneStageWithSelectionTicksAndAMediumPulse) {
    // Won stage 1 of 5: the player is now at global level 6, stage 2 (first stage level 4).
    levels->CurrentGlobalLevelId = 6;
    bar->ShowAndCountOnWinPanel(2, 5);
    EXPECT_FALSE(bar->DoneCounting);
    EXPECT_EQ(bar->ProgressLabel()->text, "1/5");
    EXPECT_FLOAT_EQ(bar->Bar()->fillAmount, 0.2f);
    // The separator being passed (index 1, into level 6) still shows the reward just reached.
    EXPECT_EQ(Separators(), "-K--");

    // Sending the message by hand starts the count without waiting for the clip. Three frames
    // later the fill is still between the two stages, and after 23 it has arrived.
    bar->gameObject()->SendMessage("OnShowAnimationDone");
    Frames(3);
    EXPECT_FALSE(bar->DoneCounting);
    EXPECT_GT(bar->Bar()->fillAmount, 0.2f);
    EXPECT_LT(bar->Bar()->fillAmount, 0.4f);
    Frames(20);
    EXPECT_TRUE(bar->DoneCounting);
    EXPECT_FLOAT_EQ(bar->Bar()->fillAmount, 0.4f);
    EXPECT_EQ(bar->ProgressLabel()->text, "2/5") << "the label tells the stage the fill has reached";
    ASSERT_GE(pulses.size(), 3u);
    // The loop leaves out the last pulse, which is the longer one that closes the count.
    for (size_t i = 0; i + 1 < pulses.size(); ++i) EXPECT_EQ(pulses[i], 7) << "selection ticks while filling";
    EXPECT_EQ(pulses.back(), 20);
}

TEST_F(WorldBar, CompletingTheWorldTriggersNextWorldWithAHeavyPulse) {
    levels->CurrentGlobalLevelId = 4;
    bar->ShowAndCountOnWinPanel(3, 3);
    EXPECT_EQ(bar->ProgressLabel()->text, "2/3");
    Frames(40);  // the appearance animation ends and calls OnShowAnimationDone; the count-up follows
    EXPECT_TRUE(bar->DoneCounting);
    EXPECT_FLOAT_EQ(bar->Bar()->fillAmount, 1.0f);
    EXPECT_EQ(bar->ProgressLabel()->text, "3/3");
    Animator* animator = bar->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // One more frame gives the animator an update after the count is known to be done, before its
    // state is read.
    Frames(1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "NextWorld");
    ASSERT_FALSE(pulses.empty());
    EXPECT_EQ(pulses.back(), 25);
}

// The count that completes a world, and only that one, brings the banner and
// raises the world's completion once; the banner then goes by itself.
TEST_F(WorldBar, OnlyTheCountThatCompletesTheWorldShowsItsBannerAndRaisesItsEvent) {
    struct Counter {
        int completions = 0;
        void OnWorldCompleted() { ++completions; }
    } counter;
    UiWorldBar::onWorldCompleted.Subscribe(&counter, &Counter::OnWorldCompleted);
    struct Case {
        int globalLevel, toLevel, stages;
        bool completes;
    };
    // The case that stops at 2/3 runs first, so its check for no banner can't meet one left by the
    // completing case.
    for (const Case& c : {Case{3, 2, 3, false}, Case{4, 3, 3, true}}) {
        SCOPED_TRACE(c.toLevel);
        counter.completions = 0;
        bar->gameObject()->SetActive(false);  // as the win screen hides it before showing it
        levels->CurrentGlobalLevelId = c.globalLevel;
        bar->ShowAndCountOnWinPanel(c.toLevel, c.stages);
        Frames(40);
        ASSERT_TRUE(bar->DoneCounting);
        EXPECT_EQ(counter.completions, c.completes ? 1 : 0);
        ASSERT_EQ(bar->Banner() != nullptr, c.completes);
        if (c.completes) {
            EXPECT_TRUE(bar->Banner()->gameObject()->activeInHierarchy());
            // The text's key is compared, not the words shown, so the check doesn't depend on the
            // language.
            const auto* words = bar->Banner()->label->GetComponent<LocalizedText>();
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->key, "_WORLD_COMPLETE");
            // Three seconds of frames let the banner's clip run out; the banner is then asked for
            // again, as the earlier pointer is no longer good.
            Frames(180);
            EXPECT_EQ(bar->Banner(), nullptr) << "gone once its clip has played";
        }
    }
    UiWorldBar::onWorldCompleted.Unsubscribe(&counter, &Counter::OnWorldCompleted);
}

TEST_F(WorldBar, TheWorldBarLayoutLoadsWithTheObjectsTheBarFinds) {
    std::vector<std::string> errors;
    EXPECT_NE(UiLayout::Load(UiWorldBar::Contract(), nullptr, errors), nullptr);
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // messages themselves.
    EXPECT_EQ(errors, std::vector<std::string>{});
}
