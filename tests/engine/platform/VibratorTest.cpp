/*
 * Checks that a vibration request is recorded, reported through the static onPulse event and,
 * where there is a motor, played. The fixture's listener hears that event throughout a test, while
 * MotorVibrator overrides Play and Stop to stand in for hardware. Patterns move on in BeginFrame
 * against the global Time, so Run steps both together.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/Vibrator.h"
#include "engine/platform/sdl/SdlVibrator.h"

using namespace engine;

namespace {

// Collects what Vibrator::onPulse reports while it exists.
class PulseListener {
public:
    // The event is static and outlives this object, so the destructor must remove the same object
    // and method pair.
    PulseListener() { Vibrator::onPulse.Subscribe(this, &PulseListener::OnPulse); }
    ~PulseListener() { Vibrator::onPulse.Unsubscribe(this, &PulseListener::OnPulse); }
    void OnPulse(int ms, int amplitude) { pulses.emplace_back(ms, amplitude); }
    std::vector<std::pair<int, int>> pulses;
};

// A vibrator with a motor that remembers what it was asked to play.
class MotorVibrator : public Vibrator {
public:
    bool HasVibrator() override { return true; }
    std::vector<int> played;
    int stops = 0;

protected:
    // The returned true is what marks the pulse as played in the record.
    bool Play(int ms, int) override {
        played.push_back(ms);
        return true;
    }
    void Stop() override { ++stops; }
};

class VibratorTest : public ::testing::Test {
protected:
    // Time is shared by the whole process, so it is reset before each test.
    void SetUp() override { Time::Reset(); }
    // Advances real time in frames of at most 1/60 s and moves the pattern on.
    void Run(Vibrator& v, double seconds) {
        const double end = Time::realtimeSinceStartup() + seconds;
        while (Time::realtimeSinceStartup() < end - 1e-9) {
            // The last frame is cut to what is left: 0.29 s is 17 full frames and a short one. The
            // 1e-9 margin above stops rounding from adding another.
            Time::Advance(static_cast<float>(std::min(1.0 / 60.0, end - Time::realtimeSinceStartup())));
            v.BeginFrame();
        }
    }
    PulseListener listener;
};

TEST_F(VibratorTest, WithoutAMotorEveryRequestIsRecordedAndReported) {
    Vibrator v;
    v.Vibrate(20);
    v.Vibrate(-5);  // counts as 0 ms, still visible
    // An amplitude of 999 is reported as 255, the same value a call without an amplitude gets.
    v.Vibrate(13, 999);
    ASSERT_EQ(listener.pulses.size(), 3u);
    EXPECT_EQ(listener.pulses[0], std::make_pair(20, 255));
    EXPECT_EQ(listener.pulses[1], std::make_pair(0, 255));
    EXPECT_EQ(listener.pulses[2], std::make_pair(13, 255));
    ASSERT_EQ(v.recorded().size(), 3u);
    for (const auto& p : v.recorded()) EXPECT_FALSE(p.played);
    EXPECT_FALSE(v.HasVibrator());
}

TEST_F(VibratorTest, TheRecordKeepsOnlyTheLatestPulses) {
    Vibrator v;
    // Durations run from 0 to the limit plus 9, so the first ten fall out.
    for (int i = 0; i < static_cast<int>(Vibrator::kRecordLimit) + 10; ++i) v.Vibrate(i);
    EXPECT_EQ(v.recorded().size(), Vibrator::kRecordLimit);
    EXPECT_EQ(v.recorded().back().milliseconds, static_cast<int>(Vibrator::kRecordLimit) + 9);
}

TEST_F(VibratorTest, AMotorPlaysPulsesAndAZeroLengthPulseIsNotSentToIt) {
    MotorVibrator v;
    v.Vibrate(25);
    v.Vibrate(0);
    EXPECT_EQ(v.played, std::vector<int>{25});
    EXPECT_TRUE(v.recorded()[0].played);
    EXPECT_FALSE(v.recorded()[1].played);
    EXPECT_EQ(listener.pulses.size(), 2u);
}

TEST_F(VibratorTest, APatternPlaysItsVibrationsAfterTheirPauses) {
    MotorVibrator v;
    // Entries alternate pause and pulse; -1 means no repeat.
    v.Vibrate(std::vector<int64_t>{0, 100, 200, 50}, -1);
    EXPECT_EQ(v.played, std::vector<int>{100});  // no leading pause: at once
    Run(v, 0.29);
    EXPECT_EQ(v.played, std::vector<int>{100});
    Run(v, 0.02);  // 0.1 s pulse + 0.2 s pause have passed
    EXPECT_EQ(v.played, (std::vector<int>{100, 50}));
    EXPECT_FALSE(v.PatternRunning());
    Run(v, 1.0);
    EXPECT_EQ(v.played.size(), 2u);
}

TEST_F(VibratorTest, ARepeatingPatternLoopsUntilCancelled) {
    MotorVibrator v;
    // The 0 repeats from the first entry. A third pulse would be due at 0.40 s, within the second
    // run after Cancel.
    v.Vibrate(std::vector<int64_t>{100, 50}, 0);
    Run(v, 0.26);  // pulses at 0.10 and 0.25
    EXPECT_EQ(v.played.size(), 2u);
    v.Cancel();
    EXPECT_GE(v.stops, 1);
    Run(v, 1.0);
    EXPECT_EQ(v.played.size(), 2u);
    EXPECT_FALSE(v.PatternRunning());
}

TEST_F(VibratorTest, APatternWhoseLoopTakesNoTimePlaysOnce) {
    MotorVibrator v;
    v.Vibrate(std::vector<int64_t>{0, 0}, 0);  // would spin forever if it looped
    // The single zero-length pulse is still reported to the listener.
    Run(v, 0.1);
    EXPECT_FALSE(v.PatternRunning());
    EXPECT_EQ(listener.pulses.size(), 1u);
}

TEST_F(VibratorTest, ASinglePulseReplacesARunningPattern) {
    MotorVibrator v;
    // Left running, this would pulse at 0.5 s, well inside the 2 s below.
    v.Vibrate(std::vector<int64_t>{500, 40}, 0);
    v.Vibrate(7);
    Run(v, 2.0);
    EXPECT_EQ(v.played, std::vector<int>{7});
}

TEST_F(VibratorTest, TheSdlVibratorWithoutARumbleDeviceStillReportsPulses) {
    SdlVibrator v;
    if (v.HasVibrator()) GTEST_SKIP() << "a rumble device is attached to this machine";
    v.Vibrate(20);
    ASSERT_EQ(v.recorded().size(), 1u);
    EXPECT_FALSE(v.recorded()[0].played);
    EXPECT_EQ(listener.pulses.size(), 1u);
}

}  // namespace
