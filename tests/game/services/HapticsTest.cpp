/*
 * Checks vibration from the game's request down to the device. CrossPlatformVibration holds the
 * on/off setting and turns an intensity into a length, AndroidVibration passes the call on, and
 * the engine's Vibrator records it and raises onPulse. The fixture puts its own Vibrator at the
 * end of that path and listens to the event, so a test can compare what was announced with what
 * was recorded. Initialize reads the setting from the store, so a test that stores a value does so
 * first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Vibrator.h"
#include "game/services/AndroidVibration.h"
#include "game/services/CrossPlatformVibration.h"

using namespace engine;
using namespace Korvane::Zintaro;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        AndroidVibration::UseVibrator(&vibrator);
        Vibrator::onPulse.Subscribe(this, &HapticsTest::OnPulse);
    }
    // The bridge and the static event both point into this fixture, so both must let go before it
    // is destroyed.
    void TearDown() override {
        Vibrator::onPulse.Unsubscribe(this, &HapticsTest::OnPulse);
        AndroidVibration::UseVibrator(nullptr);
    }
    void OnPulse(int ms, int) { pulses.push_back(ms); }

    Vibrator vibrator;
    std::vector<int> pulses;
};

struct LengthCase {
    int intensity;
    int milliseconds;
};
class VibrationLengthTest : public HapticsTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(VibrationLengthTest, EachIntensityVibratesForItsLength) {
    CrossPlatformVibration::Initialize();
    CrossPlatformVibration::SingleVibration(static_cast<VibrationIntensity>(GetParam().intensity));
    // Compares the whole list, so a second pulse for one request would fail too.
    EXPECT_EQ(pulses, std::vector<int>{GetParam().milliseconds});
    ASSERT_EQ(vibrator.recorded().size(), 1u);
    EXPECT_EQ(vibrator.recorded()[0].milliseconds, GetParam().milliseconds);
}
// 0 to 3 have lengths of their own. The values on either side, 4 and -1, still reach the vibrator
// as one pulse, of length 0.
INSTANTIATE_TEST_SUITE_P(Intensities, VibrationLengthTest,
                         ::testing::Values(LengthCase{0, 7}, LengthCase{1, 13}, LengthCase{2, 20}, LengthCase{3, 25},
                                           LengthCase{4, 0}, LengthCase{-1, 0}));

TEST_F(HapticsTest, WithTheSettingAbsentVibrationIsOn) {
    ASSERT_FALSE(PlayerPrefs::HasKey(CrossPlatformVibration::PLAYERPREFS_VIBRATION_KEY));
    CrossPlatformVibration::Initialize();
    EXPECT_TRUE(CrossPlatformVibration::IsEnabled());
}

TEST_F(HapticsTest, TurningVibrationOffStoresItAndTheNextStartStaysOffWithoutPulses) {
    CrossPlatformVibration::Initialize();
    CrossPlatformVibration::TurnOnOffVibration();
    EXPECT_FALSE(CrossPlatformVibration::IsEnabled());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("PLAYERPREFS_VIBRATION_KEY", -1), 0);

    CrossPlatformVibration::TurnOnOffVibration();  // flip back on, then off again, as a player might
    EXPECT_EQ(PlayerPrefs::GetInt("PLAYERPREFS_VIBRATION_KEY", -1), 1);
    CrossPlatformVibration::TurnOnOffVibration();

    CrossPlatformVibration::Initialize();  // the next start
    EXPECT_FALSE(CrossPlatformVibration::IsEnabled());
    // Goes through the four intensities that have a length, so silence here comes from the setting
    // alone.
    for (int i = 0; i < 4; ++i) CrossPlatformVibration::SingleVibration(static_cast<VibrationIntensity>(i));
    EXPECT_TRUE(pulses.empty());
    EXPECT_TRUE(vibrator.recorded().empty());
}

// Only a stored 1 means on; 2 is not treated as true.
TEST_F(HapticsTest, AStoredValueOtherThanOneReadsAsOff) {
    PlayerPrefs::SetInt("PLAYERPREFS_VIBRATION_KEY", 2);
    CrossPlatformVibration::Initialize();
    EXPECT_FALSE(CrossPlatformVibration::IsEnabled());
}

TEST_F(HapticsTest, TheBridgeHandsEveryCallToTheEnginesVibrator) {
    AndroidVibration::Vibrate(40);
    AndroidVibration::Vibrate();
    // Checked before the pattern below starts, so the list holds just the two single calls: 40 and
    // the default length.
    EXPECT_EQ(pulses, (std::vector<int>{40, Vibrator::kDefaultMilliseconds}));
    AndroidVibration::Vibrate(std::vector<int64_t>{0, 30, 1000, 30}, 0);
    EXPECT_TRUE(vibrator.PatternRunning());
    AndroidVibration::Cancel();
    EXPECT_FALSE(vibrator.PatternRunning());
    EXPECT_TRUE(AndroidVibration::HasVibrator());
    EXPECT_TRUE(AndroidVibration::isAndroid());
}

}  // namespace
