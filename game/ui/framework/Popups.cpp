/*
 * Creates popups, tooltips and waiting overlays from prefabs and takes them down again. The
 * manager finds a container by its tag, instantiates the prefab there and calls Init with the
 * caller's data. Popups close in two steps: HidePopup starts the animation, then OnHided runs the
 * caller's action and hands the popup to the manager for destruction. Tooltips and waiting
 * overlays destroy themselves.
 */
#include "game/ui/framework/Popups.h"

#include "engine/automation/EventLog.h"
#include "engine/core/Log.h"
#include "engine/ui/UiBuilder.h"

namespace Korvane::Zintaro {

// The names go into the event log and error messages. A value outside the enum, such as one cast
// from a bad number, gives "?".
const char* PopupTypeName(PopupType type) {
    switch (type) {
        case PopupType::Example: return "Example";
        case PopupType::ChestRoom: return "ChestRoom";
        case PopupType::MysteryBox: return "MysteryBox";
        case PopupType::DailyDiscount: return "DailyDiscount";
    }
    return "?";
}

// ---------------------------------------------------------------- popups

void BasePopup::Awake() {
    _animator = GetComponent<engine::Animator>();
    RegisterMessage("OnShowed", [this] { OnShowed(); });
    RegisterMessage("OnHided", [this] { OnHided(); });
}

// Without this call the manager reference stays empty, and OnHided would then leave the popup
// undestroyed.
void BasePopup::Init(const std::any&, PopupManager* popupManager) { _popupManager.Reset(popupManager); }

// Keeps the action until the popup has closed; a second call before that replaces it. Without an
// animator the popup closes at once, so the action runs before this method returns.
void BasePopup::HidePopup(std::function<void()> finaly) {
    _finalAction = std::move(finaly);
    isShowed = false;
    if (!_animator) {
        OnHided();
        return;
    }
    _animator->Play("Hide", 0, 0.0f);
}

// The action is taken out and cleared before it runs, so a repeated call cannot run it twice. It
// runs while the popup still exists, because the manager destroys the popup only afterwards.
void BasePopup::OnHided() {
    auto action = std::move(_finalAction);
    _finalAction = nullptr;
    if (action) action();
    if (_popupManager) _popupManager->OnPopupHided(this);
}

void PopupExample::Init(const std::any& initData, PopupManager* popupManager) {
    BasePopup::Init(initData, popupManager);
    // The pointer form of any_cast gives null for any other type instead of throwing, so the popup
    // then simply has no callback and can still be closed.
    if (const auto* data = std::any_cast<BasePopupData>(&initData)) _onPopupClosedCallback = data->onPopupClosed;
}

// ---------------------------------------------------------------- tooltip and waiting overlay

void Tooltip::Awake() {
    RegisterMessage("OnHidded", [this] { OnHidded(); });
}

void Tooltip::Init(const std::string& text) {
    if (label) label->text = text;
    engine::EventLog::Record("tooltip", {{"text", text}});
}

// Destroying the holder takes the tooltip, its child, along. Destroying only the tooltip would
// leave an empty holder that still counts in the stack.
void Tooltip::OnHidded() { engine::Destroy(holder ? holder.get() : gameObject()); }

void WaitingScreen::Awake() {
    RegisterMessage("OnHided", [this] { OnHided(); });
}

std::function<void()> WaitingScreen::Init(const std::string& text, bool enableDestroyBtn) {
    if (label) label->text = text;
    // Hidden first in either case, so the prefab's own setting does not matter.
    if (allowToDestroy) allowToDestroy->SetActive(false);
    if (enableDestroyBtn && allowToDestroy) StartCoroutine(ShowDestroyButtonLater());
    // The returned callback may outlive the overlay, for example after a manual close; the
    // reference then reads as empty and the call does nothing.
    engine::Ref<WaitingScreen> self(this);
    return [self] {
        if (self) self->DestroyWaitingPopup();
    };
}

engine::Routine WaitingScreen::ShowDestroyButtonLater() {
    co_await engine::WaitForSecondsRealtime(MANUAL_CLOSE_DELAY);
    if (allowToDestroy) allowToDestroy->SetActive(true);
}

void WaitingScreen::DestroyWaitingPopup() { engine::Destroy(gameObject()); }

// ---------------------------------------------------------------- manager

engine::Transform* PopupManager::PopupContainer() {
    // The container is looked up again once the cached one has been destroyed. The result is null
    // while no object has the tag.
    if (!_containerPopups) {
        if (engine::GameObject* go = engine::GameObject::FindWithTag(POPUP_CONTAINER_TAG))
            _containerPopups.Reset(go->transform());
    }
    return _containerPopups.get();
}

engine::Transform* PopupManager::TooltipContainer() {
    if (!_containerTooltips) {
        if (engine::GameObject* go = engine::GameObject::FindWithTag(TOOLTIP_CONTAINER_TAG))
            _containerTooltips.Reset(go->transform());
    }
    return _containerTooltips.get();
}

// Needs exactly one template of the type: a duplicate is logged and refused instead of picking
// one, and a missing one returns null without a log entry.
BasePopup* PopupManager::CreatePopupWith(PopupType type, const std::any& initData) {
    engine::Transform* container = PopupContainer();
    if (!container) return nullptr;
    const PopupPrefab* found = nullptr;
    for (const auto& p : popups) {
        if (p.info.Type != type) continue;
        if (found) {
            engine::Log::Error("PopupManager: more than one popup template of type {}", PopupTypeName(type));
            return nullptr;
        }
        found = &p;
    }
    if (!found) return nullptr;
    BasePopup* popup = engine::Instantiate(*found, container);
    if (!popup) return nullptr;
    // Set before Init, so that an override can already read the type.
    popup->Type = found->info.Type;
    popup->Init(initData, this);
    engine::EventLog::Record("popup", {{"type", PopupTypeName(type)}, {"action", "open"}});
    return popup;
}

Tooltip* PopupManager::CreateTooltip(const std::string& text) {
    engine::Transform* container = TooltipContainer();
    if (!container) return nullptr;
    if (!tooltopPrefab) {
        engine::Log::Error("CreateTooltip: tooltopPrefab is null");
        return nullptr;
    }
    Tooltip* tooltip = engine::Instantiate(tooltopPrefab, container);
    if (!tooltip) return nullptr;
    tooltip->Init(text);
    CarryToSpot(*tooltip);
    return tooltip;
}

void PopupManager::SetTooltipSpot(engine::RectTransform* spot) { _tooltipSpot.Reset(spot); }

// Leaves the tooltip in its own place when the spot is missing or not visible.
void PopupManager::CarryToSpot(Tooltip& tooltip) {
    engine::RectTransform* spot = _tooltipSpot.get();
    auto* rt = dynamic_cast<engine::RectTransform*>(tooltip.transform());
    auto* layer = rt ? dynamic_cast<engine::RectTransform*>(rt->parent()) : nullptr;
    if (!layer || !spot || !spot->gameObject()->activeInHierarchy()) return;
    // Holders of finished tooltips are dropped before counting, so they do not push the new one
    // up.
    std::erase_if(_spotHolders, [](const engine::Ref<engine::GameObject>& h) { return !h; });
    // The tooltip's show moves it from where it was built: a holder at the
    // spot, less that start, carries it so that it rises from the spot, above
    // the ones still showing there.
    engine::Vector2 at = layer->ScreenToLocal(spot->LocalToScreen(spot->rect().center())) - rt->anchoredPosition;
    // For a spot at (100, 400) and a tooltip starting at (0, -50), the holder goes to (100, 450),
    // which puts the tooltip on the spot. Two others still showing raise it by 260.
    at.y += TOOLTIP_STACK_STEP * static_cast<float>(_spotHolders.size());
    engine::RectTransform* holder = engine::UiBuilder::Node("SpotTooltip", layer, at, {0, 0});
    rt->SetParent(holder, false);
    tooltip.holder.Reset(holder->gameObject());
    _spotHolders.emplace_back(holder->gameObject());
}

std::function<void()> PopupManager::CreateWaitingPopup(const std::string& text, bool allowQuit) {
    // Returned on failure, so callers can call the result without testing it.
    static const std::function<void()> nothing = [] {};
    engine::Transform* container = PopupContainer();
    if (!container || !waitingScreenPrefab) return nothing;
    WaitingScreen* screen = engine::Instantiate(waitingScreenPrefab, container);
    return screen ? screen->Init(text, allowQuit) : nothing;
}

void PopupManager::OnPopupHided(BasePopup* o) {
    if (!o) return;
    engine::EventLog::Record("popup", {{"type", PopupTypeName(o->Type)}, {"action", "closed"}});
    engine::Destroy(o->gameObject());
}

}  // namespace Korvane::Zintaro
