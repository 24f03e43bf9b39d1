/*
 * Turns the primary pointer into press, click and drag calls on UI handlers, answers scripted
 * presses, and gathers the graphics of the canvases into one draw list. Hit testing and drawing
 * share one depth-first walk over the same sorted canvases, so among graphics that take hits the
 * one drawn last wins. A gesture runs from PointerDown through PointerMove to PointerUp, and the
 * handlers chosen at the press keep it until the release. Each raw handler pointer is paired with
 * a reference to its object, tested in later steps because a callback may have destroyed that
 * object.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/automation/AutomationDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PageScroller.h"

namespace engine {

namespace {

// A canvas below another canvas is left out, since the walk from its root reaches it as an
// ordinary object; its own sortingOrder therefore has no effect here.
std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && !(c->transform()->parent() && c->transform()->parent()->gameObject()->GetComponentInParent<Canvas>()))
            out.push_back(c);
    // Back to front. The sort is stable so that canvases with equal sortingOrder keep the order in
    // which they were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Depth-first, in drawing order, with the group alpha and mask clips of each object.
template <class F>
void Walk(GameObject* go, float alpha, bool blocks, std::vector<const RectTransform*>& masks, F&& visit) {
    // An inactive object gets neither the enter nor the exit visit, and its whole subtree is
    // skipped.
    if (!go->activeInHierarchy()) return;
    // Alpha multiplies down the tree: a group of 0.5 inside one of 0.5 gives 0.25, while with
    // ignoreParentGroups it stays 0.5. Both values are passed by copy, so siblings are unaffected.
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
    }
    const RectMask* mask = go->GetComponent<RectMask>();
    const bool masked = mask && mask->enabled() && dynamic_cast<RectTransform*>(go->transform());
    // Added before the visit, so the mask clips the object's own graphics as well as its children.
    // The recursion shares this list, so the push needs its matching pop at the end.
    if (masked) masks.push_back(static_cast<const RectTransform*>(go->transform()));
    visit(go, alpha, blocks, masks, true);
    for (Transform* child : go->transform()->children()) Walk(child->gameObject(), alpha, blocks, masks, visit);
    visit(go, alpha, blocks, masks, false);
    if (masked) masks.pop_back();
}

}  // namespace

UiSystem::UiSystem() {
    FocusNavigator::Reset();
    AutomationDriver::SetPressHandler([](const std::string& target) { return ScriptedPress(target); });
}

UiSystem::~UiSystem() {
    AutomationDriver::SetPressHandler(nullptr);
    FocusNavigator::Reset();
}

// Each match replaces the one before, so the walk must finish before the answer is known. Alpha is
// ignored: a fully transparent graphic still takes hits unless its group stops blocking raycasts.
Graphic* UiSystem::Raycast(Vector2 screen) {
    Graphic* top = nullptr;
    for (Canvas* canvas : RootCanvases()) {
        std::vector<const RectTransform*> masks;
        Walk(canvas->gameObject(), 1.0f, true, masks,
             [&](GameObject* go, float, bool blocks, std::vector<const RectTransform*>& m, bool enter) {
                 if (!enter || !blocks) return;
                 for (const RectTransform* mask : m)
                     if (!mask->ContainsScreenPoint(screen)) return;
                 for (Graphic* g : go->GetComponents<Graphic>()) {
                     if (!g->enabled() || !g->raycastTarget) continue;
                     const RectTransform* rt = g->rectTransform();
                     if (rt && rt->ContainsScreenPoint(screen)) top = g;  // later in drawing order is on top
                 }
             });
    }
    return top;
}

bool UiSystem::IsPointerOverUi(Vector2 screen) { return Raycast(screen) != nullptr; }

// Climbs from the hit graphic, so a press on a button's label reaches the button. A disabled
// handler, or one that declines drags when wantsDrag is set, is passed over and the search goes on
// upwards.
PointerHandler* UiSystem::HandlerAt(Graphic* hit, bool wantsDrag, GameObject** owner) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (!h || !b || !b->isActiveAndEnabled()) continue;
            if (wantsDrag && !h->WantsDrag()) continue;
            *owner = t->gameObject();
            return h;
        }
    }
    *owner = nullptr;
    return nullptr;
}

void UiSystem::PointerDown(Vector2 screen) {
    down_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = screen;
    Graphic* hit = Raycast(screen);
    GameObject* owner = nullptr;
    press_ = HandlerAt(hit, false, &owner);
    pressOwner_.Reset(owner);
    // A non-interactable group swallows the press without delivering it.
    if (press_ && !GroupState::For(owner).interactable) press_ = nullptr;
    // Resolved separately from the press, so a button can get the press while an ancestor that
    // wants drags stands ready to take over.
    drag_ = HandlerAt(hit, true, &owner);
    dragOwner_.Reset(owner);
    if (drag_ && !GroupState::For(owner).interactable) drag_ = nullptr;
    // The old focus is told before the new handler gets OnPointerDown. A press on empty space
    // leaves press_ null and so clears the focus.
    if (focus_ && focusOwner_ && press_ != focus_) focus_->OnDeselect();
    focus_ = press_;
    focusOwner_ = pressOwner_;
    if (press_) press_->OnPointerDown({screen, pressPosition_, {0, 0}});
}

void UiSystem::PointerMove(Vector2 screen) {
    if (!down_) return;
    const Vector2 delta = screen - lastPosition_;
    if (delta == Vector2(0.0f)) return;
    lastPosition_ = screen;
    // Measured from the press position, not from the last move: with a threshold of 10, two moves
    // of 6 in one direction start the drag on the second.
    if (!dragging_ && drag_ && dragOwner_ && glm::length(screen - pressPosition_) >= drag_->DragThreshold()) {
        dragging_ = true;
        if (press_ && pressOwner_) press_->OnPointerUp({screen, pressPosition_, delta});  // a drag is not a click
        press_ = nullptr;
        // The first drag event carries the whole distance since the press (12 in that case), so
        // the movement held back by the threshold is not lost.
        drag_->OnBeginDrag({screen, pressPosition_, screen - pressPosition_});
        drag_->OnDrag({screen, pressPosition_, screen - pressPosition_});
        return;
    }
    if (dragging_ && drag_ && dragOwner_) drag_->OnDrag({screen, pressPosition_, delta});
}

void UiSystem::PointerUp(Vector2 screen) {
    if (!down_) return;
    // Takes in the final step first, so a release far enough from the press ends as a drag instead
    // of a click.
    PointerMove(screen);
    down_ = false;
    const PointerEvent e{screen, pressPosition_, {0, 0}};
    if (dragging_) {
        if (drag_ && dragOwner_) drag_->OnEndDrag(e);
    } else if (press_ && pressOwner_) {
        press_->OnPointerUp(e);
        GameObject* owner = nullptr;
        // OnPointerUp may have destroyed the owner, hence the second test. The release must
        // resolve to the pressed handler again, so sliding off a button cancels the click.
        if (pressOwner_ && HandlerAt(Raycast(screen), false, &owner) == press_) press_->OnPointerClick(e);
    }
    dragging_ = false;
    press_ = nullptr;
    drag_ = nullptr;
}

void UiSystem::BeginFrame() {
    for (Canvas* c : FindObjectsOfType<Canvas>()) c->Refresh();
    const Vector2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) PointerDown(p);
    else if (Input::GetMouseButton(0)) PointerMove(p);
    // Tested apart from the press, so a press and release within one frame still make a full
    // click.
    if (Input::GetMouseButtonUp(0)) PointerUp(p);
    FocusNavigator::Update();
}

// Goes straight to the component without a raycast, so a button covered by other graphics is
// pressed too.
bool UiSystem::PressButtonAt(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    Button* b = go ? go->GetComponent<Button>() : nullptr;
    if (!b || !b->IsInteractable()) return false;
    b->Press();
    return true;
}

std::string UiSystem::ScriptedPress(const std::string& target) {
    if (target.find('/') != std::string::npos) {
        GameObject* go = GameObject::Find(target);
        if (!go) return "no active object there";
        if (InputField* field = go->GetComponent<InputField>(); field && field->IsInteractable()) {
            field->ActivateInputField();
            return {};
        }
        return PressButtonAt(target) ? std::string() : "no interactable button or input field there";
    }
    std::vector<Button*> bound;
    for (Button* b : FindObjectsOfType<Button>()) {
        if (b->handlerName != target || !b->IsInteractable()) continue;
        const Canvas* canvas = b->GetComponentInParent<Canvas>();
        if (canvas && canvas->isActiveAndEnabled() && GroupState::For(b->gameObject()).alpha > 0.0f) bound.push_back(b);
    }
    if (bound.empty()) return "no interactable, visible button is bound to that handler";
    // An ambiguous name presses nothing; the message lists the path of each candidate so that the
    // script can be made specific.
    if (bound.size() > 1) {
        std::string paths;
        for (Button* b : bound) paths += (paths.empty() ? "" : ", ") + b->transform()->Path();
        return fmt::format("{} interactable, visible buttons are bound to that handler: {}", bound.size(), paths);
    }
    bound.front()->Press();
    return {};
}

void UiSystem::BuildDrawList(UiDrawList& list) {
    for (Canvas* canvas : RootCanvases()) {
        std::vector<const RectTransform*> masks;
        Walk(canvas->gameObject(), 1.0f, true, masks,
             [&](GameObject* go, float alpha, bool, std::vector<const RectTransform*>&, bool enter) {
                 const RectMask* mask = go->GetComponent<RectMask>();
                 const bool masked = mask && mask->enabled() && dynamic_cast<RectTransform*>(go->transform());
                 if (!enter) {
                     if (masked) list.PopClip();
                     return;
                 }
                 // Pushed before the alpha test: the exit visit pops for a masked object whatever
                 // its alpha, so returning earlier would unbalance the clip stack.
                 if (masked) list.PushClip(static_cast<RectTransform*>(go->transform())->ScreenRect());
                 if (alpha <= 0.0f) return;
                 for (Graphic* g : go->GetComponents<Graphic>())
                     if (g->enabled()) g->Draw(list, alpha);
             });
    }
    FocusNavigator::DrawRing(list);
}

void UiSystem::Render() {
    if (!draw_) return;  // the renderer may pull the list itself (BuildDrawList)
    list_.Clear();
    BuildDrawList(list_);
    if (draw_) draw_(list_);
}

}  // namespace engine
