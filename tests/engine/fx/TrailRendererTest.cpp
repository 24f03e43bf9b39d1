#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/TrailRenderer.h"

using namespace engine;

namespace {

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        runtime.AddSystem(&fx);
        trail = GameObject::Create("Ball")->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    void MoveAndFrame(float dz) {
        Transform* t = trail->transform();
        t->SetPosition(t->position() + Vector3(0.0f, 0.0f, dz));
        runtime.Frame(1.0f / 60.0f);
    }
    World world;
    Runtime runtime{world};
    FxSystem fx{world};
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, PointsFollowTheObjectAndAgeOut) {
    for (int i = 0; i < 10; ++i) MoveAndFrame(0.2f);
    // The start point and one per frame.
    ASSERT_EQ(trail->positionCount(), 11);
    EXPECT_NEAR(trail->points().front().position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(trail->points().back().position.z, 2.0f, 1e-4f);
    EXPECT_LT(trail->points().front().time, trail->points().back().time);

    // Small steps add nothing until the object has moved far enough.
    const int before = trail->positionCount();
    MoveAndFrame(0.04f);
    MoveAndFrame(0.04f);
    EXPECT_EQ(trail->positionCount(), before);
    MoveAndFrame(0.04f);
    EXPECT_EQ(trail->positionCount(), before + 1);

    // Standing still, every point ages out after `time` seconds.
    for (int i = 0; i < 20; ++i) MoveAndFrame(0.0f);
    EXPECT_LT(trail->positionCount(), before);
    for (int i = 0; i < 20; ++i) MoveAndFrame(0.0f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, NotEmittingAddsNoPointsAndClearEmpties) {
    trail->emitting = false;
    for (int i = 0; i < 5; ++i) MoveAndFrame(1.0f);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    for (int i = 0; i < 5; ++i) MoveAndFrame(1.0f);
    EXPECT_EQ(trail->positionCount(), 6);
    EXPECT_NEAR(trail->points().front().position.z, 5.0f, 1e-4f);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    // After a clear (a ball put back in the hand) the trail starts from the new place.
    trail->transform()->SetPosition(Vector3(0.0f));
    trail->Clear();
    MoveAndFrame(0.5f);
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_NEAR(trail->points().front().position.z, 0.0f, 1e-4f);
}

}  // namespace
