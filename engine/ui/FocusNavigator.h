#pragma once
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

enum class FocusDirection { Up, Down, Left, Right };

// Something outside the interface that plays with the arrow keys and Space
// while it wants them (a throw waiting for the player). While it does and no
// control has the focus, those keys are its own; Tab still reaches the controls.
class PlayKeyTaker {
public:
    virtual ~PlayKeyTaker() = default;
    virtual bool WantsPlayKeys() const = 0;
    // Play is on (also between two throws): when the focused control goes
    // away meanwhile, the focus does not land on another by itself, where it
    // would take the next throw's keys.
    virtual bool InPlay() const { return WantsPlayKeys(); }
};

// Asked before a key or the controller presses a button: a press that should
// ask first (leaving a match) is taken by the guard instead of the button.
class KeyPressGuard {
public:
    virtual ~KeyPressGuard() = default;
    // True when the guard took the press; the button is then not pressed.
    virtual bool TakeKeyPress(Button& button) = 0;
};

// How a held direction repeats: the first step at once, the next after
// `firstDelay`, then one every `interval` seconds of real time.
class HeldDirectionRepeat {
public:
    static constexpr double kFirstDelay = 0.45;
    static constexpr double kInterval = 0.14;

    // The direction held now (none when nothing is); returns the direction to
    // step this frame, if any.
    std::optional<FocusDirection> Step(std::optional<FocusDirection> held, double now);

private:
    std::optional<FocusDirection> held_;
    double next_ = 0.0;
};

// Keyboard and controller focus over the controls on screen. The controls
// that can take it are the interactable, visible buttons and fields that a
// press at their centre would reach: those of the top-most screen or popup,
// since a popup's backdrop takes the presses meant for what lies below.
//
// Keys: the arrows, the d-pad and the left stick move the focus to the nearest
// control in that direction; Tab and Shift+Tab go through the controls in
// reading order (rows top to bottom, left to right within a row); Return,
// Space and the controller's A press the focused control. The focus shows on
// the first such key and hides at the next press of the mouse or a finger;
// Space never shows it (it is also the throw key, and a throw key mashed
// while a ball flies must not land on a button), it only presses the control
// whose ring shows. While play is on, the arrows are the throw's as well
// until Tab brings the ring. A field being edited keeps every key.
//
// State is process-wide, as the input's is; the UI system drives it once a
// frame and the draw list shows its ring.
class FocusNavigator {
public:
    // The thickness of the ring and its gap to the control, in the canvas's reference units.
    static constexpr float kRingWidth = 14.0f;
    static constexpr float kRingGap = 6.0f;
    // How far the left stick is pushed before it moves the focus.
    static constexpr float kStickThreshold = 0.5f;

    // --- pure geometry, screen rectangles ---
    // The index of the rectangle nearest to `from` in `direction`, or none:
    // only rectangles whose near edge lies beyond the centre of `from` count;
    // the gap along the direction counts once, a sideways gap twice, and the
    // sideways offset of the centres half.
    static std::optional<size_t> Nearest(const std::vector<UiRect>& rects, size_t from, FocusDirection direction);
    // The indices in reading order.
    static std::vector<size_t> ReadingOrder(const std::vector<UiRect>& rects);

    // --- the frame ---
    // Reads this frame's keys, pad and pointer presses; presses what they ask for.
    static void Update();
    // Appends the ring around the focused control, when it shows.
    static void DrawRing(UiDrawList& list);

    // The control with the focus (none before the first key), and whether its ring shows.
    static Selectable* focused();
    static bool ringShown();
    // True when this frame's arrows and Space belong to the interface: the
    // ring shows, or a key was used by it this frame (read after the UI's turn).
    static bool TakesPlayKeys();
    // The controls that can take the focus now, in no particular order.
    static std::vector<Selectable*> Candidates();

    // The control the focus lands on when it is next placed afresh (a window's
    // safe choice, rather than the first in reading order); none: reading order.
    static void Offer(Selectable* control);

    static void SetPlayKeyTaker(const PlayKeyTaker* taker);
    static void ClearPlayKeyTaker(const PlayKeyTaker* taker);
    static void SetKeyPressGuard(KeyPressGuard* guard);
    static void ClearKeyPressGuard(const KeyPressGuard* guard);
    // Forgets the focus, the ring and the repeat (tests, a new UI system).
    static void Reset();
};

}  // namespace engine
