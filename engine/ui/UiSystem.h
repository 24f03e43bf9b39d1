#pragma once
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// Routes the primary pointer to the UI and gathers what the canvases draw.
// Add it to the runtime after the input system (it reads this frame's input
// in BeginFrame) and after the 3D renderer (it draws over the scene).
class UiSystem : public EngineSystem {
public:
    using DrawCallback = std::function<void(const UiDrawList&)>;

    UiSystem();
    ~UiSystem() override;

    void BeginFrame() override;
    void Render() override;
    void SetDrawCallback(DrawCallback callback) { draw_ = std::move(callback); }

    // The pointer, for tests and for the frame: down, held (with moves) and up.
    void PointerDown(Vector2 screen);
    void PointerMove(Vector2 screen);
    void PointerUp(Vector2 screen);

    // The top-most graphic under a screen point that takes pointer hits, or none.
    static Graphic* Raycast(Vector2 screen);
    // True when a press at this point would land on the UI (the game ignores such touches).
    static bool IsPointerOverUi(Vector2 screen);
    // Presses the interactable button at a path of object names ("Canvas/Menu/ButtonShop").
    static bool PressButtonAt(const std::string& path);
    // A script's press: `target` with a '/' is a path, where it presses the
    // button or focuses the input field; without, it is a handler name and
    // presses the one interactable, visible button bound to it. Returns why
    // nothing was pressed, or "".
    static std::string ScriptedPress(const std::string& target);

    // The nearest handler at or above `hit` that takes presses (or drags), with the object it sits on.
    static PointerHandler* HandlerAt(Graphic* hit, bool wantsDrag, GameObject** owner);

    // Builds the draw list of every active canvas, back to front, and the keyboard focus ring on top.
    static void BuildDrawList(UiDrawList& list);
    const UiDrawList& lastDrawList() const { return list_; }

private:
    DrawCallback draw_;
    UiDrawList list_;
    bool down_ = false;
    bool dragging_ = false;
    Vector2 pressPosition_{0.0f};
    Vector2 lastPosition_{0.0f};
    Ref<Object> pressOwner_;
    PointerHandler* press_ = nullptr;
    Ref<Object> dragOwner_;
    PointerHandler* drag_ = nullptr;
    Ref<Object> focusOwner_;
    PointerHandler* focus_ = nullptr;
};

}  // namespace engine
