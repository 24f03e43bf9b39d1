/*
 * Checks that transforms in a hierarchy give correct world values, keep them current after a
 * change above them, and keep pose, activity and sibling order right when moved about. The world
 * values are compared with ones worked out afresh from the local values, so a stale cached result
 * shows as a difference. Later tests cover the rotation, angle and color helpers with known
 * values. Each test that makes objects first builds its own World for them to live in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Compares each component by absolute difference, since chained rotations leave small rounding
// errors.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ChildWorldValuesComposeWithTheParent) {
    World world;
    Transform* parent = GameObject::Create("P")->transform();
    parent->SetPosition({1, 2, 3});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale(Vector3(2.0f));
    Transform* child = GameObject::Create("C", parent)->transform();
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->position(), {3, 2, 3});  // forward of a 90° yaw is +x, scaled by 2
    ExpectNear(child->forward(), {1, 0, 0});
    // Set in world terms, so the local value has to be worked out by undoing the parent: the
    // offset (-1, -2, -3), turned back by 90° and halved, is (1.5, -1, -0.5).
    child->SetPosition({0, 0, 0});
    ExpectNear(child->position(), {0, 0, 0});
    ExpectNear(parent->InverseTransformPoint(child->position()), child->localPosition());
}

// World values computed from the locals up the chain, with no cache.
Vector3 FreshPosition(const Transform* t) {
    Vector3 p = t->localPosition();
    // At each level the point is scaled, then turned, then shifted; another order gives another
    // point. With the starting pose below, the leaf's (0, 0, 3) turns by 30° to (1.5, 0, 2.598),
    // and the two shifts make it (2.5, 2, 2.598).
    for (const Transform* up = t->parent(); up; up = up->parent())
        p = up->localPosition() + up->localRotation() * (up->localScale() * p);
    return p;
}

// One way of changing the hierarchy. The change is a plain function pointer, so the lambdas given
// for it can't capture and get the four transforms as arguments.
struct CacheCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* what;
    void (*change)(Transform* root, Transform* middle, Transform* leaf, Transform* other);
};

class WorldValueCache : public ::testing::TestWithParam<CacheCase> {};

// Every way of moving a transform or one above it is seen by a leaf that was
// read (and so cached) before the change.
TEST_P(WorldValueCache, ALeafReadBeforeAChangeAboveItSeesTheChange) {
    World world;
    Transform* root = GameObject::Create("Root")->transform();
    Transform* middle = GameObject::Create("Middle", root)->transform();
    Transform* leaf = GameObject::Create("Leaf", middle)->transform();
    Transform* other = GameObject::Create("Other")->transform();
    root->SetPosition({1, 0, 0});
    middle->SetLocalPosition({0, 2, 0});
    middle->SetLocalEulerAngles({0, 30, 0});
    leaf->SetLocalPosition({0, 0, 3});
    other->SetPosition({0, 0, -4});
    // Other differs from Root in place and scale, so a leaf that kept its old parent's values
    // after reparenting would show it in both.
    other->SetLocalScale(Vector3(2.0f));
    (void)leaf->position();
    (void)leaf->rotation();
    (void)leaf->lossyScale();

    GetParam().change(root, middle, leaf, other);

    ExpectNear(leaf->position(), FreshPosition(leaf));
    ExpectNear(leaf->TransformPoint({0, 0, 0}), FreshPosition(leaf));
    Quaternion r = leaf->localRotation();
    // Each ancestor is multiplied on the left, giving root * middle * leaf, so the leaf's own turn
    // is applied first.
    for (const Transform* up = leaf->parent(); up; up = up->parent()) r = up->localRotation() * r;
    // Compares a turned vector because a quaternion and its negative are the same rotation with
    // different components.
    ExpectNear(leaf->forward(), r * Vec::Forward());
    Vector3 scale = leaf->localScale();
    for (const Transform* up = leaf->parent(); up; up = up->parent()) scale *= up->localScale();
    ExpectNear(leaf->lossyScale(), scale);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldValueCache,
    ::testing::Values(
        CacheCase{"RootMoved", [](Transform* r, Transform*, Transform*, Transform*) { r->SetPosition({0, 5, 0}); }},
        CacheCase{"RootTurned", [](Transform* r, Transform*, Transform*, Transform*) { r->Rotate({0, 45, 0}); }},
        CacheCase{"RootScaled", [](Transform* r, Transform*, Transform*, Transform*) { r->SetLocalScale({1, 2, 3}); }},
        CacheCase{"MiddleLocalMove",
                  [](Transform*, Transform* m, Transform*, Transform*) { m->SetLocalPosition({4, 0, 0}); }},
        CacheCase{"MiddleWorldTurn",
                  [](Transform*, Transform* m, Transform*, Transform*) { m->SetRotation(Quat::Euler({10, 0, 0})); }},
        CacheCase{"MiddleTranslated",
                  [](Transform*, Transform* m, Transform*, Transform*) { m->Translate({0, 0, 1}); }},
        CacheCase{"MiddleLooksAt", [](Transform*, Transform* m, Transform*, Transform*) { m->LookAt({9, 9, 9}); }},
        CacheCase{"MiddleReparented",
                  [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, false); }},
        CacheCase{"MiddleDetached", [](Transform*, Transform* m, Transform*, Transform*) { m->SetParent(nullptr); }},
        CacheCase{"LeafReparentedKeepingItsPose",
                  [](Transform*, Transform*, Transform* l, Transform* o) { l->SetParent(o, true); }},
        CacheCase{"NewParentMovedAfterReparenting",
                  [](Transform*, Transform*, Transform* l, Transform* o) {
                      // The read that follows caches the leaf under its new parent. The turn after
                      // it then has to reach the leaf through the new link, not through the old
                      // chain.
                      l->SetParent(o, false);
                      (void)l->position();
                      o->SetLocalEulerAngles({0, 0, 90});
                  }}),
    [](const auto& info) { return std::string(info.param.what); });

// Setting a value a transform already has changes nothing below it; any other
// value does, down to the sign of a zero.
TEST(TransformTest, OnlyAChangedValueMakesTheChildrenWorkTheirValuesOut) {
    World world;
    Transform* parent = GameObject::Create("Parent")->transform();
    Transform* child = GameObject::Create("Child", parent)->transform();
    // Kept in a variable so that the second SetLocalRotation passes exactly the same bits.
    const Quaternion turn = Quat::Euler({0, 0, 37});
    parent->SetLocalPosition({0, 1, 2});
    parent->SetLocalRotation(turn);
    child->SetLocalPosition({0, 0, 1});
    // Taken after the set-up, so that what changes from here on is down to the calls below.
    const uint64_t before = child->worldRevision();
    parent->SetLocalPosition({0, 1, 2});
    parent->SetLocalRotation(turn);
    parent->SetLocalScale(parent->localScale());
    EXPECT_EQ(child->worldRevision(), before);
    // -0.0f == 0.0f is true, so a plain comparison would take this for no change and lose the
    // sign.
    parent->SetLocalPosition({-0.0f, 1, 2});
    EXPECT_TRUE(std::signbit(parent->localPosition().x));
    EXPECT_NE(child->worldRevision(), before);
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseUnlessAsked) {
    World world;
    Transform* a = GameObject::Create("A")->transform();
    a->SetPosition({5, 0, 0});
    Transform* b = GameObject::Create("B")->transform();
    b->SetPosition({1, 1, 1});
    // By default the world pose stays and the local one is worked out: (1, 1, 1) seen from (5, 0,
    // 0) is (-4, 1, 1).
    b->SetParent(a);
    ExpectNear(b->position(), {1, 1, 1});
    ExpectNear(b->localPosition(), {-4, 1, 1});
    // With false the local values stay instead, so (-4, 1, 1) becomes the world position once
    // there is no parent.
    b->SetParent(nullptr, false);
    ExpectNear(b->position(), {-4, 1, 1});
    a->SetParent(b);
    EXPECT_EQ(b->childCount(), 1);
    b->SetParent(a);  // would make a cycle: refused
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    World world;
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    // The object's own flag is untouched; activeInHierarchy also takes the parents into account.
    go->transform()->SetParent(hidden->transform());
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
}

TEST(TransformTest, SiblingOrderCanBeChanged) {
    World world;
    Transform* p = GameObject::Create("P")->transform();
    Transform* a = GameObject::Create("a", p)->transform();
    Transform* b = GameObject::Create("b", p)->transform();
    // The order goes from a, b to b, a, and SetSiblingIndex(0) turns it back.
    b->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), a);
}

struct EulerCase {
    Vector3 degrees;
};
class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, EulerAnglesGiveTheSameRotationBack) {
    // Different angles can describe one rotation, such as 270° and -90°, so the rotations are
    // compared and not the angles.
    const Quaternion q = Quat::Euler(GetParam().degrees);
    const Quaternion back = Quat::Euler(Quat::ToEuler(q));
    EXPECT_LT(Quat::Angle(q, back), 0.01f);
}

// Pitches of 89° and 90° are in the list because at straight up yaw and roll turn about the same
// axis, and the angles are no longer unique.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTrip,
                         ::testing::Values(EulerCase{{0, 0, 0}}, EulerCase{{30, 45, 60}}, EulerCase{{-20, 170, 5}},
                                           EulerCase{{89, 10, 0}}, EulerCase{{90, 0, 0}}, EulerCase{{0, 0, 270}}));

TEST(MathTest, AnglesAndLookRotation) {
    EXPECT_NEAR(Vec::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    // From +z to +x about +y counts as positive, which agrees with a 90° yaw turning forward to
    // +x.
    EXPECT_NEAR(Vec::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Vec::SignedAngle({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}), -90.0f, 1e-4f);
    ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec::Forward(), {1, 0, 0});
    ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec::Forward(), {0, 1, 0});  // straight up still works
    // Takes the short way through 0°: +20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4f);
    Color c;
    // Two hex digits per channel, alpha last: 80 is 128 and 40 is 64, each divided by 255.
    ASSERT_TRUE(Color::FromHex("#FF800040", c));
    EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(c.a, 64.0f / 255.0f, 1e-6f);
    // Refused for its length, five digits; the next one has a valid length but G is no hex digit.
    EXPECT_FALSE(Color::FromHex("#12345", c));
    EXPECT_FALSE(Color::FromHex("#GG0000", c));
}

}  // namespace
