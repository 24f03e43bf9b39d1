/*
 * Translates SDL controller events into Input calls. Handle opens and closes pads on device events
 * and looks up the sender of button and axis events in `pads_`, ignoring pads that aren't open
 * there. A stick's two axes arrive as separate events, so Pad remembers both and the whole stick
 * is sent at each change. Input gets no pad id: all connected pads drive the same buttons and
 * sticks.
 */
#include "engine/platform/sdl/SdlGamepad.h"

#include "engine/platform/sdl/SdlLibrary.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {

// Buttons not listed give nullopt; Handle then injects nothing but still claims the event.
std::optional<GamepadButton> MapButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return std::nullopt;
    }
}

// The range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than -1, hence
// the max.
float AxisValue(Sint16 v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

}  // namespace

SdlGamepad::~SdlGamepad() {
    for (auto& [id, pad] : pads_) Sdl().SDL_GameControllerClose(pad.controller);
    pads_.clear();
}

// `deviceIndex` is a place in SDL's current device list and can shift as devices come and go.
// Later events carry the instance id instead, so that is the key of `pads_`.
void SdlGamepad::Open(int deviceIndex) {
    if (!Sdl().SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = Sdl().SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning("Game controller {} can't be opened: {}", deviceIndex, Sdl().SDL_GetError());
        return;
    }
    const int id = Sdl().SDL_JoystickInstanceID(Sdl().SDL_GameControllerGetJoystick(gc));
    if (pads_.count(id)) {
        // SDL counts the opens of one controller, so this close only undoes the open above.
        Sdl().SDL_GameControllerClose(gc);  // announced twice: keep the first handle
        return;
    }
    pads_[id] = Pad{gc};
    const char* name = Sdl().SDL_GameControllerName(gc);
    Log::Info("Game controller connected: \"{}\"", name ? name : "?");
    Input::InjectPadCount(connected());
}

void SdlGamepad::Close(int instanceId) {
    const auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    Sdl().SDL_GameControllerClose(it->second.controller);
    pads_.erase(it);
    Log::Info("Game controller disconnected");
    Input::InjectPadCount(connected());
}

bool SdlGamepad::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
        // Here `which` is the instance id, unlike in the added event, where it is the device
        // index.
        case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (!pads_.count(e.cbutton.which)) return true;
            if (const auto b = MapButton(e.cbutton.button)) Input::InjectPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const auto it = pads_.find(e.caxis.which);
            if (it == pads_.end()) return true;
            Pad& pad = it->second;
            const float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad.left.x = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: pad.left.y = -v; break;  // SDL's y grows downwards
                case SDL_CONTROLLER_AXIS_RIGHTX: pad.right.x = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: pad.right.y = -v; break;
                default: return true;  // the triggers are not used
            }
            const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY;
            // The dead zone needs both axes, and its result isn't stored: the next axis event must
            // start from the raw pair.
            Input::InjectPadStick(left ? GamepadStick::Left : GamepadStick::Right,
                                  ApplyStickDeadZone(left ? pad.left : pad.right, kStickDeadZone));
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
