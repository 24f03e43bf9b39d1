/*
 * Opens the game's window through SDL and turns what SDL reports into the engine's own state.
 * Create loads SDL, starts its video, makes the window and its optional OpenGL context, and only
 * then publishes the window in g_current, where the Screen and Input handlers find it. Every frame
 * PumpEvents drains SDL's queue into Input, Screen and Application, and SwapBuffers shows the
 * picture. SDL gives positions in window points from the top-left, while the engine gets drawable
 * pixels from the bottom-left, so positions are scaled and flipped on the way. The place out of
 * full screen is kept in windowed_, refreshed by moves and resizes while the window is not full
 * screen.
 */
#include "engine/platform/sdl/SdlWindow.h"

#include "engine/platform/sdl/SdlLibrary.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {

// The open window, or null. The handlers given to Screen and Input are plain functions without an
// object, so they reach it here. Create sets it as one of its last steps and the destructor clears
// it.
SdlWindow* g_current = nullptr;

// Letters, digits and F1 to F12 are mapped by their distance from the first of the range, so these
// KeyCode enumerators must stay consecutive and in the same order as SDL's: SDLK_c is A + 2. A key
// with no counterpart gives nullopt and PumpEvents drops it.
std::optional<KeyCode> MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    default: return std::nullopt;
    }
}

// The two numberings differ: SDL counts the middle button as 2 and the right as 3, the game the
// right as 1 and the middle as 2. Other buttons give -1, which PumpEvents doesn't pass on.
int MapButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Leaving full screen comes first, because SetFullscreen puts back the remembered size and SetSize
// must then override it. Going full screen ignores w and h.
void ApplyResolution(int w, int h, bool full) {
    if (!g_current) return;
    g_current->SetFullscreen(full);
    if (!full) g_current->SetSize(w, h);
}

// Runs when the game starts or ends text entry. A null rect leaves the input area as it was last
// set.
void SetTextInput(bool active, const PixelRect* rect) {
    if (!g_current) return;
    if (active) {
        if (rect) {
            // SDL wants window points from the top-left.
            const float sx = g_current->drawableWidth() > 0
                                 ? static_cast<float>(g_current->width()) / g_current->drawableWidth() : 1.0f;
            const float sy = g_current->drawableHeight() > 0
                                 ? static_cast<float>(g_current->height()) / g_current->drawableHeight() : 1.0f;
            // The rect counts pixels up from the bottom, so its top edge is the drawable height
            // less y and its own height. With a drawable 1920 high in a window of 960 points, y
            // 100 and height 60 give (1920 - 100 - 60) * 0.5 = 880 points from the top.
            SDL_Rect r{static_cast<int>(rect->x * sx),
                       static_cast<int>((g_current->drawableHeight() - rect->y - rect->height) * sy),
                       static_cast<int>(rect->width * sx), static_cast<int>(rect->height * sy)};
            Sdl().SDL_SetTextInputRect(&r);
        }
        Sdl().SDL_StartTextInput();
    } else {
        Sdl().SDL_StopTextInput();
    }
}

// Multisampling for "auto": only with a GPU to do it (a render node of the
// kernel's graphics layer) and when software rendering is not forced.
int AutoSamples() {
    // Unset, empty and "0" all mean that software rendering is not forced.
    if (const char* sw = std::getenv("LIBGL_ALWAYS_SOFTWARE"); sw && *sw && std::strcmp(sw, "0") != 0) return 0;
    // With the error code a missing /dev/dri gives an empty range instead of an exception, and the
    // answer is then 0.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return 4;
    return 0;
}

// The usable area of every display present, in screen points.
std::vector<WindowGeometry> UsableDisplays() {
    std::vector<WindowGeometry> out;
    // A failure is a negative count: the loop doesn't run, the list stays empty, and
    // PlaceOnDisplays leaves the stored place alone.
    const int count = Sdl().SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        // A display that can't be queried is skipped, so an index in the result need not be SDL's
        // display index.
        if (Sdl().SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

// Does nothing unless the bytes match the size exactly: 32 pixels a side need 32 * 32 * 4 = 4096.
// The product is taken in size_t, so a large size can't overflow int. The surface only borrows the
// pixels, which must outlive it.
void SetIcon(SDL_Window* window, int size, const std::vector<uint8_t>& rgba) {
    if (size <= 0 || rgba.size() != static_cast<size_t>(size) * size * 4) return;
    SDL_Surface* surface = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), size, size, 32,
                                                                    size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    Sdl().SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
    Sdl().SDL_FreeSurface(surface);
}

}  // namespace

// The order matters: environment variables and hints go in before SDL's video starts, GL
// attributes before the window is made, and the handlers are registered once the window is
// complete. A failure returns null with the reason in `error`, if one was given.
std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why;
        return nullptr;
    };
    if (g_current) return fail("a window is already open");
    if (!Sdl().ok()) return fail(Sdl().error);
    // Read by the software renderer when SDL first loads OpenGL; never over the user's own value.
    if (const int threads = SoftwareRasterThreads(static_cast<int>(std::thread::hardware_concurrency()),
                                                  std::getenv("LP_NUM_THREADS")))
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    // Touches reach the game as touches and as mouse button 0 through our own
    // mapping; SDL's synthesised mouse events would count them twice.
    Sdl().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The same in the other direction: a mouse click must not arrive as a finger as well.
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A full-screen window stays up when another one takes the focus; the game still pauses,
    // through UpdatePaused.
    Sdl().SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Read when the window is made: the class a dock matches to the desktop entry.
    if (!o.windowClass.empty()) {
        // Both names are set because SDL picks its video driver only when the subsystem starts.
        // Unlike the thread count above, these replace a value already in the environment.
        setenv("SDL_VIDEO_X11_WMCLASS", o.windowClass.c_str(), 1);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", o.windowClass.c_str(), 1);
    }
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video can't start: ") + Sdl().SDL_GetError());

    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const int samples = o.msaaSamples < 0 ? AutoSamples() : o.msaaSamples;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // This kind of full screen takes the desktop's current size and doesn't switch the display's
    // mode.
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.openGL) {
        flags |= SDL_WINDOW_OPENGL;
        // SDL picks the window's pixel format when it creates the window, so attributes set after
        // that would not affect it.
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    }
    // A window larger than the display's usable area would open with its bottom
    // (or its title bar) off screen: it is shrunk to fit, keeping its shape.
    SDL_Rect usable{0, 0, 0, 0};
    // Only the first display is asked, the one a window without a stored place is centred on. If
    // this fails, the requested size is used as it is.
    const bool knowsArea = Sdl().SDL_GetDisplayUsableBounds(0, &usable) == 0;
    WindowSize size = knowsArea ? FitWindowToArea(o.width, o.height, usable.w, usable.h)
                                : WindowSize{o.width, o.height, false};
    // SDL takes these constants to mean "centre it"; a stored place replaces them only when both x
    // and y are given. For windowed_ they are turned into real coordinates: 540 wide on an area
    // 1920 wide starting at 0 gives x = 690.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (o.x && o.y) {
        // A stored place, made to fit the displays of today (one may have gone).
        const WindowGeometry placed = PlaceOnDisplays({*o.x, *o.y, o.width, o.height}, UsableDisplays());
        x = placed.x;
        y = placed.y;
        size = {placed.width, placed.height, placed.width != o.width || placed.height != o.height};
    }
    // Out of full screen the window goes back to the size asked for.
    w->windowed_ = {x == SDL_WINDOWPOS_CENTERED ? usable.x + (usable.w - size.width) / 2 : x,
                    y == SDL_WINDOWPOS_CENTERED ? usable.y + (usable.h - size.height) / 2 : y, size.width, size.height};
    // Full screen: made at the display's own size, so that the first frame is
    // laid out for the size the window has (no window manager may resize it).
    SDL_Rect display{0, 0, 0, 0};
    // The whole display counts here, not its usable area, since a full-screen window covers panels
    // and docks too.
    const bool fullSize = o.fullscreen && Sdl().SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0;
    const int createW = fullSize ? display.w : size.width, createH = fullSize ? display.h : size.height;
    w->window_ = Sdl().SDL_CreateWindow(o.title.c_str(), x, y, createW, createH, flags);
    // The display may refuse multisampling. Both attributes go back to 0 first, or the second try
    // would ask for the same format again.
    if (!w->window_ && o.openGL && samples > 0) {
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        Sdl().SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ = Sdl().SDL_CreateWindow(o.title.c_str(), x, y, createW, createH, flags);
    }
    if (!w->window_) {
        // The message is copied before the shutdown call, which could change SDL's last error.
        const std::string why = std::string("the window can't be created: ") + Sdl().SDL_GetError();
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    WindowSize fitted = size;
    if (knowsArea && !o.fullscreen) {
        // The frame that the window manager adds (known only now) must fit as well.
        int top = 0, left = 0, bottom = 0, right = 0;
        // On a usable area 1000 high, a 960-high window fits by itself, but a frame of 37 above
        // and 8 below leaves 955, so the window shrinks again. Borders that add up to 0 mean there
        // is no frame to allow for.
        if (Sdl().SDL_GetWindowBordersSize(w->window_, &top, &left, &bottom, &right) == 0 && top + bottom + left + right > 0) {
            const WindowSize inner =
                FitWindowToArea(size.width, size.height, usable.w - left - right, usable.h - top - bottom);
            if (inner.shrunk) {
                Sdl().SDL_SetWindowSize(w->window_, inner.width, inner.height);
                Sdl().SDL_SetWindowPosition(w->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
                fitted = {inner.width, inner.height, true};
                w->windowed_.width = inner.width;
                w->windowed_.height = inner.height;
            }
        }
    }
    SetIcon(w->window_, o.iconSize, o.iconRgba);
    if (fitted.shrunk)
        Log::Info("Window: {}x{} is larger than the display's usable area ({}x{}); opened at {}x{}, the same shape",
                  o.width, o.height, usable.w, usable.h, fitted.width, fitted.height);
    if (o.openGL) {
        w->context_ = Sdl().SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            const std::string why = std::string("no OpenGL 3.3 core context: ") + Sdl().SDL_GetError();
            Sdl().SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
            Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return fail(why);
        }
        // The swap interval applies to the current context, so the context is made current first.
        Sdl().SDL_GL_MakeCurrent(w->window_, w->context_);
        Sdl().SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
        int samples = 0;
        // Asks what was granted instead of repeating the request: after the second try above it is
        // 0.
        Sdl().SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        w->msaaSamples_ = samples;
    }
    // Text events only while a text field asks for them.
    Sdl().SDL_StopTextInput();
    // Controllers plugged in before the start are announced like those plugged in later.
    if (Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // Remembered so that the destructor stops the controller subsystem only if it was started.
        // Without it gamepad_ stays null, PumpEvents skips it, and the window works as usual.
        w->controllers_ = true;
        w->gamepad_ = std::make_unique<SdlGamepad>();
    } else {
        Log::Info("No game controller support: {}", Sdl().SDL_GetError());
    }
    // Must precede the two calls below: UpdateScreenSize copies it, and RememberWindowedGeometry
    // has to see a full-screen start, or the display's size would replace the windowed place
    // worked out above.
    w->fullscreen_ = o.fullscreen;
    g_current = w.get();
    w->UpdateScreenSize();
    w->RememberWindowedGeometry();
    Screen::SetResolutionHandler(&ApplyResolution);
    Input::SetTextInputHandler(&SetTextInput);
    Log::Info("Window {}x{} points, {}x{} pixels{}", w->width(), w->height(), w->drawableWidth(), w->drawableHeight(),
              o.fullscreen ? ", full screen" : "");
    return w;
}

// Takes things down in the reverse order of their making. The handlers go first so that no request
// reaches a dying window, the gamepad goes while its subsystem still runs, and the context goes
// before its window.
SdlWindow::~SdlWindow() {
    if (g_current == this) {
        g_current = nullptr;
        Screen::SetResolutionHandler(nullptr);
        Input::SetTextInputHandler(nullptr);
    }
    gamepad_.reset();
    if (controllers_) Sdl().SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) Sdl().SDL_GL_DeleteContext(context_);
    if (window_) Sdl().SDL_DestroyWindow(window_);
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    Sdl().SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    Sdl().SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// Pixels, not points: a 540-point window on a display scaled by 2 gives 1080. Without a GL context
// SDL's own pixel size of the window is used.
int SdlWindow::drawableWidth() const {
    int w = 0, h = 0;
    if (context_) Sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    else Sdl().SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const {
    int w = 0, h = 0;
    if (context_) Sdl().SDL_GL_GetDrawableSize(window_, &w, &h);
    else Sdl().SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

// A size of zero or less is ignored. Screen is refreshed at once, so the caller needn't wait for
// the size event.
void SdlWindow::SetSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    Sdl().SDL_SetWindowSize(window_, w, h);
    UpdateScreenSize();
    RememberWindowedGeometry();
}

void SdlWindow::SetPosition(int x, int y) {
    Sdl().SDL_SetWindowPosition(window_, x, y);
    RememberWindowedGeometry();
}

void SdlWindow::SetFullscreen(bool full) {
    if (full == fullscreen_) return;
    // Runs while fullscreen_ still holds the old state: on the way in it stores the current place,
    // on the way out it returns without touching the stored one.
    RememberWindowedGeometry();
    // On failure fullscreen_ keeps its value, so it goes on matching the window and a later call
    // can try again.
    if (Sdl().SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Full screen can't be {}: {}", full ? "entered" : "left", Sdl().SDL_GetError());
        return;
    }
    fullscreen_ = full;
    // Back out of full screen: the place it had (a window manager may not restore it).
    if (!full) {
        Sdl().SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        Sdl().SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    UpdateScreenSize();
    Log::Debug("Window: full screen {}, {}x{} pixels", full ? "on" : "off", Screen::width, Screen::height);
}

WindowGeometry SdlWindow::windowedGeometry() const { return windowed_; }

// In full screen the window's size is the display's, so nothing is stored then. A zero size is
// dropped as well, and the last good place stays.
void SdlWindow::RememberWindowedGeometry() {
    if (fullscreen_ || !window_) return;
    WindowGeometry g;
    Sdl().SDL_GetWindowPosition(window_, &g.x, &g.y);
    Sdl().SDL_GetWindowSize(window_, &g.width, &g.height);
    if (g.width > 0 && g.height > 0) windowed_ = g;
}

bool SdlWindow::ToggleFullscreenKey(const SDL_KeyboardEvent& key) {
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    const bool toggle = key.keysym.sym == SDLK_F11 ||
                        (alt && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER));
    if (!toggle) return false;
    // Only the first press switches, so holding F11 toggles once. Repeats and the release still
    // return true, which keeps them from the game.
    if (key.type == SDL_KEYDOWN && !key.repeat) SetFullscreen(!fullscreen_);
    return true;
}

void SdlWindow::SetTitle(const std::string& title) { Sdl().SDL_SetWindowTitle(window_, title.c_str()); }

// Copies the window's state into Screen's globals. The dpi is 96 times pixels per point: 1080
// pixels over 540 points give 192.
void SdlWindow::UpdateScreenSize() {
    Screen::width = drawableWidth();
    Screen::height = drawableHeight();
    Screen::fullScreen = fullscreen_;
    const int points = width();
    Screen::dpi = points > 0 ? 96.0f * static_cast<float>(Screen::width) / static_cast<float>(points) : 96.0f;
}

// Both conditions must clear before the game resumes: a window restored without the focus stays
// paused.
void SdlWindow::UpdatePaused() { Application::SetPaused(minimized_ || !focused_); }

// In a 540x960 window with a 1080x1920 drawable, the point (100, 200) becomes (200, 1920 - 400) =
// (200, 1520).
Vector2 SdlWindow::ToPixels(int x, int y) const {
    const int w = width(), h = height();
    const float sx = w > 0 ? static_cast<float>(drawableWidth()) / w : 1.0f;
    const float sy = h > 0 ? static_cast<float>(drawableHeight()) / h : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(drawableHeight()) - static_cast<float>(y) * sy};
}

// SDL gives fingers as fractions of the window from its top-left, so no point size is needed:
// (0.5, 0.25) on 1080x1920 is (540, 1440).
Vector2 SdlWindow::FingerToPixels(float x, float y) const {
    return {x * static_cast<float>(drawableWidth()), (1.0f - y) * static_cast<float>(drawableHeight())};
}

void SdlWindow::PumpEvents() {
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) {
        // Controller events are used up here and never reach the switch.
        if (gamepad_ && gamepad_->Handle(e)) continue;
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: Application::Quit(); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            // One resize can bring both events. Handling it twice does no harm, as both calls just
            // read the window's present state.
            case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); RememberWindowedGeometry(); break;
            case SDL_WINDOWEVENT_MOVED: RememberWindowedGeometry(); break;
            case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; UpdatePaused(); break;
            case SDL_WINDOWEVENT_RESTORED:
            // A minimised window can come back maximised, so this clears the flag as well.
            case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; UpdatePaused(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; UpdatePaused(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; UpdatePaused(); break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: minimized_ = true; UpdatePaused(); break;
        case SDL_APP_DIDENTERFOREGROUND: minimized_ = false; UpdatePaused(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The full-screen keys are the window's own; the game never sees them.
            if (ToggleFullscreenKey(e.key)) break;
            // The game gets one press and one release for a held key. Repeated characters in a
            // text field come as text events instead.
            if (e.key.repeat) break;
            if (auto k = MapKey(e.key.keysym.sym)) Input::InjectKey(*k, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            Input::InjectText(e.text.text);
            Input::InjectComposition("");
            break;
        case SDL_TEXTEDITING:
            Input::InjectComposition(e.edit.text);
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL made from a touch are dropped, since the finger cases below
            // already drive the pointer.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectPointerMove(ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = MapButton(e.button.button);
            if (b >= 0) Input::InjectPointer(e.type == SDL_MOUSEBUTTONDOWN, ToPixels(e.button.x, e.button.y), b);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 p = FingerToPixels(e.tfinger.x, e.tfinger.y);
            const int id = static_cast<int>(e.tfinger.fingerId);
            const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            Input::InjectTouch(id, phase, p);
            // The first finger down plays the mouse's left button, as on a phone.
            if (e.type == SDL_FINGERDOWN && primaryFinger_ < 0) primaryFinger_ = e.tfinger.fingerId;
            // If a second finger lands while the first is down, it reaches the game only as a
            // touch. When the first lifts, the second doesn't take over the pointer; the next
            // finger to go down does.
            if (e.tfinger.fingerId == primaryFinger_) {
                // A moving finger is by nature a held button, so the pointer stays pressed through
                // the drag.
                if (e.type == SDL_FINGERMOTION) Input::InjectPointer(true, p);
                else Input::InjectPointer(e.type == SDL_FINGERDOWN, p);
                if (e.type == SDL_FINGERUP) primaryFinger_ = -1;
            }
            break;
        }
        default: break;
        }
    }
}

// Without a GL context there is no back buffer to show, and the call does nothing.
void SdlWindow::SwapBuffers() {
    if (context_) Sdl().SDL_GL_SwapWindow(window_);
}

}  // namespace engine
