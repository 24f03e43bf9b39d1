#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Window.h"
#include "engine/platform/sdl/SdlGamepad.h"

struct SDL_Window;
struct SDL_KeyboardEvent;

namespace engine {

// The SDL window with its OpenGL context. One at a time: the window is also
// where Screen::SetResolution and Input's text-input requests arrive.
class SdlWindow : public Window {
public:
    // Null with `error` set when SDL's video or the GL context cannot be had
    // (no display, no GL 3.3): headless runs and tests fall back then.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow() override;

    void BeginFrame() override { PumpEvents(); }
    void EndFrame() override {
        if (!TakeKeepPicture()) SwapBuffers();
    }

    int width() const override;
    int height() const override;
    int drawableWidth() const override;
    int drawableHeight() const override;
    bool fullscreen() const override { return fullscreen_; }
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetFullscreen(bool fullscreen) override;
    void SetTitle(const std::string& title) override;
    WindowGeometry windowedGeometry() const override;
    bool hasGLContext() const override { return context_ != nullptr; }
    void PumpEvents() override;
    void SwapBuffers() override;

    SDL_Window* native() const { return window_; }
    int msaaSamples() const { return msaaSamples_; }

private:
    SdlWindow() = default;
    void UpdateScreenSize();
    void RememberWindowedGeometry();
    // F11 and Alt+Return switch full screen on and off; true when the key was one of them.
    bool ToggleFullscreenKey(const SDL_KeyboardEvent& key);
    void UpdatePaused();
    Vector2 ToPixels(int x, int y) const;
    Vector2 FingerToPixels(float x, float y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    WindowGeometry windowed_;  // the place out of full screen
    bool minimized_ = false;
    bool focused_ = true;
    int msaaSamples_ = 0;
    long long primaryFinger_ = -1;  // the finger that also drives mouse button 0
    bool controllers_ = false;      // SDL's controller subsystem started with the window
    std::unique_ptr<SdlGamepad> gamepad_;
};

}  // namespace engine
