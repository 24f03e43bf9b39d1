#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Projection.h"
#include "engine/core/Runtime.h"

namespace engine {

enum class KeyCode {
    None = 0,
    Escape, Space, Return, Backspace, Tab, Delete, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Count
};

// The name the automation scripts use ("Escape", "F12", "Space", "A", "Alpha1", ...).
const char* KeyName(KeyCode key);
// Also accepts lower case and a few aliases ("esc", "enter", "left", "1").
std::optional<KeyCode> KeyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The buttons and sticks of a game controller, by their place on the pad
// (A is the bottom face button).
enum class GamepadButton {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};
enum class GamepadStick { Left, Right };

// "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DPadUp", ...
const char* GamepadButtonName(GamepadButton button);
// Also accepts lower case and "up", "down", "left", "right" for the d-pad.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

// A stick's raw position (each axis -1..1, y up) with its dead zone taken
// out: zero within `deadZone` of the centre, then rescaled so that the edge
// of the dead zone reads 0 and a full push reads 1, in the same direction.
Vector2 ApplyStickDeadZone(Vector2 raw, float deadZone);

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};       // pixels, origin bottom-left
    Vector2 deltaPosition{0.0f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// One event of the input queue, as the Inject calls make it: what a
// recording keeps and a replay feeds back.
struct InputEvent {
    enum class Kind { Pointer, PointerMove, Touch, Key, Text, Composition, PadButton, PadStick, PadCount };
    Kind kind = Kind::Pointer;
    bool down = false;
    int button = 0;
    Vector2 position{0.0f};
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    KeyCode key = KeyCode::None;
    GamepadButton padButton = GamepadButton::A;
    GamepadStick stick = GamepadStick::Left;
    int count = 0;
    std::string text;
};

// The player's input as the game reads it, once a frame. Platform backends
// (the SDL window) and scripted input (the automation driver, tests) queue
// events through the Inject calls; NewFrame applies the queue at the start of
// a frame, so a press queued at any time is seen for exactly one frame as
// "down", then as held, and its release for exactly one frame as "up".
//
// Positions are in pixels of the drawable area with the origin bottom-left.
class Input {
public:
    // --- what the game reads ---
    // Buttons: 0 left (or the primary touch on a touch screen), 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // A key, mouse button or controller button went down this frame.
    static bool anyKeyDown();

    static int touchCount();
    // Touches in the order their fingers went down; i must be below touchCount().
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Game controllers, all merged into one pad (the last one plugged in
    // counts as well as the others). Sticks read -1..1 per axis, y up, with
    // the dead zone already taken out by whoever fed them.
    static bool GetPadButtonDown(GamepadButton button);
    static bool GetPadButton(GamepadButton button);
    static bool GetPadButtonUp(GamepadButton button);
    static Vector2 GetPadStick(GamepadStick stick);
    static int padCount();

    // Text typed this frame (UTF-8), committed by the keyboard or the IME.
    static const std::string& inputString();
    // The IME's text being composed (not yet committed), as of this frame.
    static const std::string& compositionString();
    // Text events are delivered only between StartTextInput and StopTextInput
    // (the on-screen keyboard or IME shows meanwhile). `rect` places the IME's
    // candidate window near the edited field, pixels bottom-left.
    static void StartTextInput();
    static void StartTextInput(const PixelRect& rect);
    static void StopTextInput();
    static bool textInputActive();

    // --- what backends and scripts feed ---
    // The primary pointer: down or up at `position`; a down while already down is a move.
    static void InjectPointer(bool down, Vector2 position, int button = 0);
    static void InjectPointerMove(Vector2 position);
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectKey(KeyCode key, bool down);
    static void InjectText(std::string utf8);
    static void InjectComposition(std::string utf8);
    // A controller button. B is the back key: its press and release are also
    // queued as Escape's, so the back key's listeners need not know pads.
    // Start opens the pause the same way (also as Escape).
    static void InjectPadButton(GamepadButton button, bool down);
    // A stick's position, dead zone already applied (each axis clamped to -1..1).
    static void InjectPadStick(GamepadStick stick, Vector2 position);
    // Controllers plugged in or out; unplugging the last releases its buttons and centres its sticks.
    static void InjectPadCount(int connected);

    // Sees every event an Inject call queues, in order; returning false drops
    // it (a replay keeps the platform's own input out). One at a time; an
    // empty function removes it.
    using InjectionTap = std::function<bool(const InputEvent&)>;
    static void SetInjectionTap(InjectionTap tap);
    // Queues an event as it was recorded, past the tap.
    static void Queue(InputEvent event);

    // Applies the queue: clears last frame's down/up flags and text, then takes
    // queued events in order until one would hide an edge of this frame (a
    // release of a button pressed in this frame); the rest waits for the next frame.
    static void NewFrame();
    // Forgets every state and queued event (tests, shutdown).
    static void Reset();

    // Called with true/false by Start/StopTextInput; installed by the window backend.
    using TextInputHandler = std::function<void(bool active, const PixelRect* rect)>;
    static void SetTextInputHandler(TextInputHandler handler);
};

// Applies the queued input at the start of every frame. Add it to the runtime
// after whatever feeds input (automation driver, window) in the same frame.
class InputSystem : public EngineSystem {
public:
    void BeginFrame() override;
};

}  // namespace engine
