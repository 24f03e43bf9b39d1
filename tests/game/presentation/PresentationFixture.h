#pragma once
// The small scene the presentation tests run on: a World stepped by a
// Runtime with the animation and particle systems, the game's data folder,
// and the match's links to stand-ins (haptic ticks recorded).
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/FxSystem.h"
#include "game/match/MatchLinks.h"
#include "support/FakeMatchLinks.h"

namespace presentation_test {

class PresentationTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Time::Reset();
        engine::Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        engine::Random::InitState(11);
        fakes.AddTo(*engine::GameObject::Create("MatchLinks"));
        runtime.AddSystem(&animation);
        runtime.AddSystem(&particles);
    }
    void TearDown() override { world.Clear(); }

    // Runs frames of `dt` until `seconds` of game time have passed.
    void Run(float seconds, float dt = kFrame) {
        const double until = engine::Time::time + seconds - 1e-6;
        while (engine::Time::time < until) runtime.Frame(dt);
    }
    void Frame(float dt = kFrame) { runtime.Frame(dt); }

    zintaro::test::FakeMatchLinks fakes;  // declared first: it outlives the scene that calls it
    std::vector<Korvane::Zintaro::VibrationIntensity>& haptics = fakes.pulses;
    engine::World world;
    engine::Runtime runtime{world};
    engine::AnimationSystem animation{world};
    engine::FxSystem particles{world};
};

}  // namespace presentation_test
