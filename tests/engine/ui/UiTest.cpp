/*
 * Exercises the canvas, hit testing, drawing, text fitting, paging and text entry by feeding in
 * pointer positions in screen pixels and reading back rectangles, draw commands and subscriber
 * calls. The fixture supplies a canvas on a fixed screen, and elements are placed on it in
 * reference units. Pointer calls go straight to the UiSystem and act at once, whereas injected
 * keys and text wait for the next runtime frame. The text engine and the interface scale are
 * shared by everything, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A canvas on a 540 x 960 screen: half the 1080 x 1920 reference, so one
// reference unit is half a pixel.
class UiTest : public ::testing::Test {
protected:
    // Time and input are static state and start clean for each test. The screen size is set before
    // the canvas is added, so the canvas does not meet another size first.
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Screen::width = 540;
        Screen::height = 960;
        GameObject* go = GameObject::Create<RectTransform>("Canvas");
        canvas = go->AddComponent<Canvas>();
        canvasRect = static_cast<RectTransform*>(go->transform());
        // Only the input system is run by the runtime's frames; ui is not added and is called
        // directly.
        runtime.AddSystem(&input);
    }
    void TearDown() override {
        Input::Reset();
        Time::Reset();
    }
    // A null parent means the canvas. Position and size are in reference units from the parent's
    // centre, so {0, 0} on the canvas is pixel (270, 480).
    RectTransform* Element(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent ? parent : canvasRect);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->Place({0.5f, 0.5f}, pos, size);
        return rt;
    }
    // Press and release fall on the same pixel with no move between them, which makes a click and
    // not a drag.
    void Click(Vector2 screen) {
        ui.PointerDown(screen);
        ui.PointerUp(screen);
    }
    World world;
    // Declared after world because it is built from it; members are set up in this order and
    // destroyed in reverse.
    Runtime runtime{world};
    UiSystem ui;
    InputSystem input;
    Canvas* canvas = nullptr;
    RectTransform* canvasRect = nullptr;
};

TEST_F(UiTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    // 540 / 1080 and 960 / 1920 are both 0.5, so width and height agree on the scale.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    RectTransform* box = Element("Box", nullptr, {100, 200}, {200, 100});
    // The pivot of the box is at the screen centre moved by (100, 200) reference units.
    const Vector2 centre = box->LocalToScreen({0, 0});
    EXPECT_NEAR(centre.x, 270 + 50, 1e-3);
    EXPECT_NEAR(centre.y, 480 + 100, 1e-3);
    const UiRect r = box->ScreenRect();
    EXPECT_NEAR(r.width, 100, 1e-3);
    EXPECT_NEAR(r.height, 50, 1e-3);
    box->SetLocalScale({2, 2, 1});
    // The element's own scale multiplies the canvas scale: 200 units x 2 x 0.5 = 200 px.
    EXPECT_NEAR(box->ScreenRect().width, 200, 1e-3);
    // (330, 590) is 10 px right of and 10 px above the pivot at (320, 580). With scales 2 and 0.5
    // a unit is one pixel, so the local point is about (10, 10), and mapping it back must give the
    // same pixel.
    const Vector2 local = box->ScreenToLocal({330, 590});
    EXPECT_NEAR(box->LocalToScreen(local).x, 330, 1e-3);
    EXPECT_NEAR(box->LocalToScreen(local).y, 590, 1e-3);
}

TEST_F(UiTest, AWorldPointMapsToTheCanvasThroughTheCamera) {
    CameraProjection cam;
    cam.position = {0, 0, -10};
    cam.pixelRect = {0, 0, 540, 960};
    Vector2 local;
    // The result counts from a corner of the canvas, not from its centre: the middle of 1080 x
    // 1920 comes out as (540, 960).
    ASSERT_TRUE(canvasRect->WorldToLocal(cam, {0, 0, 0}, local));
    // The point in front of the camera is at the screen centre: the canvas centre in reference units.
    EXPECT_NEAR(local.x, 540.0f, 1e-2);
    EXPECT_NEAR(local.y, 960.0f, 1e-2);
    EXPECT_FALSE(canvasRect->WorldToLocal(cam, {0, 0, -20}, local));  // behind the camera
}

TEST_F(UiTest, StretchedChildrenFollowTheirParent) {
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {600, 400});
    GameObject* fill = GameObject::Create<RectTransform>("Fill", panel);
    auto* rt = static_cast<RectTransform*>(fill->transform());
    // The margin applies to each side, so 600 x 400 becomes 580 x 380.
    rt->Stretch(10);
    EXPECT_FLOAT_EQ(rt->rect().width, 580);
    EXPECT_FLOAT_EQ(rt->rect().height, 380);
}

TEST_F(UiTest, AFittingElementShrinksAboutItsPivotJustEnoughToStayInsideItsParent) {
    // The canvas spans 1080 x 1920 reference units on a 540 x 960 window.
    struct Case {
        const char* what;
        Vector2 position, size, minSize, marginMin, marginMax;
        float fit;
    };
    // The scale is the room on the tightest side of the pivot divided by the box's extent there.
    // Off centre, the pivot is at 960 + 480 = 1440, which leaves 480 above it for a half height of
    // 960: 0.5. Side margins of 108 leave 432 of 540: 0.8. A bottom margin of 192 leaves 768 of
    // 960: 0.8 again, even though the top had room. A minimum width of 2160 replaces the 100 and
    // gives 1080 / 2160 = 0.5.
    const Case cases[] = {
        {"fits already", {0, 0}, {1000, 1800}, {0, 0}, {0, 0}, {0, 0}, 1.0f},
        {"too wide", {0, 0}, {2160, 960}, {0, 0}, {0, 0}, {0, 0}, 0.5f},
        {"too tall, off centre", {0, 480}, {540, 1920}, {0, 0}, {0, 0}, {0, 0}, 0.5f},
        {"margins kept clear", {0, 0}, {1080, 960}, {0, 0}, {108, 0}, {108, 0}, 0.8f},
        {"the bottom margin alone", {0, 0}, {540, 1920}, {0, 0}, {0, 192}, {0, 0}, 0.8f},
        {"a minimum size larger than the parent", {0, 0}, {100, 100}, {2160, 100}, {0, 0}, {0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        RectTransform* box = Element(c.what, nullptr, c.position, c.size);
        box->minSize = c.minSize;
        // Checked before fitInParent is set: even an oversized box keeps scale 1 until it asks to
        // fit.
        EXPECT_FLOAT_EQ(box->FitScale(), 1.0f) << c.what << ": off unless asked";
        box->fitInParent = true;
        box->fitMarginMin = c.marginMin;
        box->fitMarginMax = c.marginMax;
        EXPECT_NEAR(box->FitScale(), c.fit, 1e-4f) << c.what;
        const UiRect r = box->ScreenRect();
        // Margins are in reference units, hence the 0.5 to reach pixels. The small allowance
        // covers rounding.
        EXPECT_GE(r.x, c.marginMin.x * 0.5f - 1e-3f) << c.what;
        EXPECT_GE(r.y, c.marginMin.y * 0.5f - 1e-3f) << c.what;
        EXPECT_LE(r.x + r.width, 540.0f - c.marginMax.x * 0.5f + 1e-3f) << c.what;
        EXPECT_LE(r.y + r.height, 960.0f - c.marginMax.y * 0.5f + 1e-3f) << c.what;
        const Vector2 pivot = box->LocalToScreen({0, 0});
        EXPECT_NEAR(pivot.x, 270.0f + c.position.x * 0.5f, 1e-3f) << c.what << ": the pivot stays";
        EXPECT_NEAR(pivot.y, 480.0f + c.position.y * 0.5f, 1e-3f) << c.what;
        // Both directions have to apply the same fit scale, or a press on a shrunken box would
        // land in the wrong place.
        const Vector2 local = box->ScreenToLocal({300, 500});
        EXPECT_NEAR(box->LocalToScreen(local).x, 300.0f, 1e-2f) << c.what << ": hits map back";
        box->gameObject()->SetActive(false);
    }
}

TEST_F(UiTest, TheInterfaceScaleEnlargesTheCanvasSoItSpansFewerReferenceUnits) {
    Canvas::interfaceScale = 2.0f;
    // The canvas scale of 0.5 is multiplied by the interface scale of 2.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    // The canvas rectangle is read after a refresh: 540 px at scale 1 now span 540 units instead
    // of 1080.
    canvas->Refresh();
    EXPECT_FLOAT_EQ(canvasRect->rect().width, 540.0f);
    RectTransform* box = Element("Box", nullptr, {0, 0}, {200, 100});
    EXPECT_NEAR(box->ScreenRect().width, 200.0f, 1e-3f);
    canvas->followsInterfaceScale = false;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // The scale is static, so later tests would otherwise inherit the 2.
    Canvas::interfaceScale = 1.0f;
}

struct ClickCounter : Behaviour {
    int clicks = 0;
    void OnClick() { ++clicks; }
};

TEST_F(UiTest, AClickOnOverlappingButtonsReachesTheTopOneOnly) {
    // Both counters sit on the same object, one per button, so the counts tell which button was
    // reached.
    auto* counter = canvasRect->gameObject()->AddComponent<ClickCounter>();
    auto* counter2 = canvasRect->gameObject()->AddComponent<ClickCounter>();
    RectTransform* below = Element("Below", nullptr, {0, 0}, {400, 400});
    below->gameObject()->AddComponent<Image>();
    below->gameObject()->AddComponent<Button>()->onClick.Subscribe(counter, &ClickCounter::OnClick);
    // Made after its sibling Below, so it lies on top. In pixels it covers x from 220 to 320, and
    // Below covers 170 to 370.
    RectTransform* above = Element("Above", nullptr, {0, 0}, {200, 200});
    above->gameObject()->AddComponent<Image>();
    above->gameObject()->AddComponent<Button>()->onClick.Subscribe(counter2, &ClickCounter::OnClick);
    Click({270, 480});
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_EQ(counter2->clicks, 1);
    Click({270 + 80, 480});  // outside the top button, inside the lower one
    EXPECT_EQ(counter->clicks, 1);
    // Pressing on one and releasing elsewhere is no click.
    ui.PointerDown({270, 480});
    // (10, 10) is over neither button; a click needs the release on the button that was pressed.
    ui.PointerUp({10, 10});
    EXPECT_EQ(counter2->clicks, 1);
}

TEST_F(UiTest, ANonInteractableGroupsButtonsGetNothing) {
    auto* counter = canvasRect->gameObject()->AddComponent<ClickCounter>();
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {600, 600});
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    RectTransform* b = Element("Button", panel, {0, 0}, {200, 200});
    b->gameObject()->AddComponent<Image>();
    b->gameObject()->AddComponent<Button>()->onClick.Subscribe(counter, &ClickCounter::OnClick);
    // Read at the time of the press, so setting it back further down takes effect without a frame.
    group->interactable = false;
    Click({270, 480});
    // Pressing by path obeys the group too and returns whether a button was pressed.
    EXPECT_FALSE(UiSystem::PressButtonAt("Canvas/Panel/Button"));
    EXPECT_EQ(counter->clicks, 0);
    group->interactable = true;
    Click({270, 480});
    EXPECT_TRUE(UiSystem::PressButtonAt("Canvas/Panel/Button"));
    // One from the click and one from the press by path.
    EXPECT_EQ(counter->clicks, 2);
    // The button is still interactable, but the raycast now passes over it, and there is no other
    // image to hit.
    group->blocksRaycasts = false;
    EXPECT_EQ(UiSystem::Raycast({270, 480}), nullptr);
}

TEST_F(UiTest, FilledImagesDrawOnlyTheirShare) {
    RectTransform* bar = Element("Bar", nullptr, {0, 0}, {400, 40});
    auto* img = bar->gameObject()->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    ASSERT_EQ(list.commands().size(), 1u);
    const auto& q = list.commands()[0];
    // Corners 0 and 1 lie along the width, so their distance is the drawn part of the bar.
    EXPECT_NEAR(q.corners[1].x - q.corners[0].x, 50.0f, 1e-3);  // a quarter of 200 px
    img->fillAmount = 0.0f;
    // Cleared between builds so that the counts belong to the latest one.
    list.Clear();
    UiSystem::BuildDrawList(list);
    // An empty fill adds no triangles at all, not a quad of zero width.
    EXPECT_EQ(list.triangleCount(), 0u);
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillAmount = 0.5f;
    list.Clear();
    UiSystem::BuildDrawList(list);
    // A plain quad takes two triangles; a half turn needs a shape of more pieces.
    EXPECT_GT(list.triangleCount(), 3u);
}

TEST_F(UiTest, GroupAlphaMultipliesDownTheTree) {
    RectTransform* panel = Element("Panel", nullptr, {0, 0}, {600, 600});
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = Element("Inner", panel, {0, 0}, {100, 100});
    inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->gameObject()->AddComponent<Image>()->color = Color(1, 0, 0, 0.8f);
    UiDrawList list;
    UiSystem::BuildDrawList(list);
    ASSERT_EQ(list.commands().size(), 1u);
    // Both groups and the image's own alpha multiply: 0.5 x 0.5 x 0.8 = 0.2. The groups have no
    // image, so Inner's is the only command.
    EXPECT_NEAR(list.commands()[0].color.a, 0.2f, 1e-5);
}

TEST_F(UiTest, TextShrinksToFitItsRectangle) {
    RectTransform* label = Element("Label", nullptr, {0, 0}, {300, 60});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "A rather long label for a small box";
    text->bestFit = true;
    text->resizeTextMaxSize = 60;
    text->resizeTextMinSize = 12;
    // Without wrapping the text stays on one line, so its width has to be brought under 300 by the
    // font size.
    text->wrap = false;
    UiDrawList list;
    // Drawing is what picks the size, so appliedFontSize is read only afterwards.
    text->Draw(list, 1.0f);
    EXPECT_LT(text->appliedFontSize(), 60.0f);
    EXPECT_GE(text->appliedFontSize(), 12.0f);
    EXPECT_LE(text->preferredSize().x, 300.0f + 1.0f);
}

// The estimating engine, counting how often it is asked to measure.
struct CountingTextEngine : EstimatingTextEngine {
    int measures = 0;
    // Counts and passes the call on, so the sizes found are those of the estimating engine itself.
    Vector2 Measure(const std::string& utf8, int pixelSize, float maxWidth) override {
        ++measures;
        return EstimatingTextEngine::Measure(utf8, pixelSize, maxWidth);
    }
};

// A best fit is kept while nothing it depends on changes, and found again
// (not the stale size) when the text or the box does.
TEST_F(UiTest, ABestFitIsFoundAgainOnlyWhenTheTextOrTheBoxChanges) {
    CountingTextEngine engine;
    // The shared engine now points at a local object and is reset at the end of the test.
    UiTextEngine::Set(&engine);
    RectTransform* label = Element("Label", nullptr, {0, 0}, {300, 60});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "A rather long label";
    text->bestFit = true;
    text->resizeTextMaxSize = 60;
    text->resizeTextMinSize = 8;
    text->wrap = false;
    UiDrawList list;
    text->Draw(list, 1.0f);
    const float first = text->appliedFontSize();
    // If the first draw measured nothing, the zero expected from the second would prove nothing.
    ASSERT_GT(engine.measures, 0);

    engine.measures = 0;
    text->Draw(list, 1.0f);
    EXPECT_EQ(engine.measures, 0);
    EXPECT_FLOAT_EQ(text->appliedFontSize(), first);

    // The text is a plain member set without any call, so Draw itself has to notice the change. 46
    // characters instead of 19 in the same box force a smaller size.
    text->text = "A rather longer label, twice as long as it was";
    text->Draw(list, 1.0f);
    EXPECT_GT(engine.measures, 0);
    const float longer = text->appliedFontSize();
    EXPECT_LT(longer, first);

    // The box is three times as wide with the text unchanged, so a larger size fits again.
    label->Place({0.5f, 0.5f}, {0, 0}, {900, 60});
    text->Draw(list, 1.0f);
    EXPECT_GT(text->appliedFontSize(), longer);
    UiTextEngine::Set(nullptr);
}

TEST_F(UiTest, PageScrollerSnapsToTheReleasedPageAndWraps) {
    RectTransform* view = Element("View", nullptr, {0, 0}, {1080, 800});
    view->gameObject()->AddComponent<Image>();
    auto* scroller = view->gameObject()->AddComponent<PageScroller>();
    RectTransform* content = Element("Content", view, {0, 0}, {1080, 800});
    for (const char* n : {"P0", "P1", "P2", "P3"}) {
        RectTransform* page = Element(n, content, {0, 0}, {1080, 800});
        page->gameObject()->AddComponent<Image>();
    }
    scroller->content = content;
    std::vector<int> released;
    struct Sink : Behaviour {
        std::vector<int>* out;
        void On(int p) { out->push_back(p); }
    };
    auto* sink = view->gameObject()->AddComponent<Sink>();
    // Set before the sink is subscribed, because On writes through this pointer.
    sink->out = &released;
    scroller->onPageReleased.Subscribe(sink, &Sink::On);

    // A drag to the left by a fifth of a page (108 px on this screen) moves one page on.
    ui.PointerDown({400, 480});
    ui.PointerMove({350, 480});
    ui.PointerUp({292, 480});
    // The page is reported at the release, before any frame has run the glide.
    EXPECT_EQ(released, std::vector<int>{1});
    EXPECT_EQ(scroller->currentPage(), 1);
    // Thirty frames make half a second, by which time the glide has to be over.
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(scroller->gliding());
    // The offset is in reference units: page 1 times the page width of 1080.
    EXPECT_FLOAT_EQ(scroller->offset(), 1080.0f);

    // A small move under the threshold is no drag.
    ui.PointerDown({300, 480});
    ui.PointerUp({305, 480});
    // No second report came in, so the 5 px move did not count as a page release.
    EXPECT_EQ(released.size(), 1u);

    // Going back past the first page wraps round to the last.
    scroller->MoveToPage(0, true);
    ui.PointerDown({200, 480});
    ui.PointerMove({300, 480});
    // 130 px to the right is past the 108 px used above, so one page back is due.
    ui.PointerUp({330, 480});
    // The running index is not wrapped and may go below zero, while currentPage folds it into the
    // four pages: -1 becomes 3.
    EXPECT_EQ(scroller->currentRunningIndex(), -1);
    EXPECT_EQ(scroller->currentPage(), 3);
}

TEST_F(UiTest, InputFieldTakesTypedTextUpToItsLimit) {
    RectTransform* field = Element("Name", nullptr, {0, 0}, {400, 80});
    field->gameObject()->AddComponent<Image>();
    auto* input = field->gameObject()->AddComponent<InputField>();
    RectTransform* label = Element("Text", field, {0, 0}, {400, 80});
    // The field shows its text through this child, so the two are linked by hand here.
    input->textComponent = label->gameObject()->AddComponent<Text>();
    input->characterLimit = 5;
    std::vector<std::string> ended;
    struct Sink : Behaviour {
        std::vector<std::string>* out;
        void On(const std::string& s) { out->push_back(s); }
    };
    auto* sink = field->gameObject()->AddComponent<Sink>();
    sink->out = &ended;
    input->onEndEdit.Subscribe(sink, &Sink::On);

    Click({270, 480});
    EXPECT_TRUE(input->isFocused());
    Input::InjectText("Zoé日本語!");
    runtime.Frame(1.0f / 60.0f);
    // The limit counts characters, not bytes: these five take ten bytes in UTF-8, and the rest of
    // the injected text is dropped.
    EXPECT_EQ(input->text(), "Zoé日本");
    Input::InjectKey(KeyCode::Backspace, true);
    runtime.Frame(1.0f / 60.0f);
    // The key is let go in a frame of its own, so the later backspace is a new press. One press
    // removes a whole character, here one of three bytes.
    Input::InjectKey(KeyCode::Backspace, false);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(input->text(), "Zoé日");
    Click({10, 10});  // a press elsewhere ends the edit
    EXPECT_FALSE(input->isFocused());
    // The end of the edit is reported once, with the final text and not with each change.
    EXPECT_EQ(ended, std::vector<std::string>{"Zoé日"});

    // Focused again, the whole text is selected: typing replaces it, and a
    // backspace right after the focus clears it.
    const Color own = input->textComponent->color;
    Click({270, 480});
    // The selection colour is looked at after a frame has run, not straight after the click.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(input->textComponent->color, input->selectionColor) << "the selection shows";
    Input::InjectText("Ann");
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(input->text(), "Ann");
    // Typing ends the selection, and the text gets back the colour it had before.
    EXPECT_EQ(input->textComponent->color, own);
    // Leaving the field and clicking it again selects the whole text once more, so a single
    // backspace removes all of "Ann".
    Click({10, 10});
    Click({270, 480});
    Input::InjectKey(KeyCode::Backspace, true);
    runtime.Frame(1.0f / 60.0f);
    Input::InjectKey(KeyCode::Backspace, false);
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(input->text(), "");
}

}  // namespace

namespace {
// Renders every text as one white 10 x 10 block, so a test sees where it is drawn.
class BlockTextEngine : public UiTextEngine {
public:
    // The size ignores the text and the font size, so positions in the draw list depend only on
    // the label and its outline.
    Vector2 Measure(const std::string&, int, float) override { return {10.0f, 10.0f}; }
    TextImage Render(const std::string&, int, float, int) override {
        return {UiTexture::White(), {10.0f, 10.0f}};
    }
};
}  // namespace

TEST_F(UiTest, AnOutlinedTextDrawsItsRimAroundTheGlyphsFirst) {
    BlockTextEngine blocks;
    UiTextEngine::Set(&blocks);
    RectTransform* label = Element("Label", nullptr, {0, 0}, {300, 60});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Swish!";
    text->color = Color(1.0f, 0.8f, 0.2f, 1.0f);
    UiDrawList plain;
    // The second argument is an alpha that multiplies the colours of the text and its rim.
    text->Draw(plain, 0.5f);
    ASSERT_EQ(plain.commands().size(), 1u);
    // Corners 0 and 2 are opposite, so their mean is the middle of the block.
    const Vector2 centre = (plain.commands()[0].corners[0] + plain.commands()[0].corners[2]) * 0.5f;

    text->outlineColor = Color(0.0f, 0.0f, 0.0f, 0.8f);
    text->outlineWidth = 4.0f;
    UiDrawList rimmed;
    text->Draw(rimmed, 0.5f);
    // Put back after the last draw, since blocks is a local object.
    UiTextEngine::Set(nullptr);
    // Eight copies for the rim and one for the glyphs.
    ASSERT_EQ(rimmed.commands().size(), 9u);
    const float scale = canvasRect->canvas()->scaleFactor();
    for (size_t i = 0; i < 8; ++i) {
        const auto& c = rimmed.commands()[i];
        // The outline's alpha times the one passed to Draw: 0.8 x 0.5 = 0.4.
        EXPECT_NEAR(c.color.a, 0.4f, 1e-5) << "the rim fades with the text";
        EXPECT_EQ(c.color.r, 0.0f);
        const Vector2 at = (c.corners[0] + c.corners[2]) * 0.5f;
        // The width is in reference units: 4 x 0.5 = 2 px. All eight copies, whatever their
        // direction, lie at that same distance from the centre.
        EXPECT_NEAR(glm::length(at - centre), 4.0f * scale, 1e-3) << i;
    }
    // Later commands cover earlier ones, so the glyphs have to come last.
    EXPECT_EQ(rimmed.commands()[8].color.r, 1.0f) << "the glyphs lie on top";
}
