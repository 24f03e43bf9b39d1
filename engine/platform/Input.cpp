/*
 * Turns queued device events into per-frame input state that game code polls. The Inject calls
 * build an event and put it at the back of one queue, past an optional tap, and the event takes
 * effect when NewFrame drains that queue. NewFrame first clears the last frame's edges, then
 * applies events in order and stops at one that would hide an edge set in this frame, so a fast
 * click spreads over several frames. The Get calls read the same shared state, and separate
 * helpers translate key and pad button names and shape stick readings.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <cctype>
#include <deque>

#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);

using QueuedEvent = InputEvent;

// A finger that is down, or that lifted in this frame and is still shown once with its final
// phase.
struct TouchState {
    Touch touch;
    // Where the finger was when the frame began, or where it landed if it landed in this frame;
    // deltaPosition is measured from here.
    Vector2 frameStart{0.0f};
};

// The held arrays last until a release, while the down and up arrays and `typed` describe one
// frame and are cleared by NewFrame. `composition` stays until another one replaces it or text
// input stops.
struct InputState {
    std::deque<QueuedEvent> queue;
    std::array<bool, kButtons> held{}, down{}, up{};
    Vector2 mouse{0.0f};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    std::array<bool, kPadButtons> padHeld{}, padDown{}, padUp{};
    std::array<Vector2, 2> sticks{Vector2(0.0f), Vector2(0.0f)};
    int pads = 0;
    std::vector<TouchState> touches;
    std::string typed;
    std::string composition;
    // Reported by textInputActive but not checked by Apply, so text events are taken in whether or
    // not text input is on.
    bool textActive = false;
    Input::TextInputHandler textHandler;
    Input::InjectionTap tap;
};

// Built on first use, so it works whatever the order of static initialisation. Nothing here locks,
// so injecting and reading belong on one thread.
InputState& S() {
    static InputState state;
    return state;
}

// What every Inject call ends in: the tap sees the event first and may drop it.
void Enqueue(QueuedEvent e) {
    InputState& s = S();
    if (s.tap && !s.tap(e)) return;
    s.queue.push_back(std::move(e));
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
int KeyIndex(KeyCode k) { return static_cast<int>(k); }
// Index 0 is KeyCode::None, which counts as no key: it can be neither pressed nor queried.
bool ValidKey(KeyCode k) { return KeyIndex(k) > 0 && KeyIndex(k) < kKeys; }

TouchState* FindTouch(int finger) {
    for (auto& t : S().touches)
        if (t.touch.fingerId == finger) return &t;
    return nullptr;
}

// Applies one event; false when it must wait for the next frame because it
// would undo an edge that this frame has already shown.
bool Apply(const QueuedEvent& e) {
    InputState& s = S();
    using Kind = QueuedEvent::Kind;
    // Returning true means the event is finished with, which includes ignored ones such as an
    // unknown button. They must not return false, or they would stay at the front and hold up
    // everything behind them.
    switch (e.kind) {
    case Kind::Pointer: {
        if (!ValidButton(e.button)) return true;
        const int b = e.button;
        if (e.down) {
            if (!s.held[b]) {
                // Released in this frame already, so the new press waits. Press, release, press
                // queued together show as down in frame 1, up in frame 2 and down again in frame
                // 3.
                if (s.up[b]) return false;
                s.held[b] = true;
                s.down[b] = true;
            }
        } else if (s.held[b]) {
            if (s.down[b]) return false;
            s.held[b] = false;
            s.up[b] = true;
        }
        // Not reached when the event has to wait, so the mouse stays at the press position until
        // the release is really applied. A repeated press or release still moves it.
        s.mouse = e.position;
        return true;
    }
    case Kind::PointerMove:
        s.mouse = e.position;
        return true;
    case Kind::Key: {
        if (!ValidKey(e.key)) return true;
        const int k = KeyIndex(e.key);
        if (e.down) {
            if (s.keyHeld[k]) return true;  // auto-repeat
            if (s.keyUp[k]) return false;
            s.keyHeld[k] = s.keyDown[k] = true;
        } else {
            if (!s.keyHeld[k]) return true;
            if (s.keyDown[k]) return false;
            s.keyHeld[k] = false;
            s.keyUp[k] = true;
        }
        return true;
    }
    case Kind::PadButton: {
        const int b = static_cast<int>(e.padButton);
        if (b < 0 || b >= kPadButtons) return true;
        if (e.down) {
            if (s.padHeld[b]) return true;
            if (s.padUp[b]) return false;
            s.padHeld[b] = s.padDown[b] = true;
        } else {
            if (!s.padHeld[b]) return true;
            if (s.padDown[b]) return false;
            s.padHeld[b] = false;
            s.padUp[b] = true;
        }
        return true;
    }
    case Kind::PadStick:
        s.sticks[e.stick == GamepadStick::Left ? 0 : 1] = e.position;
        return true;
    case Kind::PadCount:
        // A negative count is taken as no pads.
        s.pads = std::max(0, e.count);
        // With no pad left, held buttons are let go and the sticks centred here; otherwise they
        // would keep their last state until another pad event changed them. This release does not
        // wait for a later frame as a PadButton release does.
        if (s.pads == 0) {
            for (int b = 0; b < kPadButtons; ++b)
                if (s.padHeld[b]) {
                    s.padHeld[b] = false;
                    s.padUp[b] = true;
                }
            s.sticks = {Vector2(0.0f), Vector2(0.0f)};
        }
        return true;
    case Kind::Text:
        // Several text events in one frame join into one string, whereas a composition event
        // replaces the whole previous composition.
        s.typed += e.text;
        return true;
    case Kind::Composition:
        s.composition = e.text;
        return true;
    case Kind::Touch: {
        TouchState* t = FindTouch(e.finger);
        switch (e.phase) {
        case TouchPhase::Began:
            if (t) {
                // The same finger id came back in the frame it lifted. The new touch waits until
                // NewFrame has removed the ended one, so the end is seen and an id is not listed
                // twice.
                if (t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return false;
                break;  // already down: nothing new
            }
            s.touches.push_back({Touch{e.finger, e.position, Vector2(0.0f), TouchPhase::Began}, e.position});
            return true;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return true;
            // A touch that landed in this frame keeps Began even if it also moved, so the landing
            // is not lost; its position and delta still update.
            if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
            t->touch.position = e.position;
            // Measured from the start of the frame, not from the previous event, so moves add up:
            // from x = 10, moves to 12 and then 15 give a delta of 5.
            t->touch.deltaPosition = e.position - t->frameStart;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled) return true;
            // The touch is shown as Began for one frame first; the next NewFrame turns it
            // Stationary and then this event goes through.
            if (t->touch.phase == TouchPhase::Began) return false;
            t->touch.phase = e.phase;
            t->touch.position = e.position;
            t->touch.deltaPosition = e.position - t->frameStart;
            return true;
        }
        return true;
    }
    }
    return true;
}

struct NamedKey {
    KeyCode key;
    const char* name;
};

// Names that KeyName gives out and KeyFromName accepts. Letters and digits are missing here
// because KeyName generates them.
constexpr NamedKey kNames[] = {
    {KeyCode::Escape, "Escape"},       {KeyCode::Space, "Space"},         {KeyCode::Return, "Return"},
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"},             {KeyCode::Delete, "Delete"},
    {KeyCode::Home, "Home"},           {KeyCode::End, "End"},             {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::UpArrow, "UpArrow"},   {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftShift, "LeftShift"}, {KeyCode::RightShift, "RightShift"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"}, {KeyCode::LeftAlt, "LeftAlt"}, {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::F1, "F1"},   {KeyCode::F2, "F2"},   {KeyCode::F3, "F3"},   {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},   {KeyCode::F6, "F6"},   {KeyCode::F7, "F7"},   {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},   {KeyCode::F10, "F10"}, {KeyCode::F11, "F11"}, {KeyCode::F12, "F12"},
};

// Extra spellings for reading only: "enter" gives KeyCode::Return, whose KeyName is still
// "Return".
constexpr NamedKey kAliases[] = {
    {KeyCode::Escape, "esc"},       {KeyCode::Return, "enter"},      {KeyCode::LeftArrow, "left"},
    {KeyCode::RightArrow, "right"}, {KeyCode::UpArrow, "up"},        {KeyCode::DownArrow, "down"},
    {KeyCode::Backspace, "back"},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Indexed by the enum value, so the order must follow GamepadButton. The assertion below catches a
// wrong count but not a wrong order.
constexpr const char* kPadNames[] = {"A",        "B",        "X",          "Y",          "Back",     "Start",
                                     "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
static_assert(std::size(kPadNames) == kPadButtons);

}  // namespace

// Works on the length of the push rather than on each axis, so the direction is kept. With a dead
// zone of 0.2, (0.6, 0) becomes (0.6 - 0.2) / 0.8 = 0.5 along x, and the corner (1, 1) is capped
// at length 1, about (0.71, 0.71).
Vector2 ApplyStickDeadZone(Vector2 raw, float deadZone) {
    raw = glm::clamp(raw, Vector2(-1.0f), Vector2(1.0f));
    const float length = glm::length(raw);
    // The upper limit keeps the divisor 1 - deadZone above zero.
    deadZone = std::clamp(deadZone, 0.0f, 0.99f);
    // Also catches a centred stick when the dead zone is 0, which would otherwise divide by a zero
    // length below.
    if (length <= deadZone) return Vector2(0.0f);
    // Past the dead zone the reading grows from 0 to 1 along the push.
    const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return raw / length * scaled;
}

const char* GamepadButtonName(GamepadButton button) {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kPadButtons ? kPadNames[b] : "None";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    for (int b = 0; b < kPadButtons; ++b)
        if (EqualsIgnoreCase(name, kPadNames[b])) return static_cast<GamepadButton>(b);
    constexpr std::pair<const char*, GamepadButton> aliases[] = {{"up", GamepadButton::DPadUp},
                                                                 {"down", GamepadButton::DPadDown},
                                                                 {"left", GamepadButton::DPadLeft},
                                                                 {"right", GamepadButton::DPadRight}};
    for (const auto& [alias, b] : aliases)
        if (EqualsIgnoreCase(name, alias)) return b;
    return std::nullopt;
}

const char* KeyName(KeyCode key) {
    // Built once on the first call and kept for the rest of the program, so the returned pointers
    // stay valid.
    static const std::array<std::string, kKeys> names = [] {
        std::array<std::string, kKeys> n{};
        n[0] = "None";
        for (const auto& k : kNames) n[KeyIndex(k.key)] = k.name;
        // This loop and the next need Alpha0 to Alpha9 and A to Z to be consecutive in KeyCode;
        // KeyFromName counts on the same.
        for (int i = 0; i < 10; ++i) n[KeyIndex(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        for (int i = 0; i < 26; ++i) n[KeyIndex(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
        return n;
    }();
    return ValidKey(key) || key == KeyCode::None ? names[KeyIndex(key)].c_str() : "None";
}

// Ignores case and tries single letters and digits, then the KeyName spellings, then the aliases.
// "5" and "alpha5" both give the key Alpha0 + 5. "None" gives no value, because the search starts
// at 1.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(KeyIndex(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(KeyIndex(KeyCode::Alpha0) + (c - '0'));
    }
    for (int i = 1; i < kKeys; ++i)
        if (EqualsIgnoreCase(name, KeyName(static_cast<KeyCode>(i)))) return static_cast<KeyCode>(i);
    for (const auto& a : kAliases)
        if (EqualsIgnoreCase(name, a.name)) return a.key;
    return std::nullopt;
}

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
Vector2 Input::mousePosition() { return S().mouse; }

// True for a key, mouse button or pad button pressed in this frame; a touch does not count.
bool Input::anyKeyDown() {
    for (bool d : S().keyDown)
        if (d) return true;
    for (bool d : S().down)
        if (d) return true;
    for (bool d : S().padDown)
        if (d) return true;
    return false;
}

bool Input::GetPadButtonDown(GamepadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && S().padDown[i];
}
bool Input::GetPadButton(GamepadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && S().padHeld[i];
}
bool Input::GetPadButtonUp(GamepadButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < kPadButtons && S().padUp[i];
}
// The position as injected, without a dead zone; ApplyStickDeadZone is a separate step for the
// caller. The index must match the one Apply writes.
Vector2 Input::GetPadStick(GamepadStick stick) { return S().sticks[stick == GamepadStick::Left ? 0 : 1]; }
int Input::padCount() { return S().pads; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// An index holds for the current frame only, since NewFrame removes ended touches and later ones
// move up. Follow a finger by its fingerId; an index out of range gives a default Touch.
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[static_cast<size_t>(index)].touch;
}

bool Input::GetKeyDown(KeyCode k) { return ValidKey(k) && S().keyDown[KeyIndex(k)]; }
bool Input::GetKey(KeyCode k) { return ValidKey(k) && S().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return ValidKey(k) && S().keyUp[KeyIndex(k)]; }

// Refers to the shared string, which the next NewFrame clears; copy it to keep the text.
const std::string& Input::inputString() { return S().typed; }
const std::string& Input::compositionString() { return S().composition; }

void Input::StartTextInput() {
    S().textActive = true;
    if (S().textHandler) S().textHandler(true, nullptr);
}

void Input::StartTextInput(const PixelRect& rect) {
    S().textActive = true;
    // The handler gets the address of the caller's rect, so it must copy the values if it needs
    // them after the call.
    if (S().textHandler) S().textHandler(true, &rect);
}

void Input::StopTextInput() {
    S().textActive = false;
    S().composition.clear();
    if (S().textHandler) S().textHandler(false, nullptr);
}

bool Input::textInputActive() { return S().textActive; }

void Input::InjectPointer(bool down, Vector2 position, int button) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Pointer;
    e.down = down;
    e.position = position;
    e.button = button;
    Enqueue(std::move(e));
}

void Input::InjectPointerMove(Vector2 position) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::PointerMove;
    e.position = position;
    Enqueue(std::move(e));
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Touch;
    e.finger = fingerId;
    e.phase = phase;
    e.position = position;
    Enqueue(std::move(e));
}

void Input::InjectKey(KeyCode key, bool down) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Key;
    e.key = key;
    e.down = down;
    Enqueue(std::move(e));
}

void Input::InjectText(std::string utf8) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Text;
    e.text = std::move(utf8);
    Enqueue(std::move(e));
}

void Input::InjectComposition(std::string utf8) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::Composition;
    e.text = std::move(utf8);
    Enqueue(std::move(e));
}

void Input::InjectPadButton(GamepadButton button, bool down) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::PadButton;
    e.padButton = button;
    e.down = down;
    Enqueue(std::move(e));
    // B and Start also act as Escape, so code that handles that key answers to the pad too. The
    // key event goes through the tap on its own and stands behind the button event in the queue.
    if (button == GamepadButton::B || button == GamepadButton::Start) InjectKey(KeyCode::Escape, down);
}

void Input::InjectPadStick(GamepadStick stick, Vector2 position) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::PadStick;
    e.stick = stick;
    // Each axis is limited on its own, so a diagonal may still be longer than 1.
    e.position = glm::clamp(position, Vector2(-1.0f), Vector2(1.0f));
    Enqueue(std::move(e));
}

void Input::InjectPadCount(int connected) {
    QueuedEvent e;
    e.kind = QueuedEvent::Kind::PadCount;
    e.count = connected;
    Enqueue(std::move(e));
}

// Call once per frame, before anything reads input. Edges must be cleared before the queue is
// drained, because Apply uses them to tell what this frame has already shown.
void Input::NewFrame() {
    InputState& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.typed.clear();
    // Ended touches have had their frame. They must go before the loop below, which would turn
    // them back into Stationary ones.
    std::erase_if(s.touches, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vector2(0.0f);
        t.frameStart = t.touch.position;
    }
    while (!s.queue.empty()) {
        // The waiting event stays at the front and those behind it wait too, which keeps the order
        // of input. The first event of a frame cannot be held back, since the edges were just
        // cleared, so a queue that is not empty shrinks each frame.
        if (!Apply(s.queue.front())) break;
        s.queue.pop_front();
    }
}

// Drops queued events, held buttons, touches and the injection tap. The text handler is carried
// over, but it is not told that text input is now off.
void Input::Reset() {
    TextInputHandler handler = std::move(S().textHandler);
    S() = InputState{};
    S().textHandler = std::move(handler);
}

void Input::SetInjectionTap(InjectionTap tap) { S().tap = std::move(tap); }
// Goes straight into the queue without asking the tap, so a tap may call it without being called
// again for the same event.
void Input::Queue(InputEvent event) { S().queue.push_back(std::move(event)); }

void Input::SetTextInputHandler(TextInputHandler handler) { S().textHandler = std::move(handler); }

void InputSystem::BeginFrame() { Input::NewFrame(); }

}  // namespace engine
