#pragma once
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ui/framework/MView.h"
#include "game/ui/framework/UiPanelType.h"

namespace Korvane::Zintaro {

class UiManager;

// The screens of the canvas that the first frame does not show, built on the
// frames after it (one a frame, in the order they were added) or at once when
// the game first switches to one, so that start-up builds only what it shows.
// Each is built as it would have been with the scene: hidden before it wakes
// (it wakes when first shown), registered with the panel controller, and in
// its place among the canvas's children (after the screens built at start,
// in the order the screens were added, before anything added to the canvas later).
class DeferredScreens : public engine::Behaviour {
public:
    // Builds a screen under `parent`; none when its layout is faulty (the faults logged).
    using Builder = std::function<MUI::MView<UiPanelType>*(engine::Transform* parent)>;

    engine::Ref<UiManager> manager;

    // A screen to build later; its place is the canvas's next child at the first Add.
    void Add(UiPanelType type, Builder build);
    // Builds the screen of `type` now if it is still to be built; true when one was built.
    bool Build(UiPanelType type);
    // Builds every screen still to be built.
    void BuildAll();
    bool Pending(UiPanelType type) const;

    void Update() override;

private:
    struct Entry {
        UiPanelType type;
        Builder build;
        bool done = false;
        bool built = false;
    };
    void BuildEntry(size_t index);

    std::vector<Entry> _entries;
    int _firstIndex = 0;  // the canvas child index of the first screen's place
};

}  // namespace Korvane::Zintaro
