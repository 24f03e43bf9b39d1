#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "game/ui/framework/MView.h"

namespace engine {
class Localization;
}

namespace Korvane::Zintaro {

// Builds screens from their layout files under data/ui/. A screen class names
// its file, handlers and fields in a static Contract(), offers its handlers in
// a static Handlers() table, and finds its fields by path in OnLayoutBuilt(),
// called once its objects exist (before any wake: the panel controller may
// hide a screen before the screen itself has woken).
class ScreenLayout {
public:
    // The layout contracts of every screen and popup the game builds from data/ui/.
    static std::vector<engine::UiLayoutContract> All();

    // The texts every layout is checked against: the localisation controller's
    // tables, or the game's own tables when it has none.
    static const engine::Localization& Texts();

    // Reads and checks a layout: the loader's checks, and an object animated
    // with both "Show" and "Hide" (a transition of its screen) has each clip
    // end with "OnTransitionDone", so a show or hide waiting on it completes.
    static std::shared_ptr<const engine::UiLayout> Load(const engine::UiLayoutContract& contract,
                                                        std::vector<std::string>& errors);

    // The screen of class T built under `parent`: the layout's objects, T on
    // its root, the buttons bound to T's handlers and its animated parts as
    // the screen's transitions. None (with the faults logged) when the layout is faulty.
    template <class T>
    static T* Build(engine::Transform* parent) {
        std::shared_ptr<const engine::UiLayout> layout;
        T* screen = BuildBound<T>(parent, layout);
        if (!screen) return nullptr;
        AddTransitions(screen->gameObject(), screen->additionalTransitions);
        screen->OnLayoutBuilt(*layout);
        return screen;
    }

    // The overlay of class T (a window over the screens, not a panel) built
    // under `parent`, its buttons bound to T's handlers, hidden until it opens.
    // None (with the faults logged) when the layout is faulty.
    template <class T>
    static T* BuildOverlay(engine::Transform* parent) {
        std::shared_ptr<const engine::UiLayout> layout;
        T* overlay = BuildBound<T>(parent, layout);
        if (overlay) overlay->gameObject()->SetActive(false);
        return overlay;
    }

    // Makes an MTransition on every object under `root` animated with "Show"
    // and "Hide", in hierarchy order.
    static void AddTransitions(engine::GameObject* root, std::vector<MUI::MTransition*>& out);

private:
    static void LogFaults(const std::vector<std::string>& errors);

    // T's layout loaded into `layout` and built under `parent`, T on its root
    // with the buttons bound to T's handlers; none (faults logged) when faulty.
    template <class T>
    static T* BuildBound(engine::Transform* parent, std::shared_ptr<const engine::UiLayout>& layout) {
        std::vector<std::string> errors;
        layout = Load(T::Contract(), errors);
        if (!layout) {
            LogFaults(errors);
            return nullptr;
        }
        engine::GameObject* root = layout->Build(parent);
        T* built = root->AddComponent<T>();
        engine::UiLayout::Bind(root, T::Handlers().Bind(built));
        return built;
    }
};

}  // namespace Korvane::Zintaro
