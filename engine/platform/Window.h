#pragma once
#include <utility>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

struct WindowOptions {
    std::string title = "Zintaro";
    int width = 540;   // window size in screen points; the drawable may be larger on high-DPI screens
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool openGL = true;     // create an OpenGL 3.3 core context
    // Multisampling: 0 off; -1 chooses 4 where a GPU is present and 0 under a
    // software rasteriser, which pays several times the fill cost for it.
    // Falls back to 0 when the display refuses it.
    int msaaSamples = -1;
    bool vsync = false;
    bool hidden = false;    // for tests and benchmarks that draw without showing
    // Where the window's top-left corner goes on the desktop (screen points);
    // none: centred on the first display. Made to fit the displays present.
    std::optional<int> x, y;
    // The window's class as the desktop knows it (X11's WM_CLASS, Wayland's
    // application id): what a desktop entry's StartupWMClass names. Empty: the platform's default.
    std::string windowClass;
    // The window's own icon: square, `iconSize` pixels a side, RGBA rows top-down. None when empty.
    int iconSize = 0;
    std::vector<uint8_t> iconRgba;
};

// A window's place on the desktop, in screen points.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// A stored place made to fit the displays present now (their usable areas):
// on the display it overlaps most (the first when it overlaps none), shrunk
// to that display's area keeping its shape, and moved wholly inside it.
// Unchanged when no display is known.
WindowGeometry PlaceOnDisplays(WindowGeometry stored, const std::vector<WindowGeometry>& displays);

// The largest size of the requested shape that fits an area (both in screen
// points): the request itself when it fits, else shrunk keeping its aspect.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool shrunk = false;
};
WindowSize FitWindowToArea(int width, int height, int areaWidth, int areaHeight);

// Raster threads for a software OpenGL renderer that starts one per core:
// past kMaxSoftwareRasterThreads they no longer shorten a frame of a phone-
// sized window and only add CPU time. None (keep the renderer's own choice)
// when the user set a count (`userValue` non-null) or the cores are few.
constexpr int kMaxSoftwareRasterThreads = 8;
int SoftwareRasterThreads(int cores, const char* userValue);  // 0: none

// The game's window. As an EngineSystem it reads the platform's events at the
// start of every frame (feeding Input, Screen, pause and quit) and presents
// the drawn frame at its end. Closing the window asks the game to quit;
// minimising it or losing the focus pauses the application.
class Window : public EngineSystem {
public:
    virtual int width() const = 0;            // screen points
    virtual int height() const = 0;
    virtual int drawableWidth() const = 0;    // pixels; Screen::width follows it
    virtual int drawableHeight() const = 0;
    virtual bool fullscreen() const = 0;
    virtual void SetSize(int width, int height) = 0;
    // The top-left corner on the desktop, in screen points (a window manager may place it otherwise).
    virtual void SetPosition(int x, int y) = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // The window's place when it is not full screen (while it is: the place it had before).
    virtual WindowGeometry windowedGeometry() const = 0;
    virtual bool hasGLContext() const = 0;
    // Reads the pending platform events now (BeginFrame does it every frame).
    virtual void PumpEvents() = 0;
    virtual void SwapBuffers() = 0;
    // The frame drew nothing new: this frame's end keeps the picture on screen
    // instead of presenting.
    void KeepPicture() { keepPicture_ = true; }

protected:
    // True once, for the frame whose end keeps the picture.
    bool TakeKeepPicture() { return std::exchange(keepPicture_, false); }

private:
    bool keepPicture_ = false;
};

}  // namespace engine
