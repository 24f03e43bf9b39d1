// A bot's name label: just above the head, inside the window, clear of the hoop.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/render/ttf/TtfTextRasterizer.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/presentation/PresentationFixture.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A camera at the origin looking along +z, a body (a 2 m box standing on the
// ground), a hoop box and a label with a name and a flag.
class LabelTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        savedWidth = Screen::width;
        savedHeight = Screen::height;
        // Real fonts, so the names have the width they are drawn with.
        TextRasterizer::Install(CreateTtfTextRasterizer(TextRasterizer::DefaultFontPaths()));
        GameObject* eye = GameObject::Create("Camera");
        eye->SetTag("MainCamera");
        eye->transform()->SetPosition(Vector3(0.0f, 1.5f, 0.0f));
        camera = eye->AddComponent<Camera>();
    }
    void TearDown() override {
        Screen::width = savedWidth;
        Screen::height = savedHeight;
        PresentationTest::TearDown();
        TextRasterizer::Install(nullptr);
    }

    Transform* Box(const char* name, const Vector3& centre, const Vector3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(centre);
        go->AddComponent<MeshRenderer>(Mesh::Box(size), Material::Create(Color::White()));
        return go->transform();
    }

    CompetitorLabel* Label(Transform* body, Transform* hoop, const std::string& name) {
        GameObject* go = GameObject::Create("Name");
        auto* text = go->AddComponent<TextMesh>();
        text->billboard = true;
        text->characterSize = 0.26f;
        text->text = name;
        GameObject* flagObject = GameObject::Create("Flag", go->transform());
        flagObject->transform()->SetLocalPosition(Vector3(0.0f, 0.36f, 0.0f));
        auto* flag = flagObject->AddComponent<SpriteRenderer>();
        flag->size = Vector2(0.42f, 0.28f);
        auto* label = go->AddComponent<CompetitorLabel>();
        label->text = text;
        label->flag = flag;
        label->body = body;
        label->hoop = hoop;
        return label;
    }

    float HeadTopOnScreen(const Transform& body) const {
        const BoundingBox box = *CompetitorLabel::WorldBounds(body);
        return camera->WorldToScreenPoint(Vector3(body.position().x, box.max.y, body.position().z)).y;
    }

    Camera* camera = nullptr;
    int savedWidth = 0, savedHeight = 0;
};

struct PlaceCase {
    const char* name;
    int width, height;
    float bodyX;        // where the body stands, 8 m ahead
    bool hoopOverHead;  // a hoop box right above the head
    const char* text;
    bool roomOnItsSide = true;  // beside the hoop on the body's half of the window there is room
    bool fonts = true;          // names measured by the font, else estimated from their length
};

class LabelPlacement : public LabelTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(LabelPlacement, SitsAboveTheHeadInsideTheWindowAndOffTheHoop) {
    const PlaceCase& c = GetParam();
    if (!c.fonts) TextRasterizer::Install(nullptr);
    else if (!TextRasterizer::Shared().available()) GTEST_SKIP() << "no fonts to measure the names with";
    Screen::width = c.width;
    Screen::height = c.height;
    Transform* body = Box("Body", Vector3(c.bodyX, 1.0f, 8.0f), Vector3(0.6f, 2.0f, 0.4f));
    Transform* hoop = c.hoopOverHead ? Box("Hoop", Vector3(c.bodyX, 3.0f, 8.5f), Vector3(1.6f, 1.0f, 0.1f)) : nullptr;
    CompetitorLabel* label = Label(body, hoop, c.text);
    label->Place();

    const auto rect = label->ScreenRect(*camera);
    ASSERT_TRUE(rect);
    EXPECT_GE(rect->x, 0.0f);
    EXPECT_GE(rect->y, 0.0f);
    EXPECT_LE(rect->x + rect->width, static_cast<float>(c.width));
    EXPECT_LE(rect->y + rect->height, static_cast<float>(c.height));
    if (hoop) {
        const auto hoopRect = CompetitorLabel::ScreenRectOf(*camera, *CompetitorLabel::WorldBounds(*hoop));
        ASSERT_TRUE(hoopRect);
        EXPECT_FALSE(Overlap(*rect, *hoopRect));
        // Beside the hoop on the body's half of the window when there is room, still above the head.
        if (c.roomOnItsSide) {
            EXPECT_EQ(rect->x + rect->width * 0.5f < c.width * 0.5f, c.bodyX < 0.0f);
        }
        EXPECT_GE(rect->y, HeadTopOnScreen(*body));
        return;
    }
    // Just above the head: resting on it, not floating in the sky.
    const float head = HeadTopOnScreen(*body);
    EXPECT_GE(rect->y, head);
    EXPECT_LE(rect->y - head, 0.05f * static_cast<float>(c.height));
    // Still over its own body: a shift inwards never leaves the body's column.
    const auto bodyRect = CompetitorLabel::ScreenRectOf(*camera, *CompetitorLabel::WorldBounds(*body));
    ASSERT_TRUE(bodyRect);
    EXPECT_LT(rect->x, bodyRect->x + bodyRect->width);
    EXPECT_GT(rect->x + rect->width, bodyRect->x);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LabelPlacement,
    testing::Values(PlaceCase{"CentredPortrait", 540, 960, 0.0f, false, "LINDA"},
                    PlaceCase{"CentredLandscape", 960, 540, 0.0f, false, "LINDA"},
                    PlaceCase{"LongNameAtTheRightEdge", 540, 960, 2.1f, false, "Bartholomew Longname"},
                    PlaceCase{"LongNameAtTheLeftEdge", 540, 960, -2.1f, false, "Bartholomew Longname"},
                    PlaceCase{"LongNameWithoutFonts", 540, 960, 2.1f, false, "Bartholomew Longname", true, false},
                    PlaceCase{"HoopAboveTheHeadNoRoomOnItsSide", 540, 960, -1.0f, true, "ShotBlocker", false},
                    PlaceCase{"HoopAboveTheHeadLandscape", 960, 540, 1.0f, true, "ShotBlocker"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Mostly out of the picture, or close before the lens, a competitor shows no name;
// back in sight, it does again.
TEST_F(LabelTest, ACompetitorOutOfSightShowsNoName) {
    Screen::width = 540;
    Screen::height = 960;
    Transform* body = Box("Body", Vector3(8.0f, 1.0f, 8.0f), Vector3(0.6f, 2.0f, 0.4f));
    CompetitorLabel* label = Label(body, nullptr, "LINDA");
    struct Case {
        Vector3 at;
        bool shown;
    };
    // At 8 m the window shows 2.6 m to either side of the view's centre.
    for (const Case& c : {Case{{8.0f, 1.0f, 8.0f}, false}, Case{{0.0f, 1.0f, 8.0f}, true},
                          Case{{2.9f, 1.0f, 8.0f}, false}, Case{{2.3f, 1.0f, 8.0f}, true},
                          Case{{0.0f, 1.0f, 2.0f}, false}, Case{{-1.0f, 1.0f, 6.0f}, true}}) {
        body->SetPosition(c.at);
        label->Place();
        EXPECT_EQ(label->text->enabled(), c.shown) << c.at.x << ", " << c.at.z;
        EXPECT_EQ(label->flag->enabled(), c.shown) << c.at.x << ", " << c.at.z;
    }
}

// A bar of the interface over the head (the race rows of a landscape match):
// the name goes below it while it shows, and rests on the head again once it is gone.
TEST_F(LabelTest, TheNameKeepsBelowABarOfTheInterface) {
    Screen::width = 960;
    Screen::height = 540;
    Transform* body = Box("Body", Vector3(0.0f, 1.0f, 8.0f), Vector3(0.6f, 2.0f, 0.4f));
    CompetitorLabel* label = Label(body, nullptr, "LINDA");
    Canvas* canvas = UiBuilder::MakeCanvas("Bars", 0);
    RectTransform* rows = UiBuilder::Node("Rows", canvas->transform(), {0, 0}, {0, 0});
    rows->anchorMin = {0.0f, 0.45f};  // the upper part of the window, down to just above the middle
    rows->anchorMax = {1.0f, 1.0f};
    rows->sizeDelta = {0.0f, 0.0f};
    canvas->Refresh();
    const UiRect bar = rows->ScreenRect();
    label->Place();
    ASSERT_TRUE(Overlap(*label->ScreenRect(*camera), {bar.x, bar.y, bar.width, bar.height}))
        << "the case needs a name that would lie under the bar";

    CompetitorLabel::KeepClearOf(rows);
    label->Place();
    const auto below = label->ScreenRect(*camera);
    ASSERT_TRUE(below);
    EXPECT_LE(below->y + below->height, bar.y + 0.5f);
    EXPECT_GE(below->y, 0.0f);
    EXPECT_TRUE(label->text->enabled());

    rows->gameObject()->SetActive(false);
    label->Place();
    EXPECT_GE(label->ScreenRect(*camera)->y, HeadTopOnScreen(*body)) << "a bar not shown keeps nothing clear";
    CompetitorLabel::StopKeepingClearOf(rows);
}

// The body's drawn box is measured again every refresh: a part put on, taken
// off, hidden or moved to another object since the last one counts.
TEST_F(LabelTest, TheNameFollowsPartsPutOnOrTakenOffTheBody) {
    Screen::width = 540;
    Screen::height = 960;
    Transform* body = Box("Body", Vector3(0.0f, 1.0f, 8.0f), Vector3(0.6f, 2.0f, 0.4f));
    CompetitorLabel* label = Label(body, nullptr, "LINDA");
    GameObject* stand = GameObject::Create("Stand");
    auto placedAt = [&] {
        Time::AdvanceReal(CompetitorLabel::BOUNDS_REFRESH + 0.01f);
        label->Place();
        return label->transform()->position().y;
    };
    const float bare = placedAt();
    Transform* hat = Box("Hat", Vector3(0.0f, 2.5f, 8.0f), Vector3(0.4f, 1.0f, 0.4f));
    hat->SetParent(body);
    const float withHat = placedAt();
    EXPECT_NEAR(withHat - bare, 1.0f, 1e-3f);
    hat->gameObject()->SetActive(false);
    EXPECT_NEAR(placedAt(), bare, 1e-4f);
    hat->gameObject()->SetActive(true);
    EXPECT_NEAR(placedAt(), withHat, 1e-4f);
    hat->SetParent(stand->transform());
    EXPECT_NEAR(placedAt(), bare, 1e-4f);
    hat->SetParent(body);
    EXPECT_NEAR(placedAt(), withHat, 1e-4f);
    Destroy(hat->gameObject()->GetComponent<MeshRenderer>());
    EXPECT_NEAR(placedAt(), bare, 1e-4f);
}

}  // namespace
