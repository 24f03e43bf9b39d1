/*
 * Drives the level board, its obstacles and thrown balls through physics and animation, one
 * sixtieth of a second at a time. The shared fixture loads the board data, builds the board and a
 * player in a test world, and offers a way to step frames. Tests then start a stage with
 * InitializeLevel or place an obstacle of their own, step frames, and read animator states,
 * transforms and flags back. The ball tests extend the same fixture: they stand an obstacle in
 * front of the ball's path and watch what the hit does to both.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/BoardData.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/ObstacleParts.h"
#include "game/match/Ball.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/MatchTemplates.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::Vector3;

namespace {

class Board : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is static, so without the reset a test would begin at the time the one before
        // it left behind.
        engine::Time::Reset();
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        // The path is relative to the root set just above, so the order matters. A failed ASSERT
        // here also keeps the test body from running on a half-built fixture.
        ASSERT_TRUE(engine::Physics::LoadLayerSettings("physics/Layers"));
        runtime.AddSystem(&physics);
        runtime.AddSystem(&animation);
        auto data = engine::Resources::Load<BoardData>("board/Board");
        ASSERT_TRUE(data);
        {
            // Neither the board builder nor Create is handed the world below; the open scope is
            // what ties the new objects to it.
            engine::World::ConstructionScope scope(world);
            board = BuildLevelBoard(*data, nullptr, &animators);
            pc = engine::GameObject::Create("User")->AddComponent<PlayerController>();
        }
        Frame();
    }
    // Empties the world while the physics and animation systems still exist. As members they are
    // destroyed before the world, which is declared ahead of them.
    void TearDown() override { world.Clear(); }
    // A fixed step makes times exact: 30 frames are half a second, whatever the speed of the
    // machine.
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Must stay the first of these members, because the runtime and the animation system are built
    // from it.
    engine::World world;
    engine::Runtime runtime{world};
    engine::PhysicsWorld physics{engine::bullet::CreatePhysics()};
    engine::AnimationSystem animation{world};
    LevelBoard* board = nullptr;
    BoardAnimators animators;
    PlayerController* pc = nullptr;
};

}  // namespace

TEST_F(Board, BothBoardsStartTheStageAnimationTogetherAndTheGhostStaysInvisible) {
    board->InitializeLevel("", "ALeftRight", ObstaclePrefab{});
    // Half a second lets the stage animation carry the target visibly off centre, which the 0.05
    // check further down relies on.
    Frames(30);
    const auto main = board->mainAnimator->GetCurrentAnimatorStateInfo(0);
    const auto ghost = board->ghostAnimator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(main.name, "ALeftRight");
    EXPECT_EQ(ghost.name, "ALeftRight");
    EXPECT_FLOAT_EQ(main.normalizedTime, ghost.normalizedTime);
    EXPECT_NEAR(board->target->position().x, board->visualTarget->position().x, 1e-4f);
    EXPECT_GT(std::fabs(board->visualTarget->position().x), 0.05f);  // it has moved
    // The ghost has no renderer and no collider in its whole subtree, so it can be neither seen
    // nor hit; it serves through the target it moves.
    EXPECT_TRUE(board->ghostAnimator->gameObject()->GetComponentsInChildren<engine::MeshRenderer>().empty());
    EXPECT_TRUE(board->ghostAnimator->gameObject()->GetComponentsInChildren<engine::Collider>().empty());
}

TEST_F(Board, AnObstacleIsBuiltUnderTheContainerAndAnUnknownMovementHidesIt) {
    ObstaclePrefab bricks = LoadObstaclePrefab("Bricks");
    ASSERT_TRUE(bricks);
    board->InitializeLevel("LeftRight", "SMiddle", bricks);
    Frame();
    ASSERT_NE(board->CurrentObstacle(), nullptr);
    EXPECT_EQ(board->CurrentObstacle()->transform()->parent(), board->obstacleContainer.get());
    EXPECT_EQ(board->CurrentObstacle()->animator()->GetCurrentAnimatorStateInfo(0).name, "LeftRight");
    // Capturing starts after the valid stage, so the count of one belongs to the unknown movement
    // alone.
    zintaro::test::LogCapture logs;
    board->InitializeLevel("Somersault", "SMiddle", bricks);
    EXPECT_EQ(logs.Errors("Animation: Somersault doesn't exists!"), 1);
    EXPECT_FALSE(board->CurrentObstacle()->gameObject()->activeSelf());
    // The next stage without an obstacle only removes the old one.
    board->InitializeLevel("", "SMiddle", ObstaclePrefab{});
    // The old obstacle is looked for a frame after the call; by then both the board's pointer and
    // the container's child list must have let go of it.
    Frame();
    EXPECT_EQ(board->CurrentObstacle(), nullptr);
    EXPECT_TRUE(board->obstacleContainer->children().empty());
}

// A scaled piece is drawn scaled and collides as drawn.
TEST_F(Board, AScaledObstaclePieceGetsAColliderAroundItsScaledShape) {
    auto pillars = engine::Resources::Load<ObstacleData>("obstacles/Pillars");
    ASSERT_TRUE(pillars);
    // Scales a copy, so that the loaded Pillars data stays as it is for whoever loads it next.
    auto wide = std::make_shared<ObstacleData>(*pillars);
    PartData& left = wide->pieces.at(0).part;
    ASSERT_EQ(left.shape, PartShape::Cylinder);
    // Height gets a different factor from the width, so a collider that mixed the two up would
    // fail. Width and depth match because a capsule has a single radius.
    left.scale = Vector3(2.0f, 1.5f, 2.0f);
    Obstacle* o = nullptr;
    {
        engine::World::ConstructionScope scope(world);
        o = engine::Instantiate(MakeObstaclePrefab(wide), Vector3(0, 0, 10), engine::Quat::Identity());
    }
    ASSERT_NE(o, nullptr);
    engine::Transform* piece = o->transform()->Find(left.name);
    ASSERT_NE(piece, nullptr);
    auto* collider = piece->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FLOAT_EQ(collider->radius(), 2.0f * left.radius);
    EXPECT_FLOAT_EQ(collider->height(), 1.5f * left.height);
    // The scale sits on the Visual child, while the collider on the piece itself gets multiplied
    // dimensions: radius times 2, height times 1.5.
    engine::Transform* visual = piece->Find("Visual");
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->localScale(), left.scale);
}

TEST_F(Board, TheNetBurnsOnceAStageFromTheThirdScoreInARow) {
    board->InitializeLevel("", "SMiddle", ObstaclePrefab{});
    Frame();
    // Throws until the count is reached, not that many times: after score(2), score(3) adds one
    // throw. The loop ends only because a scored throw raises the count.
    auto score = [&](int feverCount) {
        while (pc->FeverCount() < feverCount) pc->OnBallThrowResult({ThrowResult::Scored, true});
    };
    // The competitor's own reports raise the turn events; without a match, raise them here.
    score(2);
    GameManager::onPlayerFinishedHisTurn.Raise(pc, ThrowResult::Scored);
    EXPECT_FALSE(board->burntInCurrentLevel);
    score(3);
    GameManager::onPlayerFinishedHisTurn.Raise(pc, ThrowResult::Scored);
    EXPECT_TRUE(board->burntInCurrentLevel);
    Frame();
    EXPECT_EQ(animators.net->GetCurrentAnimatorStateInfo(0).name, "Burn");
    // A new stage clears the flag within the call, but the net's animator is read a frame later,
    // when it has left Burn.
    board->InitializeLevel("", "SMiddle", ObstaclePrefab{});
    EXPECT_FALSE(board->burntInCurrentLevel);
    Frame();
    EXPECT_EQ(animators.net->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

namespace {

// A ball flying straight at a part of an obstacle standing in open space.
class ObstacleHits : public Board {
protected:
    // Stands the obstacle at z = 10 with the "Still" movement, and steps a frame so that part
    // positions are read in that pose.
    Obstacle* Place(const char* name) {
        Obstacle* o = engine::Instantiate(LoadObstaclePrefab(name), Vector3(0, 0, 10), engine::Quat::Identity());
        o->PlayAnimation("Still");
        Frame();
        return o;
    }
    // Starts the ball 3 units before the aimed point and sends it along z at 12 units a second, so
    // it arrives after about 0.25 s, or 15 frames. The frame counts in the tests below leave ample
    // room for that.
    Ball* Shoot(Vector3 at, int fever = 0) {
        Ball* ball = engine::Instantiate(MatchTemplates::DefaultBall(), at + Vector3(0, 0, -3), engine::Quat::Identity());
        ball->SetFeverOnThrow(fever);
        ball->Launch(Vector3(0, 0, 12), board->visualTarget.get(), nullptr, pc);
        // Without gravity the ball keeps the height it was aimed at, so it meets the chosen part.
        ball->Body()->SetUseGravity(false);
        return ball;
    }
};

}  // namespace

TEST_F(ObstacleHits, ABreakablePartDeflectsTheBallAndBreaksAMomentLater) {
    Obstacle* o = Place("Bricks");
    auto* brick = o->transform()->Find("Brick1")->gameObject()->GetComponent<ObstaclePart>();
    ASSERT_TRUE(brick->destructable);
    Ball* ball = Shoot(brick->transform()->position());
    engine::Ref<Ball> ref(ball);
    // Negative means no hit yet. The loop stores the time of the first frame that reports one, and
    // the later ASSERT stops the test if none came.
    double hit = -1;
    for (int i = 0; i < 60 && !brick->Broken(); ++i) {
        Frame();
        if (hit < 0 && ref && ref->CollidedWithDestructibleObstacle()) hit = engine::Time::time;
    }
    ASSERT_GE(hit, 0.0);
    EXPECT_TRUE(brick->Broken());
    // Both moments are known only to the frame, about 0.0167 s, so the tolerance is slightly more
    // than one frame.
    EXPECT_NEAR(engine::Time::time - hit, ObstaclePart::BREAK_DELAY, 0.02);
    EXPECT_TRUE(ref->hitAnyObstacle);
    EXPECT_GE(std::fabs(ref->Body()->velocity().x), Ball::DEFLECT_MIN - 0.5f);
}

TEST_F(ObstacleHits, AFeverBallBreaksEveryPartItPassesThrough) {
    Obstacle* o = Place("Fence");
    auto* plank = o->transform()->Find("Plank1")->gameObject()->GetComponent<ObstaclePart>();
    auto* rail = o->transform()->Find("Rail")->gameObject()->GetComponent<ObstaclePart>();
    ASSERT_FALSE(rail->destructable);
    Vector3 through = plank->transform()->position();
    // Aims a little above the middle between plank and rail, so that one flight can meet both.
    // With heights of 1.0 and 0.6 it would be 0.8 + 0.12 = 0.92.
    through.y = 0.5f * (plank->transform()->position().y + rail->transform()->position().y) + 0.12f;
    engine::Ref<Ball> ball(Shoot(through, 2));
    // In 40 frames an unhindered ball covers 12 * 0.667 = 8 units: 3 up to the obstacle and 5
    // beyond, well past the 1 unit asked for below.
    Frames(40);
    EXPECT_TRUE(plank->Broken());
    EXPECT_TRUE(rail->Broken());
    ASSERT_TRUE(ball);
    EXPECT_GT(ball->transform()->position().z, plank->transform()->position().z + 1.0f);  // it flew on through
}

TEST_F(ObstacleHits, ALoosePieceBlownAwayStandsInPlaceAgainAtTheNextMatch) {
    Obstacle* o = Place("Crates");
    engine::Transform* crate = o->transform()->Find("Crate1");
    const Vector3 rest = crate->localPosition();
    Shoot(crate->position(), 2);
    Frames(40);
    EXPECT_GT(glm::length(crate->localPosition() - rest), 0.5f);
    // The event puts the crate back during the call, with no frame in between. Its speed must be
    // cleared too, or it would drift off again.
    GameManager::onGameInitialized.Raise();
    EXPECT_LT(glm::length(crate->localPosition() - rest), 1e-4f);
    EXPECT_LT(glm::length(crate->gameObject()->GetComponent<engine::Rigidbody>()->velocity()), 1e-4f);
}
