/*
 * A two-bone arm is posed by a clip and then bent by inverse kinematics so that the hand meets a
 * goal. Most tests set goals and weights on the Animator, call Update and compare world positions;
 * goals set once stay in force for later updates. One test runs whole frames through Runtime and
 * AnimationSystem, where a component sets the goal anew in each IK pass. The last tests call
 * TwoBoneIK directly, without an Animator. All objects live in the fixture's World, and a test
 * that builds several rigs destroys each and sweeps before the next.
 */
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A character scaled by 2 (as skins are) with a right arm of two bones, each 1
// unit long in the world: shoulder at (0, 1, 0), arm along +x, elbow bent a little.
struct Rig {
    GameObject* root;
    Transform* upper;
    Transform* fore;
    Transform* hand;
    Animator* animator;
};

// The local offsets of 0.5 become world lengths of 1 through the root's scale of 2. With no
// controller given, the rig gets one whose only state holds the bent elbow; a given controller
// must bring its own pose.
Rig MakeRig(const char* name, std::shared_ptr<AnimatorController> controller = nullptr) {
    Rig r{};
    r.root = GameObject::Create(name);
    r.root->transform()->SetLocalScale(Vector3(2.0f));
    r.upper = GameObject::Create("UpperArm", r.root->transform())->transform();
    r.upper->SetLocalPosition(Vector3(0, 0.5f, 0));
    r.fore = GameObject::Create("ForeArm", r.upper)->transform();
    r.fore->SetLocalPosition(Vector3(0.5f, 0, 0));
    r.hand = GameObject::Create("Hand", r.fore)->transform();
    r.hand->SetLocalPosition(Vector3(0.5f, 0, 0));
    if (!controller) {
        // The animated pose: the elbow bent 30 degrees about z.
        auto clip = std::make_shared<AnimationClip>("Hold");
        clip->AddEulerKey("UpperArm/ForeArm", 0.0f, Vector3(0, 0, 30));
        // Two equal keys keep the pose still while giving the clip a length of 1 s.
        clip->AddEulerKey("UpperArm/ForeArm", 1.0f, Vector3(0, 0, 30));
        controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base Layer").AddState("Hold", clip);
    }
    r.animator = r.root->AddComponent<Animator>();
    r.animator->SetController(controller);
    HumanoidDescription h;
    // The paths count from the Animator's object, like those of clip tracks, and run from shoulder
    // to hand.
    h.rightHand = {"UpperArm", "UpperArm/ForeArm", "UpperArm/ForeArm/Hand"};
    r.animator->SetHumanoid(h);
    return r;
}

// The tolerance is a distance in world units, not a bound for each axis.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_LT(glm::length(a - b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

class AnimatorIKTest : public ::testing::Test {
protected:
    // Time is static and outlives a test, so each one starts it afresh.
    void SetUp() override { Time::Reset(); }
    World world;
};

TEST_F(AnimatorIKTest, TheHandReachesAReachableTargetAndTheBonesKeepTheirLength) {
    // Measured from the shoulder at (0, 1, 0), these targets are about 1.53, 1.24, 1.41 and 0.4
    // away. Two bones of length 1 reach any distance from 0 to 2.
    const std::vector<Vector3> targets = {{1.2f, 1.8f, 0.5f}, {0.3f, 0.2f, -0.9f}, {-1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.4f}};
    for (const Vector3& target : targets) {
        Rig r = MakeRig("Hero");
        r.animator->SetIKPosition(AvatarIKGoal::RightHand, target);
        r.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        r.animator->Update(0.1f);
        ExpectNear(r.hand->position(), target, 1e-3f, "hand");
        // The solver may only turn the joints. A hand moved straight to its target would pass the
        // check above but fail these two.
        EXPECT_NEAR(glm::length(r.fore->position() - r.upper->position()), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(r.hand->position() - r.fore->position()), 1.0f, 1e-4f);
        EXPECT_EQ(r.animator->GetIKGoalTransform(AvatarIKGoal::RightHand), r.hand);
        Destroy(r.root);
        world.Sweep();
    }
}

TEST_F(AnimatorIKTest, TheElbowBendsTowardsTheHint) {
    const Vector3 target(1.5f, 1.0f, 0.0f);
    for (float side : {1.0f, -1.0f}) {
        for (int axis : {1, 2}) {
            Rig r = MakeRig("Hero");
            // The hint starts at the middle of the line from shoulder to target, then moves 3
            // units up, down, forwards or backwards, so it names one clear side of the line.
            Vector3 hint(0.75f, 1.0f, 0.0f);
            hint[axis] += 3.0f * side;
            r.animator->SetIKPosition(AvatarIKGoal::RightHand, target);
            r.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
            r.animator->SetIKHintPosition(AvatarIKHint::RightElbow, hint);
            r.animator->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
            r.animator->Update(0.1f);
            ExpectNear(r.hand->position(), target, 1e-3f, "hand");
            // The line from shoulder to target runs at y = 1 and z = 0, so that height is taken
            // off before the offset is compared.
            const float offset = r.fore->position()[axis] - (axis == 1 ? 1.0f : 0.0f);
            // cos = 0.75 at the shoulder: the elbow stands sin * 1 = 0.661 off the line.
            EXPECT_NEAR(offset, 0.6614f * side, 1e-3f) << "axis " << axis << " side " << side;
            Destroy(r.root);
            world.Sweep();
        }
    }
}

TEST_F(AnimatorIKTest, AnUnreachableTargetStretchesTheArmTowardsIt) {
    Rig r = MakeRig("Hero");
    const Vector3 shoulder(0, 1, 0);
    const Vector3 target(3.0f, 4.0f, 0.0f);  // 5 units from the shoulder, the arm reaches 2
    r.animator->SetIKPosition(AvatarIKGoal::RightHand, target);
    r.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    r.animator->Update(0.1f);
    // The direction from the shoulder is (3, 3, 0), normalised (0.707, 0.707, 0). The hand
    // therefore belongs at about (1.414, 2.414, 0) and the elbow at (0.707, 1.707, 0).
    const Vector3 dir = glm::normalize(target - shoulder);
    ExpectNear(r.hand->position(), shoulder + dir * 2.0f, 1e-3f, "hand");
    // The elbow gets a wider tolerance because a tiny bend shows there first: 0.005 off the line
    // shortens the reach by only about 0.000025.
    ExpectNear(r.fore->position(), shoulder + dir * 1.0f, 5e-3f, "elbow");  // straight, up to a hair of bend
}

TEST_F(AnimatorIKTest, WeightZeroLeavesTheAnimatedPose) {
    Rig plain = MakeRig("Plain");
    Rig weighted = MakeRig("Weighted");
    // The goals lie far from the pose, so even a small share of them would show in the comparison
    // with the plain rig.
    weighted.animator->SetIKPosition(AvatarIKGoal::RightHand, Vector3(0.0f, 3.0f, 1.0f));
    weighted.animator->SetIKRotation(AvatarIKGoal::RightHand, Quat::Euler(40, 10, 0));
    weighted.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
    weighted.animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
    plain.animator->Update(0.1f);
    weighted.animator->Update(0.1f);
    for (auto [a, b] : {std::pair{plain.upper, weighted.upper}, {plain.fore, weighted.fore}, {plain.hand, weighted.hand}}) {
        // The components must match exactly. Solving and then blending back by zero could leave
        // rounding errors, which an angle with a tolerance would hide.
        const Quaternion qa = a->localRotation(), qb = b->localRotation();
        EXPECT_EQ(qa.x, qb.x);
        EXPECT_EQ(qa.y, qb.y);
        EXPECT_EQ(qa.z, qb.z);
        EXPECT_EQ(qa.w, qb.w);
    }
    // This rules out that both rigs match only because neither was animated.
    EXPECT_NEAR(weighted.fore->localEulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(AnimatorIKTest, PartialWeightsBlendBetweenThePoseAndTheGoal) {
    Rig r = MakeRig("Hero");
    // The first update runs without a goal, so the position read next is the clip's pose alone:
    // (1.866, 1.5, 0). Halfway to the target is (1.183, 1.75, 0.25), still within the arm's reach.
    r.animator->Update(0.1f);
    const Vector3 animated = r.hand->position();
    const Vector3 target(0.5f, 2.0f, 0.5f);
    r.animator->SetIKPosition(AvatarIKGoal::RightHand, target);
    r.animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
    const Quaternion goal = Quat::Euler(0, 90, 0);
    r.animator->SetIKRotation(AvatarIKGoal::RightHand, goal);
    r.animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    // Were each frame to start from the last result, the hand would creep on to 3/4, then 7/8 of
    // the way; repeated frames bring that out.
    for (int frame = 0; frame < 5; ++frame) {
        r.animator->Update(0.1f);
        // Every frame blends from the animated pose, so the hand stays halfway.
        ExpectNear(r.hand->position(), (animated + target) * 0.5f, 1e-3f, "hand halfway");
        EXPECT_LT(Quat::Angle(r.hand->rotation(), goal), 0.05f);
    }
}

// Aims the right hand at an object each IK pass, as the hand controller does.
class HandAimer : public Behaviour, public AnimatorIKReceiver {
public:
    // Must be set before the first IK pass, which reads it without a check.
    Transform* target = nullptr;
    std::vector<int> layers;
    // Reads the target during the pass itself, so it sees whatever pose the target has by then,
    // and notes the layer to let the test count the calls.
    void OnAnimatorIK(int layerIndex) override {
        layers.push_back(layerIndex);
        auto* a = GetComponent<Animator>();
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        a->SetIKPosition(AvatarIKGoal::RightHand, target->position());
    }
};

TEST_F(AnimatorIKTest, TheIKPassFollowsTargetsThatOtherAnimatorsMovedThisFrame) {
    auto body = std::make_shared<AnimatorController>();
    auto hold = std::make_shared<AnimationClip>("Hold");
    hold->AddEulerKey("UpperArm/ForeArm", 0.0f, Vector3(0, 0, 30));
    body->AddLayer("Base Layer").AddState("Hold", hold);
    body->AddLayer("Face").AddState("Blink");
    body->AddLayer("Hands").AddState("Grip");
    // Layer 0 gets IK passes without being marked here, while layer 1 gets none, so the marked
    // layer is the second to call the receiver.
    body->layers[2].ikPass = true;
    Rig r = MakeRig("Hero", body);
    // The aimer sits on the body's root because it looks for the Animator on its own object.
    auto* aimer = r.root->AddComponent<HandAimer>();

    // The throwing rig, enabled after the body: its Animator runs later in the batch.
    GameObject* rig = GameObject::Create("ThrowController");
    Transform* grip = GameObject::Create("R", GameObject::Create("IkTargets", rig->transform())->transform())->transform();
    auto swing = std::make_shared<AnimationClip>("Throw");
    swing->AddPositionKey("IkTargets/R", 0.0f, Vector3(1.0f, 1.0f, 0.5f));
    swing->AddPositionKey("IkTargets/R", 1.0f, Vector3(0.5f, 2.0f, 0.5f));
    auto throwGraph = std::make_shared<AnimatorController>();
    throwGraph->AddLayer("Base Layer").AddState("Throw", swing);
    rig->AddComponent<Animator>()->SetController(throwGraph);
    aimer->target = grip;

    Runtime runtime(world);
    AnimationSystem system(world);
    runtime.AddSystem(&system);
    // Twenty frames make a third of a second, in which the grip's height goes from 1 to about
    // 1.33.
    for (int i = 0; i < 20; ++i) {
        runtime.Frame(1.0f / 60.0f);
        ExpectNear(r.hand->position(), grip->position(), 1e-3f, "hand on the grip");
    }
    EXPECT_GT(grip->position().y, 1.2f);  // the grip did move
    // Stops the test before the two reads below could run past the end.
    ASSERT_GE(aimer->layers.size(), 2u);
    EXPECT_EQ(aimer->layers[0], 0);  // layers with the IK pass only: 0 and 2
    EXPECT_EQ(aimer->layers[1], 2);
    // Two layers with a pass in each of 20 frames.
    EXPECT_EQ(aimer->layers.size(), 40u);
}

// Two arms below a turned, scaled chest; in the second layout the left arm
// hangs from the right hand, so solving the right arm moves the left one's
// ancestors, which the chain must then build again.
struct TwoArms {
    GameObject* root;
    // Both arrays run upper arm, forearm, hand, the order in which Solve takes them.
    Transform* right[3];
    Transform* left[3];
};

// Turned, unevenly scaled parents make the solver work through real world-to-local conversions,
// not just identity ones.
TwoArms MakeTwoArms(bool leftBelowRightHand) {
    TwoArms a{};
    a.root = GameObject::Create("Body");
    a.root->transform()->SetLocalPosition(Vector3(0.3f, -0.2f, 1.1f));
    a.root->transform()->SetLocalEulerAngles(Vector3(10, 35, -5));
    Transform* chest = GameObject::Create("Chest", a.root->transform())->transform();
    chest->SetLocalPosition(Vector3(0, 1.3f, 0.05f));
    chest->SetLocalEulerAngles(Vector3(-7, 12, 3));
    chest->SetLocalScale(Vector3(1.5f, 1.5f, 1.2f));
    // Hangs three bones one below the other, starting at the given parent. The side of 1 or -1
    // mirrors the x offsets and the y turn.
    auto arm = [](Transform* parent, float side, Transform* out[3]) {
        Transform* t = parent;
        for (int k = 0; k < 3; ++k) {
            t = GameObject::Create(k == 0 ? "Upper" : k == 1 ? "Fore" : "Hand", t)->transform();
            t->SetLocalPosition(k == 0 ? Vector3(0.2f * side, 0.1f, 0) : Vector3(0.33f * side, 0, 0.02f));
            t->SetLocalEulerAngles(Vector3(5.0f * k, -9.0f * side, 20.0f + k));
            out[k] = t;
        }
    };
    arm(chest, 1.0f, a.right);
    // The right arm has to be built first, since the left one may hang from its hand.
    arm(leftBelowRightHand ? a.right[2] : chest, -1.0f, a.left);
    return a;
}

// Two equal bodies get the same solves in the same order, one sharing a chain between calls, the
// other calling without one. The results must agree exactly, so the chain may save work but not
// change a rotation. With nested arms, a chain that kept the left arm's old ancestors after the
// right arm moved would fail.
TEST_F(AnimatorIKTest, LimbsSolvedInOnePassGiveWhatEachGivesSolvedAlone) {
    TwoBoneIK::LimbGoal right, left;
    right.position = Vector3(0.9f, 1.9f, 0.8f);
    right.positionWeight = 0.8f;
    right.rotation = glm::normalize(Quaternion(0.9f, 0.1f, -0.3f, 0.2f));
    right.rotationWeight = 0.6f;
    left.position = Vector3(-0.4f, 1.2f, 1.5f);
    left.positionWeight = 1.0f;
    left.hint = Vector3(0, 0, 3);
    left.hintWeight = 0.5f;
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "left arm below the right hand" : "both arms below the chest");
        TwoArms shared = MakeTwoArms(nested), alone = MakeTwoArms(nested);
        // Each arm twice, in turns, in one pass: each solve starts from the other's result.
        TwoBoneIK::ParentChain chain;
        for (int turn = 0; turn < 4; ++turn) {
            // Even turns solve the right arm and odd ones the left, so each arm is solved again
            // after the other has moved.
            const bool r = turn % 2 == 0;
            Transform** s = r ? shared.right : shared.left;
            Transform** a = r ? alone.right : alone.left;
            TwoBoneIK::Solve(s[0], s[1], s[2], r ? right : left, chain);
            TwoBoneIK::Solve(a[0], a[1], a[2], r ? right : left);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(shared.right[k]->localRotation(), alone.right[k]->localRotation()) << "right bone " << k;
            EXPECT_EQ(shared.left[k]->localRotation(), alone.left[k]->localRotation()) << "left bone " << k;
        }
        // A fresh body gives the starting pose; without this check, solves that did nothing would
        // pass as equal.
        EXPECT_NE(shared.left[0]->localRotation(), MakeTwoArms(nested).left[0]->localRotation()) << "the arm moved";
    }
}

// Equal and opposite directions are the hard cases: their cross product is zero and gives no axis
// to turn about. For opposite ones any perpendicular axis will do, so only the turned direction is
// checked, not the quaternion. The last pair is not of unit length, so the function has to cope
// with that itself.
TEST(TwoBoneIKTest, FromToRotationTurnsOneDirectionIntoAnother) {
    const std::vector<std::pair<Vector3, Vector3>> cases = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}};
    for (const auto& [from, to] : cases) {
        const Quaternion q = TwoBoneIK::FromToRotation(from, to);
        ExpectNear(q * glm::normalize(from), glm::normalize(to), 1e-5f, "turned");
    }
}

}  // namespace
