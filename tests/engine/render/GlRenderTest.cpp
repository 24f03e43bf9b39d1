// Draws real frames through the SDL window and the GL backend; skipped where
// no display can be opened (run the suite under xvfb-run).
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include <SDL.h>

#include <filesystem>

#include "support/SystemFonts.h"
#include "support/TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlRenderBackend.h"

using namespace engine;

namespace {

// Channels run from 0 to 255 and are held as int, so sums and margins such as r + 60 cannot wrap
// around.
struct Rgb {
    int r, g, b;
};

class GlRenderTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs, so it has to cope
    // with a window and renderer that were never created.
    void SetUp() override {
        zintaro::test::SkipExitLeakCheck();
        WindowOptions o;
        o.title = "Zintaro render test";
        std::string error;
        window_ = SdlWindow::Create(o, &error);
        if (!window_) GTEST_SKIP() << "no display: " << error;
        backend_ = GlRenderBackend::Create(&error);
        ASSERT_TRUE(backend_) << error;
        render_ = std::make_unique<RenderSystem>(*backend_);
        RenderSettings::Reset();
        Input::Reset();
    }
    // Torn down in the reverse order of creation: the render system holds a reference to the
    // backend, and the backend's GL objects belong to the window's context. The quit, pause and
    // input states are static and would otherwise carry over into the next test.
    void TearDown() override {
        render_.reset();
        backend_.reset();
        window_.reset();
        Application::ResetQuit();
        Application::SetPaused(false);
        Input::Reset();
    }

    // Takes a point counted from the bottom-left, while the rows in the buffer start at the top.
    // In a picture 100 wide and 50 high, the point (10, 2) is in row 50 - 1 - 2 = 47 and starts at
    // byte (47 * 100 + 10) * 4 = 18840. Points outside the picture read the nearest edge pixel.
    // Read must have filled the buffer first.
    Rgb PixelAt(const Vector2& bottomLeft) {
        const int x = std::clamp(static_cast<int>(bottomLeft.x), 0, width_ - 1);
        const int y = std::clamp(static_cast<int>(bottomLeft.y), 0, height_ - 1);
        const uint8_t* p = &pixels_[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Has to follow each Render whose pixels are to be checked, since PixelAt looks at this copy
    // and not at the window.
    void Read() { ASSERT_TRUE(backend_->ReadPixels(width_, height_, pixels_)); }

    // Places one mesh with a material of its own. The returned pointer does not own the renderer,
    // and tests use it to change the object later.
    MeshRenderer* Add(const char* name, std::shared_ptr<Mesh> mesh, Vector3 at, Color c,
                      ShadingMode shading = ShadingMode::Flat) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(c, shading));
    }

    // Declared first and so destroyed last, after TearDown has let go of the renderer, the backend
    // and the window.
    World world_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderBackend> backend_;
    std::unique_ptr<RenderSystem> render_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// Draws one frame holding every kind of thing the renderer supports here, then checks it by
// projecting known world points to pixels. The checks use wide margins instead of exact colours,
// because drivers differ in rounding and edge smoothing.
TEST_F(GlRenderTest, DrawsASceneOfPrimitivesSkyTextAndUiAndSavesIt) {
    EXPECT_EQ(Screen::width, window_->drawableWidth());
    EXPECT_EQ(Screen::height, window_->drawableHeight());
    RenderSettings::skyTop = {0.10f, 0.35f, 0.90f, 1};
    RenderSettings::skyHorizon = {0.75f, 0.90f, 1.00f, 1};
    RenderSettings::skyBottom = {1.00f, 0.80f, 0.60f, 1};

    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 4.5f, -9});
    camGo->transform()->LookAt({0, 1.2f, 0});
    auto* cam = camGo->AddComponent<Camera>();

    Add("Ground", Mesh::Plane(8, 14, 4), {0, 0, 2}, {0.45f, 0.80f, 0.40f, 1});
    // The box is 1.4 high with its centre at 0.7, so it stands exactly on the ground plane.
    auto* box = Add("Box", Mesh::Box({1.4f, 1.4f, 1.4f}), {-1.8f, 0.7f, 0}, {1.0f, 0.6f, 0.2f, 1});
    auto* sphere = Add("Ball", Mesh::Sphere(0.6f), {0.2f, 1.8f, -1}, {0.95f, 0.25f, 0.20f, 1}, ShadingMode::Smooth);
    sphere->gameObject()->AddComponent<BlobShadow>()->radius = 0.6f;
    // Few segments and the default flat shading give large facets of one colour each, for
    // comparison with the smooth ball further down.
    auto* facetted = Add("Facetted", Mesh::Sphere(0.5f, 8, 6), {-1.9f, 2.6f, 1}, {0.95f, 0.25f, 0.20f, 1});
    Add("Capsule", Mesh::Capsule(0.4f, 1.6f), {1.9f, 0.8f, 0}, {0.3f, 0.5f, 1.0f, 1}, ShadingMode::Smooth);
    Add("Cylinder", Mesh::Cylinder(0.5f, 1.0f), {-1.5f, 0.5f, 3}, {0.8f, 0.3f, 0.9f, 1});
    Add("Cone", Mesh::Cone(0.5f, 1.2f), {1.5f, 0.6f, 3}, {1.0f, 0.85f, 0.2f, 1});
    auto* torus = Add("Hoop", Mesh::Torus(0.6f, 0.1f), {0, 2.6f, 5}, {1.0f, 0.45f, 0.1f, 1}, ShadingMode::Smooth);
    torus->transform()->SetEulerAngles({80, 0, 0});
    Add("Board", Mesh::RoundedBox({2.2f, 1.5f, 0.15f}, 0.12f), {0, 3.2f, 5.9f}, {0.95f, 0.95f, 0.95f, 1});
    // The alpha of 0.5 brings a transparent object into the frame.
    auto* ghost = Add("Glass", Mesh::Box({0.8f, 0.8f, 0.8f}), {0.2f, 0.4f, -2.6f}, {0.2f, 0.9f, 1.0f, 0.5f});
    (void)ghost;

    auto* textGo = GameObject::Create("Title");
    textGo->transform()->SetPosition({0, 5.0f, 2});
    auto* text = textGo->AddComponent<TextMesh>();
    text->text = "Zintaro é 中文 日本語";
    text->characterSize = 0.7f;
    text->billboard = true;
    text->color = Color::White();

    // Leaves 40 pixels free on each side: in a window 480 wide, the panel is 400 wide.
    const PixelRect panel{40, 40, static_cast<float>(Screen::width) - 80, 120};
    std::shared_ptr<Texture> label;
    // Without system fonts the label stays null. The panel is still drawn and checked, and only
    // the text is left out.
    if (zintaro::test::SystemFonts().available()) {
        TextStyle style;
        style.pixelSize = 40;
        style.color = {0.15f, 0.15f, 0.2f, 1};
        TextBitmap bmp = zintaro::test::SystemFonts().Render("Canvas 2D · 中文 · かな", style);
        label = Texture::Create(bmp.width, bmp.height, std::move(bmp.rgba));
    }
    // The callback holds the panel and the label by reference and runs during Render, so it is
    // removed before they go out of scope.
    const int overlay = RenderSystem::AddOverlay([&](Canvas2D& c) {
        c.DrawRect(panel, {1, 1, 1, 0.9f}, 30);
        if (label) {
            // The clip stops 20 pixels short of either end, so a long label is cut off inside the
            // panel instead of running over its edge.
            c.PushClip({panel.x + 20, panel.y, panel.width - 40, panel.height});
            // Centred vertically in the panel: a label 50 high starts at 40 + (120 - 50) / 2 = 75.
            c.DrawTexture({panel.x + 30, panel.y + (panel.height - label->height()) / 2,
                           static_cast<float>(label->width()), static_cast<float>(label->height())},
                          label);
            c.PopClip();
        }
    });

    const std::string shot = std::string(ZINTARO_BINARY_DIR) + "/render_smoke.png";
    // Removes the picture of an earlier run, so that finding the file later proves this frame
    // wrote it.
    std::filesystem::remove(shot);
    // Requested before Render, because it is the drawing of the frame that fulfils the request.
    ScreenCapture::CaptureScreenshot(shot);
    render_->Render();
    Read();
    RenderSystem::RemoveOverlay(overlay);
    // The projected points below are in screen pixels, so they match the buffer only if both have
    // the same size.
    ASSERT_EQ(width_, Screen::width);

    // The sky: its top colour at the top of the picture.
    const Rgb top = PixelAt({Screen::width / 2.0f, Screen::height - 2.0f});
    // The top colour has 0.90 blue against 0.10 red, so a margin of 60 leaves ample room for the
    // gradient.
    EXPECT_GT(top.b, top.r + 60);
    // The red ball where the camera projects it.
    const Vector3 ballOnScreen = cam->WorldToScreenPoint(sphere->transform()->position());
    const Rgb ball = PixelAt({ballOnScreen.x, ballOnScreen.y});
    EXPECT_GT(ball.r, ball.g + 80) << "ball pixel " << ball.r << "," << ball.g << "," << ball.b;
    // Smooth shading blends across the ball; flat shading gives each facet one
    // colour, so a patch of the facetted ball holds only a few.
    const auto coloursAround = [&](const Vector3& world) {
        const Vector3 c = cam->WorldToScreenPoint(world);
        std::set<std::tuple<int, int, int>> colours;
        for (int dx = -8; dx < 8; ++dx)
            for (int dy = -8; dy < 8; ++dy) {
                const Rgb p = PixelAt({c.x + dx, c.y + dy});
                colours.insert({p.r, p.g, p.b});
            }
        return colours.size();
    };
    EXPECT_GT(coloursAround(sphere->transform()->position()), 30u);
    EXPECT_LE(coloursAround(facetted->transform()->position()), 8u);
    // The sun shines from above: the box's top is lit, its face towards the camera only by ambient light.
    const Vector3 boxTop = cam->WorldToScreenPoint(box->transform()->position() + Vector3(0, 0.7f, 0.3f));
    const Vector3 boxFront = cam->WorldToScreenPoint(box->transform()->position() + Vector3(0, -0.2f, -0.7f));
    const Rgb lit = PixelAt({boxTop.x, boxTop.y}), shaded = PixelAt({boxFront.x, boxFront.y});
    EXPECT_GT(lit.r + lit.g + lit.b, shaded.r + shaded.g + shaded.b + 60)
        << "top " << lit.r << "," << lit.g << "," << lit.b << " front " << shaded.r << "," << shaded.g << "," << shaded.b;
    // The text: white pixels around where it stands.
    if (zintaro::test::SystemFonts().available()) {
        const Vector3 t = cam->WorldToScreenPoint(textGo->transform()->position());
        // Counts nearly white pixels in a block 401 wide and 41 high. The limit of 235 lets
        // slightly blended edges count, and 200 hits out of 16441 samples are enough to show that
        // glyphs were drawn.
        int white = 0;
        for (int dx = -200; dx <= 200; ++dx)
            for (int dy = -20; dy <= 20; ++dy) {
                const Rgb p = PixelAt({t.x + dx, t.y + dy});
                white += (p.r > 235 && p.g > 235 && p.b > 235) ? 1 : 0;
            }
        EXPECT_GT(white, 200);
    }
    // The 2D panel covers its middle; its rounded corner leaves the scene showing.
    const Rgb inPanel = PixelAt({panel.x + panel.width - 40, panel.y + panel.height / 2});
    // White at an alpha of 0.9 gives about 229 even over black, so 225 holds whatever part of the
    // scene lies behind the panel.
    EXPECT_GT(inPanel.r, 225);
    EXPECT_GT(inPanel.g, 225);
    // The corner has a radius of 30, with its centre 30 pixels in from both edges. This point is
    // 29 away on each axis, about 41 in a straight line, and so outside the curve.
    const Rgb corner = PixelAt({panel.x + 1, panel.y + 1});
    EXPECT_LT(corner.r + corner.g + corner.b, 3 * 225);

    ASSERT_TRUE(std::filesystem::exists(shot));
    // The size floor rules out a file that was created but left without a real picture.
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    EXPECT_GT(backend_->stats().drawCalls, 10);
    window_->SwapBuffers();
}

// A camera looking at a big box that fills the middle of the window, the
// sky around it, and a one-pixel line of the interface across the window.
class GlSceneScaleTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // The skip in the base class returns only from the base SetUp. Without this check the code
        // below would go on with no window or backend.
        if (IsSkipped()) return;
        auto* camGo = GameObject::Create("Camera");
        camGo->transform()->SetPosition({0, 0, -6});
        camera_ = camGo->AddComponent<Camera>();
        auto* box = Add("Box", Mesh::Box({2, 2, 2}), {0, 0, 0}, {1.0f, 0.2f, 0.1f, 1});
        // Unlit, so the colour on screen is the material's own and the checks do not depend on the
        // light.
        box->sharedMaterial->unlit = true;
        // Rounded down to a whole pixel so that the line fills exactly one row. At a height of 854
        // a quarter is 213.5, which would spread it over two.
        lineY_ = std::floor(Screen::height * 0.25f);
        overlay_ = RenderSystem::AddOverlay(
            [this](Canvas2D& c) { c.DrawRect({0, lineY_, static_cast<float>(Screen::width), 1}, Color::White()); });
    }
    void TearDown() override {
        // The overlay callback holds this fixture's address, so it goes before the rest is taken
        // down.
        RenderSystem::RemoveOverlay(overlay_);
        GlRenderTest::TearDown();
    }
    Camera* camera_ = nullptr;
    float lineY_ = 0;
    int overlay_ = 0;
};

// A cap of 0 means no limit, and a cap equal to the longer side changes nothing. Half of it makes
// the scene smaller: with a longer side of 960, the scene's longer side becomes 480.
TEST_F(GlSceneScaleTest, AWindowOverTheCapDrawsItsSceneSmallerAndItsInterfaceSharp) {
    const int longSide = std::max(Screen::width, Screen::height);
    const struct {
        int cap;
        bool scaled;
    } cases[] = {{0, false}, {longSide, false}, {longSide / 2, true}};
    for (const auto& c : cases) {
        backend_->SetSceneResolutionCap(c.cap);
        render_->Render();
        Read();
        int sw = 0, sh = 0;
        backend_->SceneSize(sw, sh);
        if (c.scaled) {
            EXPECT_EQ(std::max(sw, sh), c.cap) << "cap " << c.cap;
            // The shorter side is rounded to whole pixels, so the proportions may differ slightly.
            EXPECT_NEAR(static_cast<double>(sw) / sh, static_cast<double>(Screen::width) / Screen::height, 0.02);
        } else {
            EXPECT_EQ(sw, Screen::width) << "cap " << c.cap;
            EXPECT_EQ(sh, Screen::height) << "cap " << c.cap;
        }
        // The scene is where it was: the box in the middle, the sky at the top.
        const Rgb middle = PixelAt({Screen::width / 2.0f, Screen::height / 2.0f});
        // The box is pure red with 0.2 green, which is about 51 out of 255 and so below 70.
        EXPECT_GT(middle.r, 240) << "cap " << c.cap;
        EXPECT_LT(middle.g, 70) << "cap " << c.cap;
        const Rgb top = PixelAt({Screen::width / 2.0f, Screen::height - 2.0f});
        EXPECT_GT(top.b, top.r + 60) << "cap " << c.cap;
        // The interface stays at the window's resolution: its line is one pixel, unblurred.
        const Rgb line = PixelAt({4, lineY_ + 0.5f}), above = PixelAt({4, lineY_ + 1.5f});
        EXPECT_GT(line.r + line.g + line.b, 3 * 250) << "cap " << c.cap;
        EXPECT_LT(above.r + above.g + above.b, 3 * 250) << "cap " << c.cap;
    }
}

TEST_F(GlSceneScaleTest, TheProfileTimesEachPassAndCountsTheFragmentsDrawn) {
    backend_->SetProfiling(true);
    EXPECT_EQ(backend_->profile().frame, -1) << "nothing measured yet";
    // A text picture drawn over a quarter of the window.
    auto text = Texture::Solid(4, 4, Color::White());
    // Marks the picture as text, so its fragments are counted in the text pass and not with the
    // rest of the interface.
    text->text = true;
    const PixelRect quarter{0, 0, Screen::width / 2.0f, Screen::height / 2.0f};
    const int textOverlay = RenderSystem::AddOverlay([&](Canvas2D& c) { c.DrawTexture(quarter, text); }, 5);
    // The measurements arrive some frames after the drawing they belong to, so several frames are
    // drawn, each finished before the next begins.
    for (int i = 0; i < 6; ++i) {
        render_->Render();
        backend_->Finish();
    }
    RenderSystem::RemoveOverlay(textOverlay);
    const FrameProfile p = backend_->profile();
    // The fragment counts below mean something only once a frame has been measured, so the test
    // stops here if none has.
    ASSERT_GE(p.frame, 0) << "the figures come back a few frames later";
    const int pixels = Screen::width * Screen::height;
    EXPECT_EQ(p.pixels, pixels);
    const auto at = [&](RenderPass pass) { return p.fragments[static_cast<int>(pass)]; };
    // The box, then the sky over every pixel it left: each pixel once.
    EXPECT_GE(at(RenderPass::Scene), pixels * 95 / 100);
    EXPECT_LE(at(RenderPass::Scene), pixels * 105 / 100);
    // The line, with the half pixel of fading rim each quad gets, covers two rows.
    EXPECT_NEAR(static_cast<double>(at(RenderPass::Canvas)), 2.0 * Screen::width, Screen::width * 0.1);
    EXPECT_NEAR(static_cast<double>(at(RenderPass::Text)), pixels / 4.0, pixels * 0.02) << "the quarter";
    EXPECT_EQ(at(RenderPass::Effects), 0);
    // The scene covers the window once and the text a quarter of it, which gives 1.25. The
    // one-pixel line adds almost nothing, and the tolerance is the sum of the 5 and 2 percent
    // allowed above.
    EXPECT_NEAR(p.overdraw(), 1.25, 0.07);
    EXPECT_GT(p.gpuMs[static_cast<int>(RenderPass::Scene)], 0.0);
    backend_->SetProfiling(false);
    // One more frame shows that drawing carries on once the measuring is switched off.
    render_->Render();
}

TEST_F(GlRenderTest, MeshesFollowTheirRendererAndMaterialChanges) {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    // A plain black background makes the absence of the box easy to read: the centre pixel is then
    // black.
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    auto* box = Add("Box", Mesh::Box(), {0, 0, 0}, {0, 1, 0, 1});
    box->material()->unlit = true;
    const Vector2 centre{Screen::width / 2.0f, Screen::height / 2.0f};

    render_->Render();
    Read();
    EXPECT_GT(PixelAt(centre).g, 250);
    // Only the material changes between the frames, so the new colour has to be picked up without
    // adding the object again.
    box->material()->color = {0, 0, 1, 1};
    render_->Render();
    Read();
    EXPECT_GT(PixelAt(centre).b, 250);
    EXPECT_LT(PixelAt(centre).g, 5);
    // A mesh edited in place is uploaded again.
    box->sharedMesh->SetColor({1, 0, 0, 1});
    // The material goes back to white so that the mesh's own red shows. Left blue, it would tint
    // the red away.
    box->material()->color = Color::White();
    render_->Render();
    Read();
    EXPECT_GT(PixelAt(centre).r, 250);
    // An inactive object must not be drawn, so the black background returns at the centre.
    box->gameObject()->SetActive(false);
    render_->Render();
    Read();
    EXPECT_LT(PixelAt(centre).r, 5);
}

// A texture that keeps no CPU copy: let go after its upload, still drawn in the
// frames after, and uploaded again once it is given a new picture.
TEST_F(GlRenderTest, ATextureWithoutItsCpuCopyIsStillDrawn) {
    auto texture = Texture::Solid(4, 4, {1, 0, 0, 1});
    // Set before the first frame, so the very first upload already lets the copy go.
    texture->keepPixels = false;
    const int overlay = RenderSystem::AddOverlay([&](Canvas2D& c) {
        c.DrawTexture({0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, texture);
    });
    const Vector2 centre{Screen::width / 2.0f, Screen::height / 2.0f};
    const struct {
        const char* frame;
        Color picture;  // a new one before the frame, or clear for none
        Rgb expected;
    } frames[] = {
        {"first upload", Color::Clear(), {255, 0, 0}},
        {"drawn again", Color::Clear(), {255, 0, 0}},
        {"a new picture", {0, 1, 0, 1}, {0, 255, 0}},
        {"the new one again", Color::Clear(), {0, 255, 0}},
    };
    // The frames build on one another: each starts with the texture as the last one left it, so
    // their order matters.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        // An alpha of zero marks a frame that gets no new picture.
        if (f.picture.a > 0) {
            ASSERT_TRUE(texture->SetPixels(4, 4, Texture::Solid(4, 4, f.picture)->pixels()));
        }
        render_->Render();
        Read();
        const Rgb p = PixelAt(centre);
        EXPECT_NEAR(p.r, f.expected.r, 2);
        EXPECT_NEAR(p.g, f.expected.g, 2);
        EXPECT_NEAR(p.b, f.expected.b, 2);
        // Holds after a new picture too: SetPixels brings in new pixels, and the next frame
        // uploads them and lets them go again.
        EXPECT_TRUE(texture->released());
        EXPECT_EQ(texture->width(), 4);
        EXPECT_EQ(texture->height(), 4);
        // The size is still known without the copy, but a single pixel can no longer be read and
        // comes back with zero alpha.
        EXPECT_EQ(texture->GetPixel(1, 1).a, 0.0f);
    }
    RenderSystem::RemoveOverlay(overlay);
}

// A painted texture that keeps no CPU copy, needed again by a renderer that
// never held it (a new context): painted again, not drawn white.
TEST_F(GlRenderTest, APaintedTextureLetGoIsPaintedAgainForANewRenderer) {
    int paints = 0;
    // The painter runs when the pixels are needed, not when the texture is created, so the counter
    // tells how often that was.
    auto texture = Texture::Deferred(4, 4, [&paints] {
        ++paints;
        return Texture::Solid(4, 4, {0, 0, 1, 1})->pixels();
    });
    texture->keepPixels = false;
    const int overlay = RenderSystem::AddOverlay([&](Canvas2D& c) {
        c.DrawTexture({0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, texture);
    });
    const Vector2 centre{Screen::width / 2.0f, Screen::height / 2.0f};
    for (const char* renderer : {"the first renderer", "a new one"}) {
        SCOPED_TRACE(renderer);
        // Zero only in the first round. In the second the texture has been painted and let go, so
        // the renderer is replaced to make it needed again.
        if (paints > 0) {
            // The render system refers to the backend, so it has to go before the backend is
            // replaced.
            render_.reset();
            std::string error;
            backend_ = GlRenderBackend::Create(&error);
            ASSERT_TRUE(backend_) << error;
            render_ = std::make_unique<RenderSystem>(*backend_);
        }
        render_->Render();
        Read();
        const Rgb p = PixelAt(centre);
        EXPECT_NEAR(p.r, 0, 2);
        EXPECT_NEAR(p.b, 255, 2);
    }
    // One painting for each renderer: the second could not reuse the upload of the first, and
    // neither painted more often than needed.
    EXPECT_EQ(paints, 2);
    RenderSystem::RemoveOverlay(overlay);
}

TEST_F(GlRenderTest, PlatformEventsReachInputScreenPauseAndQuit) {
    // Whatever the display has sent since the window opened (the pointer entering it) goes first.
    SDL_Delay(50);
    window_->PumpEvents();
    Input::NewFrame();
    const int w = window_->width(), h = window_->height();
    // Events come in window points but input is reported in pixels. A window 800 wide with 1600
    // drawable pixels has a factor of 2, so x = 10 becomes 20.
    const float sx = static_cast<float>(window_->drawableWidth()) / w;
    const float sy = static_cast<float>(window_->drawableHeight()) / h;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    // SDL copies the event into its queue, so the local variables can be changed and pushed again,
    // as the focus event is further down.
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&k);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array of UTF-8 bytes, so the write is limited to its size.
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "é中");
    SDL_PushEvent(&t);
    // The order matters: BeginFrame takes the queued events from SDL, and NewFrame then turns them
    // into the state that this frame reads.
    window_->BeginFrame();
    Input::NewFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Window points from the top-left become pixels from the bottom-left.
    EXPECT_NEAR(Input::mousePosition().x, 10 * sx, 1e-3f);
    // The vertical axis is flipped: with 1000 drawable pixels and a factor of 1, y = 20 from the
    // top becomes 980 from the bottom.
    EXPECT_NEAR(Input::mousePosition().y, window_->drawableHeight() - 20 * sy, 1e-3f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
    EXPECT_EQ(Input::inputString(), "é中");

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    window_->PumpEvents();
    // Losing the focus pauses the application as soon as the event is pumped, and gaining it again
    // resumes it.
    EXPECT_TRUE(Application::paused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    window_->PumpEvents();
    EXPECT_FALSE(Application::paused());

    window_->SetSize(400, 700);
    // The screen size has to be up to date when SetSize returns, with no events pumped in between.
    EXPECT_EQ(Screen::width, window_->drawableWidth());
    EXPECT_EQ(Screen::height, window_->drawableHeight());

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    window_->PumpEvents();
    // Closing the window only raises a request and leaves the window in place; TearDown clears the
    // request for the tests that follow.
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
