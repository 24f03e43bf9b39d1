// What the player sees at the start of a match, for portrait and landscape
// windows: every competitor, the hoop, the bots' names above their heads.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/automation/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/publisher/PellmarkSettings.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CompetitorLabel.h"
#include "app/host/HeadlessGame.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using engine::BoundingBox;
using engine::PixelRect;
using engine::Vector3;

namespace {

// The comparisons are strict, so rectangles that only touch don't overlap. One from 0 to 10 and
// another starting at 10 give 10 < 10, which is false.
bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Here the edges count as inside: a rectangle that ends exactly at w or h still passes.
bool Inside(const PixelRect& r, float w, float h) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= w && r.y + r.height <= h;
}

std::string Describe(const PixelRect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + "]";
}

// The name becomes part of the test's name, where googletest accepts only letters, digits and
// underscores, and it must differ from window to window.
struct Window {
    const char* name;
    int width, height;
};

// Runs each test once per window size. The screen size is static, so the fixture saves it before
// the test and restores it afterwards, and a test calls UseWindow() after creating its game.
class MatchStartFraming : public testing::TestWithParam<Window> {
protected:
    void SetUp() override {
        savedWidth = engine::Screen::width;
        savedHeight = engine::Screen::height;
    }
    // The window's size, once the host has set up its own.
    void UseWindow() {
        engine::Screen::width = GetParam().width;
        engine::Screen::height = GetParam().height;
    }
    // This runs even when an ASSERT has ended the test early. The game is local to the test body,
    // so it's already gone when the old size comes back.
    void TearDown() override {
        engine::Screen::width = savedWidth;
        engine::Screen::height = savedHeight;
    }
    int savedWidth = 0, savedHeight = 0;
};

// The script has a single throw, the one that starts the match. The player makes no further throw
// while the picture is measured.
HeadlessGame::Options FirstThrow() {
    HeadlessGame::Options o;
    o.assetsDir = zintaro::test::DataDir();
    o.seed = 5;
    std::vector<std::string> errors;
    o.script = engine::AutomationScript::Parse(R"({"until": "armed", "throw": "perfect"})", errors);
    return o;
}

// The banner strip at the bottom of the window, as the publisher's view draws it.
PixelRect BannerRect(float w, float h) {
    // This canvas is made only to read its scale and reference width, which turn the banner's size
    // into window pixels.
    engine::Canvas reference;
    const float scale = reference.scaleFactor();
    const float bannerWidth = reference.referenceResolution.x * scale;
    const float bannerHeight = static_cast<float>(engine::publisher::PellmarkSettings::LoadOrDefault().banner.heightPixels) * scale;
    // The strip is centred: a banner 300 wide in a window of 540 starts at (540 - 300) * 0.5 =
    // 120. The y axis runs upwards from the bottom edge, so 0 is the lowest row.
    return PixelRect{(w - bannerWidth) * 0.5f, 0.0f, bannerWidth, std::min(bannerHeight, h)};
}

TEST_P(MatchStartFraming, ShowsEveryoneTheHoopAndEachNameAboveItsHead) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    HeadlessGame game(FirstThrow());
    // This has to follow the game's construction, because the host sets a screen size of its own
    // there.
    UseWindow();
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") > 0; }, 10.0));
    game.RunFor(1.0);  // the camera has blended into its match pose; no ball has landed yet
    // Makes sure the picture is still that of the start: no turn has been completed yet.
    ASSERT_EQ(game.Count("onPlayerFinishedHisTurn"), 0);

    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Shows that the camera has taken up the window's shape, 0.5625 for 540x960. Otherwise the
    // checks below would measure some other picture.
    ASSERT_NEAR(camera->aspect(), w / h, 1e-3f);
    const LevelBoard* board = LevelManager::Instance()->levelBoard.get();
    ASSERT_NE(board, nullptr);
    // The target's parent is measured rather than the target itself, so that the bounds take in
    // the hoop around it.
    const auto hoop = CompetitorLabel::ScreenRectOf(*camera, *CompetitorLabel::WorldBounds(*board->visualTarget->parent()));
    ASSERT_TRUE(hoop);
    EXPECT_TRUE(Inside(*hoop, w, h)) << "hoop " << Describe(*hoop);
    const PixelRect banner = BannerRect(w, h);

    int labels = 0;
    for (const auto& player : GameManager::Instance()->players) {
        const PlayerController* pc = player.get();
        ASSERT_NE(pc, nullptr);
        const std::string who(PlayerTypeName(pc->Type));
        const engine::Transform* body = pc->transform()->Find("SkinSlot");
        ASSERT_NE(body, nullptr);
        const BoundingBox whole = *CompetitorLabel::WorldBounds(*body);
        // Head to knee in the window; the banner covers none of the competitor.
        BoundingBox headToKnee = whole;
        // Lifts the lower edge of the box by 28 percent of its height. With the feet at 0 and the
        // top at 2.0 the box starts at 0.56, so the shins may leave the window.
        headToKnee.min.y = whole.min.y + 0.28f * (whole.max.y - whole.min.y);
        const auto upper = CompetitorLabel::ScreenRectOf(*camera, headToKnee);
        const auto all = CompetitorLabel::ScreenRectOf(*camera, whole);
        ASSERT_TRUE(upper && all) << who;
        EXPECT_TRUE(Inside(*upper, w, h)) << who << " " << Describe(*upper);
        // The banner is tested against the whole body, shins included, unlike the window check
        // above.
        EXPECT_FALSE(Overlap(*all, banner)) << who << " " << Describe(*all) << " banner " << Describe(banner);

        // A competitor without a name text is skipped. The count at the end requires two labels,
        // so names that are missing can't slip through.
        if (!pc->playeName) continue;
        ++labels;
        const engine::TextMesh* name = pc->playeName.get();
        ASSERT_TRUE(name->gameObject()->activeInHierarchy()) << who;
        const auto* label = name->gameObject()->GetComponent<CompetitorLabel>();
        ASSERT_NE(label, nullptr) << who;
        const auto rect = label->ScreenRect(*camera);
        ASSERT_TRUE(rect) << who;
        // The top of the head is taken at the middle of the body, which gives one screen height to
        // compare the name with.
        const float headTop =
            camera->WorldToScreenPoint(Vector3(body->position().x, whole.max.y, body->position().z)).y;
        EXPECT_TRUE(Inside(*rect, w, h)) << who << " " << Describe(*rect);
        EXPECT_GE(rect->y, headTop) << who;
        // The gap may be 6 percent of the window's height at most, which is 57.6 pixels for a
        // height of 960 and 32.4 for 540.
        EXPECT_LE(rect->y - headTop, 0.06f * h) << who << ": the name floats far above the head";
        // Together with the next line this asks for some horizontal overlap between name and body.
        // The name needn't be centred.
        EXPECT_LT(rect->x, all->x + all->width) << who << ": the name is not over its competitor";
        EXPECT_GT(rect->x + rect->width, all->x) << who << ": the name is not over its competitor";
        EXPECT_FALSE(Overlap(*rect, *hoop)) << who << " " << Describe(*rect) << " hoop " << Describe(*hoop);
    }
    EXPECT_EQ(labels, 2);
}

// Every ray through the window's edges meets the ground inside its width or,
// above the ground, the sky's backdrop inside its width: no edge of the set shows,
// neither from the menu's pose nor from the match's.
TEST_P(MatchStartFraming, NoEdgeOfTheSetShows) {
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    HeadlessGame game(FirstThrow());
    UseWindow();
    // Looks everything up again for each pose, as the camera has moved in between. An ASSERT in
    // here leaves only the lambda, so a failure in the menu's pose doesn't keep the match's from
    // being checked.
    const auto check = [&](const char* pose) {
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const World* world = LevelManager::Instance()->CurrentWorld();
        ASSERT_NE(world, nullptr);
        const engine::Transform* ground = world->transform()->Find("Ground");
        ASSERT_NE(ground, nullptr);
        const BoundingBox floor = *CompetitorLabel::WorldBounds(*ground);
        const engine::GameObject* skyObject = engine::GameObject::Find("Sky/TopSky");
        ASSERT_NE(skyObject, nullptr);
        const auto* sky = skyObject->GetComponent<engine::SpriteRenderer>();
        const Vector3 skyAt = skyObject->transform()->position();
        // Only the left and right edges are sampled, at 49 heights from bottom to top. In a window
        // 960 high the samples lie 20 pixels apart.
        for (float x : {0.0f, w}) {
            for (int row = 0; row <= 48; ++row) {
                const float y = h * static_cast<float>(row) / 48.0f;
                const engine::Ray ray = camera->ScreenPointToRay({x, y});
                if (ray.direction.y < 0.0f) {
                    // Finds where the ray meets the height y = 0. From a height of 5 with a slope
                    // of -0.5 the distance is 10, and 5 - 10 * 0.5 = 0. The test for a downward
                    // ray also rules out a division by zero.
                    const Vector3 p = ray.GetPoint(-ray.origin.y / ray.direction.y);
                    // A ray that lands beyond the far end of the floor isn't judged by the floor's
                    // width. It goes on to the sky check below.
                    if (p.z <= floor.max.z) {
                        EXPECT_GE(p.x, floor.min.x) << pose << " ground at " << x << ", " << y;
                        EXPECT_LE(p.x, floor.max.x) << pose << " ground at " << x << ", " << y;
                        continue;
                    }
                }
                // The ray must run forwards, or the division below would fail or give a point
                // behind the camera.
                ASSERT_GT(ray.direction.z, 0.0f);
                // Follows the ray to the depth of the backdrop: from z = -10 to a sky at z = 40
                // with a direction z of 0.8 the distance is 62.5.
                const Vector3 p = ray.GetPoint((skyAt.z - ray.origin.z) / ray.direction.z);
                EXPECT_LE(std::fabs(p.x - skyAt.x), sky->size.x * 0.5f) << pose << " sky at " << x << ", " << y;
            }
        }
    };
    game.RunFor(1.5);  // the menu's pose
    check("menu");
    ASSERT_TRUE(game.RunUntil([&] { return game.Count("onGameStarted") > 0; }, 10.0));
    game.RunFor(1.0);
    check("match");
}

// Each window's name ends the test's name, as in
// Windows/MatchStartFraming.NoEdgeOfTheSetShows/Portrait540x960, so a failure tells which shape is
// affected.
INSTANTIATE_TEST_SUITE_P(Windows, MatchStartFraming,
                         testing::Values(Window{"Portrait540x960", 540, 960}, Window{"Portrait1080x1920", 1080, 1920},
                                         Window{"Landscape960x540", 960, 540}, Window{"Landscape1920x1080", 1920, 1080}),
                         [](const testing::TestParamInfo<Window>& info) { return info.param.name; });

}  // namespace
