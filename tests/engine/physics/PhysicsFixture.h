#pragma once
// A tiny headless scene with physics: a World, its Runtime and a PhysicsWorld,
// stepped one fixed step per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/Recorder.h"

namespace zintaro::test {

// Records "<this object>.<hook>:<other object>" for every contact hook, and
// runs `onHook` after recording, so a test can act inside a callback.
class ContactProbe : public engine::Behaviour {
public:
    explicit ContactProbe(Recorder* r) : r_(r) {}
    void OnCollisionEnter(const engine::Collision& c) override {
        lastEnter = c;
        Note("CollisionEnter", c.gameObject);
    }
    void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c.gameObject); }
    void OnTriggerEnter(engine::Collider* other) override { Note("TriggerEnter", other->gameObject()); }
    void OnTriggerExit(engine::Collider* other) override { Note("TriggerExit", other->gameObject()); }

    std::function<void(const std::string& hook, engine::GameObject* other)> onHook;
    engine::Collision lastEnter;

private:
    void Note(const std::string& hook, engine::GameObject* other) {
        r_->Add(gameObject()->name() + "." + hook + ":" + (other ? other->name() : "?"));
        if (onHook) onHook(hook, other);
    }
    Recorder* r_;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        engine::Time::Reset();
        engine::Physics::ResetLayerInteractions();
        engine::Physics::gravity = kGravity;
        runtime.AddSystem(&physics);
    }
    ~PhysicsTest() override {
        engine::Physics::ResetLayerInteractions();
        engine::Physics::gravity = kGravity;
    }

    // One frame of exactly one fixed step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) runtime.Frame(engine::Time::fixedDeltaTime);
    }
    static int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / engine::Time::fixedDeltaTime)); }

    engine::GameObject* Sphere(const std::string& name, const engine::Vector3& pos, float radius = 0.12f,
                               bool body = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        if (body) go->AddComponent<engine::Rigidbody>()->SetMass(0.6f);
        return go;
    }
    engine::GameObject* Box(const std::string& name, const engine::Vector3& pos, const engine::Vector3& size,
                            engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(pos);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    // A wide static slab whose top is at y = 0.
    engine::GameObject* Ground() { return Box("Ground", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
    ContactProbe* Probe(engine::GameObject* go) { return go->AddComponent<ContactProbe>(&rec); }

    static constexpr engine::Vector3 kGravity{0.0f, -9.81f, 0.0f};

    Recorder rec;  // first: it outlives the objects that write to it
    engine::World world;
    engine::Runtime runtime{world};
    engine::PhysicsWorld physics{engine::bullet::CreatePhysics()};
};

}  // namespace zintaro::test
