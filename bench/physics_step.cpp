// One physics step of a match scene: the hoop board (a backboard, a rim of 12
// small capsules and the target trigger on a kinematic board that slides),
// the ground, an obstacle of ten parts (eight solid, two loose pieces) on its
// own moving kinematic body, and three balls in flight, thrown again every
// 1.2 seconds so that the scene always holds balls in the air.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

// Times a fixed physics step over a scene that keeps moving. The constructor builds the board, the
// obstacle and the balls and makes the first throw; after that each Animate call slides the two
// bodies and, on every 60th call, throws the balls again. The benchmark pairs one Animate with one
// FixedStep, calling the physics directly instead of running whole frames, so the timed loop
// includes the small cost of the animation.
struct MatchScene {
    GameObject* board = nullptr;
    GameObject* obstacle = nullptr;
    Rigidbody* balls[3] = {};
    int step = 0;

    MatchScene() {
        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0.0f, -0.5f, 4.0f});
        ground->AddComponent<BoxCollider>()->SetSize({12.0f, 1.0f, 20.0f});

        board = GameObject::Create("Board");
        board->transform()->SetPosition({0.0f, 3.05f, 7.0f});
        board->AddComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* back = GameObject::Create("Backboard", board->transform());
        back->transform()->SetLocalPosition({0.0f, 0.45f, 0.4f});
        back->AddComponent<BoxCollider>()->SetSize({1.8f, 1.05f, 0.05f});
        for (int i = 0; i < 12; ++i) {
            const float a = 2.0f * Mathf::PI * i / 12.0f;
            GameObject* seg = GameObject::Create("Rim", board->transform());
            seg->SetTag("Ring Collider");
            seg->transform()->SetLocalPosition({0.23f * std::cos(a), 0.0f, 0.23f * std::sin(a)});
            // Turning by -a lays each capsule's z axis along the rim's tangent: at i = 3 the
            // segment sits at (0, 0, 0.23) and points along x. Neighbours are about 0.12 apart, so
            // a height of 0.16 makes them overlap and leaves no gap in the ring.
            seg->transform()->SetLocalRotation(Quat::AngleAxis(-a * Mathf::Rad2Deg, Vec::Up()));
            auto* cap = seg->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.02f);
            cap->SetHeight(0.16f);
            cap->SetDirection(2);
        }
        GameObject* target = GameObject::Create("Target", board->transform());
        target->SetTag("Target");
        target->transform()->SetLocalPosition({0.0f, -0.1f, 0.0f});
        auto* sensor = target->AddComponent<BoxCollider>();
        sensor->SetSize({0.3f, 0.05f, 0.3f});
        sensor->SetIsTrigger(true);

        obstacle = GameObject::Create("Obstacle");
        obstacle->transform()->SetPosition({0.0f, 3.4f, 4.0f});
        obstacle->AddComponent<Rigidbody>()->SetIsKinematic(true);
        for (int i = 0; i < 10; ++i) {
            GameObject* part = GameObject::Create("Part", obstacle->transform());
            part->transform()->SetLocalPosition({-1.35f + 0.3f * i, (i % 2) * 0.3f, 0.0f});
            part->AddComponent<BoxCollider>()->SetSize({0.25f, 0.25f, 0.25f});
            // Parts 3 and 6, at x = -0.45 and 0.45, get bodies of their own, so they can be
            // knocked away from the obstacle. Without gravity they don't simply fall out of it.
            if (i == 3 || i == 6) {
                auto* loose = part->AddComponent<Rigidbody>();
                loose->SetUseGravity(false);
                loose->SetDrag(0.5f);
            }
        }

        for (auto*& rb : balls) {
            GameObject* go = GameObject::Create("Ball");
            go->SetTag("Ball");
            go->AddComponent<SphereCollider>()->SetRadius(0.12f);
            rb = go->AddComponent<Rigidbody>();
            rb->SetMass(0.6f);
            rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        }
        Throw();
    }

    void Throw() {
        const Vector3 starts[] = {{-0.8f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}, {0.8f, 1.5f, 0.0f}};
        const Vector3 aims[] = {{0.1f, 3.1f, 7.0f}, {-0.2f, 3.2f, 7.1f}, {0.25f, 3.05f, 6.9f}};
        for (int i = 0; i < 3; ++i) {
            balls[i]->transform()->SetPosition(starts[i]);
            const float t = 1.0f + 0.05f * i;
            // Solves aim = start + v * t + g * t * t / 2 for v, so ball i would reach its aim
            // after t seconds if nothing deflected it. Ball 0 has to cover (0.9, 1.6, 7) in 1
            // second, which with a gravity of -9.81 gives about (0.9, 6.5, 7).
            balls[i]->SetVelocity((aims[i] - starts[i]) / t - 0.5f * Physics::gravity * t);
            balls[i]->SetAngularVelocity({-25.0f, 0.0f, 0.0f});
        }
    }

    // What a frame does around the step: the board and the obstacle are animated.
    void Animate() {
        // A full slide takes about 126 steps, so throws 60 steps apart meet the board at varying
        // positions.
        const float s = std::sin(step * 0.05f);
        board->transform()->SetPosition({0.8f * s, 3.05f, 7.0f});
        obstacle->transform()->SetPosition({-0.6f * s, 3.4f, 4.0f});
        if (++step % 60 == 0) Throw();
    }
};

void BM_PhysicsStepOfAMatchScene(benchmark::State& state) {
    Time::Reset();
    World world;
    Runtime runtime(world);
    PhysicsWorld physics{engine::bullet::CreatePhysics()};
    MatchScene scene;
    const float dt = Time::fixedDeltaTime;
    // Ten untimed steps get the scene moving before measurement starts.
    for (int i = 0; i < 10; ++i) {
        scene.Animate();
        physics.FixedStep(dt);
    }
    double touching = 0.0;
    for (auto _ : state) {
        scene.Animate();
        physics.FixedStep(dt);
        touching += static_cast<double>(physics.touchingPairCount());
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    // Contact and trigger pairs touching after a step, on average.
    state.counters["touching"] = touching / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepOfAMatchScene)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
