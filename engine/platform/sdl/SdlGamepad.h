#pragma once
#include <map>

#include "engine/core/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// Game controllers through SDL's controller layer: opens each one as it is
// plugged in (also those already there at start-up, which SDL announces the
// same way), closes it when it is pulled out, and feeds its buttons and sticks
// to Input, the sticks with their dead zone taken out. The window pumps the
// events; SDL's controller subsystem must be running.
class SdlGamepad {
public:
    // The part of a stick's travel around its centre that reads as rest: worn
    // sticks never quite return to zero.
    static constexpr float kStickDeadZone = 0.2f;

    SdlGamepad() = default;
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // True when the event was a controller's.
    bool Handle(const SDL_Event& event);
    int connected() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        Vector2 left{0.0f}, right{0.0f};  // raw, y up
    };
    void Open(int deviceIndex);
    void Close(int instanceId);

    std::map<int, Pad> pads_;  // by joystick instance id
};

}  // namespace engine
