/*
 * Covers a throw from its input to its flight: the launch velocity that meets a target in a given
 * time, the sorting of a swipe by its angle to the hoop, the moment a drag fires, and aiming by
 * keyboard. The velocity, angle and keyboard tests call their functions directly with tables of
 * cases. The swipe tests need a running World: they arm a launcher with ThrowBall, feed it pointer
 * events one frame at a time, and read IsActive turning false as the sign that the throw has
 * fired.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "game/match/PhysicsHelper.h"
#include "game/match/PlayerLauncher.h"
#include "game/match/MatchTemplates.h"

using namespace Korvane::Zintaro;
using engine::Vector2;
using engine::Vector3;
using Kind = PlayerLauncher::ThrowKind;

TEST(ProjectileVelocity, ReachesItsTargetAfterTheTravelTimeInAVacuum) {
    const float g = -9.81f;
    struct Case {
        Vector3 from, to;
        float time;
    };
    const Case cases[] = {{{0, 1.75f, 0}, {0, 3.65f, 15}, 1.6f},
                          {{-1.8f, 1.75f, 4}, {1.2f, 4.2f, 15}, 1.3f},
                          {{2, 1, 0}, {-3, 0.5f, 6}, 0.8f}};
    for (const Case& c : cases) {
        // The target comes before the starting point; swapping the two would reverse the
        // horizontal direction.
        const Vector3 v = PhysicsHelper::GetProjectileVelocity(c.to, c.from, c.time, g);
        const Vector3 at = c.from + v * c.time + 0.5f * Vector3(0, g, 0) * c.time * c.time;
        EXPECT_LT(glm::length(at - c.to), 1e-4f);
    }
}

TEST(ProjectileVelocity, StraightUpHasNoHorizontalSpeed) {
    const Vector3 v = PhysicsHelper::GetProjectileVelocity({1, 5, 2}, {1, 1, 2}, 2.0f, -9.81f);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    // Gravity is passed in as a negative number but adds to the upward speed: 4 / 2 + 9.81 =
    // 11.81.
    EXPECT_FLOAT_EQ(v.y, 4.0f / 2.0f + 0.5f * 9.81f * 2.0f);
}

// The side follows the sign of the turn, while the reported angle is always positive. The later
// check with (1, 0) against (200, 30) is about 8.5 degrees off, so it still counts as Perfect.
TEST(SwipeClassification, TheAngleToTheHoopDecidesTheThrow) {
    const Vector2 up(0, 1);
    auto turned = [](float degrees) {  // counter-clockwise from straight up the screen
        const float r = degrees * 3.14159265f / 180.0f;
        return Vector2(-std::sin(r), std::cos(r));
    };
    struct Case {
        float degrees;
        Kind kind;
    };
    // The values sit close to either side of the borders, which lie between 9.9 and 10.5 degrees
    // and between 29.9 and 30.5. Beyond the second border the side no longer matters.
    const Case cases[] = {{0, Kind::Perfect},       {9.9f, Kind::Perfect},     {-9.9f, Kind::Perfect},
                          {10.5f, Kind::NearLeft},  {-10.5f, Kind::NearRight}, {20, Kind::NearLeft},
                          {-20, Kind::NearRight},   {29.9f, Kind::NearLeft},   {-30.5f, Kind::Wild},
                          {90, Kind::Wild},         {180, Kind::Wild}};
    for (const Case& c : cases) {
        float angle = 0;
        EXPECT_EQ(PlayerLauncher::Classify(turned(c.degrees), up, &angle), c.kind) << c.degrees;
        EXPECT_NEAR(angle, std::fabs(c.degrees), 0.01f);
    }
    // The direction to the hoop need not be straight up, nor of unit length.
    EXPECT_EQ(PlayerLauncher::Classify(Vector2(1, 0), Vector2(200, 30)), Kind::Perfect);
    EXPECT_EQ(PlayerLauncher::Classify(Vector2(0, 1), Vector2(0, 0)), Kind::Perfect);  // no direction: angle 0
}

namespace {

// A human launcher alone: no level, no ball; the test watches when the swipe fires.
class Swipe : public ::testing::Test {
protected:
    // Input and time are static, so leftovers of an earlier test are cleared first. The fixed
    // minimum of 50 is what the drag lengths in the tests are measured against.
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        runtime.AddSystem(&input);
        launcher = engine::GameObject::Create("User")->AddComponent<PlayerLauncher>();
        launcher->minSwipeLength = 50.0f;
        runtime.Frame(1.0f / 60.0f);
    }
    void TearDown() override {
        world.Clear();
        engine::Input::Reset();
    }
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    // Each pointer helper injects one event and runs a frame, so the launcher sees a gesture step
    // by step rather than only its last state.
    void Down(Vector2 p) {
        engine::Input::InjectPointer(true, p);
        Frame();
    }
    void Move(Vector2 p) {
        engine::Input::InjectPointerMove(p);
        Frame();
    }
    void Up(Vector2 p) {
        engine::Input::InjectPointer(false, p);
        Frame();
    }

    engine::World world;
    engine::Runtime runtime{world};
    engine::InputSystem input;
    PlayerLauncher* launcher = nullptr;
};

}  // namespace

TEST_F(Swipe, ADragShorterThanTheMinimumThrowsNothing) {
    launcher->ThrowBall(nullptr, nullptr);
    ASSERT_TRUE(launcher->IsActive());
    // 49 is one short of the minimum, and lifting the pointer leaves the launcher armed. The
    // second touch lands about 283 from the first, so measuring from the old point would fire at
    // once; measured from (300, 300), 45 is too short and 51 is enough.
    Down({100, 100});
    Move({100, 149});
    EXPECT_TRUE(launcher->IsActive());
    Up({100, 149});
    // A new touch measures from where it went down.
    Down({300, 300});
    Move({300, 345});
    EXPECT_TRUE(launcher->IsActive());
    Move({300, 351});
    EXPECT_FALSE(launcher->IsActive());
}

TEST_F(Swipe, TheThrowFiresInTheFrameTheDragReachesTheMinimum) {
    launcher->ThrowBall(nullptr, nullptr);
    Down({100, 100});
    // A drag of exactly 50 counts as long enough, and the throw does not wait for the pointer to
    // be lifted.
    Move({100, 150});
    EXPECT_FALSE(launcher->IsActive());
}

TEST_F(Swipe, ATouchAlreadyDownWhenArmedNeverThrows) {
    // The pointer goes down before arming, so even a drag of 300 must not count. Only a release
    // and a new press start a swipe that can throw.
    Down({100, 100});
    launcher->ThrowBall(nullptr, nullptr);
    Move({100, 200});
    Move({100, 400});
    EXPECT_TRUE(launcher->IsActive());
    Up({100, 400});
    Down({100, 100});
    Move({100, 200});
    EXPECT_FALSE(launcher->IsActive());
}

TEST_F(Swipe, ArmingAgainWithABallStillInHandLeavesOneBallInTheHand) {
    launcher->ballPrefab = MatchTemplates::DefaultBall();
    launcher->ThrowBall(nullptr, nullptr);
    Ball* first = launcher->CurrentBall();
    ASSERT_NE(first, nullptr);
    // A Ref turns false once its object is destroyed, so the old ball can be checked after the
    // frame without touching the raw pointer.
    engine::Ref<Ball> old(first);
    launcher->ThrowBall(nullptr, nullptr);
    Frame();
    EXPECT_FALSE(old);
    ASSERT_NE(launcher->CurrentBall(), nullptr);
    EXPECT_EQ(launcher->gameObject()->GetComponentsInChildren<Ball>().size(), 1u);
}

TEST(KeyboardAimTest, TurnsFromTheHoopAtASteadySpeedUpToItsLimit) {
    struct Case {
        float direction, seconds;
        float angle;  // degrees after the turn
    };
    const float speed = KeyboardAim::TURN_DEGREES_PER_SECOND, limit = KeyboardAim::MAX_TURN_DEGREES;
    // The second case expects the full turn of half a second, so MAX_TURN_DEGREES must not be
    // below half of TURN_DEGREES_PER_SECOND. A turn of 100 seconds has to run into the limit on
    // either side.
    const Case cases[] = {{1, 0.2f, speed * 0.2f}, {-1, 0.5f, -speed * 0.5f}, {1, 100.0f, limit}, {-1, 100.0f, -limit}};
    for (const Case& c : cases) {
        KeyboardAim aim;
        aim.Turn(c.direction, c.seconds);
        EXPECT_NEAR(aim.angle(), c.angle, 1e-4f);
        // Turned left (counter-clockwise) from a hoop to the right of the ball, and
        // from one straight up when there is no direction to the hoop.
        const float r = c.angle * engine::Mathf::Deg2Rad;
        // The result has unit length whatever the distance to the hoop: (200, 0) turned by the
        // angle r gives (cos r, sin r).
        const Vector2 fromRight = aim.Direction({200, 0}), fromNothing = aim.Direction({0, 0});
        EXPECT_NEAR(fromRight.x, std::cos(r), 1e-5f);
        EXPECT_NEAR(fromRight.y, std::sin(r), 1e-5f);
        EXPECT_NEAR(fromNothing.x, -std::sin(r), 1e-5f);
        EXPECT_NEAR(fromNothing.y, std::cos(r), 1e-5f);
        // The turn is what the swipe classification sees.
        EXPECT_NEAR(PlayerLauncher::SwipeAngle(aim.Direction({3, 4}), {3, 4}), std::fabs(c.angle), 0.01f);
    }
    KeyboardAim aim;
    aim.Turn(1, 100.0f);
    aim.Straighten();
    EXPECT_EQ(aim.angle(), 0.0f);
}
