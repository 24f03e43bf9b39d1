/*
 * Checks that the mappings of CameraProjection between world space and screen pixels undo each
 * other and agree with its matrices, and that the Camera component picks its main camera and
 * follows its transform and the screen size. The parameterized tests run once per entry of kPoses:
 * Make turns the pose into a projection, and points then go there and back or along a ray. Two
 * plain tests pin absolute positions and directions, since two mappings with the same mistake
 * could still undo each other. The component tests change the global Screen size, which their
 * fixture puts back.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Projection.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component, so it is in pixels for x and y of a
// screen point and in world units for a world point.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    float fov;
    PixelRect rect;
};

// The last pose has a rectangle that does not start at (0, 0), so a mapping that forgets to add or
// subtract the corner fails there and passes the other three.
const Pose kPoses[] = {
    {"identity", {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 540, 960}},
    {"game camera looking down the path", {0, 6, -8}, {25, 0, 0}, 50, {0, 0, 540, 960}},
    {"turned and rolled", {3, 2, 1}, {-10, 135, 20}, 75, {0, 0, 960, 540}},
    {"offset viewport", {-2, 1, 4}, {5, -30, 0}, 40, {100, 50, 300, 400}},
};

// The clip planes keep their defaults, as a pose has none; the ray test reads the near plane back
// from the projection.
CameraProjection Make(const Pose& p) {
    CameraProjection c;
    c.position = p.position;
    c.rotation = Quat::Euler(p.euler);
    c.fieldOfView = p.fov;
    c.pixelRect = p.rect;
    return c;
}

class ProjectionPoses : public ::testing::TestWithParam<Pose> {};

TEST_P(ProjectionPoses, ScreenPointsAtADepthComeBackFromTheWorld) {
    const CameraProjection cam = Make(GetParam());
    const PixelRect& r = cam.pixelRect;
    for (float fx : {0.0f, 0.25f, 0.5f, 0.9f})
        for (float fy : {0.0f, 0.5f, 1.0f})
            for (float depth : {0.5f, 2.0f, 37.0f}) {
                // In the offset viewport, fx = 0.25 and fy = 0.5 give x = 100 + 0.25 * 300 = 175
                // and y = 50 + 0.5 * 400 = 250.
                const Vector3 screen{r.x + fx * r.width, r.y + fy * r.height, depth};
                const Vector3 world = cam.ScreenToWorldPoint(screen);
                // The depth is measured along the camera's forward.
                EXPECT_NEAR(glm::dot(world - cam.position, cam.rotation * Vec::Forward()), depth, 1e-3f);
                // Looser than the default because rounding grows on the way to pixels: at depth
                // 0.5, with a 60 degree view 960 pixels high, one world unit spans about 1660
                // pixels.
                ExpectNear(cam.WorldToScreenPoint(world), screen, 2e-2f);
            }
}

TEST_P(ProjectionPoses, WorldPointsComeBackFromTheScreen) {
    const CameraProjection cam = Make(GetParam());
    const Vector3 fwd = cam.rotation * Vec::Forward(), right = cam.rotation * Vec::Right(), up = cam.rotation * Vec::Up();
    for (const Vector3& local : {Vector3(0, 0, 5), Vector3(1, -0.5f, 3), Vector3(-2, 1.5f, 10)}) {
        // Built from the camera's own axes and not from a mapping under test, so local.z is known
        // to be the right depth.
        const Vector3 world = cam.position + right * local.x + up * local.y + fwd * local.z;
        const Vector3 screen = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f);
        ExpectNear(cam.ScreenToWorldPoint(screen), world);
    }
}

TEST_P(ProjectionPoses, ARayThroughAPixelPassesThroughThePointsUnderIt) {
    const CameraProjection cam = Make(GetParam());
    const Vector2 pixel{cam.pixelRect.x + cam.pixelRect.width * 0.3f, cam.pixelRect.y + cam.pixelRect.height * 0.8f};
    const Ray ray = cam.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    const Vector3 far = cam.ScreenToWorldPoint({pixel.x, pixel.y, 20.0f});
    // This alone would also hold for a ray starting at the camera's position; the depth check on
    // the origin below tells the two apart.
    ExpectNear(ray.direction, glm::normalize(far - ray.origin));
    // The ray starts on the near plane.
    EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Poses, ProjectionPoses, ::testing::ValuesIn(kPoses),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "offset viewport" becomes "offset_viewport". The cast matters
                             // because std::isalnum is undefined for a negative char.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(ProjectionTest, AxesOfTheScreenFollowTheWorld) {
    CameraProjection cam;  // at the origin, looking along +z
    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    // Right in the world is right on the screen, up is up (origin bottom-left).
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, centre.x);
    EXPECT_GT(cam.WorldToScreenPoint({0, 1, 10}).y, centre.y);
    // The top edge of the picture is half the field of view above the axis.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // 480 pixels from the centre line to the top edge: tan(30 deg) * 10 is about 5.77 units up at
    // depth 10.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, top, 10}).y, 960.0f, 1e-2f);
    // Behind the camera: negative depth.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -3}).z, 0.0f);
}

TEST(ProjectionTest, TheMatricesAgreeWithThePointMapping) {
    CameraProjection cam;
    cam.position = {1, 2, -5};
    cam.rotation = Quat::Euler(15, 20, 0);
    const Vector3 world{0.5f, 1.0f, 3.0f};
    const Vector4 clip = cam.ViewProjectionMatrix() * Vector4(world, 1.0f);
    // Dividing by w gives coordinates from -1 to 1 across the picture, which is what
    // ViewportToScreen is handed.
    const Vector2 screen = cam.ViewportToScreen({clip.x / clip.w, clip.y / clip.w});
    const Vector3 mapped = cam.WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, mapped.x, 1e-2f);
    EXPECT_NEAR(screen.y, mapped.y, 1e-2f);
    // Depth inside the clip volume between the planes, -1 at near and 1 at far.
    const Vector3 onNear = cam.ScreenToWorldPoint({100, 100, cam.nearClipPlane});
    const Vector4 c = cam.ViewProjectionMatrix() * Vector4(onNear, 1.0f);
    EXPECT_NEAR(c.z / c.w, -1.0f, 1e-3f);
}

class CameraComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedW_ = Screen::width;
        savedH_ = Screen::height;
        Screen::width = 540;
        Screen::height = 960;
    }
    void TearDown() override {
        Screen::width = savedW_;
        Screen::height = savedH_;
    }
    // GoogleTest builds a new fixture for each test, so each starts with a world without cameras,
    // as the first check below needs.
    World world_;
    int savedW_ = 0, savedH_ = 0;
};

TEST_F(CameraComponentTest, MainIsTheEnabledTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* shopGo = GameObject::Create("Shop Camera");
    auto* shop = shopGo->AddComponent<Camera>();
    auto* gameGo = GameObject::Create("Game Camera");
    gameGo->SetTag("MainCamera");
    auto* game = gameGo->AddComponent<Camera>();
    // The tag wins although the shop camera was made first.
    EXPECT_EQ(Camera::main(), game);
    // One enabled at a time, as the camera switch does.
    game->SetEnabled(false);
    EXPECT_EQ(Camera::main(), shop);
    shop->SetEnabled(false);
    game->SetEnabled(true);
    EXPECT_EQ(Camera::main(), game);
    // The camera's own flag is still on, but an inactive object takes it out; with the shop camera
    // off as well, no main camera is left.
    gameGo->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    shop->SetEnabled(true);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{shop});
}

TEST_F(CameraComponentTest, ProjectsWithItsTransformAndTheScreenSize) {
    auto* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();
    go->transform()->SetPosition({0, 5, -10});
    go->transform()->LookAt({0, 0, 0});
    const Vector3 target = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(target.x, 270.0f, 0.1f);
    EXPECT_NEAR(target.y, 480.0f, 0.1f);
    // The camera is 5 up and 10 back from the target, so the depth is sqrt(25 + 100), about 11.18.
    EXPECT_NEAR(target.z, std::sqrt(125.0f), 1e-3f);
    Screen::width = 1080;
    Screen::height = 1920;
    // Nothing on the camera was touched: the new screen size alone moves the centre from 270 to
    // 540.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, 540.0f, 0.1f);
    const Ray ray = cam->ScreenPointToRay({540, 960});
    ExpectNear(ray.direction, glm::normalize(Vector3(0, -5, 10)));
    // Two units in front of the camera under the screen's centre.
    ExpectNear(cam->ScreenToWorldPoint({540, 960, 2}), Vector3(0, 5, -10) + 2.0f * glm::normalize(Vector3(0, -5, 10)));
}

}  // namespace
