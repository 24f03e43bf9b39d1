#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/automation/EventLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

struct FocusState {
    Ref<Selectable> focused;
    // Set by the keys, cleared by a press of the mouse or a finger: the ring
    // shows only while the player is on the keys.
    bool keyboard = false;
    bool usedKeys = false;  // this frame, from the UI's turn in the frame on
    HeldDirectionRepeat repeat;
    const PlayKeyTaker* taker = nullptr;
    // The taker's own life when it is an object of the scene: a taker
    // destroyed without being taken off first is never asked again.
    Ref<const Object> takerObject;
    bool takerIsObject = false;
    Ref<Selectable> offered;  // where a fresh focus lands first, while it can take it
    KeyPressGuard* guard = nullptr;
    Ref<const Object> guardObject;
    bool guardIsObject = false;
};

FocusState& F() {
    static FocusState state;
    return state;
}

Vector2 Axis(FocusDirection d) {
    switch (d) {
        case FocusDirection::Up: return {0.0f, 1.0f};
        case FocusDirection::Down: return {0.0f, -1.0f};
        case FocusDirection::Left: return {-1.0f, 0.0f};
        case FocusDirection::Right: return {1.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

// The gap between two intervals (0 when they overlap).
float Gap(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, bMin - aMax, aMin - bMax}); }

const PlayKeyTaker* Taker() {
    const FocusState& f = F();
    return !f.taker || (f.takerIsObject && !f.takerObject) ? nullptr : f.taker;
}
bool TakerInPlay() { return Taker() && Taker()->InPlay(); }

bool Visible(const Selectable* s) {
    const Canvas* canvas = s->GetComponentInParent<Canvas>();
    return canvas && canvas->isActiveAndEnabled() && GroupState::For(s->gameObject()).alpha > 0.0f;
}

const RectTransform* RectOf(const Selectable* s) { return dynamic_cast<const RectTransform*>(s->transform()); }

// Interactable, visible, and the one a press at its centre reaches.
bool CanTakeFocus(Selectable* s) {
    if (!s || !s->IsInteractable() || !Visible(s)) return false;
    const RectTransform* rt = RectOf(s);
    if (!rt) return false;
    const UiRect r = rt->ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    GameObject* owner = nullptr;
    return UiSystem::HandlerAt(UiSystem::Raycast(r.center()), false, &owner) == s;
}

std::vector<UiRect> RectsOf(const std::vector<Selectable*>& controls) {
    std::vector<UiRect> rects;
    rects.reserve(controls.size());
    for (const Selectable* s : controls) rects.push_back(RectOf(s)->ScreenRect());
    return rects;
}

Selectable* FirstInReadingOrder(const std::vector<Selectable*>& controls, bool last) {
    if (controls.empty()) return nullptr;
    Selectable* offered = F().offered.get();
    if (!last && offered && std::find(controls.begin(), controls.end(), offered) != controls.end()) return offered;
    const std::vector<size_t> order = FocusNavigator::ReadingOrder(RectsOf(controls));
    return controls[last ? order.back() : order.front()];
}

void Record(const Selectable* s) {
    const auto* button = dynamic_cast<const Button*>(s);
    EventLog::Record("focus", {{"path", s->transform()->Path()}, {"handler", button ? button->handlerName : ""}});
}

void MoveTo(Selectable* s) {
    FocusState& f = F();
    const bool changed = f.focused.get() != s;
    f.focused.Reset(s);
    if (s && changed && f.keyboard) Record(s);
}

KeyPressGuard* Guard() {
    const FocusState& f = F();
    return !f.guard || (f.guardIsObject && !f.guardObject) ? nullptr : f.guard;
}

void PressFocused() {
    Selectable* s = F().focused.get();
    if (auto* field = dynamic_cast<InputField*>(s)) {
        field->ActivateInputField();
    } else if (auto* button = dynamic_cast<Button*>(s)) {
        KeyPressGuard* guard = Guard();
        if (!guard || !guard->TakeKeyPress(*button)) button->Press();
    }
}

// The direction the arrows, the d-pad or the left stick hold this frame.
std::optional<FocusDirection> HeldDirection(bool arrows) {
    using K = KeyCode;
    using B = GamepadButton;
    const auto held = [&](K key, B pad) { return (arrows && Input::GetKey(key)) || Input::GetPadButton(pad); };
    if (held(K::UpArrow, B::DPadUp)) return FocusDirection::Up;
    if (held(K::DownArrow, B::DPadDown)) return FocusDirection::Down;
    if (held(K::LeftArrow, B::DPadLeft)) return FocusDirection::Left;
    if (held(K::RightArrow, B::DPadRight)) return FocusDirection::Right;
    const Vector2 stick = Input::GetPadStick(GamepadStick::Left);
    if (std::max(std::fabs(stick.x), std::fabs(stick.y)) < FocusNavigator::kStickThreshold) return std::nullopt;
    if (std::fabs(stick.x) > std::fabs(stick.y)) return stick.x > 0 ? FocusDirection::Right : FocusDirection::Left;
    return stick.y > 0 ? FocusDirection::Up : FocusDirection::Down;
}

// A rounded rectangular band around `inner` (the control's own frame),
// `width` wide: one quad a stretch of the band, each a little longer than its
// stretch so that the quads of a bend overlap instead of leaving slits. The
// colour is meant opaque, where the overlaps do not show.
void AddRing(UiDrawList& list, const RectTransform* rt, UiRect inner, float radius, float width, Color color) {
    constexpr int kSegments = 10;  // per quarter circle
    constexpr float kOverlap = 0.12f;  // of the band's width, at each end of a quad
    radius = std::clamp(radius, 0.0f, std::min(inner.width, inner.height) * 0.5f);
    const Vector2 centres[4] = {{inner.x + inner.width - radius, inner.y + inner.height - radius},
                                {inner.x + radius, inner.y + inner.height - radius},
                                {inner.x + radius, inner.y + radius},
                                {inner.x + inner.width - radius, inner.y + radius}};
    std::vector<Vector2> in, out;  // screen pixels, around the band
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kSegments; ++i) {
            const float a = (static_cast<float>(corner) + static_cast<float>(i) / kSegments) * Mathf::PI * 0.5f;
            const Vector2 dir(std::cos(a), std::sin(a));
            in.push_back(rt->LocalToScreen(centres[corner] + dir * radius));
            out.push_back(rt->LocalToScreen(centres[corner] + dir * (radius + width)));
        }
    }
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t j = (i + 1) % in.size();
        const Vector2 along = in[j] - in[i];
        if (glm::length(along) < 1e-3f) continue;  // a corner without a bend
        const Vector2 across = ((out[i] - in[i]) + (out[j] - in[j])) * 0.5f;
        const Vector2 extend = glm::normalize(along) * (glm::length(across) * kOverlap);
        const Vector2 corners[4] = {in[i] - extend, in[j] + extend, in[j] + extend + across, in[i] - extend + across};
        list.AddQuad(UiTexture::White(), corners, uvs, color);
    }
}

}  // namespace

std::optional<FocusDirection> HeldDirectionRepeat::Step(std::optional<FocusDirection> held, double now) {
    if (held != held_) {
        held_ = held;
        next_ = now + kFirstDelay;
        return held;
    }
    if (!held || now < next_) return std::nullopt;
    next_ = std::max(next_ + kInterval, now);
    return held;
}

std::optional<size_t> FocusNavigator::Nearest(const std::vector<UiRect>& rects, size_t from, FocusDirection direction) {
    if (from >= rects.size()) return std::nullopt;
    const Vector2 d = Axis(direction);
    const Vector2 side(-d.y, d.x);
    const UiRect& a = rects[from];
    std::optional<size_t> best;
    float bestScore = 0.0f;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const UiRect& b = rects[i];
        const Vector2 offset = b.center() - a.center();
        // Its near edge must lie beyond the centre of `from`: a control beside
        // it, or below it reaching a little further aside, is not "that way".
        const float nearEdge = direction == FocusDirection::Up     ? b.y - a.center().y
                               : direction == FocusDirection::Down ? a.center().y - (b.y + b.height)
                               : direction == FocusDirection::Right ? b.x - a.center().x
                                                                    : a.center().x - (b.x + b.width);
        if (nearEdge < 0.0f) continue;
        const bool vertical = d.x == 0.0f;
        // Along the direction: the gap between the facing edges; sideways: the
        // gap between the two spans, then the centres' offset, so that of two
        // controls in line the one better centred wins.
        const float along = vertical ? Gap(a.y, a.y + a.height, b.y, b.y + b.height)
                                     : Gap(a.x, a.x + a.width, b.x, b.x + b.width);
        const float across = vertical ? Gap(a.x, a.x + a.width, b.x, b.x + b.width)
                                      : Gap(a.y, a.y + a.height, b.y, b.y + b.height);
        const float score = along + 2.0f * across + 0.5f * std::fabs(glm::dot(offset, side));
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::vector<size_t> FocusNavigator::ReadingOrder(const std::vector<UiRect>& rects) {
    std::vector<size_t> byHeight(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) byHeight[i] = i;
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](size_t a, size_t b) { return rects[a].center().y > rects[b].center().y; });
    // A row gathers the controls whose centres lie within half the height of
    // its first (highest) control.
    std::vector<size_t> order;
    size_t rowStart = 0;
    for (size_t i = 0; i <= byHeight.size(); ++i) {
        const bool ends = i == byHeight.size() ||
                          rects[byHeight[rowStart]].center().y - rects[byHeight[i]].center().y >
                              rects[byHeight[rowStart]].height * 0.5f;
        if (!ends) continue;
        std::stable_sort(byHeight.begin() + static_cast<long>(rowStart), byHeight.begin() + static_cast<long>(i),
                         [&](size_t a, size_t b) { return rects[a].center().x < rects[b].center().x; });
        order.insert(order.end(), byHeight.begin() + static_cast<long>(rowStart), byHeight.begin() + static_cast<long>(i));
        rowStart = i;
    }
    return order;
}

std::vector<Selectable*> FocusNavigator::Candidates() {
    std::vector<Selectable*> out;
    for (Selectable* s : FindObjectsOfType<Selectable>())
        if (CanTakeFocus(s)) out.push_back(s);
    return out;
}

Selectable* FocusNavigator::focused() { return F().focused.get(); }

bool FocusNavigator::ringShown() { return F().keyboard && F().focused; }

bool FocusNavigator::TakesPlayKeys() { return ringShown() || F().usedKeys; }

void FocusNavigator::SetPlayKeyTaker(const PlayKeyTaker* taker) {
    FocusState& f = F();
    f.taker = taker;
    const auto* object = dynamic_cast<const Object*>(taker);
    f.takerIsObject = object != nullptr;
    f.takerObject.Reset(object);
}

void FocusNavigator::ClearPlayKeyTaker(const PlayKeyTaker* taker) {
    if (F().taker != taker) return;
    F().taker = nullptr;
    F().takerObject.Reset();
    F().takerIsObject = false;
}

void FocusNavigator::SetKeyPressGuard(KeyPressGuard* guard) {
    FocusState& f = F();
    f.guard = guard;
    const auto* object = dynamic_cast<const Object*>(guard);
    f.guardIsObject = object != nullptr;
    f.guardObject.Reset(object);
}

void FocusNavigator::ClearKeyPressGuard(const KeyPressGuard* guard) {
    if (F().guard != guard) return;
    F().guard = nullptr;
    F().guardObject.Reset();
    F().guardIsObject = false;
}

void FocusNavigator::Reset() { F() = FocusState{}; }

void FocusNavigator::Offer(Selectable* control) { F().offered.Reset(control); }

void FocusNavigator::Update() {
    FocusState& f = F();
    f.usedKeys = false;
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) f.keyboard = false;
    // A field being edited keeps its keys (Return and Escape end the edit).
    if (Input::textInputActive()) return;

    // Play is on (a throw waits, or a ball flies): until Tab brings the ring,
    // the arrows are the throw's.
    const bool inPlay = TakerInPlay();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool playKeysFree = !inPlay || ringShown();
    // Space presses only the control whose ring shows; it never brings the ring.
    const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetPadButtonDown(GamepadButton::A) ||
                       (ringShown() && Input::GetKeyDown(KeyCode::Space));
    const std::optional<FocusDirection> step = f.repeat.Step(HeldDirection(playKeysFree), Time::unscaledTime);

    // The focused control went away (its screen closed, a popup covers it):
    // on the keys, the focus moves to the first control there is, unless
    // play is on, which takes the keys back.
    if (f.keyboard && !CanTakeFocus(f.focused.get())) {
        f.focused.Reset();
        if (!TakerInPlay()) MoveTo(FirstInReadingOrder(Candidates(), false));
    }
    if (!tab && !press && !step) return;

    std::vector<Selectable*> controls = Candidates();
    if (controls.empty()) return;
    f.usedKeys = true;
    if (!f.keyboard) {
        // The first key shows where the focus is; it does not act yet.
        f.keyboard = true;
        Selectable* kept = f.focused.get();
        f.focused.Reset();
        MoveTo(CanTakeFocus(kept) ? kept : FirstInReadingOrder(controls, tab && shift));
        return;
    }
    const std::vector<UiRect> rects = RectsOf(controls);
    const auto at = std::find(controls.begin(), controls.end(), f.focused.get());
    if (tab) {
        const std::vector<size_t> order = ReadingOrder(rects);
        if (at == controls.end()) {
            MoveTo(shift ? controls[order.back()] : FirstInReadingOrder(controls, false));
            return;
        }
        const auto pos = static_cast<long>(std::find(order.begin(), order.end(), at - controls.begin()) - order.begin());
        const long next = pos + (shift ? -1 : 1);
        const long count = static_cast<long>(order.size());
        // While play is on, the round through the controls passes the play area (no focus) too.
        if (inPlay && (next < 0 || next >= count)) {
            f.focused.Reset();
            return;
        }
        MoveTo(controls[order[static_cast<size_t>((next + count) % count)]]);
        return;
    }
    if (at == controls.end()) {
        MoveTo(FirstInReadingOrder(controls, false));
        return;
    }
    if (press) {
        PressFocused();
        return;
    }
    if (const auto to = Nearest(rects, static_cast<size_t>(at - controls.begin()), *step)) MoveTo(controls[*to]);
}

void FocusNavigator::DrawRing(UiDrawList& list) {
    if (!ringShown()) return;
    const Selectable* s = F().focused.get();
    const RectTransform* rt = RectOf(s);
    if (!rt) return;
    const float alpha = GroupState::For(s->gameObject()).alpha;
    const auto* image = dynamic_cast<const Image*>(s->targetGraphic);
    const float radius = image && image->cornerRadius > 0.0f ? image->cornerRadius : 16.0f;
    const UiRect r = rt->rect();
    // A dark rim under the bright ring keeps it readable on light and dark art alike.
    const float halo = 5.0f;
    const UiRect under{r.x - kRingGap + halo * 0.5f, r.y - kRingGap + halo * 0.5f, r.width + 2 * kRingGap - halo,
                       r.height + 2 * kRingGap - halo};
    AddRing(list, rt, under, radius + kRingGap - halo * 0.5f, kRingWidth + halo, Color(0.08f, 0.09f, 0.2f, alpha));
    const UiRect inner{r.x - kRingGap, r.y - kRingGap, r.width + 2 * kRingGap, r.height + 2 * kRingGap};
    AddRing(list, rt, inner, radius + kRingGap, kRingWidth, Color(1.0f, 0.8f, 0.1f, alpha));
}

}  // namespace engine
