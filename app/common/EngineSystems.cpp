/*
 * Builds the engine services that the launch options call for, owns them for the length of a run
 * and registers them with the runtime in a fixed order. The constructor fills Impl and notes each
 * system in `order`; only when all are built does it add them to the runtime. It also hands raw
 * pointers to a few global hooks (text engine, vibrator, HTTP client), which the destructor takes
 * back before the objects go. Set-up can stop half-way, so ok() has to be asked before the run
 * goes on.
 */
#include "app/common/EngineSystems.h"

#include "app/common/UiRenderBridge.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/core/Log.h"
#include "engine/fx/FxSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/SdlVibrator.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/platform/curl/CurlHttp.h"
#include "game/progression/LeagueManager.h"
#include "game/services/AndroidVibration.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/null/NullRenderBackend.h"
#include "engine/ui/UiSystem.h"

namespace zintaro::app {

namespace {
// Moves the network requests on once a frame; completions arrive here, on the main thread.
class HttpPoller : public engine::EngineSystem {
public:
    explicit HttpPoller(std::unique_ptr<engine::Http> http) : http_(std::move(http)) {}
    void BeginFrame() override { http_->Poll(); }
    // LeagueManager is given the address of this client, so the poller must live until
    // SetHttp(nullptr) in the destructor below.
    engine::Http& http() { return *http_; }

private:
    std::unique_ptr<engine::Http> http_;
};
}  // namespace

// Keeps the SDL, OpenGL and curl headers out of EngineSystems.h. Some members stay null: driver
// without a script, window, text and uiBridge in a headless run, http when offline.
struct EngineSystems::Impl {
    // Declared in the order of the frame; destroyed in reverse.
    std::unique_ptr<engine::AutomationDriver> driver;
    // Stands before backend, so the window and its GL context are destroyed after the GL backend
    // that was created on them.
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AnimationSystem> animation;
    std::unique_ptr<engine::TweenManager> tweens;
    std::unique_ptr<engine::FxSystem> fx;
    std::unique_ptr<engine::AudioSystem> audio;
    // Render is built on *backend; declared ahead of it, the backend is destroyed after it.
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<RasterizerTextEngine> text;
    std::unique_ptr<UiRenderBridge> uiBridge;
    std::unique_ptr<engine::Vibrator> vibrator;
    std::unique_ptr<HttpPoller> http;
    // Pointers into the members above, without ownership. The order of this list is the order in
    // which the runtime gets the systems.
    std::vector<engine::EngineSystem*> order;
};

EngineSystems::EngineSystems(const LaunchOptions& options, engine::Runtime& runtime)
    : impl_(std::make_unique<Impl>()), runtime_(runtime) {
    Impl& s = *impl_;
    engine::World& world = runtime.world();

    if (!options.script.empty()) {
        std::vector<std::string> errors;
        auto lines = engine::AutomationScript::Load(options.script, errors);
        if (!lines) {
            for (const auto& e : errors) engine::Log::Error("{}", e);
            // Returning here still completes the construction, so the destructor will run; the
            // caller learns of the failure from ok() alone.
            ok_ = false;
            return;
        }
        s.driver = std::make_unique<engine::AutomationDriver>(std::move(*lines),
                                                              engine::AutomationDriver::PlatformInputHooks());
        // The driver is first in the list, ahead of the window and the input system.
        s.order.push_back(s.driver.get());
    }

    if (!options.headless) {
        engine::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.fullscreen = options.fullscreen;
        std::string error;
        s.window = engine::SdlWindow::Create(wo, &error);
        if (!s.window) {
            engine::Log::Error("The window can't be opened: {} (try --headless)", error);
            ok_ = false;
            return;
        }
        s.order.push_back(s.window.get());
    } else {
        // There is no window to take a size from, so the options set the screen size directly.
        engine::Screen::width = options.width;
        engine::Screen::height = options.height;
    }
    s.input = std::make_unique<engine::InputSystem>();
    s.order.push_back(s.input.get());
    s.ui = std::make_unique<engine::UiSystem>();
    s.order.push_back(s.ui.get());

    // One HTTP client for the game (the country lookup); offline there is none, so no request is made.
    if (!options.offline) {
        s.http = std::make_unique<HttpPoller>(std::make_unique<engine::CurlHttp>());
        s.order.push_back(s.http.get());
    }
    // Called in both cases: an offline run hands over null instead of leaving an earlier pointer
    // in place.
    Korvane::Zintaro::LeagueManager::SetHttp(s.http ? &s.http->http() : nullptr);
    Korvane::Zintaro::LeagueManager::SetGeoEndpoint(options.geoEndpoint);

    s.physics = std::make_unique<engine::PhysicsWorld>();
    s.order.push_back(s.physics.get());
    s.animation = std::make_unique<engine::AnimationSystem>(world);
    s.order.push_back(s.animation.get());
    s.tweens = std::make_unique<engine::TweenManager>();
    s.order.push_back(s.tweens.get());
    s.fx = std::make_unique<engine::FxSystem>(world);
    s.order.push_back(s.fx.get());
    s.audio = std::make_unique<engine::AudioSystem>(
        world, options.headless ? engine::AudioBackendKind::Null : engine::AudioSystem::KindFromEnvironment());
    s.order.push_back(s.audio.get());

    if (s.window && s.window->hasGLContext()) {
        std::string error;
        s.backend = engine::GlRenderBackend::Create(&error);
        // Unlike a window that can't be opened, this does not end the run: ok_ stays true and the
        // null backend below takes over, as it does for a headless run.
        if (!s.backend) engine::Log::Error("OpenGL 3.3 can't be used: {}; nothing will be drawn", error);
    }
    if (!s.backend) s.backend = std::make_unique<engine::NullRenderBackend>();
    s.render = std::make_unique<engine::RenderSystem>(*s.backend);
    s.order.push_back(s.render.get());
    if (s.window) {
        // Real fonts for the UI; headless runs keep the estimating text engine.
        s.text = std::make_unique<RasterizerTextEngine>(engine::TextRasterizer::Shared());
        // The hook holds a raw pointer to an object owned by Impl, which is why the destructor
        // resets it.
        engine::UiTextEngine::Set(s.text.get());
        s.uiBridge = std::make_unique<UiRenderBridge>();
    }

    // The haptics motor: a rumbling controller in a window, a recorder when headless.
    if (options.headless) s.vibrator = std::make_unique<engine::Vibrator>();
    else s.vibrator = std::make_unique<engine::SdlVibrator>();
    Korvane::Zintaro::AndroidVibration::UseVibrator(s.vibrator.get());
    s.order.push_back(s.vibrator.get());

    for (engine::EngineSystem* sys : s.order) runtime_.AddSystem(sys);
}

// This body runs before impl_ is destroyed, so the runtime and the global hooks let go of their
// pointers while the objects still exist.
EngineSystems::~EngineSystems() {
    for (engine::EngineSystem* sys : impl_->order) runtime_.RemoveSystem(sys);
    // Only a run with a window has set the text engine; a headless one leaves it alone.
    if (impl_->text) engine::UiTextEngine::Set(nullptr);
    Korvane::Zintaro::AndroidVibration::UseVibrator(nullptr);
    Korvane::Zintaro::LeagueManager::SetHttp(nullptr);
}

int EngineSystems::exitCode() const {
    // A failed script outranks any other code held here.
    if (impl_->driver && impl_->driver->failed()) return 2;
    return exitCode_;
}

void EngineSystems::RequestScreenshot(const std::string& path) { engine::ScreenCapture::CaptureScreenshot(path); }

}  // namespace zintaro::app
