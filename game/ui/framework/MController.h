/*
 * Switches between the panels of one set by running a coroutine that hides the old panel, waits
 * for it and then shows the new one. Awake builds the typed panel list from ViewReferences and
 * hides everything, so it must run before any switch. Panels are looked up by their type value,
 * and the current one is held through a Ref that the coroutine checks again after each wait.
 */
#pragma once
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "game/ui/framework/MView.h"

namespace MUI {

// Lets code drive a controller without knowing its panel type T.
class MBaseController : public engine::Behaviour {
public:
    virtual MBaseView* ShowDefaultPanel() = 0;
    virtual MBaseView* HideCurrentPanel() = 0;
    virtual MBaseView* CurrentView() const = 0;
    virtual void SetCurrentView(MBaseView* view) = 0;
};

// Owns the panels of one panel set: at most one is current, and a switch hides
// it completely before the requested one is shown.
template <class T>
class MController : public MBaseController {
public:
    T defaultPanel{};
    // Rebuilt from ViewReferences in Awake, in the same order. An entry is null where the view is
    // missing or belongs to another panel set, and GetPanel skips it.
    std::vector<MView<T>*> panels;
    std::vector<MBaseView*> ViewReferences;

    MBaseView* CurrentView() const override { return _currentView.get(); }
    void SetCurrentView(MBaseView* view) override { _currentView.Reset(view); }

    // The subclass calls this first in its own wake handler. Every panel starts hidden.
    void Awake() override {
        // Waking again must not list a panel twice, since GetPanel refuses duplicates.
        panels.clear();
        for (MBaseView* view : ViewReferences) {
            panels.push_back(dynamic_cast<MView<T>*>(view));
            if (view) view->HideImmediately();
        }
        SetCurrentView(nullptr);
    }

    virtual void SwitchPanel(T panelToOpen) {
        MView<T>* panel = GetPanel(panelToOpen);
        if (!panel) {
            engine::Log::Error("{}: no panel of type {} to switch to", engine::ShortTypeName<T>(),
                               static_cast<int>(panelToOpen));
            return;
        }
        if (panel == CurrentView()) return;
        StartCoroutine(SwitchPanelOverTime(panel));
    }

    // Scans the whole list instead of stopping at the first match, so that a type used twice is
    // logged and yields null.
    MView<T>* GetPanel(T panelType) const {
        MView<T>* found = nullptr;
        for (MView<T>* p : panels) {
            if (!p || p->Type() != panelType) continue;
            if (found) {
                engine::Log::Error("{}: more than one panel of type {}", engine::ShortTypeName<T>(),
                                   static_cast<int>(panelType));
                return nullptr;
            }
            found = p;
        }
        return found;
    }

    MBaseView* ShowDefaultPanel() override {
        SwitchPanel(defaultPanel);
        // The panel may still be waiting for the old one to hide or be fading in when it is
        // returned; null when the lookup fails.
        return GetPanel(defaultPanel);
    }

    // Starts hiding the current panel, which stays current.
    MBaseView* HideCurrentPanel() override {
        MBaseView* current = CurrentView();
        if (current) current->Hide();
        return current;
    }

    engine::Routine SwitchPanelOverTime(MBaseView* newView) {
        // Held as a Ref because the panel may be destroyed during the frames spent waiting for the
        // old one.
        engine::Ref<MBaseView> target(newView);
        if (MBaseView* old = CurrentView()) {
            engine::Ref<MBaseView> oldRef(old);
            old->Hide();
            while (oldRef && oldRef->isInTransition) co_await engine::NextFrame();
            SetCurrentView(nullptr);
        }
        // If the new panel is gone by now, the controller is left with no current panel.
        if (!target) co_return;
        SetCurrentView(target.get());
        target->Show();
        while (_currentView && _currentView->isInTransition) co_await engine::NextFrame();
    }

private:
    engine::Ref<MBaseView> _currentView;
};

}  // namespace MUI
