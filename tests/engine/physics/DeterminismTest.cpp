// The same scene and the same inputs give the same trajectories, bit for bit.
#include <cstring>
#include <memory>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Three balls thrown at a hoop (a backboard and a rim of capsules on a
// kinematic board that slides sideways) over the ground, hitting the rim, the
// board, the ground and each other. Returns every ball's pose after every step.
std::vector<float> RunMatch() {
    // Time, the layer matrix and gravity are static and outlive a World, so each run sets them
    // before building anything. Otherwise the second run would start from whatever an earlier one
    // left behind.
    Time::Reset();
    Physics::ResetLayerInteractions();
    Physics::gravity = Vector3(0.0f, -9.81f, 0.0f);
    World world;
    Runtime runtime(world);
    PhysicsWorld physics{engine::bullet::CreatePhysics()};
    runtime.AddSystem(&physics);

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({20.0f, 1.0f, 30.0f});
    PhysicMaterial bouncy;
    bouncy.bounciness = 0.6f;
    ground->GetComponent<Collider>()->SetMaterial(bouncy);

    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition({0.0f, 3.05f, 6.0f});
    // The board moves by its transform, not by forces. The backboard and rim pieces below have
    // colliders but no Rigidbody of their own, so they ride on this one.
    board->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* back = GameObject::Create("Backboard", board->transform());
    back->transform()->SetLocalPosition({0.0f, 0.4f, 0.35f});
    back->AddComponent<BoxCollider>()->SetSize({1.8f, 1.1f, 0.05f});
    // Twelve capsules stand 30 degrees apart on a circle of radius 0.23. Neighbours are about 0.12
    // apart and each is 0.16 long, so they overlap and leave no gap in the ring.
    for (int i = 0; i < 12; ++i) {
        const float a = 2.0f * Mathf::PI * i / 12.0f;
        GameObject* seg = GameObject::Create("Rim", board->transform());
        seg->transform()->SetLocalPosition({0.23f * std::cos(a), 0.0f, 0.23f * std::sin(a)});
        // Turning by -a about the up axis points the local z axis along the circle's tangent,
        // (-sin a, 0, cos a). The capsule must therefore run along z, which is direction 2.
        seg->transform()->SetLocalRotation(Quat::AngleAxis(-a * Mathf::Rad2Deg, Vec::Up()));
        auto* cap = seg->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.02f);
        cap->SetHeight(0.16f);
        cap->SetDirection(2);
        cap->SetMaterial(bouncy);
    }

    std::vector<Rigidbody*> balls;
    const Vector3 starts[] = {{-0.6f, 1.4f, 0.0f}, {0.0f, 1.5f, 0.2f}, {0.7f, 1.3f, -0.1f}};
    const Vector3 aims[] = {{0.2f, 3.1f, 6.0f}, {0.0f, 3.3f, 6.2f}, {-0.15f, 3.05f, 5.95f}};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("Ball");
        go->transform()->SetPosition(starts[i]);
        go->AddComponent<SphereCollider>()->SetRadius(0.12f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(0.6f);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        const float t = 1.0f + 0.1f * i;
        // Solves aim = start + v*t + g*t*t/2 for v. The first ball has t = 1, so its upward speed
        // is (3.1 - 1.4) + 4.905 = 6.605.
        rb->SetVelocity((aims[i] - starts[i]) / t - 0.5f * Physics::gravity * t);
        rb->AddTorque({-25.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
        balls.push_back(rb);
    }

    std::vector<float> trace;
    size_t touchingSteps = 0;
    for (int step = 0; step < 200; ++step) {
        // The board slides one way for 100 steps and back for 100. It moves before the frame, so
        // the step that follows already works with the new place.
        board->transform()->Translate({0.5f * Time::fixedDeltaTime * (step < 100 ? 1.0f : -1.0f), 0.0f, 0.0f}, true);
        runtime.Frame(Time::fixedDeltaTime);
        // The comparison adds 0 or 1, so this counts steps with some contact, not pairs.
        touchingSteps += physics.touchingPairCount() > 0;
        for (Rigidbody* rb : balls) {
            const Vector3 p = rb->transform()->position();
            const Quaternion q = rb->transform()->rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    // Balls in free flight would repeat easily, so a scene without contacts would prove little.
    EXPECT_GT(touchingSteps, 50u) << "the scene must exercise contacts";
    return trace;
}

TEST(PhysicsDeterminismTest, TheSameInputsGiveBitIdenticalTrajectories) {
    const std::vector<float> first = RunMatch();
    // Some heap in between, so nothing can lean on where objects are allocated.
    auto clutter = std::make_unique<std::vector<char>>(12345);
    const std::vector<float> second = RunMatch();
    // The sizes must match first, because memcmp reads the first trace's length from both buffers.
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes leaves no tolerance: even 0.0 against -0.0 counts as a difference.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
