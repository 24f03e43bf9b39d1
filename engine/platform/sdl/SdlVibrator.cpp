#include "engine/platform/sdl/SdlVibrator.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr uint64_t kRescanMilliseconds = 1000;
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
}  // namespace

SdlVibrator::SdlVibrator() {
    // The subsystems are reference counted by SDL, so this does not disturb
    // the window layer's own initialisation.
    if (SDL_InitSubSystem(kSubsystems) == 0) {
        _sdlReady = true;
    } else {
        Log::Info("Vibration: no controller or haptic support ({}); pulses are recorded only", SDL_GetError());
    }
}

SdlVibrator::~SdlVibrator() {
    CloseDevices();
    if (_sdlReady) SDL_QuitSubSystem(kSubsystems);
}

void SdlVibrator::CloseDevices() {
    if (_controller) SDL_GameControllerClose(_controller);
    if (_haptic) SDL_HapticClose(_haptic);
    _controller = nullptr;
    _haptic = nullptr;
}

bool SdlVibrator::EnsureDevice() {
    if (!_sdlReady) return false;
    if (_controller && !SDL_GameControllerGetAttached(_controller)) {
        Log::Info("Vibration: the game controller was unplugged");
        CloseDevices();
    }
    if (_controller || _haptic) return true;
    const uint64_t now = SDL_GetTicks64();
    if (_scanned && now - _lastScanTicks < kRescanMilliseconds) return false;
    _scanned = true;
    _lastScanTicks = now;

    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* gc = SDL_GameControllerOpen(i);
        if (!gc) continue;
        if (SDL_GameControllerHasRumble(gc)) {
            _controller = gc;
            Log::Info("Vibration: rumble on the game controller \"{}\"", SDL_GameControllerName(gc) ? SDL_GameControllerName(gc) : "?");
            return true;
        }
        SDL_GameControllerClose(gc);
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            _haptic = h;
            Log::Info("Vibration: rumble on the haptic device \"{}\"", SDL_HapticName(i) ? SDL_HapticName(i) : "?");
            return true;
        }
        SDL_HapticClose(h);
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
        return SDL_GameControllerRumble(_controller, strength, strength, ms) == 0;
    }
    return SDL_HapticRumblePlay(_haptic, static_cast<float>(amplitude) / 255.0f, ms) == 0;
}

void SdlVibrator::Stop() {
    if (_controller) SDL_GameControllerRumble(_controller, 0, 0, 0);
    if (_haptic) SDL_HapticRumbleStop(_haptic);
}

}  // namespace engine
