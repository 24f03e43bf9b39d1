// Contact and trigger hooks: when they are called, on which behaviours, with
// what, and that handlers may destroy or deactivate what they touch.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using zintaro::test::ContactProbe;
using zintaro::test::PhysicsTest;

namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, ARestingBallReportsOneCollisionEnterAndNoExit) {
    Probe(Ground());
    GameObject* ball = Sphere("Ball", {0.0f, 1.0f, 0.0f});
    ContactProbe* probe = Probe(ball);
    Step(StepsFor(3.0f));
    // The whole list is compared, so a second enter while the ball settles, or an exit when it
    // comes to rest, fails the test too.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Ground.CollisionEnter:Ball", "Ball.CollisionEnter:Ground"}));
    EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);

    // The other side, seen from the ball: the ground below, pushing up, which
    // the ball approached at about sqrt(2 g h).
    const Collision& hit = probe->lastEnter;
    EXPECT_EQ(hit.gameObject->name(), "Ground");
    // The ground has a collider but no Rigidbody, so there is none to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    // The ball falls 0.88 m, from 1 m to its resting height of 0.12 m, and arrives at about 4.16
    // m/s. The value is positive because it is the other side's velocity minus the ball's own, and
    // the ball moves down.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 0.88f), 0.25f);
    // The pair still counts as touching while the ball rests on the ground.
    EXPECT_EQ(physics.touchingPairCount(), 1u);
}

TEST_F(ContactTest, ABouncingBallReportsAnEnterAndAnExitPerBounce) {
    GameObject* ground = Ground();
    PhysicMaterial bouncy;
    bouncy.bounciness = 0.7f;
    ground->GetComponent<Collider>()->SetMaterial(bouncy);
    GameObject* ball = Sphere("Ball", {0.0f, 2.0f, 0.0f});
    ball->GetComponent<Collider>()->SetMaterial(bouncy);
    Probe(ball);
    Step(StepsFor(3.0f));
    const int enters = rec.Count("Ball.CollisionEnter:Ground");
    // With 0.7 of the speed kept per bounce, the impacts come after roughly 0.6, 1.5 and 2.1 s,
    // and later ones follow ever faster. Three is therefore a cautious lower bound for 3 s.
    EXPECT_GE(enters, 3);
    ASSERT_GE(rec.events().size(), 2u);
    // Reads the events in pairs, an enter and then its exit. If the run ends while the ball
    // touches the ground, the last enter has no partner, and the loop condition skips it.
    for (size_t i = 0; i + 1 < rec.events().size(); i += 2) {
        EXPECT_EQ(rec.events()[i], "Ball.CollisionEnter:Ground");
        EXPECT_EQ(rec.events()[i + 1], "Ball.CollisionExit:Ground");
    }
}

// The two kinds of trigger, a collider without a body and one on a kinematic body, must behave
// alike for the ball.
struct TriggerCase {
    const char* name;
    bool triggerMoves;  // the trigger rides on a kinematic body
};

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPassTest, ABallThroughATriggerReportsOneEnterAndOneExitOnBothSides) {
    Physics::gravity = Vector3(0.0f);
    // The ball moves 0.08 m a step and overlaps the trigger for about 0.34 m of its path, so the
    // contact lasts several steps. It must still give a single enter. After 1.5 s the ball is at z
    // = 6, well past the trigger, so the exit has come as well.
    GameObject* target = Box("Target", {0.0f, 0.0f, 3.0f}, {0.5f, 0.5f, 0.1f});
    target->GetComponent<Collider>()->SetIsTrigger(true);
    if (GetParam().triggerMoves) target->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Probe(target);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f});
    Probe(ball);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({0.0f, 0.0f, 4.0f});
    Step(StepsFor(1.5f));
    EXPECT_EQ(rec.Count("Target.TriggerEnter:Ball"), 1);
    EXPECT_EQ(rec.Count("Ball.TriggerEnter:Target"), 1);
    EXPECT_EQ(rec.Count("Target.TriggerExit:Ball"), 1);
    EXPECT_EQ(rec.Count("Ball.TriggerExit:Target"), 1);
    EXPECT_EQ(rec.Count("Ball.CollisionEnter:Target"), 0);
    EXPECT_EQ(rec.IndexOf("Ball.TriggerEnter:Target") < rec.IndexOf("Ball.TriggerExit:Target"), true);
    EXPECT_EQ(rb->velocity(), Vector3(0.0f, 0.0f, 4.0f)) << "a trigger does not slow the ball";
}

// The names from the cases become the last part of the test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Triggers, TriggerPassTest,
                         ::testing::Values(TriggerCase{"Static", false}, TriggerCase{"Kinematic", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, ATriggerSphereOnAMovingBallReportsToThePartAndToTheBall) {
    // The fever trigger: a child object of the ball with a trigger sphere.
    Physics::gravity = Vector3(0.0f);
    GameObject* part = Box("Part", {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.2f});
    Probe(part);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f});
    Probe(ball);
    GameObject* fever = GameObject::Create("FeverBallTrigger", ball->transform());
    auto* sphere = fever->AddComponent<SphereCollider>();
    sphere->SetRadius(0.12f);
    sphere->SetIsTrigger(true);
    Probe(fever);
    // The ball itself passes through the part; only its trigger reaches it.
    Physics::SetLayerInteraction(8, 9, LayerInteraction::Ignore);
    ball->SetLayer(8);
    part->SetLayer(9);
    fever->SetLayer(10);
    ball->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 3.0f});
    Step(StepsFor(1.5f));
    EXPECT_EQ(rec.Count("Part.TriggerEnter:FeverBallTrigger"), 1);
    EXPECT_EQ(rec.Count("FeverBallTrigger.TriggerEnter:Part"), 1);
    // The ball's own collider ignores the part, so this one call can only come by way of the child
    // trigger.
    EXPECT_EQ(rec.Count("Ball.TriggerEnter:Part"), 1) << "the Rigidbody's object hears its child trigger";
    EXPECT_EQ(rec.Count("Part.TriggerExit:FeverBallTrigger"), 1);
    EXPECT_EQ(rec.Count("Ball.CollisionEnter:Part"), 0);
    EXPECT_EQ(sphere->attachedRigidbody(), ball->GetComponent<Rigidbody>());
    // At 3 m/s for 1.5 s the free path is 4.5 m; a collision with the part at z = 2 would have
    // held the ball back.
    EXPECT_GT(ball->transform()->position().z, 4.0f);
}

TEST_F(ContactTest, ARimOfSmallCapsulesOnAKinematicBoardReportsTheCapsuleThatWasHit) {
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition({0.0f, 3.0f, 0.0f});
    board->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Box("Backboard", {0.0f, 0.5f, 0.5f}, {1.8f, 1.2f, 0.05f}, board->transform());
    const int segments = 12;
    const float ring = 0.23f;
    // Lays twelve capsules on a circle, 30 degrees apart. Turning by -a about the up axis brings a
    // capsule's own z axis, chosen by direction 2, onto the circle's tangent. Neighbouring centres
    // are about 0.12 m apart and a capsule is 0.16 m long, so the ring has no gaps.
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * Mathf::PI * i / segments;
        GameObject* seg = GameObject::Create("Rim" + std::to_string(i), board->transform());
        seg->transform()->SetLocalPosition({ring * std::cos(a), 0.0f, ring * std::sin(a)});
        seg->transform()->SetLocalRotation(Quat::AngleAxis(-a * Mathf::Rad2Deg, Vec::Up()));
        auto* cap = seg->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.02f);
        cap->SetHeight(0.16f);
        cap->SetDirection(2);
    }
    Probe(board);
    // Rim0 has the angle 0 and so lies at +x, right under the place where the ball is dropped.
    Probe(board->transform()->Find("Rim0")->gameObject());
    // Dropped just outside the segment at +x, so it glances off it and falls away.
    GameObject* ball = Sphere("Ball", {ring + 0.06f, 3.6f, 0.0f});
    Probe(ball);
    Step(StepsFor(0.5f));
    EXPECT_EQ(rec.Count("Ball.CollisionEnter:Rim0"), 1);
    EXPECT_EQ(rec.Count("Rim0.CollisionEnter:Ball"), 1);
    EXPECT_EQ(rec.Count("Board.CollisionEnter:Ball"), 1) << "the board's object hears its child colliders";
    auto* probe = ball->GetComponent<ContactProbe>();
    // The collision names the exact child collider, while the rigidbody is that of the board above
    // it.
    EXPECT_EQ(probe->lastEnter.collider, board->transform()->Find("Rim0")->gameObject()->GetComponent<Collider>());
    EXPECT_EQ(probe->lastEnter.rigidbody, board->GetComponent<Rigidbody>());
    // The backboard and the twelve capsules all belong to the board's one body; the ball is the
    // other.
    EXPECT_EQ(physics.bodyCount(), 2u);
}

TEST_F(ContactTest, KinematicAndStaticCollidersThatOverlapReportNothing) {
    Ground();
    // The centre is level with the top of the ground, so the two overlap from the first step. As
    // neither side can be moved by a contact, no event is expected.
    GameObject* held = Sphere("Held", {0.0f, 0.0f, 0.0f});
    held->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Probe(held);
    Step(10);
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(ContactTest, ADeactivatedColliderGetsNoCallbacksAndRejoinsWhenActivated) {
    Physics::gravity = Vector3(0.0f);
    GameObject* gate = Box("Gate", {0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 0.1f});
    gate->GetComponent<Collider>()->SetIsTrigger(true);
    Probe(gate);
    gate->SetActive(false);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f});
    Probe(ball);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetVelocity({0.0f, 0.0f, 3.0f});
    // The ball flies 3 m, straight through the place of the inactive gate, without an event on
    // either side.
    Step(StepsFor(1.0f));
    EXPECT_TRUE(rec.events().empty());

    gate->SetActive(true);
    // Only the position is put back. The ball keeps its 3 m/s and flies towards the gate again.
    ball->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    Step(StepsFor(0.35f));  // inside the gate now
    EXPECT_EQ(rec.Count("Ball.TriggerEnter:Gate"), 1);
    gate->SetActive(false);  // leaving the world while touching: no exit either
    Step(StepsFor(1.0f));
    EXPECT_EQ(rec.Count("Ball.TriggerExit:Gate"), 0);
    EXPECT_EQ(rec.Count("Gate.TriggerExit:Ball"), 0);
}

TEST_F(ContactTest, ADisabledColliderLetsBodiesThroughEvenOnesAsleepOnIt) {
    GameObject* ground = Ground();
    GameObject* ball = Sphere("Ball", {0.0f, 0.5f, 0.0f});
    Step(StepsFor(3.0f));
    EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);
    // The ball has to be asleep here, or the rest of the test would not show that removing its
    // support wakes a sleeping body.
    EXPECT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    ground->GetComponent<Collider>()->SetEnabled(false);
    Step(StepsFor(1.0f));
    // A free fall of one second is about 4.9 m, so this bound is passed clearly unless the ball
    // stayed where it was.
    EXPECT_LT(ball->transform()->position().y, -1.0f);
}

TEST_F(ContactTest, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
    Physics::gravity = Vector3(0.0f);
    // The ball reaches two overlapping triggers in the same step; the first
    // handler takes the ball out, so the second hears nothing.
    GameObject* first = Box("First", {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.4f});
    GameObject* second = Box("Second", {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.4f});
    // Both triggers have the same place and size, so the ball enters them in the same step and
    // both calls are due together.
    for (GameObject* t : {first, second}) t->GetComponent<Collider>()->SetIsTrigger(true);
    GameObject* ball = Sphere("Ball", {0.0f, 0.0f, 0.0f});
    Probe(ball);
    ContactProbe* firstProbe = Probe(first);
    Probe(first);  // a second behaviour on the same object: the ball is gone by its turn
    Probe(second);
    // Runs inside the callback of First and destroys the ball as well as the object whose handler
    // is running. The engine must get through the remaining callbacks of this step without calling
    // on either of them.
    firstProbe->onHook = [&](const std::string& hook, GameObject* other) {
        if (hook != "TriggerEnter") return;
        other->SetActive(false);
        Destroy(other);
        Destroy(first);
    };
    ball->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 4.0f});
    // References that turn to none once their object is destroyed; the plain pointers must not be
    // used after that.
    Ref<GameObject> ballRef(ball), firstRef(first);
    Step(StepsFor(0.5f));
    // The single event is that of the first probe. The second probe on First, the ball's own probe
    // and Second all stay silent.
    EXPECT_EQ(rec.events(), std::vector<std::string>{"First.TriggerEnter:Ball"});
    EXPECT_TRUE(ballRef.IsNone());
    EXPECT_TRUE(firstRef.IsNone());
    // Second is the one collider left, and no touching pair may remain that still names a
    // destroyed object.
    EXPECT_EQ(physics.colliderCount(), 1u);
    EXPECT_EQ(physics.touchingPairCount(), 0u);
    // A few more steps, in which a leftover of the destroyed objects would come to light.
    Step(5);
}

TEST_F(ContactTest, ACollisionHandlerMayDestroyTheOtherObjectAndMakeNewOnes) {
    GameObject* ground = Ground();
    GameObject* ball = Sphere("Ball", {0.0f, 0.5f, 0.0f});
    ContactProbe* probe = Probe(ball);
    GameObject* spawned = nullptr;
    Ref<GameObject> groundRef(ground);
    probe->onHook = [&](const std::string& hook, GameObject* other) {
        // Once spawned is set, later collisions do nothing, so only one object is destroyed and
        // one ball made.
        if (hook != "CollisionEnter" || spawned) return;
        Destroy(other);
        spawned = Sphere("Spawned", {3.0f, 2.0f, 0.0f});
    };
    Step(StepsFor(0.5f));
    // Stops the test if the handler did not run, since the pointer is used further down.
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(rec.Count("Ball.CollisionEnter:Ground"), 1);
    Step(StepsFor(0.5f));
    EXPECT_TRUE(groundRef.IsNone());
    EXPECT_LT(ball->transform()->position().y, 0.0f) << "the ground is gone";
    EXPECT_LT(spawned->transform()->position().y, 1.0f) << "the new ball joined and falls";
}

TEST_F(ContactTest, AComponentAddedLaterChangesWhatABodyIs) {
    // A static sphere becomes a falling body once it gets a Rigidbody, and a
    // child collider leaves the body when it is moved out of it.
    GameObject* ball = Sphere("Ball", {0.0f, 5.0f, 0.0f}, 0.12f, false);
    Step(10);
    EXPECT_EQ(ball->transform()->position().y, 5.0f);
    EXPECT_EQ(ball->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    auto* rb = ball->AddComponent<Rigidbody>();
    GameObject* child = Box("Child", {1.0f, 0.0f, 0.0f}, Vector3(0.2f), ball->transform());
    Step(10);
    EXPECT_LT(ball->transform()->position().y, 5.0f);
    // The child has no Rigidbody of its own and so belongs to the one on its parent.
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), rb);
    child->transform()->SetParent(nullptr);
    // The position is read only after this step, when the child has left the body; from then on it
    // must stand still while the ball falls on.
    Step();
    const Vector3 left = child->transform()->position();
    Step(10);
    EXPECT_EQ(child->transform()->position(), left);
    EXPECT_EQ(child->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // Destroys only the component. The sphere and its collider remain, and after the next step
    // they are static again.
    Destroy(rb);
    Step();
    const Vector3 stopped = ball->transform()->position();
    Step(10);
    EXPECT_EQ(ball->transform()->position(), stopped) << "without its Rigidbody the sphere is static";
}

}  // namespace
