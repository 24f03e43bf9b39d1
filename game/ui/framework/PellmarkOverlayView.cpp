/*
 * Turns the publisher library's state objects into interface objects and passes button presses
 * back to the library. A Show call removes whatever its slot held, builds the new piece under one
 * shared canvas and keeps references to the parts that change. The two Update calls rewrite those
 * parts in place, and a Hide call empties the slot. A press changes nothing on screen by itself:
 * the handlers only call the library, and the view redraws when its own methods are called with
 * new state. With no current world, a Show call returns without building.
 */
#include "game/ui/framework/PellmarkOverlayView.h"

#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/publisher/Pellmark.h"
#include "game/services/LocalizationController.h"

namespace Korvane::Zintaro {

using namespace engine;
using namespace engine::UiBuilder;
using engine::publisher::Pellmark;

namespace {

const Color kInk(0.13f, 0.15f, 0.22f, 1.0f);
const Color kAccent(1.0f, 0.55f, 0.2f, 1.0f);
// Green and grey also carry meaning: a consent switch that is on or off, and the current cohort
// against the others.
const Color kGreen(0.2f, 0.75f, 0.4f, 1.0f);
const Color kGrey(0.55f, 0.58f, 0.64f, 1.0f);

std::string Tr(std::string_view key) { return LocalizationController::Translate(key); }

// Texts that come from the library's settings are localisation keys when they
// start with an underscore; anything else (a game's title) is shown as it is.
std::string TrIfKey(const std::string& text) { return !text.empty() && text[0] == '_' ? Tr(text) : text; }

// Fills the number into a translated text, so that each language can place it where its grammar
// needs it: with n = 5, "{0} s" becomes "5 s". Only the first "{0}" is replaced, and a text
// without one comes back unchanged.
std::string WithNumber(std::string text, int n) {
    const size_t at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

// Handlers for the buttons: the view's objects only call back into the library.
struct PellmarkButtons : Behaviour {
    void Close() { Pellmark::CloseOverlay(); }
    // Reads the stored consent and writes its opposite, so the library holds the only copy of the
    // setting. The switch's caption and colour are left alone here; UpdateConsent sets them.
    void ToggleAnalytics() {
        Pellmark::SetConsent(publisher::ConsentPurpose::Analytics,
                             !Pellmark::GetConsent(publisher::ConsentPurpose::Analytics));
    }
    void ToggleAds() {
        Pellmark::SetConsent(publisher::ConsentPurpose::PersonalisedAds,
                             !Pellmark::GetConsent(publisher::ConsentPurpose::PersonalisedAds));
    }
    void SaveConsent() { Pellmark::CloseGdprSettings(); }
    void CloseCohorts() { Pellmark::CloseCohortDebugMenu(); }
    void Promo() { Pellmark::ClickCrossPromo(); }
};

// A label of the library's views that shows a localisation key in the current
// language, again after each switch.
struct TranslatedLabel : Behaviour {
    std::string key;
    // Subscribes only while enabled, so a disabled label gets no calls. Enabling does not write
    // the text, and the key is assigned after the component is added, so whoever creates the label
    // must give it its first text.
    void OnEnable() override { Localization::onLanguageChanged.Subscribe(this, &TranslatedLabel::OnLanguageChanged); }
    void OnDisable() override { Localization::onLanguageChanged.Unsubscribe(this, &TranslatedLabel::OnLanguageChanged); }
    void OnLanguageChanged(const std::string&) {
        if (Text* t = GetComponent<Text>()) t->text = Tr(key);
    }
};

// Carries the cohort for one menu button, since a click handler receives no argument. It sits on
// the button's own object and so lasts exactly as long as the button.
struct CohortButton : Behaviour {
    std::string cohort;
    void Select() { Pellmark::SelectCohort(cohort); }
};

}  // namespace

// Makes the canvas on first use, and again if the old one has been destroyed, because the
// reference then reads as empty. The button handlers are added together with the canvas, so code
// that has called root() can rely on finding them, and they outlive the separate layers.
Transform* PellmarkOverlayView::root() {
    if (!canvas_) {
        Canvas* c = MakeCanvas("PellmarkCanvas", CANVAS_ORDER);
        c->followsInterfaceScale = false;  // the publisher's strip and overlays keep their own size
        DontDestroyOnLoad(c->gameObject());
        c->gameObject()->AddComponent<PellmarkButtons>();
        canvas_.Reset(c);
    }
    return canvas_->transform();
}

// Gives a full-screen piece an empty parent stretched over the canvas. The slot is cleared first,
// so showing the same piece twice replaces it instead of stacking a second copy, and destroying
// this one object later removes everything built under it.
Transform* PellmarkOverlayView::Layer(Ref<GameObject>& slot, const char* name) {
    Clear(slot);
    RectTransform* rt = Node(name, root(), {0, 0}, {0, 0});
    rt->Stretch();
    slot.Reset(rt->gameObject());
    return rt;
}

// Harmless on an empty slot. The reference is dropped at once, so UpdateOverlay already sees no
// overlay after a hide, whenever the engine carries out the destruction.
void PellmarkOverlayView::Clear(Ref<GameObject>& slot) {
    if (slot) Destroy(slot.get());
    slot.Reset();
}

void PellmarkOverlayView::ShowOverlay(const publisher::OverlayState& state) {
    if (!World::CurrentOrNull()) return;
    // The scope lasts until the function returns, so it also covers the canvas if root() has to
    // create it here.
    World::ConstructionScope scope(World::Current());
    Transform* layer = Layer(overlay_, "AdOverlay");
    auto* handlers = root()->gameObject()->GetComponent<PellmarkButtons>();
    Backdrop("Backdrop", layer, Color(0.05f, 0.06f, 0.1f, 0.96f));  // takes every touch
    Label("Tag", layer, {0, 820}, {900, 90}, Tr("_AD_ADVERTISEMENT"), 44, kGrey);
    Image* screen = Panel("Screen", layer, {0, 120}, {940, 620}, Color(0.2f, 0.24f, 0.36f, 1), 40);
    Icon("video", screen->transform(), {0, 60}, 260);
    title_.Reset(Label("Title", screen->transform(), {0, -180}, {860, 90},
                       Tr(state.kind == publisher::OverlayKind::RewardedVideo ? "_AD_REWARDED_VIDEO" : "_AD_ADVERTISEMENT"),
                       52));
    Image* track = Panel("Track", layer, {0, -260}, {800, 36}, Color(1, 1, 1, 0.2f), 18);
    Image* fill = Panel("Fill", track->transform(), {0, 0}, {800, 36}, kAccent, 18);
    // The Filled type is what makes fillAmount, set in UpdateOverlay, cut the bar to a share of
    // its width.
    fill->type = Image::Type::Filled;
    progress_.Reset(fill);
    countdown_.Reset(Label("Countdown", layer, {0, -360}, {900, 90}, "", 56));
    Button* close = PillButton("ButtonClose", layer, {0, -560}, {560, 140}, kGreen, Tr("_CLOSE"));
    close->onClick.Subscribe(handlers, &PellmarkButtons::Close);
    close_.Reset(close);
    closeLabel_.Reset(close->GetComponentInChildren<Text>());
    // The countdown was built empty and the close button with default settings; this applies the
    // real state before the first frame is drawn from it.
    UpdateOverlay(state);
}

// Refreshes the countdown, bar and close button without rebuilding them, and does nothing when no
// overlay is up. Once the time has run out, a rewarded video shows that the reward is earned,
// while another advert shows no countdown text.
void PellmarkOverlayView::UpdateOverlay(const publisher::OverlayState& state) {
    if (!overlay_) return;
    const bool rewarded = state.kind == publisher::OverlayKind::RewardedVideo;
    const int seconds = state.SecondsShown();
    if (countdown_)
        countdown_->text = state.remainingSeconds > 0.0f
                               ? WithNumber(Tr(rewarded ? "_AD_REWARD_IN" : "_AD_CLOSES_IN"), seconds)
                               : (rewarded ? Tr("_AD_REWARD_EARNED") : std::string());
    // The bar grows as time passes: 12 s left of 30 gives 1 - 12/30 = 0.6. The duration check
    // avoids dividing by zero and leaves the bar as it was.
    if (progress_ && state.durationSeconds > 0.0f)
        progress_->fillAmount = 1.0f - state.remainingSeconds / state.durationSeconds;
    if (close_) close_->interactable = state.closeEnabled;
    if (closeLabel_) closeLabel_->text = state.closeForfeitsReward ? Tr("_AD_CLOSE_NO_REWARD") : Tr("_CLOSE");
}

void PellmarkOverlayView::HideOverlay() { Clear(overlay_); }

void PellmarkOverlayView::ShowBanner(const publisher::BannerState& state) {
    if (!World::CurrentOrNull()) return;
    World::ConstructionScope scope(World::Current());
    Clear(banner_);
    // A height of zero or less is how the banner is taken down: the old strip is already cleared
    // above, and no new one is made.
    if (state.heightPixels <= 0) return;
    const float h = static_cast<float>(state.heightPixels);
    // The strip is anchored to the bottom centre, and its own centre is raised by half its height
    // so that its lower edge meets the screen's: a height of 150 puts the centre at 75.
    Image* strip = Panel("Banner", root(), {0, h * 0.5f}, {1080, h}, Color(0.97f, 0.97f, 0.99f, 1), 0, {0.5f, 0.0f});
    // Makes the strip catch touches, so they do not reach the controls underneath.
    strip->raycastTarget = true;
    Text* text = Label("Text", strip->transform(), {0, 0}, {1000, h * 0.8f}, TrIfKey(state.text), h * 0.45f, kInk);
    // A key follows the player's language switches while the strip stays up.
    if (!state.text.empty() && state.text[0] == '_') text->gameObject()->AddComponent<TranslatedLabel>()->key = state.text;
    banner_.Reset(strip->gameObject());
}

void PellmarkOverlayView::ShowConsent(const publisher::ConsentState& state) {
    if (!World::CurrentOrNull()) return;
    World::ConstructionScope scope(World::Current());
    Transform* layer = Layer(consent_, "ConsentScreen");
    auto* handlers = root()->gameObject()->GetComponent<PellmarkButtons>();
    Backdrop("Dim", layer, Color(0, 0, 0, 0.6f));
    Image* box = Panel("Box", layer, {0, 0}, {960, 1200}, Color::White(), 48);
    Icon("lock", box->transform(), {0, 470}, 140);
    Label("Title", box->transform(), {0, 340}, {860, 90}, Tr("_CONSENT_TITLE"), 60, kInk);
    Text* body = Label("Body", box->transform(), {0, 190}, {840, 200}, Tr("_CONSENT_BODY"), 40, kGrey);
    body->wrap = true;
    // Builds one consent line and returns the label inside its switch. The label starts empty
    // because UpdateConsent, called at the end, writes both its text and the button's colour.
    auto row = [&](const char* name, float y, const std::string& caption, void (PellmarkButtons::*toggle)()) {
        Image* r = Panel(name, box->transform(), {0, y}, {860, 150}, Color(0.95f, 0.96f, 0.98f, 1), 30);
        Label("Caption", r->transform(), {-120, 0}, {560, 120}, caption, 40, kInk)->alignment = TextAnchor::MiddleLeft;
        Button* b = PillButton("Switch", r->transform(), {300, 0}, {200, 96}, kGrey, "");
        b->onClick.Subscribe(handlers, toggle);
        return b->GetComponentInChildren<Text>();
    };
    analyticsState_.Reset(row("Analytics", -10, Tr("_CONSENT_ANALYTICS"), &PellmarkButtons::ToggleAnalytics));
    adsState_.Reset(row("PersonalisedAds", -190, Tr("_CONSENT_PERSONALISED_ADS"), &PellmarkButtons::ToggleAds));
    PillButton("ButtonSave", box->transform(), {0, -440}, {520, 140}, kGreen, Tr("_CONSENT_SAVE"))
        ->onClick.Subscribe(handlers, &PellmarkButtons::SaveConsent);
    UpdateConsent(state);
}

// Shows each consent as a caption and a colour. The colour goes to the image on the label's
// parent, so the label must stay a direct child of its button. Labels that no longer exist are
// skipped.
void PellmarkOverlayView::UpdateConsent(const publisher::ConsentState& state) {
    auto show = [](Ref<Text>& label, bool on) {
        if (!label) return;
        label->text = Tr(on ? "_ON" : "_OFF");
        if (auto* bg = label->transform()->parent()->gameObject()->GetComponent<Image>()) bg->color = on ? kGreen : kGrey;
    };
    show(analyticsState_, state.analytics);
    show(adsState_, state.personalisedAds);
}

void PellmarkOverlayView::HideConsent() { Clear(consent_); }

void PellmarkOverlayView::ShowCohortMenu(const publisher::CohortMenuState& state) {
    if (!World::CurrentOrNull()) return;
    World::ConstructionScope scope(World::Current());
    Transform* layer = Layer(cohorts_, "CohortMenu");
    auto* handlers = root()->gameObject()->GetComponent<PellmarkButtons>();
    Backdrop("Dim", layer, Color(0, 0, 0, 0.6f));
    // The box grows by one 130-unit step per cohort. Three cohorts give 260 + 390 = 650, with the
    // title at 245, the buttons at 135, 5 and -125, and the close button below the box at -435.
    const float height = 260.0f + 130.0f * static_cast<float>(state.cohorts.size());
    Image* box = Panel("Box", layer, {0, 0}, {860, height}, Color::White(), 40);
    Label("Title", box->transform(), {0, height * 0.5f - 80}, {760, 80}, Tr("_COHORT"), 52, kInk);
    float y = height * 0.5f - 190;
    for (const std::string& cohort : state.cohorts) {
        const bool current = cohort == state.current;
        // An empty string stands for having no cohort. It gets a readable object name and caption,
        // but the button still passes the empty string itself to the library.
        Button* b = PillButton("Cohort_" + (cohort.empty() ? std::string("none") : cohort), box->transform(), {0, y},
                               {660, 110}, current ? kGreen : kGrey, cohort.empty() ? Tr("_COHORT_NONE") : cohort);
        auto* select = b->gameObject()->AddComponent<CohortButton>();
        select->cohort = cohort;
        b->onClick.Subscribe(select, &CohortButton::Select);
        y -= 130;
    }
    PillButton("ButtonClose", layer, {0, -height * 0.5f - 110}, {420, 120}, kAccent, Tr("_CLOSE"))
        ->onClick.Subscribe(handlers, &PellmarkButtons::CloseCohorts);
}

void PellmarkOverlayView::HideCohortMenu() { Clear(cohorts_); }

void PellmarkOverlayView::ShowCrossPromo(const publisher::CrossPromoGame& game) {
    if (!World::CurrentOrNull()) return;
    World::ConstructionScope scope(World::Current());
    Clear(promo_);
    Color tint;
    // A colour text that cannot be read falls back to the accent colour, so the tile is still
    // shown.
    if (!Color::FromHex(game.color.c_str(), tint)) tint = kAccent;
    // Right side, above the menu's bottom buttons.
    Image* tile = Panel("CrossPromo", root(), {-36, 660}, {300, 300}, tint, 40, {1.0f, 0.0f});
    // With the pivot on the tile's right edge, the -36 above is the gap to the screen's edge and
    // not the position of the tile's centre.
    tile->rectTransform()->pivot = {1.0f, 0.5f};
    Label("Title", tile->transform(), {0, 80}, {260, 70}, TrIfKey(game.title), 40);
    Label("Tagline", tile->transform(), {0, 10}, {260, 60}, TrIfKey(game.tagline), 26);
    PillButton("ButtonPlay", tile->transform(), {0, -90}, {240, 80}, kGreen, Tr("_PLAY_NOW"))
        ->onClick.Subscribe(root()->gameObject()->GetComponent<PellmarkButtons>(), &PellmarkButtons::Promo);
    promo_.Reset(tile->gameObject());
}

void PellmarkOverlayView::HideCrossPromo() { Clear(promo_); }

}  // namespace Korvane::Zintaro
