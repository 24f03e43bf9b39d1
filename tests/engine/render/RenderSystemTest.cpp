/*
 * Tests the renderer without a graphics device: most tests build a small scene from game objects,
 * then check the lists in the SceneView that BuildView returns. Others call Render for whole
 * frames and read the counters of NullRenderBackend, which stands in for the device. Screen,
 * RenderSettings, the overlay list and pending screenshots are reached through static members, so
 * they are shared between tests; the fixture sets the first two again before each test, and tests
 * that add overlays remove them. The final tests use Canvas2D and Texture on their own, with no
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/SystemFonts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/null/NullRenderBackend.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// A camera at z = -10 looking along +z at the origin, on a 540 x 960 screen.
class RenderSceneTest : public ::testing::Test {
protected:
    // Objects placed by the tests are judged against this view: with a 60 degree vertical angle
    // and an aspect of 540 / 960, it reaches about 3.2 units to each side and 5.8 up and down at
    // depth 10, the plane z = 0.
    void SetUp() override {
        Screen::width = 540;
        Screen::height = 960;
        RenderSettings::Reset();
        auto* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition({0, 0, -10});
        camera_ = go->AddComponent<Camera>();
    }

    // The default white is opaque. A colour with alpha below one, as the glass boxes use, puts the
    // mesh in the blended list instead.
    MeshRenderer* AddMesh(const char* name, Vector3 position, Color color = Color::White()) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        return go->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(color));
    }

    // Turns the blended list into names, in drawing order, by looking up each item's mesh pointer;
    // an item whose mesh is not in byMesh adds no name. Each entry's index is read as a place in
    // transparentItems, so this suits scenes without particles or trails, whose entries stand for
    // batches.
    std::vector<std::string> BlendedNames(const SceneView& v, const std::vector<std::pair<const void*, std::string>>& byMesh) {
        std::vector<std::string> out;
        for (const auto& e : v.blended) {
            const DrawItem& item = v.transparentItems[e.index];
            for (const auto& [key, name] : byMesh)
                if (key == item.mesh) out.push_back(name);
        }
        return out;
    }

    // Members are constructed in this order, so the world exists before SetUp creates the camera,
    // and backend_ exists before render_ is handed it. Keep backend_ above render_.
    World world_;
    NullRenderBackend backend_;
    RenderSystem render_{backend_};
    Camera* camera_ = nullptr;
};

TEST_F(RenderSceneTest, OnlyEnabledRenderersOnActiveObjectsInFrontOfTheCameraAreDrawn) {
    MeshRenderer* shown = AddMesh("Shown", {0, 0, 0});
    MeshRenderer* disabled = AddMesh("Disabled", {1, 0, 0});
    disabled->SetEnabled(false);
    MeshRenderer* inactive = AddMesh("Inactive", {-1, 0, 0});
    inactive->gameObject()->SetActive(false);
    // The camera stands at z = -10 and looks along +z, so z = -20 is ten units behind it.
    AddMesh("Behind", {0, 0, -20});
    AddMesh("Far off to the side", {200, 0, 0});
    MeshRenderer* noMesh = AddMesh("No mesh", {0, 1, 0});
    // The renderer stays enabled on an active object; the missing mesh alone must keep it out of
    // the list.
    noMesh->sharedMesh.reset();

    SceneView view = render_.BuildView(*camera_);
    ASSERT_EQ(view.opaque.size(), 1u);
    EXPECT_EQ(view.opaque[0].mesh, shown->sharedMesh.get());

    // Switching both back on gives three items with the one already shown. The box behind, the one
    // far to the side and the one without a mesh still stay out.
    inactive->gameObject()->SetActive(true);
    disabled->SetEnabled(true);
    view = render_.BuildView(*camera_);
    EXPECT_EQ(view.opaque.size(), 3u);
}

TEST_F(RenderSceneTest, FarMeshesAreDrawnWithTheirCoarserStandIns) {
    // The sphere's bounds are a unit cube, 1.73 across; at a depth d the view
    // is 2 d tan(30 deg) high: it covers 0.15 of it at 10, 0.05 at 30, 0.012 at 130.
    const auto sphere = Mesh::Sphere();
    // The camera is at z = -10, so these places lie at depths 10, 30 and 130. lods holds only the
    // coarser meshes: lods[0] is already the first step down from the sphere itself.
    const struct {
        float z;
        const Mesh* expected;
    } cases[] = {{0.0f, sphere.get()}, {20.0f, sphere->lods[0].get()}, {120.0f, sphere->lods[1].get()}};
    for (const auto& c : cases) {
        auto* go = GameObject::Create("Ball");
        go->transform()->SetPosition({0, 0, c.z});
        go->AddComponent<MeshRenderer>(sphere, Material::Create(Color::White()));
        const SceneView view = render_.BuildView(*camera_);
        ASSERT_EQ(view.opaque.size(), 1u);
        EXPECT_EQ(view.opaque[0].mesh, c.expected) << "at z = " << c.z;
        // Leaves the next round with a single ball in view, which the size check above relies on.
        go->SetActive(false);
    }
}

TEST_F(RenderSceneTest, OpaqueGoesNearToFarAndBlendedFarToNear) {
    // Depths from the camera are 5 and 30 for the opaque boxes, and 8, 25 and 15 for the glass
    // ones. The glass is created near, far, mid, so creation order alone could not give the
    // expected far, mid, near.
    MeshRenderer* nearOpaque = AddMesh("near", {0, 0, -5});
    MeshRenderer* farOpaque = AddMesh("far", {0, 0, 20});
    MeshRenderer* glassNear = AddMesh("glass near", {0, 0, -2}, Color(1, 1, 1, 0.5f));
    MeshRenderer* glassFar = AddMesh("glass far", {0, 0, 15}, Color(1, 1, 1, 0.5f));
    // Its colour is fully opaque; the transparent flag set next is what moves it to the blended
    // list.
    MeshRenderer* glassMid = AddMesh("glass mid", {0, 0, 5});
    glassMid->material()->transparent = true;
    // The renderers share no mesh, so the mesh identifies them.
    for (MeshRenderer* r : {nearOpaque, farOpaque, glassNear, glassFar, glassMid}) r->sharedMesh = Mesh::Box();

    const SceneView view = render_.BuildView(*camera_);
    ASSERT_EQ(view.opaque.size(), 2u);
    // Near first lets the depth test reject hidden pixels behind it; blended surfaces need the
    // reverse, since each mixes with what is already drawn.
    EXPECT_EQ(view.opaque[0].mesh, nearOpaque->sharedMesh.get());
    EXPECT_EQ(view.opaque[1].mesh, farOpaque->sharedMesh.get());
    EXPECT_EQ(BlendedNames(view, {{glassNear->sharedMesh.get(), "near"},
                                  {glassFar->sharedMesh.get(), "far"},
                                  {glassMid->sharedMesh.get(), "mid"}}),
              (std::vector<std::string>{"far", "mid", "near"}));
}

TEST_F(RenderSceneTest, AnOwnMaterialLeavesTheSharedOneAlone) {
    auto shared = Material::Create(Color(0, 1, 0, 1));
    MeshRenderer* a = AddMesh("a", {0, 0, 0});
    MeshRenderer* b = AddMesh("b", {1, 0, 0});
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    // material() gives the renderer its own copy on this call and stores it in sharedMaterial.
    // That is why b keeps green, and why a later call returns the very pointer sharedMaterial
    // holds.
    a->material()->color = Color(1, 0, 0, 1);
    EXPECT_EQ(shared->color, Color(0, 1, 0, 1));
    EXPECT_EQ(b->sharedMaterial->color, Color(0, 1, 0, 1));
    EXPECT_EQ(a->material(), a->sharedMaterial.get()) << "the copy is made once";
}

TEST_F(RenderSceneTest, SpritesTextsAndShadowsAreBlendedQuads) {
    // The label's quad is counted only when fonts are installed, so the checks below ask for at
    // least two blended items and for exactly three just in that case.
    const bool fonts = zintaro::test::SystemFonts().available();
    auto* sky = GameObject::Create("Sky")->AddComponent<SpriteRenderer>();
    sky->transform()->SetPosition({0, 0, 50});
    sky->color = Color(0.2f, 0.4f, 1.0f, 1.0f);
    sky->sortingOrder = -10;
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
    label->text = "Zintaro";
    auto* ball = GameObject::Create("Ball");
    // Height 3 against a fade height of 6 leaves 1 - 3/6 = 0.5 of the shadow's opacity.
    ball->transform()->SetPosition({0, 3, 0});
    auto* shadow = ball->AddComponent<BlobShadow>();
    shadow->fadeHeight = 6.0f;

    const SceneView view = render_.BuildView(*camera_);
    ASSERT_GE(view.blended.size(), 2u);
    // The sky goes first by its sorting order, the shadow (order -1) next.
    EXPECT_EQ(view.transparentItems[view.blended[0].index].color, sky->color);
    // model[3] is the translation column of the matrix, so its y is the height at which the shadow
    // quad lies.
    const DrawItem& shadowItem = view.transparentItems[view.blended[1].index];
    EXPECT_NEAR(shadowItem.model[3].y, 0.01f, 1e-5f) << "on the ground, not at the ball";
    EXPECT_NEAR(shadowItem.color.a, shadow->opacity * 0.5f, 1e-4f) << "half faded at half the fade height";
    if (fonts) {
        ASSERT_EQ(view.blended.size(), 3u);
        const DrawItem& text = view.transparentItems[view.blended[2].index];
        ASSERT_NE(text.texture, nullptr);
        // One line of several letters must give a picture wider than it is tall.
        EXPECT_GT(text.texture->width(), text.texture->height());
    }

    // Height 7 is past the fade height of 6. Comparing with the earlier count holds with or
    // without fonts, because only the shadow drops out.
    ball->transform()->SetPosition({0, 7, 0});
    EXPECT_EQ(render_.BuildView(*camera_).blended.size(), view.blended.size() - 1) << "too high: no shadow";
}

// A name with a rim carries both colours in its picture: the glyphs in the
// text's colour, a dark edge around them, drawn with the text's opacity alone.
TEST_F(RenderSceneTest, AnOutlinedTextHoldsItsFillAndItsRimInItsPicture) {
    if (!zintaro::test::SystemFonts().available()) GTEST_SKIP() << "no system fonts installed";
    auto* label = GameObject::Create("Label")->AddComponent<TextMesh>();
    label->text = "I";
    label->fontSize = 64;
    label->color = Color(1.0f, 0.5f, 0.0f, 0.8f);
    // Both sizes are copied before the outline is set, since the label's picture and size change
    // with it.
    const Vector2 plainSize = label->worldSize();
    const int plainWidth = label->texture()->width();
    EXPECT_EQ(label->tint(), label->color);

    label->outlineColor = Color(0.0f, 0.0f, 0.1f, 1.0f);
    label->outlineWidth = 4;
    const auto& tex = label->texture();
    ASSERT_NE(tex, nullptr);
    // A rim of 4 pixels on the left and 4 on the right makes 8.
    EXPECT_EQ(tex->width(), plainWidth + 8);
    EXPECT_GT(label->worldSize().y, plainSize.y) << "the rim adds to the glyphs, it does not shrink them";
    // The fill colour is now in the picture itself, so the tint has to be white or the colour
    // would be applied twice. Only the alpha of 0.8 is left for drawing.
    EXPECT_EQ(label->tint(), Color(1.0f, 1.0f, 1.0f, 0.8f));
    // Along the middle row: clear, then the rim, then the glyph's own colour.
    const int y = tex->height() / 2;
    // Stops at the first pixel at least half opaque, which skips the soft outer edge of the rim.
    int x = 0;
    while (x < tex->width() && tex->GetPixel(x, y).a < 0.5f) ++x;
    ASSERT_LT(x, tex->width());
    EXPECT_LT(tex->GetPixel(x, y).r, 0.2f) << "the rim comes first";
    // Red tells the two apart: the rim has 0 and the fill has 1. The scan goes on from the rim
    // until red reaches 0.9.
    int inside = x;
    while (inside < tex->width() && tex->GetPixel(inside, y).r < 0.9f) ++inside;
    ASSERT_LT(inside, tex->width()) << "the glyph keeps its colour inside the rim";
    EXPECT_NEAR(tex->GetPixel(inside, y).g, 0.5f, 0.03f);

    // A new colour draws the picture anew.
    label->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
    // The same pixel can be read again because text, font size and rim are unchanged. Its green
    // goes from 0.5 to 1.
    EXPECT_NEAR(label->texture()->GetPixel(inside, y).g, 1.0f, 0.03f);
}

TEST_F(RenderSceneTest, ParticlesAreCameraFacingQuadsAndTrailsTaperedRibbons) {
    auto* fx = GameObject::Create("Confetti");
    fx->transform()->SetPosition({0, 2, 0});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->worldSpace = false;
    ps->startSize = ParticleRange(0.5f);
    ps->startColor = Color(1, 0, 0, 1);
    ps->Emit(10);
    ASSERT_EQ(ps->particleCount(), 10);

    auto* ballGo = GameObject::Create("Ball trail");
    auto* trail = ballGo->AddComponent<TrailRenderer>();
    trail->width = 0.4f;
    trail->time = 1.0f;
    trail->startColor = Color(1, 1, 1, 1);
    trail->endColor = Color(1, 1, 1, 0);
    // Five places one unit apart, all simulated at the same Time::time, so no point grows old
    // enough to reach the trail's one second.
    for (int i = 0; i < 5; ++i) {
        ballGo->transform()->SetPosition({0, 1, static_cast<float>(i)});
        trail->Simulate(Time::time);
    }
    ASSERT_GE(trail->points().size(), 3u);

    const SceneView view = render_.BuildView(*camera_);
    ASSERT_EQ(view.batches.size(), 2u);
    const ImmediateBatch& particles = view.batches[0];
    // Ten particles of two triangles, three vertices each: 10 * 6 = 60.
    ASSERT_EQ(particles.vertices.size(), 60u);  // two triangles a particle
    // Local space: the quads sit around the system's position (emitted within its unit radius).
    for (const auto& v : particles.vertices) {
        EXPECT_EQ(v.color, Color(1, 0, 0, 1));
        // A centre lies at most 1 from the system. A corner adds half the quad's diagonal, about
        // 0.35, which the extra 0.5 covers.
        EXPECT_LE(glm::length(v.position - Vector3(0, 2, 0)), 1.0f + 0.5f);
    }
    // Vertices 0 and 2 are the ends of one side; across the diagonal the distance would be about
    // 0.71 instead of 0.5.
    const Vector3 a = particles.vertices[0].position, b = particles.vertices[2].position;
    EXPECT_NEAR(glm::length(b - a), 0.5f, 1e-4f) << "a quad is one particle size wide";
    EXPECT_NEAR(a.z, b.z, 1e-4f) << "in the camera's plane";
    const ImmediateBatch& ribbon = view.batches[1];
    // Each pair of neighbouring points is joined by two triangles, so five points would give 4 * 6
    // = 24 vertices.
    EXPECT_EQ(ribbon.vertices.size(), (trail->points().size() - 1) * 6);
    // Each batch takes one entry in the blended list, however many particles or segments it holds.
    EXPECT_EQ(view.blended.size(), 2u);
}

TEST_F(RenderSceneTest, TheSunIsTheFirstEnabledLightElseTheSettings) {
    RenderSettings::sunDirection = {0, -1, 0};
    EXPECT_EQ(render_.BuildView(*camera_).lighting.sunDirection, Vector3(0, -1, 0));
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->transform()->SetEulerAngles({90, 0, 0});  // pitched down: forward points along -y
    sun->intensity = 0.5f;
    const SceneLighting l = render_.BuildView(*camera_).lighting;
    // The direction comes out of a rotation, so it is compared with a tolerance, unlike the one
    // copied from the settings above.
    EXPECT_NEAR(l.sunDirection.y, -1.0f, 1e-4f);
    EXPECT_EQ(l.sunIntensity, 0.5f);
    sun->SetEnabled(false);
    // With its only light disabled, the scene takes the sun from RenderSettings again.
    EXPECT_EQ(render_.BuildView(*camera_).lighting.sunIntensity, RenderSettings::sunIntensity);
}

TEST_F(RenderSceneTest, RenderDrawsEachEnabledCameraThenTheOverlaysInOrder) {
    AddMesh("Box", {0, 0, 0});
    auto* second = GameObject::Create("Shop Camera")->AddComponent<Camera>();
    second->depth = -1;
    std::vector<int> calls;
    // Registered first but with order 10, so plain registration order would record 2 before 1.
    const int late = RenderSystem::AddOverlay([&](Canvas2D& c) {
        calls.push_back(2);
        c.DrawRect({0, 0, 10, 10}, Color::White());
    }, 10);
    const int early = RenderSystem::AddOverlay([&](Canvas2D&) { calls.push_back(1); }, -5);
    render_.Render();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    ASSERT_EQ(render_.lastViews().size(), 2u);
    // Two cameras still make one frame, and the overlays run once for the frame, not once per
    // camera.
    EXPECT_EQ(backend_.frames(), 1);
    EXPECT_EQ(backend_.width(), 540);
    // Only the late overlay draws anything, one rectangle; the early one just records its call.
    EXPECT_EQ(backend_.canvasCommands(), 1u);
    EXPECT_EQ(backend_.stats().drawCalls, 2) << "the box, once per camera";

    second->SetEnabled(false);
    RenderSystem::RemoveOverlay(late);
    calls.clear();
    render_.Render();
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(render_.lastViews().size(), 1u);
    // The overlay's lambda refers to the local calls vector, so it must be unregistered before the
    // test returns.
    RenderSystem::RemoveOverlay(early);
}

TEST_F(RenderSceneTest, AFrameThatDrawsWhatTheLastDrewIsHeldInsteadOfDrawn) {
    MeshRenderer* box = AddMesh("Box", {0, 0, 0});
    Color panel = Color::White();
    // The lambda reads panel by reference, so a later step can change what the overlay draws just
    // by assigning to it.
    const int overlay = RenderSystem::AddOverlay([&](Canvas2D& c) { c.DrawRect({0, 0, 10, 10}, panel); });
    int holds = 0;
    // The callback runs in place of a drawn frame, which lets holds count the frames that were
    // skipped.
    render_.HoldUnchangedFrames([&] { ++holds; });
    // Each step changes one thing drawn (or nothing) and says whether the frame is drawn.
    const struct {
        const char* what;
        std::function<void()> change;
        bool drawn;
    } steps[] = {
        {"the first frame", [] {}, true},
        {"nothing moved", [] {}, false},
        {"the box moved", [&] { box->transform()->SetPosition({0.5f, 0, 0}); }, true},
        {"its material's colour", [&] { box->sharedMaterial->color = Color(1, 0, 0, 1); }, true},
        {"the camera turned", [&] { camera_->transform()->SetEulerAngles({0, 5, 0}); }, true},
        {"the interface's colour", [&] { panel = Color(0, 0, 1, 1); }, true},
        {"the screen's size", [] { Screen::width = 600; }, true},
        {"nothing again", [] {}, false},
        {"a screenshot asked for", [] { ScreenCapture::CaptureScreenshot("/tmp/held-frame-test.png"); }, true},
    };
    // Steps build on each other: every one is compared with the frame left by the step before, so
    // their order matters. Each Render must end in exactly one of the two, a drawn frame or a
    // hold.
    for (const auto& step : steps) {
        const int framesBefore = backend_.frames(), holdsBefore = holds;
        step.change();
        render_.Render();
        EXPECT_EQ(backend_.frames() - framesBefore, step.drawn ? 1 : 0) << step.what;
        EXPECT_EQ(holds - holdsBefore, step.drawn ? 0 : 1) << step.what;
    }
    // A still picture is drawn anew now and then all the same.
    const int framesBefore = backend_.frames();
    // The screenshot step has just drawn a frame, so the count of held ones starts from zero. The
    // loop renders kMaxHeldFrames + 1 times: all but the last are held, and the last is drawn.
    for (int i = 0; i <= RenderSystem::kMaxHeldFrames; ++i) render_.Render();
    EXPECT_EQ(backend_.frames() - framesBefore, 1);
    RenderSystem::RemoveOverlay(overlay);
}

TEST_F(RenderSceneTest, ParticlesThatCannotBeSeenAreLeftOutAndNearOnesAreHeldToAShareOfTheView) {
    // One particle a system, at the system's place (no emission radius).
    const auto emitOne = [](const char* name, Vector3 at, float size, Color colour) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->worldSpace = false;
        // Without a radius the particle sits exactly at the given place, so its depth, and with it
        // the size limit, is known.
        ps->shapeRadius = 0.0f;
        ps->startSize = ParticleRange(size);
        ps->startColor = colour;
        ps->Emit(1);
        return ps;
    };
    emitOne("Huge, 2 in front of the camera", {0, 0, -8}, 100.0f, Color::White());
    emitOne("Clear", {0, 0, 0}, 1.0f, Color(1, 1, 1, 0));
    emitOne("Behind the camera", {0, 0, -20}, 1.0f, Color::White());
    emitOne("Ordinary", {1, 0, 0}, 0.5f, Color::White());
    const SceneView view = render_.BuildView(*camera_);
    ASSERT_EQ(view.batches.size(), 2u) << "the clear one and the one behind draw nothing";
    const auto side = [](const ImmediateBatch& b) {
        // An EXPECT, not an ASSERT: GoogleTest's fatal checks can only be used in functions
        // returning void, and this lambda returns a length.
        EXPECT_EQ(b.vertices.size(), 6u);
        return glm::distance(b.vertices[0].position, b.vertices[2].position);
    };
    // At depth 2 the view is 2 * 2 * tan(fov / 2) high; a quarter of it is the most one may cover.
    const float cap = 0.25f * 2.0f * 2.0f * std::tan(glm::radians(camera_->fieldOfView) * 0.5f);
    EXPECT_NEAR(side(view.batches[0]), cap, 1e-3f);
    // At depth 10 the limit would be about 2.9, so a particle of size 0.5 keeps its size.
    EXPECT_NEAR(side(view.batches[1]), 0.5f, 1e-4f);
}

TEST_F(RenderSceneTest, AScreenshotWithoutPixelsIsReportedAndNotRetried) {
    // Created before the request so that it is listening when Render logs the warning.
    zintaro::test::LogCapture log;
    ScreenCapture::CaptureScreenshot("/tmp/never.png", 3);
    EXPECT_TRUE(ScreenCapture::pending());
    render_.Render();
    // One Render settles the request even though no picture could be had, so later frames do not
    // try again. The single warning names the path.
    EXPECT_FALSE(ScreenCapture::pending());
    EXPECT_EQ(log.Warnings("/tmp/never.png"), 1);
}

TEST(Canvas2DTest, ClipsNestByIntersectionAndEmptyClipsDropCommands) {
    Canvas2D c;
    c.Begin(100, 200);
    EXPECT_EQ(c.currentClip().height, 200.0f);
    c.PushClip({10, 10, 50, 50});
    c.PushClip({30, 40, 100, 100});
    // The first clip spans 10 to 60 both ways, the second 30 to 130 across and 40 to 140 down.
    // Their overlap runs from 30 to 60 and from 40 to 60, hence 30 by 20.
    const PixelRect clip = c.currentClip();
    EXPECT_EQ(clip.x, 30.0f);
    EXPECT_EQ(clip.y, 40.0f);
    EXPECT_EQ(clip.width, 30.0f);
    EXPECT_EQ(clip.height, 20.0f);
    c.DrawRect({0, 0, 5, 5}, Color::White(), 2.0f);
    ASSERT_EQ(c.commands().size(), 1u);
    EXPECT_TRUE(c.commands()[0].clipped);
    c.PushClip({90, 90, 5, 5});  // outside the current clip
    c.DrawRect({0, 0, 5, 5}, Color::White());
    EXPECT_EQ(c.commands().size(), 1u);
    c.PopClip();
    c.PopClip();
    c.PopClip();
    c.PopClip();  // one too many: harmless
    c.DrawTexture({0, 0, 5, 5}, Texture::Solid(1, 1, Color::White()));
    c.DrawRect({0, 0, 0, 5}, Color::White());          // no area
    c.DrawRect({0, 0, 5, 5}, Color(1, 1, 1, 0));        // invisible
    // The clipped rectangle from before and the texture; the two calls just above add nothing.
    ASSERT_EQ(c.commands().size(), 2u);
    // With all clips popped the whole canvas is open again, so the texture's command is not marked
    // as clipped.
    EXPECT_FALSE(c.commands()[1].clipped);
    // Begin starts a new list, so commands from an earlier frame do not carry over.
    c.Begin(10, 10);
    EXPECT_TRUE(c.commands().empty());
}

TEST(TextureTest, SoftDiscIsOpaqueInTheMiddleAndClearAtTheRim) {
    const auto disc = Texture::SoftDisc(32);
    EXPECT_GT(disc->GetPixel(16, 16).a, 0.99f);
    // The corner of the square lies outside the disc, while the next pixel checked, in the middle
    // of the top row, is right at its rim.
    EXPECT_LT(disc->GetPixel(0, 0).a, 0.01f);
    EXPECT_LT(disc->GetPixel(16, 0).a, 0.1f);
    Texture t;
    // Three bytes cannot fill four pixels. The call returns false and leaves the texture empty,
    // with its width still 0.
    EXPECT_FALSE(t.SetPixels(2, 2, std::vector<uint8_t>(3)));
    EXPECT_EQ(t.width(), 0);
}

}  // namespace
