/*
 * Throws real balls at the shipped board under Bullet physics and checks what each throw reports,
 * which achievements it raises and how fever changes the ball. The fixture builds the board, a
 * managers object, a ground box and two owners, then runs one frame before the tests begin. Most
 * flight tests go through Throw, which aims relative to the board's target, steps six seconds of
 * frames and returns what the result callback saw. Tests that must watch the ball itself
 * instantiate and launch it directly.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/levels/BoardData.h"
#include "game/levels/LevelBoard.h"
#include "game/match/Ball.h"
#include "game/match/MatchLinks.h"
#include "support/FakeMatchLinks.h"
#include "game/match/PhysicsHelper.h"
#include "game/match/PlayerController.h"
#include "game/shop/CustomizationManager.h"
#include "game/match/MatchTemplates.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::Vector3;

namespace {

// The shipped hoop board at rest, the ground, and balls thrown at it.
class BallFlight : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        // Loaded before the scene is built, since the fever test looks layers up by name and
        // flight depends on which layers collide.
        ASSERT_TRUE(engine::Physics::LoadLayerSettings("physics/Layers"));
        runtime.AddSystem(&physics);
        {
            // The scope closes before the first frame, so the customization manager has its prefab
            // and link, and both owners have their type, by the time Frame runs.
            engine::World::ConstructionScope scope(world);
            auto board = engine::Resources::Load<BoardData>("board/Board");
            ASSERT_TRUE(board);
            this->board = BuildLevelBoard(*board, nullptr);
            // Balls take their fever effects from the customization manager.
            engine::GameObject* managers = engine::GameObject::Create("Managers");
            MatchLinks* links = fakes.AddTo(*managers);
            auto* customization = managers->AddComponent<CustomizationManager>();
            customization->ballFeverFxPrefab = MatchTemplates::BallFeverFx();
            links->outfitter.Reset(customization);
            engine::GameObject* ground = engine::GameObject::Create("Ground");
            ground->SetTag("Ground");
            // With its centre at y -0.5 and a height of 1, the box has its top face at y 0. It
            // reaches from z -40 to z 60, well past the hoop on both sides.
            ground->transform()->SetPosition({0, -0.5f, 10});
            ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
            for (int i = 0; i < 2; ++i) {
                auto* pc = engine::GameObject::Create(i == 0 ? "User" : "BotA")->AddComponent<PlayerController>();
                pc->Type = i == 0 ? PlayerType::User : PlayerType::BotA;
                // The index equals the PlayerType value, which Throw relies on when it picks an
                // owner. There are entries for User and BotA only, so Throw must not be given
                // BotB.
                owners[static_cast<size_t>(i)] = pc;
            }
        }
        runtime.Frame(1.0f / 60.0f);
    }
    void TearDown() override { world.Clear(); }

    // What the result callback saw. If no report comes, result stays empty and the other fields
    // keep their defaults, so tests assert result before they read it.
    struct Outcome {
        std::optional<ThrowResultData> result;
        int reports = 0;
        bool hitRing = false;
        float heightAtReport = 0;
        double timeAtReport = 0;
    };

    // Throws a ball from `from` to land on the aim point shifted by `offset`.
    Outcome Throw(Vector3 from, Vector3 offset, PlayerType owner = PlayerType::User, int fever = 0, float time = 1.5f) {
        Ball* ball = engine::Instantiate(MatchTemplates::DefaultBall(), from, engine::Quat::Identity());
        ball->SetFeverOnThrow(fever);
        // The Ref turns false once the ball is destroyed, so the callback can ask for its state
        // without holding a dangling pointer.
        engine::Ref<Ball> ref(ball);
        const Vector3 aim = board->target->position() + offset;
        Outcome out;
        // The launch velocity is worked out from the start, the aim point and the flight time. The
        // callback writes to the local `out` by reference, so it must have fired for the last time
        // before Throw returns.
        ball->Launch(PhysicsHelper::GetProjectileVelocity(aim, from, time), board->visualTarget.get(),
                     [&out, ref](ThrowResultData d) {
                         out.result = d;
                         ++out.reports;
                         out.hitRing = ref && ref->HitRing();
                         out.heightAtReport = ref ? ref->transform()->position().y : 0.0f;
                         out.timeAtReport = engine::Time::time;
                     },
                     owners[static_cast<size_t>(owner)]);
        // 360 frames are six seconds, four times the default flight of 1.5 s, which leaves room
        // for the landing and the removal. Stepping on after the first report is also what lets
        // `reports` catch a second one.
        for (int i = 0; i < 60 * 6; ++i) runtime.Frame(1.0f / 60.0f);
        return out;
    }

    zintaro::test::FakeMatchLinks fakes;  // declared first: it outlives the scene that calls it
    // An alias into fakes, so it has to be declared after it.
    zintaro::test::Recorder& achievements = fakes.reports;
    engine::World world;
    engine::Runtime runtime{world};
    engine::PhysicsWorld physics{engine::bullet::CreatePhysics()};
    LevelBoard* board = nullptr;
    std::array<PlayerController*, 2> owners{};
    const Vector3 hand{0.35f, 1.75f, 2.0f};
};

}  // namespace

TEST_F(BallFlight, ACleanSwishScoresOncePerfectly) {
    const Outcome o = Throw(hand, Vector3(0.0f));
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.result->result, ThrowResult::Scored);
    EXPECT_TRUE(o.result->perfectGoal);
    EXPECT_EQ(o.reports, 1);
    EXPECT_EQ(achievements.events(), (std::vector<std::string>{"PerfectSwish 1"}));
}

TEST_F(BallFlight, ABallOffTheRimThatDropsInScoresWithoutAPerfectGoal) {
    // Somewhere between a clean swish and a clear miss the ball clips the rim and falls in.
    std::optional<Outcome> found;
    // The offset that clips the rim depends on the physics, so it is searched for in steps of 0.01
    // rather than fixed. The loop ends at the first hit.
    for (float x = 0.40f; x < 0.75f && !found; x += 0.01f) {
        // Cleared for each attempt, so the counts below belong to the successful throw alone.
        achievements.Clear();
        const Outcome o = Throw(hand, Vector3(x, 0, 0));
        if (o.result && o.result->result == ThrowResult::Scored && o.hitRing) found = o;
    }
    ASSERT_TRUE(found) << "no offset bounced in off the rim";
    EXPECT_FALSE(found->result->perfectGoal);
    EXPECT_EQ(achievements.Count("BounceRim 1"), 1);
    EXPECT_EQ(achievements.Count("PerfectSwish 1"), 0);
}

TEST_F(BallFlight, ABallPastTheHoopMissesWhenItFallsHalfAUnitBelowTheTarget) {
    const Outcome o = Throw(hand, Vector3(2.5f, 0, 0));
    ASSERT_TRUE(o.result);
    EXPECT_EQ(o.result->result, ThrowResult::Missed);
    EXPECT_FALSE(o.result->perfectGoal);
    EXPECT_EQ(o.reports, 1);
    // Reported in the air, a frame's fall below the line, long before the ground.
    const float line = board->visualTarget->position().y - Ball::MISS_DEPTH;
    // The ball is checked once a frame, so the report comes somewhat below the line. The allowance
    // of 0.25 units in 1/60 s corresponds to a fall of 15 units a second.
    EXPECT_LT(o.heightAtReport, line);
    EXPECT_GT(o.heightAtReport, line - 0.25f);
}

TEST_F(BallFlight, TheGroundEndsAThrowOnceAndRemovesTheBallASecondLater) {
    // Thrown low and short: it never rises to the hoop's height.
    Ball* ball = engine::Instantiate(MatchTemplates::DefaultBall(), hand, engine::Quat::Identity());
    engine::Ref<Ball> ref(ball);
    int reports = 0;
    ball->Launch(Vector3(0, 1.0f, 3.0f), board->visualTarget.get(), [&](ThrowResultData d) {
        ++reports;
        EXPECT_EQ(d.result, ThrowResult::Missed);
    }, owners[0]);
    double landed = -1;
    for (int i = 0; i < 60 * 4 && ref; ++i) {
        runtime.Frame(1.0f / 60.0f);
        // Keeps the time of the first frame on which the ball waits for removal; -1 means not seen
        // yet. The Ref is tested again because the frame just run may have destroyed the ball.
        if (landed < 0 && ref && ref->State() == BallState::WaitingToBeDestroyed) landed = engine::Time::time;
    }
    EXPECT_EQ(reports, 1);
    ASSERT_GE(landed, 0.0);
    EXPECT_FALSE(ref);
    // The extra 0.05 s is three frames of slack, as both times are only sampled once a frame.
    EXPECT_LE(engine::Time::time - landed, Ball::REMOVE_DELAY + 0.05);
}

TEST_F(BallFlight, ABotsBallReportsNoAchievements) {
    // Offset 0 is the swish that earns a human PerfectSwish, and the other three lie in the range
    // searched above for rim shots. An empty log therefore shows that the owner decides, not the
    // flight.
    for (float x : {0.0f, 0.55f, 0.6f, 0.65f}) Throw(hand, Vector3(x, 0, 0), PlayerType::BotA);
    EXPECT_TRUE(achievements.events().empty());
}

TEST_F(BallFlight, FeverLevelsShowTheirEffectsAndTheSecondMakesAFeverBall) {
    // 0 is no fever, 1 the first level, 2 the threshold of a fever ball, and 5 shows that higher
    // counts behave like 2.
    for (int fever : {0, 1, 2, 5}) {
        Ball* ball = engine::Instantiate(MatchTemplates::DefaultBall(), hand, engine::Quat::Identity());
        ball->SetFeverOnThrow(fever);
        BallFeverFx* fx = ball->FeverFx();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->level1InHand->gameObject()->activeSelf(), fever == 1) << fever;
        EXPECT_EQ(fx->feverInHand->gameObject()->activeSelf(), fever >= 2) << fever;
        EXPECT_EQ(ball->trail->gameObject()->activeSelf(), fever == 0) << fever;
        EXPECT_EQ(ball->inFever, fever >= 2);
        engine::Transform* trigger = ball->transform()->Find("FeverBallTrigger");
        EXPECT_EQ(trigger != nullptr, fever >= 2);
        if (fever >= 2) {
            EXPECT_EQ(ball->gameObject()->layer(), engine::Layers::NameToLayer("BallFever"));
            EXPECT_EQ(trigger->gameObject()->layer(), engine::Layers::NameToLayer("BallFeverTrigger"));
            auto* sphere = trigger->gameObject()->GetComponent<engine::SphereCollider>();
            ASSERT_NE(sphere, nullptr);
            EXPECT_TRUE(sphere->isTrigger());
            // The trigger is as large as the ball itself, so it reaches no further than the ball's
            // own surface.
            EXPECT_FLOAT_EQ(sphere->radius(), MatchTemplates::BALL_RADIUS);
        } else {
            EXPECT_EQ(ball->gameObject()->layer(), engine::Layers::NameToLayer("Ball"));
        }
        // In flight the effects move from the hand to the air.
        ball->Launch(Vector3(0, 1, 1), board->visualTarget.get(), nullptr, owners[0]);
        EXPECT_EQ(fx->level1->gameObject()->activeSelf(), fever == 1);
        EXPECT_EQ(fx->fever->gameObject()->activeSelf(), fever >= 2);
        EXPECT_FALSE(fx->level1InHand->gameObject()->activeSelf());
        // The ball is destroyed and a frame run before the next fever level gets its own ball.
        engine::Destroy(ball->gameObject());
        runtime.Frame(1.0f / 60.0f);
    }
}
