/*
 * Holds screen builders and runs each at most once, either one per Update or on demand through
 * Build and BuildAll. All three go through BuildEntry, which marks the entry, builds the screen,
 * places it among the canvas's children and registers it with the manager.
 */
#include "game/ui/screens/DeferredScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ui/screens/UiManager.h"

namespace Korvane::Zintaro {

void DeferredScreens::Add(UiPanelType type, Builder build) {
    // Entries are never erased, so this start index is taken once.
    if (_entries.empty()) _firstIndex = transform()->childCount();
    Entry& entry = _entries.emplace_back();
    entry.type = type;
    entry.build = std::move(build);
}

bool DeferredScreens::Pending(UiPanelType type) const {
    for (const Entry& e : _entries)
        if (e.type == type && !e.done) return true;
    return false;
}

bool DeferredScreens::Build(UiPanelType type) {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].type == type && !_entries[i].done) {
            BuildEntry(i);
            return _entries[i].built;
        }
    return false;
}

void DeferredScreens::BuildAll() {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i].done) BuildEntry(i);
}

void DeferredScreens::Update() {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (!_entries[i].done) {
            BuildEntry(i);
            return;
        }
}

void DeferredScreens::BuildEntry(size_t index) {
    Entry& entry = _entries[index];
    // Marked before building, so a builder that yields no screen is not tried again every frame.
    entry.done = true;
    // Woken as the scene's objects are: after the screen is complete, and then
    // only what is active (the screen itself is hidden until it is first shown).
    engine::World::ConstructionScope scope(*gameObject()->world());
    MUI::MView<UiPanelType>* screen = entry.build(transform());
    if (!screen) return;
    entry.built = true;
    int place = _firstIndex;
    // Counts only earlier entries already built. With a first index of 3, entry 2 built while
    // entry 1 is pending goes to 3 + 1 = 4; entry 1 later takes 4 and pushes it to 5.
    for (size_t i = 0; i < index; ++i) place += _entries[i].built ? 1 : 0;
    screen->transform()->SetSiblingIndex(place);
    if (manager) manager->AddPanel(screen);
}

}  // namespace Korvane::Zintaro
