/*
 * Plays the base class's pulses on one device: a game controller with rumble if one is found, else
 * a haptic device. Play and HasVibrator both go through EnsureDevice, which searches when needed,
 * keeps what it finds and searches again after a controller is unplugged.
 */
#include "engine/platform/sdl/SdlVibrator.h"

#include "engine/platform/sdl/SdlLibrary.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
// The shortest time between two searches while no device is found.
constexpr uint64_t kRescanMilliseconds = 1000;
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}  // namespace

SdlVibrator::SdlVibrator() {
    // The subsystems are reference counted by SDL, so this does not disturb
    // the window layer's own initialisation.
    if (Sdl().ok() && Sdl().SDL_InitSubSystem(kSubsystems) == 0) {
        _sdlReady = true;
    } else {
        Log::Info("Vibration: no controller or haptic support ({}); pulses are recorded only",
                  Sdl().ok() ? Sdl().SDL_GetError() : Sdl().error);
    }
}

SdlVibrator::~SdlVibrator() {
    // Devices are closed while their subsystems still run.
    CloseDevices();
    if (_sdlReady) Sdl().SDL_QuitSubSystem(kSubsystems);
}

void SdlVibrator::CloseDevices() {
    if (_controller) Sdl().SDL_GameControllerClose(_controller);
    if (_haptic) Sdl().SDL_HapticClose(_haptic);
    _controller = nullptr;
    _haptic = nullptr;
}

bool SdlVibrator::EnsureDevice() {
    if (!_sdlReady) return false;
    if (_controller && !Sdl().SDL_GameControllerGetAttached(_controller)) {
        Log::Info("Vibration: the game controller was unplugged");
        CloseDevices();
    }
    if (_controller || _haptic) return true;
    const uint64_t now = Sdl().SDL_GetTicks64();
    // `_scanned` lets the first search through at any tick count. After a fruitless one at 5000
    // ms, calls fail quickly until 6000.
    if (_scanned && now - _lastScanTicks < kRescanMilliseconds) return false;
    _scanned = true;
    _lastScanTicks = now;

    // Controllers are tried first; one without rumble is closed again, so only the chosen device
    // stays open.
    for (int i = 0; i < Sdl().SDL_NumJoysticks(); ++i) {
        if (!Sdl().SDL_IsGameController(i)) continue;
        SDL_GameController* gc = Sdl().SDL_GameControllerOpen(i);
        if (!gc) continue;
        if (Sdl().SDL_GameControllerHasRumble(gc)) {
            _controller = gc;
            Log::Info("Vibration: rumble on the game controller \"{}\"", Sdl().SDL_GameControllerName(gc) ? Sdl().SDL_GameControllerName(gc) : "?");
            return true;
        }
        Sdl().SDL_GameControllerClose(gc);
    }
    for (int i = 0; i < Sdl().SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = Sdl().SDL_HapticOpen(i);
        if (!h) continue;
        if (Sdl().SDL_HapticRumbleSupported(h) == SDL_TRUE && Sdl().SDL_HapticRumbleInit(h) == 0) {
            _haptic = h;
            Log::Info("Vibration: rumble on the haptic device \"{}\"", Sdl().SDL_HapticName(i) ? Sdl().SDL_HapticName(i) : "?");
            return true;
        }
        Sdl().SDL_HapticClose(h);
    }
    return false;
}

bool SdlVibrator::HasVibrator() { return EnsureDevice(); }

bool SdlVibrator::Play(int milliseconds, int amplitude) {
    if (!EnsureDevice()) return false;
    const auto ms = static_cast<Uint32>(milliseconds);
    if (_controller) {
        // Both motors together: short pulses read as one tap, not a wobble.
        const auto strength = static_cast<Uint16>(amplitude * 257);  // 255 -> 0xFFFF
        return Sdl().SDL_GameControllerRumble(_controller, strength, strength, ms) == 0;
    }
    // The haptic call takes strength as 0 to 1: amplitude 51 becomes 0.2.
    return Sdl().SDL_HapticRumblePlay(_haptic, static_cast<float>(amplitude) / 255.0f, ms) == 0;
}

// Uses only a device already held, so cancelling never sets off a search. For a controller, a
// rumble of zero strength replaces the one in progress.
void SdlVibrator::Stop() {
    if (_controller) Sdl().SDL_GameControllerRumble(_controller, 0, 0, 0);
    if (_haptic) Sdl().SDL_HapticRumbleStop(_haptic);
}

}  // namespace engine
