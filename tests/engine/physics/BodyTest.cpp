// Rigid body motion: flight under gravity, forces, kinematic bodies following
// their Transforms, teleports, and the explosion of a loose piece.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using zintaro::test::PhysicsTest;

namespace {

using BodyTest = PhysicsTest;

// A throw by its two end points and its travel time, which must not be zero because the velocity
// is divided by it.
struct Throw {
    Vector3 start;
    Vector3 target;
    float seconds;
};

// The velocity that carries a point from start to target in `t` seconds under gravity.
Vector3 ProjectileVelocity(const Vector3& start, const Vector3& target, float t) {
    // Solves target = start + v * t + g * t^2 / 2 for v. The first throw below rises 1.55 m in 1
    // s, so its upward speed is 1.55 + 4.905 = 6.455 m/s, and its forward speed is 6 m/s.
    return (target - start) / t - 0.5f * Physics::gravity * t;
}

TEST_F(BodyTest, ABallLaunchedWithTheProjectileVelocityReachesItsTargetAfterTheTravelTime) {
    // Fixed steps integrate velocity before position, so after t seconds the
    // ball is lower than the exact parabola by g * dt * t / 2 (9.8 cm after
    // one second at 0.02 s), and nowhere else off it.
    const Throw throws[] = {
        {{0.0f, 1.5f, 0.0f}, {0.0f, 3.05f, 6.0f}, 1.0f},
        {{-1.0f, 1.2f, 0.5f}, {0.4f, 3.05f, 7.5f}, 0.8f},
        {{2.0f, 1.0f, -3.0f}, {-1.0f, 2.0f, 2.0f}, 1.4f},
    };
    for (const Throw& t : throws) {
        GameObject* ball = Sphere("Ball", t.start);
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        rb->SetAngularDrag(0.0f);
        rb->SetVelocity(ProjectileVelocity(t.start, t.target, t.seconds));
        Step(StepsFor(t.seconds));
        const Vector3 miss = ball->transform()->position() - t.target;
        // For the 0.8 s throw this is 0.5 * 9.81 * 0.02 * 0.8, about 7.8 cm. The tolerance of 2 mm
        // is much smaller, so the test pins down the order of integration as well as the aim.
        const float expectedDrop = 0.5f * 9.81f * Time::fixedDeltaTime * t.seconds;
        EXPECT_NEAR(miss.x, 0.0f, 1e-3f) << t.seconds;
        EXPECT_NEAR(miss.z, 0.0f, 1e-3f) << t.seconds;
        EXPECT_NEAR(miss.y, -expectedDrop, 2e-3f) << t.seconds;
        EXPECT_EQ(rb->position(), ball->transform()->position());
        Destroy(ball);
        // Lets the destruction take effect, so the old ball is out of the world before the next
        // one is thrown.
        Step();
    }
}

TEST_F(BodyTest, GravityIsTheGlobalSettingAndABodyCanTurnItOff) {
    GameObject* falling = Sphere("Falling", {0.0f, 10.0f, 0.0f});
    GameObject* floating = Sphere("Floating", {3.0f, 10.0f, 0.0f});
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    floating->GetComponent<Rigidbody>()->SetVelocity({1.0f, 0.0f, 0.0f});
    // Changed after both bodies were made, and it still applies to them. Fifty steps of 0.02 s are
    // one second, so the falling ball reaches -2 m/s while the other drifts 1 m sideways at
    // exactly its old height.
    Physics::gravity = {0.0f, -2.0f, 0.0f};
    Step(50);
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -2.0f, 1e-4f);
    EXPECT_NEAR(floating->transform()->position().x, 4.0f, 1e-4f);
    EXPECT_EQ(floating->transform()->position().y, 10.0f);
}

TEST_F(BodyTest, ForceModesScaleWithMassOrNot) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, from 6 units on a 2 kg body
    };
    // Force and Impulse are divided by the mass, and Force and Acceleration are multiplied by the
    // step time. From 6 units on 2 kg that gives 0.06, 0.12, 3 and 6 m/s in this order.
    const Case cases[] = {
        {ForceMode::Force, 6.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 6.0f * 0.02f},
        {ForceMode::Impulse, 6.0f / 2.0f},
        {ForceMode::VelocityChange, 6.0f},
    };
    Physics::gravity = Vector3(0.0f);
    for (const Case& c : cases) {
        GameObject* go = Sphere("Body", {0.0f, 0.0f, 0.0f});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2.0f);
        // A step before the push, so the force meets a body that is already in the simulation and
        // not one still waiting to be built.
        Step();
        rb->AddForce({6.0f, 0.0f, 0.0f}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-5f) << static_cast<int>(c.mode);
        // A force that was kept for a second step would double the speed, for example from 0.06 to
        // 0.12.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-5f) << "a force lasts one step";
        Destroy(go);
        Step();
    }
}

TEST_F(BodyTest, AVelocityChangeTorqueSpinsTheBodyAndKinematicBodiesIgnoreForces) {
    GameObject* ball = Sphere("Ball", {0.0f, 5.0f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->AddTorque({-25.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);  // before the body is built
    Step();
    // One step of angular drag at 0.05 takes about 0.025 off the 25 rad/s. The tolerance of 0.01
    // is tight enough to notice if the drag were missing.
    EXPECT_NEAR(rb->angularVelocity().x, -25.0f * std::exp(-0.05f * 0.02f), 0.01f);
    rb->SetMaxAngularVelocity(10.0f);
    // No step runs in between: lowering the maximum cuts the present spin at once.
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 10.0f, 1e-4f);

    rb->SetIsKinematic(true);
    rb->AddForce({0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
    const Vector3 held = ball->transform()->position();
    // Gravity is left on in this test, so the unchanged position shows that a kinematic body
    // ignores gravity as well as the push.
    Step(5);
    EXPECT_EQ(ball->transform()->position(), held);
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastBallAtAThinPlateAndKeepsItsBounce) {
    Physics::gravity = Vector3(0.0f);
    PhysicMaterial bouncy;
    bouncy.bounciness = 0.8f;
    for (const bool continuous : {false, true}) {
        // At 0.4 m a step the discrete ball's centre goes from z = 0.8 to 1.2. With a radius of
        // 0.05 it lies wholly before the plate at one step and wholly behind it at the next, so no
        // step ever finds them overlapping.
        GameObject* plate = Box("Plate", {0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 0.02f});
        plate->GetComponent<Collider>()->SetMaterial(bouncy);
        GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f}, 0.05f);
        ball->GetComponent<Collider>()->SetMaterial(bouncy);
        auto* rb = ball->GetComponent<Rigidbody>();
        if (continuous) rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        rb->SetVelocity({0.0f, 0.0f, 20.0f});  // 0.4 m a step, far more than plate and ball
        Step(10);
        if (continuous) {
            EXPECT_LT(ball->transform()->position().z, 1.0f);
            // Both colliders have a bounciness of 0.8, so 20 m/s comes back as about 16 m/s in the
            // other direction.
            EXPECT_NEAR(rb->velocity().z, -16.0f, 0.5f) << "the bounce is the material's";
        } else {
            EXPECT_GT(ball->transform()->position().z, 1.0f) << "a discrete ball this fast passes through";
        }
        Destroy(ball);
        Destroy(plate);
        Step();
    }
}

TEST_F(BodyTest, AKinematicBoardMovedByCodePushesABallAlongWithItsVelocity) {
    Physics::gravity = Vector3(0.0f);
    GameObject* board = Box("Board", {-1.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 2.0f});
    auto* boardBody = board->AddComponent<Rigidbody>();
    boardBody->SetIsKinematic(true);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f}, 0.2f);
    Probe(ball);
    // Puts the board into the simulation at its starting place, so that the later moves count as
    // motion from there.
    Step();
    const float speed = 2.0f;
    for (int i = 0; i < 60; ++i) {
        // The board is moved only through its Transform, 0.04 m a step. The gap to the ball is 0.7
        // m, so they meet after about 18 of the 60 steps.
        board->transform()->Translate({speed * Time::fixedDeltaTime, 0.0f, 0.0f}, true);
        Step();
    }
    // The board moved 2.4 m; the ball was hit and carried or thrown ahead of it.
    EXPECT_EQ(rec.Count("Ball.CollisionEnter:Board"), 1);
    auto* probe = ball->GetComponent<zintaro::test::ContactProbe>();
    EXPECT_EQ(probe->lastEnter.rigidbody, boardBody);
    // Half the board's thickness and the ball's radius add up to 0.3 m; the 0.01 allows for slight
    // overlap. A smaller distance would mean that the ball sank into the board.
    EXPECT_GT(ball->transform()->position().x, board->transform()->position().x + 0.29f);
    EXPECT_GE(ball->GetComponent<Rigidbody>()->velocity().x, speed - 0.01f);
}

TEST_F(BodyTest, MovingTheTransformOfADynamicBodyTeleportsItAndKeepsItsVelocity) {
    Physics::gravity = Vector3(0.0f);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({1.0f, 0.0f, 0.0f});
    Step(10);
    EXPECT_NEAR(ball->transform()->position().x, 0.2f, 1e-5f);
    // The jump must not be read as motion: the ball continues from x = 5 at its old 1 m/s and is
    // 0.02 m further after one step.
    ball->transform()->SetPosition({5.0f, 2.0f, 0.0f});
    Step();
    EXPECT_NEAR(ball->transform()->position().x, 5.02f, 1e-5f);
    EXPECT_EQ(ball->transform()->position().y, 2.0f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-6f);
}

TEST_F(BodyTest, AFeverBlastPushesALoosePieceAwayAndRestoringItsPoseStopsIt) {
    // A loose obstacle piece as the game builds it: no gravity, some drag,
    // a child of an animated obstacle.
    GameObject* obstacle = GameObject::Create("Obstacle");
    obstacle->transform()->SetPosition({0.0f, 2.0f, 5.0f});
    GameObject* piece = Box("Piece", {0.5f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.4f}, obstacle->transform());
    piece->transform()->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    auto* rb = piece->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetDrag(0.5f);
    // The rest pose is kept in the parent's space, and it is restored through the local setters
    // below.
    const Vector3 restPosition = piece->transform()->localPosition();
    const Quaternion restRotation = piece->transform()->localRotation();
    Step();

    // The blast starts about 0.37 m from the piece. Against a radius of 300 the falloff is
    // negligible, so the piece gets almost the full force, directed away from that point.
    const Vector3 blast = piece->transform()->position() + Vector3(-0.3f, -0.1f, -0.2f);
    rb->ResetCenterOfMass();
    rb->AddExplosionForce(300.0f, blast, 300.0f);
    Step(10);
    const Vector3 away = Vec::Normalized(piece->transform()->position() - blast);
    EXPECT_GT(glm::dot(Vec::Normalized(rb->velocity()), away), 0.99f);
    EXPECT_GT(glm::length(rb->velocity()), 1.0f);

    piece->transform()->SetLocalPosition(restPosition);
    piece->transform()->SetLocalRotation(restRotation);
    // Restoring the pose alone would leave the piece flying, since a teleport keeps the velocity.
    // Both velocities are cleared too, and the 25 steps that follow show that nothing is left to
    // move it.
    rb->SetVelocity(Vector3(0.0f));
    rb->SetAngularVelocity(Vector3(0.0f));
    Step(25);
    EXPECT_LT(glm::length(piece->transform()->localPosition() - restPosition), 1e-5f);
    EXPECT_LT(Quat::Angle(piece->transform()->localRotation(), restRotation), 1e-3f);
    EXPECT_EQ(rb->velocity(), Vector3(0.0f));
}

TEST_F(BodyTest, AnExplosionFallsOffWithDistanceAndAZeroRadiusReachesEverywhere) {
    Physics::gravity = Vector3(0.0f);
    struct Case {
        float distance, radius, expectedSpeed;  // 10 N for one step on a 0.6 kg body
    };
    // The force falls off linearly, measured to the ball's centre: at 1 m of a 4 m radius, 1 - 1/4
    // = 0.75 of it remains, which gives 0.25 m/s. Beyond the radius nothing arrives. A radius of 0
    // turns the falloff off, so even at 50 m the full force acts.
    const Case cases[] = {
        {1.0f, 4.0f, 10.0f * 0.75f * 0.02f / 0.6f},
        {5.0f, 4.0f, 0.0f},
        {50.0f, 0.0f, 10.0f * 0.02f / 0.6f},
    };
    for (const Case& c : cases) {
        GameObject* ball = Sphere("Ball", {c.distance, 0.0f, 0.0f});
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->AddExplosionForce(10.0f, Vector3(0.0f), c.radius);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-5f) << c.distance;
        Destroy(ball);
        Step();
    }
}

TEST_F(BodyTest, TheCentreOfMassIsComputedFromTheCollidersUnlessSet) {
    GameObject* go = GameObject::Create("Dumbbell");
    Box("Heavy", {1.0f, 0.0f, 0.0f}, Vector3(1.0f), go->transform());  // 8 times the volume
    Box("Light", {-1.0f, 0.0f, 0.0f}, Vector3(0.5f), go->transform());
    auto* rb = go->AddComponent<Rigidbody>();
    Step();
    // The colliders weigh in by volume, 1 against 0.125, at x = 1 and x = -1. That puts the centre
    // at 0.875 / 1.125, about 0.78, and resetting must return to this value after one was set by
    // hand.
    EXPECT_NEAR(rb->centerOfMass().x, (1.0f * 1.0f - 1.0f * 0.125f) / 1.125f, 1e-5f);
    rb->SetCenterOfMass({0.25f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(rb->centerOfMass(), Vector3(0.25f, 0.0f, 0.0f));
    rb->ResetCenterOfMass();
    Step();
    EXPECT_NEAR(rb->centerOfMass().x, 0.875f / 1.125f, 1e-5f);
}

TEST_F(BodyTest, ARestingBodyFallsAsleepAndWakesWhenPushed) {
    Ground();
    // Placed at exactly its radius above the ground, so it starts at rest and has three seconds to
    // fall asleep.
    GameObject* ball = Sphere("Ball", {0.0f, 0.12f, 0.0f});
    auto* rb = ball->GetComponent<Rigidbody>();
    Step(StepsFor(3.0f));
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    // The push wakes the body at once, before another step is run.
    EXPECT_FALSE(rb->IsSleeping());
    Step(5);
    // Five steps at 1 m/s would be 0.1 m; the lower bound leaves room for what friction takes.
    EXPECT_GT(ball->transform()->position().x, 0.05f);
}

}  // namespace
