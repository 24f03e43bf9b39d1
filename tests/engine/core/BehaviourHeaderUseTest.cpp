/*
 * Puts a Lamp and a Switch on one object and checks that the lookup returns the very pointer
 * AddComponent gave for the Lamp.
 */
#include <gtest/gtest.h>

#include "BehaviourHeaderTest.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using zintaro::test::Lamp;
using zintaro::test::Switch;

TEST(BehaviourHeader, GetComponentWorksWithOnlyTheBehaviourHeader) {
    engine::World world;
    auto* go = engine::GameObject::Create("Switch");
    auto* lamp = go->AddComponent<Lamp>();
    auto* sw = go->AddComponent<Switch>();
    EXPECT_EQ(sw->FindLamp(), lamp);
}

}  // namespace
