// The sky's glow when the player scores: a soft round light, not a pane.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/levels/World.h"
#include "game/levels/WorldList.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;

// Instantiates the first prefab of the shipped world list, checks that the glow's picture is
// transparent at its rim and nearly opaque in the middle, then steps frames to see the highlight
// animation switch the glow's object on and off again. The animation system joins the runtime
// before the first frame, and each visibility check comes after a frame has run.
TEST(SkyGlow, FadesToNothingAtItsEdgesAndShowsOnlyWhilePlaying) {
    engine::Time::Reset();
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    engine::World world;
    engine::Runtime runtime{world};
    engine::AnimationSystem animation{world};
    runtime.AddSystem(&animation);
    auto list = engine::Resources::Load<AbTestScriptable>("worlds/WorldList");
    ASSERT_TRUE(list);
    World* built = nullptr;
    {
        engine::World::ConstructionScope scope(world);
        built = engine::Instantiate(list->availableWorldPrefabs.front(), nullptr);
    }
    ASSERT_NE(built, nullptr);
    engine::Transform* glow = built->transform()->Find("SkyHighlight/Glow");
    ASSERT_NE(glow, nullptr);
    const auto* renderer = glow->gameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::Texture* picture = renderer->sharedMaterial->mainTexture.get();
    ASSERT_NE(picture, nullptr) << "an untextured quad draws as a hard-edged see-through pane";
    const int w = picture->width(), h = picture->height();
    // The four corners and the middles of two sides must have exactly zero alpha, because even a
    // faint value there would draw the quad's outline against the sky.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1},
                               std::pair{w / 2, 0}, std::pair{0, h / 2}})
        EXPECT_EQ(picture->GetPixel(x, y).a, 0.0f) << x << ", " << y;
    EXPECT_GT(picture->GetPixel(w / 2, h / 2).a, 0.9f);

    runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(glow->gameObject()->activeSelf());
    built->skyHighlight->Play("HighLight", 0, 0.0f);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(glow->gameObject()->activeSelf());
    // Sixty frames of 1/60 s are one second, by which time the animation must have switched the
    // glow off without a further call.
    for (int i = 0; i < 60; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(glow->gameObject()->activeSelf());
    world.Clear();
}
