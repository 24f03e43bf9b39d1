#pragma once
#include <cstdint>

#include "engine/platform/Vibrator.h"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// A Vibrator over SDL: the rumble of the first game controller that has one,
// else the first haptic device with a rumble effect (a phone's motor). With
// neither it records pulses like the base class. Devices plugged in later are
// found by a fresh look at most once a second, when a pulse is asked for.
class SdlVibrator : public Vibrator {
public:
    SdlVibrator();
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    bool HasVibrator() override;

protected:
    bool Play(int milliseconds, int amplitude) override;
    void Stop() override;

private:
    bool EnsureDevice();
    void CloseDevices();

    bool _sdlReady = false;
    _SDL_GameController* _controller = nullptr;
    _SDL_Haptic* _haptic = nullptr;
    uint64_t _lastScanTicks = 0;
    bool _scanned = false;
};

}  // namespace engine
