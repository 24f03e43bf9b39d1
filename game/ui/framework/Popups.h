#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Singleton.h"

namespace Korvane::Zintaro {

enum class PopupType : int32_t { Example = 0, ChestRoom = 1, MysteryBox = 2, DailyDiscount = 3 };
const char* PopupTypeName(PopupType type);

class PopupManager;

// Data handed to a popup when it is created; the callback runs when it has closed.
struct BasePopupData {
    std::function<void()> onPopupClosed;
};

// A temporary window over the current panel. It shows itself when created (the
// default state of its animator), closes through HidePopup, and is destroyed
// by its manager once its "Hide" animation has ended.
class BasePopup : public engine::Behaviour {
public:
    PopupType Type = PopupType::Example;

    void Awake() override;
    // Reads the popup's own data; the base keeps the manager. Subclasses call it first.
    virtual void Init(const std::any& initData, PopupManager* popupManager);
    virtual void HidePopup(std::function<void()> finaly);
    virtual void OnShowed() { isShowed = true; }
    void OnHided();

protected:
    bool isShowed = false;

private:
    std::function<void()> _finalAction;
    engine::Animator* _animator = nullptr;
    engine::Ref<PopupManager> _popupManager;
};

class PopupExample : public BasePopup {
public:
    void Init(const std::any& initData, PopupManager* popupManager) override;
    void ClosePopup() { HidePopup(_onPopupClosedCallback); }

private:
    std::function<void()> _onPopupClosedCallback;
};

// A short message that removes itself at the end of its animation.
class Tooltip : public engine::Behaviour {
public:
    engine::Text* label = nullptr;
    engine::Ref<engine::GameObject> holder;  // what carries it to a tooltip spot, removed with it
    void Awake() override;
    void Init(const std::string& text);
    void OnHidded();
};

// A "please wait" overlay with an optional manual-close button that appears
// after 6 s of real time.
class WaitingScreen : public engine::Behaviour {
public:
    static constexpr float MANUAL_CLOSE_DELAY = 6.0f;
    engine::Text* label = nullptr;
    engine::GameObject* allowToDestroy = nullptr;

    void Awake() override;
    // Returns the callback that removes the overlay.
    std::function<void()> Init(const std::string& text, bool enableDestroyBtn);
    void OnButtonManualDestroy() { DestroyWaitingPopup(); }
    void DestroyWaitingPopup();
    void OnHided() { DestroyWaitingPopup(); }

private:
    engine::Routine ShowDestroyButtonLater();
};

struct PopupTemplateInfo {
    PopupType Type = PopupType::Example;
};
using PopupPrefab = engine::Prefab<BasePopup, PopupTemplateInfo>;

class PopupManager : public Singleton<PopupManager> {
public:
    static constexpr const char* POPUP_CONTAINER_TAG = "PopupContainer";
    static constexpr const char* TOOLTIP_CONTAINER_TAG = "TooltipContainer";

    std::vector<PopupPrefab> popups;
    engine::Prefab<WaitingScreen> waitingScreenPrefab;
    engine::Prefab<Tooltip> tooltopPrefab;

    template <class M>
    BasePopup* CreatePopup(PopupType type, M initData) {
        return CreatePopupWith(type, std::any(std::move(initData)));
    }
    BasePopup* CreatePopupWith(PopupType type, const std::any& initData);
    // The tooltip shown, or none when there is nowhere to show one.
    Tooltip* CreateTooltip(const std::string& text);
    // While `spot` is shown, tooltips rise from it instead of their own place
    // (a screen keeps them clear of what they talk about); those shown at once
    // stack upwards. None: their own place again.
    void SetTooltipSpot(engine::RectTransform* spot);
    static constexpr float TOOLTIP_STACK_STEP = 130.0f;  // reference units between stacked tooltips
    std::function<void()> CreateWaitingPopup(const std::string& text, bool allowQuit);
    void OnPopupHided(BasePopup* o);

private:
    engine::Transform* PopupContainer();
    engine::Transform* TooltipContainer();
    engine::Ref<engine::Transform> _containerPopups;
    engine::Ref<engine::Transform> _containerTooltips;
    engine::Ref<engine::RectTransform> _tooltipSpot;
    std::vector<engine::Ref<engine::GameObject>> _spotHolders;  // of the tooltips at the spot
    void CarryToSpot(Tooltip& tooltip);
};

}  // namespace Korvane::Zintaro
