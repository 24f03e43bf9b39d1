/*
 * Builds one scene entirely in code. RegisterUiDemoScene hands the world a builder that runs Build
 * and then adds a director object carrying the chosen mode. Build lays out sample widgets under a
 * single canvas and prepares a popup manager with one popup template and one tooltip template, but
 * opens neither. Opening is left to the director's Start, which shows either a publisher screen or
 * the popup with the tooltip, so Build must have run by then.
 */
#include "app/common/UiDemo.h"

#include "engine/publisher/Pellmark.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PageScroller.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/VectorArt.h"
#include "engine/platform/Localization.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/Popups.h"

namespace zintaro::app {

using namespace engine;
using Korvane::Zintaro::BasePopupData;
using Korvane::Zintaro::PopupExample;
using Korvane::Zintaro::PopupManager;
using Korvane::Zintaro::PopupType;

namespace {

using UiBuilder::Node;

// Takes the anchor before the position, while UiBuilder::Panel takes it last. Both are Vector2, so
// swapping them still compiles and only moves the panel.
Image* Panel(const char* name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color,
             float radius = 36.0f) {
    return UiBuilder::Panel(name, parent, pos, size, color, radius, anchor);
}

Text* Label(const char* name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text, float fontSize,
            Color color = Color::White()) {
    return UiBuilder::Label(name, parent, pos, size, text, fontSize, color);
}

Image* Icon(const char* icon, Transform* parent, Vector2 anchor, Vector2 pos, float size) {
    return UiBuilder::Icon(icon, parent, pos, size, anchor);
}

Button* MakeButton(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color color, const char* caption) {
    return UiBuilder::PillButton(name, parent, pos, size, color, caption);
}

void Build(Scene&) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<Camera>()->backgroundColor = Color(0.22f, 0.45f, 0.85f);

    GameObject* canvasGo = GameObject::Create<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>();
    Transform* root = canvasGo->transform();
    const Color white(1, 1, 1, 1), ink(0.16f, 0.18f, 0.28f, 1), orange(1.0f, 0.55f, 0.2f, 1), green(0.2f, 0.75f, 0.4f, 1);

    // Title and currency bar.
    Label("Title", root, {0, 780}, {1000, 140}, "Zintaro UI · Café 中文 日本語", 64);
    Image* bar = Panel("GemBar", root, {0.5f, 0.5f}, {260, 640}, {400, 110}, Color(0, 0, 0, 0.35f), 55);
    Icon("gem", bar->transform(), {0.5f, 0.5f}, {-140, 0}, 96);
    Label("Gems", bar->transform(), {40, 0}, {260, 100}, "1 250", 56);
    Image* keys = Panel("KeyBar", root, {0.5f, 0.5f}, {-260, 640}, {400, 110}, Color(0, 0, 0, 0.35f), 55);
    // Offsets are -110, 0 and 110. The first two keys are opaque and the third is drawn at alpha
    // 0.3, so the bar reads as two of three.
    for (int i = 0; i < 3; ++i) Icon("key", keys->transform(), {0.5f, 0.5f}, {-110.0f + 110.0f * i, 0}, 90)->color =
        i < 2 ? white : Color(1, 1, 1, 0.3f);

    // Icons row.
    Image* icons = Panel("Icons", root, {0.5f, 0.5f}, {0, 440}, {1000, 220}, white);
    const char* names[] = {"chest", "trophy", "crown", "star", "gift", "lock", "podium", "ball"};
    // The bound is written out and must match the number of names above. Offsets run from -420 to
    // 420 in steps of 120, which leaves 10 units between icons 110 wide; a ninth at 540 would fall
    // outside the 1000-wide panel.
    for (int i = 0; i < 8; ++i) Icon(names[i], icons->transform(), {0.5f, 0.5f}, {-420.0f + 120.0f * i, 0}, 110);

    // Progress bars: horizontal and radial.
    Image* track = Panel("Progress", root, {0.5f, 0.5f}, {-120, 240}, {700, 60}, Color(0, 0, 0, 0.3f), 30);
    Image* fill = Panel("Fill", track->transform(), {0.5f, 0.5f}, {0, 0}, {700, 60}, green, 30);
    // Only the fillAmount share of the image is shown: 0.65 of 700 is 455 units, and the darker
    // track stays visible behind the rest.
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.65f;
    Image* radial = Panel("Radial", root, {0.5f, 0.5f}, {380, 240}, {150, 150}, orange, 0);
    // Replaces the sprite that Panel set up, so the sweep below cuts the badge art. At 0.7 of a
    // full turn, 252 degrees are shown.
    radial->sprite = VectorArt::Default().GetSprite("badge", 128);
    radial->type = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->fillAmount = 0.7f;

    // Buttons: normal, pressed-looking and disabled.
    MakeButton("ButtonPlay", root, {-250, 40}, {420, 140}, orange, "PLAY");
    MakeButton("ButtonDisabled", root, {250, 40}, {420, 140}, green, "Désactivé")->interactable = false;

    // Name field.
    Image* field = Panel("NameField", root, {0.5f, 0.5f}, {0, -150}, {800, 120}, white, 24);
    auto* input = field->gameObject()->AddComponent<InputField>();
    // The field gets its two labels from here. They share position and size, so typed text appears
    // exactly where the placeholder stood.
    input->textComponent = Label("Text", field->transform(), {0, 0}, {760, 100}, "", 52, ink);
    input->placeholder = Label("Placeholder", field->transform(), {0, 0}, {760, 100}, "Votre nom…", 52,
                               Color(0.5f, 0.5f, 0.55f, 1));
    input->SetTextWithoutNotify("Zoé");

    // Page scroller with three pages.
    Image* view = Panel("Pages", root, {0.5f, 0.5f}, {0, -480}, {1000, 420}, Color(1, 1, 1, 0.2f), 40);
    view->gameObject()->AddComponent<RectMask>();
    auto* scroller = view->gameObject()->AddComponent<PageScroller>();
    // Equal to the view's width, so one page step moves a full view. The pages are 920 wide, which
    // leaves 40 units on either side.
    scroller->pageWidth = 1000;
    RectTransform* content = Node("Content", view->transform(), {0, 0}, {1000, 420});
    const Color pageColors[] = {Color(0.95f, 0.35f, 0.4f), Color(0.55f, 0.4f, 0.95f), Color(0.2f, 0.7f, 0.9f)};
    for (int i = 0; i < 3; ++i) {
        // Every page is created at {0, 0}; no spacing is set here. The temporary name string lives
        // until the end of this statement, so its c_str() is valid only during the call.
        Image* page = Panel(("Page" + std::to_string(i)).c_str(), content, {0.5f, 0.5f}, {0, 0}, {920, 380},
                            pageColors[i], 30);
        Label("Caption", page->transform(), {0, 0}, {800, 200}, "Page " + std::to_string(i + 1), 72);
    }
    // Assigned once the three pages are already children of the content.
    scroller->content = content;

    // Popup and tooltip containers, and the manager with one template each.
    GameObject* popups = GameObject::Create<RectTransform>("Popups", root);
    // The cast is unchecked and holds because the object was created with a RectTransform.
    static_cast<RectTransform*>(popups->transform())->Stretch();
    // The manager is never given pointers to the containers; these tags are what mark them for it.
    popups->SetTag(PopupManager::POPUP_CONTAINER_TAG);
    GameObject* tooltips = GameObject::Create<RectTransform>("Tooltips", root);
    static_cast<RectTransform*>(tooltips->transform())->Stretch();
    tooltips->SetTag(PopupManager::TOOLTIP_CONTAINER_TAG);

    GameObject::Create("Localization")->AddComponent<Korvane::Zintaro::LocalizationController>();
    auto* manager = GameObject::Create("PopupManager")->AddComponent<PopupManager>();
    Korvane::Zintaro::PopupPrefab example;
    example.info.Type = PopupType::Example;
    // Captures nothing, so the copy stored in the manager doesn't depend on Build's locals, which
    // are gone by the time it runs. That is why the colours are spelled out again instead of using
    // ink and green.
    example.build = [](Transform* parent) {
        Image* dim = Panel("PopupExample", parent, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, Color(0, 0, 0, 0.45f), 0);
        static_cast<RectTransform*>(dim->transform())->Stretch();
        Image* box = Panel("Box", dim->transform(), {0.5f, 0.5f}, {0, -780}, {860, 300}, Color(1, 1, 1, 1), 40);
        Icon("chest", box->transform(), {0.5f, 0.5f}, {-300, 0}, 180);
        Label("Message", box->transform(), {80, 40}, {560, 100}, "Coffre débloqué !", 56, Color(0.16f, 0.18f, 0.28f));
        Button* close = MakeButton("ButtonClose", box->transform(), {80, -70}, {300, 100}, Color(0.2f, 0.75f, 0.4f), "OK");
        // Attached to the dimming panel, the root of what is built here, not to the box inside it.
        auto* popup = dim->gameObject()->AddComponent<PopupExample>();
        close->onClick.Subscribe(popup, &PopupExample::ClosePopup);
        return static_cast<Korvane::Zintaro::BasePopup*>(popup);
    };
    manager->popups.push_back(example);
    // The label starts out empty and is kept in the component, so the text can be filled in after
    // building.
    manager->tooltopPrefab.build = [](Transform* parent) {
        Image* bg = Panel("Tooltip", parent, {0.5f, 0.5f}, {0, 330}, {760, 110}, Color(0.1f, 0.1f, 0.12f, 0.85f), 55);
        auto* t = bg->gameObject()->AddComponent<Korvane::Zintaro::Tooltip>();
        t->label = Label("Label", bg->transform(), {0, 0}, {720, 100}, "", 48);
        return t;
    };
}

// Opens the popup and the tooltip once everything is awake.
class DemoDirector : public Behaviour {
public:
    std::string what;
    // Each publisher mode returns early, so its screen opens without the popup; any other value of
    // what falls through to the popup and tooltip. The callbacks do nothing, so the result of the
    // video is ignored.
    void Start() override {
        if (what == "video") {
            publisher::Pellmark::ShowRewardedVideo([](bool) {}, "DemoReward");
            return;
        }
        if (what == "consent") {
            publisher::Pellmark::ShowGDPRSettings([] {});
            return;
        }
        if (PopupManager* m = PopupManager::Instance()) {
            // Uses the type registered in Build; the two must stay the same.
            m->CreatePopup(PopupType::Example, BasePopupData{});
            m->CreateTooltip("Pas assez de gemmes");
        }
    }
};

}  // namespace

void RegisterUiDemoScene(World& world, int buildIndex, std::string what) {
    // The string is captured by copy because the builder runs after this function may have
    // returned. The director's mode is set right after the component is added, before its Start
    // reads it.
    world.RegisterScene(buildIndex, "UiDemo", [what](Scene& scene) {
        Build(scene);
        GameObject::Create("Director")->AddComponent<DemoDirector>()->what = what;
    });
}

}  // namespace zintaro::app
