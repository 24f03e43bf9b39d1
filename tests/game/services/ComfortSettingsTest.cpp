/*
 * Checks the three comfort settings (interface scale, reduced motion, country lookup) on their way
 * between the stored preferences, the static ComfortSettings state and the systems they act on.
 * Initialize reads the store into that state, the setters change both, and Reset returns the state
 * to its defaults while leaving the store alone. The later tests follow a setting to its effect:
 * the scale factor of canvases and the duration of tweens. Because the state is static, the
 * fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Tween.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "game/services/ComfortSettings.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

// Gives a test an empty in-memory store and default settings. The screen size is static as well,
// so TearDown sets it back to 540 by 960.
class ComfortSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        ComfortSettings::Reset();
    }
    void TearDown() override {
        ComfortSettings::Reset();
        Screen::width = 540;
        Screen::height = 960;
    }
};

TEST_F(ComfortSettingsTest, TheSettingsReadAsTheirDefaultsUntilStoredAndComeBackAfterARestart) {
    ComfortSettings::Initialize();
    EXPECT_EQ(ComfortSettings::InterfaceScale(), 100);
    EXPECT_FALSE(ComfortSettings::ReducedMotion());
    EXPECT_TRUE(ComfortSettings::CountryLookup());

    ComfortSettings::SetInterfaceScale(150);
    ComfortSettings::TurnOnOffReducedMotion();
    ComfortSettings::TurnOnOffCountryLookup();
    EXPECT_EQ(PlayerPrefs::GetInt("InterfaceScale"), 150);
    EXPECT_EQ(PlayerPrefs::GetInt("ReducedMotion"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CountryLookup"), 0);

    ComfortSettings::Reset();  // what a new run of the game starts from
    // The state is back at 100 while the store still holds 150; without this check the reads below
    // could pass on values left in memory.
    ASSERT_EQ(ComfortSettings::InterfaceScale(), 100);
    ComfortSettings::Initialize();
    EXPECT_EQ(ComfortSettings::InterfaceScale(), 150);
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
    EXPECT_FALSE(ComfortSettings::CountryLookup());
}

TEST_F(ComfortSettingsTest, AStoredValueTheSettingDoesNotAllowReadsAsTheDefaultWithAWarning) {
    struct Case {
        const char* key;
        int stored;
    };
    // The scale rows fail for different reasons: 130 is in range but not a multiple of 25, while
    // 225 and 75 are multiples of 25 just outside 100 to 200. The two switches accept 0 and 1.
    for (const Case& c : {Case{"InterfaceScale", 130}, Case{"InterfaceScale", 225}, Case{"InterfaceScale", 75},
                          Case{"InterfaceScale", -100}, Case{"ReducedMotion", 2}, Case{"ReducedMotion", -1},
                          Case{"CountryLookup", 5}}) {
        // A new store for each row, so the bad value of the row before cannot add its own warning
        // or fallback.
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        PlayerPrefs::SetInt(c.key, c.stored);
        zintaro::test::LogCapture log;
        ComfortSettings::Initialize();
        EXPECT_EQ(ComfortSettings::InterfaceScale(), 100) << c.key << " = " << c.stored;
        EXPECT_FALSE(ComfortSettings::ReducedMotion()) << c.key << " = " << c.stored;
        EXPECT_TRUE(ComfortSettings::CountryLookup()) << c.key << " = " << c.stored;
        // Exactly one warning that mentions the key: a silent fallback fails, and so does a
        // repeated message.
        EXPECT_EQ(log.Warnings(c.key), 1) << c.key << " = " << c.stored;
    }
    // A value stored as another kind reads as the default too, and says so.
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    // As a number 200 would be allowed, so it is the kind of the value that is refused here.
    PlayerPrefs::SetString("InterfaceScale", "200");
    zintaro::test::LogCapture log;
    ComfortSettings::Initialize();
    EXPECT_EQ(ComfortSettings::InterfaceScale(), 100);
    EXPECT_EQ(log.Warnings("InterfaceScale"), 1);
}

TEST_F(ComfortSettingsTest, TheScaleIsHeldToItsRangeInWholeSteps) {
    struct Case {
        int asked, kept;
    };
    // Values go to the nearest step of 25 and are then held to 100 to 200: 160 is 6.4 steps and
    // becomes 150, 113 is 4.52 steps and becomes 125, 300 stops at 200 and 40 at 100. The store
    // receives the corrected value, not the one asked for.
    for (const Case& c : {Case{160, 150}, Case{175, 175}, Case{113, 125}, Case{300, 200}, Case{40, 100}}) {
        ComfortSettings::SetInterfaceScale(c.asked);
        EXPECT_EQ(ComfortSettings::InterfaceScale(), c.kept) << c.asked;
        EXPECT_EQ(PlayerPrefs::GetInt("InterfaceScale"), c.kept) << c.asked;
    }
    ComfortSettings::SetInterfaceScale(200);
    // A step is 25 and stops at the end of the range, so 200 stays 200 going up and becomes 175
    // going down.
    ComfortSettings::StepInterfaceScale(1);
    EXPECT_EQ(ComfortSettings::InterfaceScale(), 200);
    ComfortSettings::StepInterfaceScale(-1);
    EXPECT_EQ(ComfortSettings::InterfaceScale(), 175);
}

TEST_F(ComfortSettingsTest, TheScaleEnlargesEveryCanvasButOneThatKeepsItsOwnSize) {
    Screen::width = 540;
    Screen::height = 960;
    World world;
    World::ConstructionScope scope(world);
    Canvas* game = UiBuilder::MakeCanvas("Canvas", 0);
    Canvas* own = UiBuilder::MakeCanvas("Strip", 1);
    // Opts this canvas out; its factor must stay at 0.5 while the other one doubles.
    own->followsInterfaceScale = false;
    const float designed = game->scaleFactor();
    EXPECT_FLOAT_EQ(designed, 0.5f);

    ComfortSettings::SetInterfaceScale(200);
    EXPECT_FLOAT_EQ(game->scaleFactor(), 2.0f * designed);
    EXPECT_FLOAT_EQ(own->scaleFactor(), designed);
    // The rect is read after a refresh. At factor 1.0 the 540 pixel width is 540 units, where
    // factor 0.5 made it 1080.
    game->Refresh();
    const auto* rect = static_cast<const RectTransform*>(game->transform());
    EXPECT_FLOAT_EQ(rect->rect().width, 540.0f) << "the canvas spans half the reference units";
    EXPECT_FLOAT_EQ(rect->rect().height, 960.0f);

    ComfortSettings::Reset();
    EXPECT_FLOAT_EQ(game->scaleFactor(), designed);
    world.Clear();
}

TEST_F(ComfortSettingsTest, ReducedMotionShortensTheTweensAndNothingElseChangesThem) {
    TweenManager tweens;
    float value = 0.0f;
    // Starts a one second linear tween from 0 to 1 and advances the manager once, so value ends up
    // as the elapsed share of the duration: 0.3 s gives 0.3.
    const auto run = [&](float seconds) {
        value = 0.0f;
        Tween tween = Tween::Float(0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
        tweens.Update(seconds, seconds);
        return tween;
    };
    Tween plain = run(0.3f);
    EXPECT_NEAR(value, 0.3f, 1e-4f);
    EXPECT_FALSE(plain.IsComplete());

    ComfortSettings::SetReducedMotion(true);
    EXPECT_FLOAT_EQ(tweens.durationScale, ComfortSettings::REDUCED_MOTION_DURATION_SCALE);
    Tween shortened = run(0.3f);
    // The one second tween now lasts as many seconds as the scale says, so the same 0.3 s covers
    // 0.3 divided by the scale. This expects a scale of at least 0.3; below that the tween would
    // already have ended at 1.
    EXPECT_NEAR(value, 0.3f / ComfortSettings::REDUCED_MOTION_DURATION_SCALE, 1e-4f);
    Tween done = run(ComfortSettings::REDUCED_MOTION_DURATION_SCALE);
    EXPECT_TRUE(done.IsComplete());
    EXPECT_FLOAT_EQ(value, 1.0f);

    // Changing another setting must not put the duration scale back to 1.
    ComfortSettings::SetInterfaceScale(150);
    EXPECT_FLOAT_EQ(tweens.durationScale, ComfortSettings::REDUCED_MOTION_DURATION_SCALE);
    ComfortSettings::SetReducedMotion(false);
    EXPECT_FLOAT_EQ(tweens.durationScale, 1.0f);
}

}  // namespace
