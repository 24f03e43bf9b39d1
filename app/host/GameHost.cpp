#include "app/host/GameHost.h"

#include <future>

#include <fmt/format.h>

#include "app/host/UiRenderBridge.h"
#include "engine/core/DataReader.h"
#include "engine/core/JsonPrefetch.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/EventLog.h"
#include "engine/automation/Recording.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/FxSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/NullHttp.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Vibrator.h"
#include "engine/platform/curl/CurlHttp.h"
#include "engine/platform/sqlite/SqliteStore.h"
#include "engine/platform/sdl/SdlVibrator.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/null/NullRenderBackend.h"
#include "engine/render/ttf/FontDiscovery.h"
#include "engine/render/ttf/TtfTextRasterizer.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/progression/LeagueManager.h"
#include "game/scene/GameScenes.h"
#include "game/services/AndroidVibration.h"
#include "game/services/ComfortSettings.h"
#include "game/ui/framework/PellmarkOverlayView.h"
#include "game/services/LocalizationController.h"
#include "game/ui/framework/Popups.h"
#include "engine/ui/VectorArt.h"

namespace zintaro::host {

namespace {

// Moves the network requests on once a frame; completions arrive here, on the main thread.
class HttpPoller : public engine::EngineSystem {
public:
    explicit HttpPoller(std::unique_ptr<engine::Http> http) : owned_(std::move(http)), http_(owned_.get()) {}
    // A client owned elsewhere (a replay's).
    explicit HttpPoller(engine::Http& http) : http_(&http) {}
    void BeginFrame() override { http_->Poll(); }
    engine::Http& http() { return *http_; }

private:
    std::unique_ptr<engine::Http> owned_;
    engine::Http* http_;
};

// Paints the pictures made to be painted later (balls, flags, icons) on the frames
// of a windowed run, a little after each frame is drawn, so that none is
// painted in the middle of play when it is first shown.
class IdlePainter : public engine::EngineSystem {
public:
    static constexpr std::chrono::microseconds kBudget{2000};  // of a frame of 16.7 ms
    void EndFrame() override {
        if (engine::Texture::PaintDeferred(kBudget) == 0) engine::UiTexture::PaintDeferred(kBudget);
    }
};

// The window's icon, from the same vector art as the desktop's icons.
constexpr int kWindowIconSize = 64;
void AddWindowIcon(engine::WindowOptions& wo) {
    const auto art = engine::Resources::Load<engine::VectorArt>("dist/AppIcon");
    const engine::VectorIcon* icon = art ? art->Find("zintaro") : nullptr;
    if (!icon) return;
    const auto texture = icon->Rasterize(kWindowIconSize);
    const size_t row = static_cast<size_t>(kWindowIconSize) * 4;
    wo.iconRgba.resize(texture->rgba().size());
    // The texture's rows run bottom-up; the window's icon top-down.
    for (int y = 0; y < kWindowIconSize; ++y)
        std::copy_n(texture->rgba().begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    wo.iconRgba.begin() + static_cast<std::ptrdiff_t>((kWindowIconSize - 1 - y) * row));
    wo.iconSize = kWindowIconSize;
}

// The stored place of the window, when the store holds a whole one.
void RestoreWindow(engine::WindowOptions& wo) {
    using engine::PlayerPrefs;
    namespace K = Korvane::Zintaro::StoredKeys;
    for (std::string_view key : {WindowKeys::X, WindowKeys::Y, WindowKeys::WIDTH, WindowKeys::HEIGHT})
        if (!PlayerPrefs::HasKey(key)) return;
    const int width = PlayerPrefs::GetInt(WindowKeys::WIDTH), height = PlayerPrefs::GetInt(WindowKeys::HEIGHT);
    // A size off the game's own bounds is not a place the game left.
    if (width < K::WINDOW_WIDTH.min || height < K::WINDOW_HEIGHT.min || width > K::WINDOW_WIDTH.max ||
        height > K::WINDOW_HEIGHT.max)
        return;
    wo.width = width;
    wo.height = height;
    wo.x = PlayerPrefs::GetInt(WindowKeys::X);
    wo.y = PlayerPrefs::GetInt(WindowKeys::Y);
    wo.fullscreen = PlayerPrefs::GetInt(WindowKeys::FULLSCREEN) == 1;
}

}  // namespace

void ProcessState::Reset() {
    engine::Application::ResetQuit();
    engine::Application::SetPaused(false);
    engine::Input::Reset();
    engine::FocusNavigator::Reset();
    engine::Time::Reset();
    engine::AutomationDriver::SetThrowPlanner(nullptr);
    engine::UiTextEngine::Set(nullptr);
    engine::TextRasterizer::Install(nullptr);
    Korvane::Zintaro::LeagueManager::SetHttp(nullptr);
    Korvane::Zintaro::AndroidVibration::UseVibrator(nullptr);
    Korvane::Zintaro::ComfortSettings::Reset();
    if (engine::publisher::Pellmark::IsInitialized()) engine::publisher::Pellmark::Shutdown();
    engine::PlayerPrefs::Close();
    engine::DataReader::ResetFaultCount();
}

// Declared in the order of the frame; destroyed in reverse, the world last
// but one (the publisher's view outlives the scene that shows it).
struct GameHost::Systems {
    std::unique_ptr<engine::publisher::PellmarkView> publisherView;
    engine::World world;
    engine::Runtime runtime{world};
    std::unique_ptr<engine::AutomationDriver> driver;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<engine::InputReplayer> replayer;
    std::unique_ptr<engine::Http> recordedHttp;  // the client a recording listens to
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<HttpPoller> http;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AnimationSystem> animation;
    std::unique_ptr<engine::TweenManager> tweens;
    std::unique_ptr<engine::FxSystem> fx;
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<engine::RenderBackend> renderBackend;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<RasterizerTextEngine> text;
    std::unique_ptr<UiRenderBridge> uiBridge;
    std::unique_ptr<IdlePainter> idlePainter;
    std::unique_ptr<engine::Vibrator> vibrator;
    std::vector<engine::EngineSystem*> order;

    void Add(engine::EngineSystem* system) { order.push_back(system); }
};

GameHost::GameHost(HostOptions options) : options_(std::move(options)) {
    ProcessState::Reset();
    // A recorded run keeps its own wall clock from the first thing it reads,
    // so that its replay sees the same days and stamps.
    if (options_.replay) {
        const engine::RecordingHeader& h = options_.replay->header;
        options_.seed = h.seed;
        options_.width = h.width;
        options_.height = h.height;
        options_.cohort = h.cohort;
        options_.script.reset();
        options_.recordFile.clear();
        runClock_ = std::make_unique<engine::RunClock>(h.startUnixSeconds, h.utcOffsetSeconds);
    } else if (!options_.recordFile.empty()) {
        const int64_t now = engine::SystemClock().UnixSeconds();
        runClock_ = std::make_unique<engine::RunClock>(now, engine::LocalUtcOffset(now));
    }
    if (runClock_) engine::Clock::Set(runClock_.get());
    engine::Application::persistentDataPath = options_.dataDir.string();
    engine::Application::dataPath = options_.assetsDir.string();
    engine::Resources::SetRoot(options_.assetsDir.string());
    // The main scene's data is parsed on other cores while the systems are assembled.
    engine::Resources::Prefetch(Korvane::Zintaro::GameScenes::MainSceneData());

    // The save file, or memory only when the run keeps no files.
    std::filesystem::path prefs = options_.prefsFile;
    if (prefs.empty() && !options_.dataDir.empty()) prefs = options_.dataDir / "prefs.sqlite";
    if (prefs.empty()) engine::PlayerPrefs::Use(std::make_unique<engine::MemoryStore>());
    else engine::PlayerPrefs::Open(prefs);
    engine::Log::Debug("Store: {}{}", prefs.empty() ? "in memory" : prefs.string(),
                       engine::PlayerPrefs::Saving() ? "" : " (not saving)");

    systems_ = std::make_unique<Systems>();
    Systems& s = *systems_;
    if (options_.replay && !CheckReplayStore()) return;

    // The publisher services: drawn with the UI in a window, kept for a look when headless.
    if (options_.headless) s.publisherView = std::make_unique<engine::publisher::HeadlessPellmarkView>();
    else s.publisherView = std::make_unique<Korvane::Zintaro::PellmarkOverlayView>();
    engine::publisher::Pellmark::Initialize(engine::publisher::PellmarkSettings::LoadOrDefault(), options_.dataDir,
                                            s.publisherView.get());
    if (!options_.cohort.empty()) engine::publisher::Pellmark::SetPlayerCohort(options_.cohort);
    engine::Random::InitState(options_.seed);
    engine::EventLog::CaptureLog(true);

    if (options_.script) {
        s.driver = std::make_unique<engine::AutomationDriver>(std::move(*options_.script),
                                                              engine::AutomationDriver::PlatformInputHooks());
        options_.script.reset();
        s.Add(s.driver.get());
    }

    // The sound device is opened beside the window, whose creation mostly waits on the display.
    std::future<engine::OpenedAudioDevice> soundDevice;
    if (!options_.headless)
        soundDevice = std::async(std::launch::async,
                                 [] { return engine::OpenAudioDeviceQuietly(engine::AudioBackendKind::Auto); });
    if (!options_.headless) {
        engine::WindowOptions wo;
        wo.width = options_.width;
        wo.height = options_.height;
        wo.fullscreen = options_.fullscreen;
        wo.windowClass = kApplicationId;
        if (options_.restoreWindow) RestoreWindow(wo);
        AddWindowIcon(wo);
        std::string error;
        s.window = engine::SdlWindow::Create(wo, &error);
        if (!s.window) {
            engine::Log::Error("The window can't be opened: {} (try --headless)", error);
            ok_ = false;
            return;
        }
        s.Add(s.window.get());
    } else {
        engine::Screen::width = options_.width;
        engine::Screen::height = options_.height;
    }
    // What arrives from outside is recorded, or replayed, right before the input queue is applied.
    if (!options_.recordFile.empty()) {
        StartRecording();
        if (!ok_) return;
        s.Add(s.recorder.get());
        if (s.driver) s.driver->SetRecorder(s.recorder.get());
    }
    if (options_.replay) {
        s.replayer = std::make_unique<engine::InputReplayer>(options_.replay);
        s.Add(s.replayer.get());
    }
    s.input = std::make_unique<engine::InputSystem>();
    s.Add(s.input.get());
    s.ui = std::make_unique<engine::UiSystem>();
    s.Add(s.ui.get());

    // One HTTP client for the game (the country lookup); none leaves the machine when offline.
    std::unique_ptr<engine::Http> http;
    if (options_.offline) http = std::make_unique<engine::NullHttp>();
    else http = std::make_unique<engine::CurlHttp>();
    if (s.replayer) {
        // The answers come from the recording, on the frames they came then.
        s.http = std::make_unique<HttpPoller>(s.replayer->http());
    } else if (s.recorder) {
        s.recordedHttp = std::move(http);
        s.http = std::make_unique<HttpPoller>(std::make_unique<engine::RecordingHttp>(*s.recordedHttp, *s.recorder));
    } else {
        s.http = std::make_unique<HttpPoller>(std::move(http));
    }
    s.Add(s.http.get());
    Korvane::Zintaro::LeagueManager::SetHttp(&s.http->http());
    Korvane::Zintaro::LeagueManager::SetGeoEndpoint(options_.geoEndpoint);

    s.physics = std::make_unique<engine::PhysicsWorld>(engine::bullet::CreatePhysics());
    s.Add(s.physics.get());
    s.animation = std::make_unique<engine::AnimationSystem>(s.world);
    s.Add(s.animation.get());
    s.tweens = std::make_unique<engine::TweenManager>();
    s.Add(s.tweens.get());
    s.fx = std::make_unique<engine::FxSystem>(s.world);
    s.Add(s.fx.get());
    std::shared_ptr<engine::AudioBackend> sound = std::make_shared<engine::NullAudioBackend>();
    if (soundDevice.valid()) {
        engine::OpenedAudioDevice opened = soundDevice.get();
        engine::Log::Write(opened.level, opened.message);
        sound = std::move(opened.backend);
    }
    s.audio = std::make_unique<engine::AudioSystem>(s.world, std::move(sound));
    s.Add(s.audio.get());

    if (s.window) {
        if (s.window->hasGLContext()) {
            std::string error;
            s.renderBackend = engine::GlRenderBackend::Create(&error);
            if (!s.renderBackend) engine::Log::Error("OpenGL 3.3 can't be used: {}; nothing will be drawn", error);
            else if (engine::PlayerPrefs::GetInt(RenderKeys::SCENE_FULL_RESOLUTION) != 1)
                s.renderBackend->SetSceneResolutionCap(kSceneResolutionCap);
        }
        if (!s.renderBackend) s.renderBackend = std::make_unique<engine::NullRenderBackend>();
        s.render = std::make_unique<engine::RenderSystem>(*s.renderBackend);
        s.render->HoldUnchangedFrames([w = s.window.get()] { w->KeepPicture(); });
        s.Add(s.render.get());
        // Real fonts for 3D text and the UI; headless runs keep the estimating text engine.
        engine::TextRasterizer::Install(engine::CreateTtfTextRasterizer(engine::SystemFontPaths()));
        engine::WarnAboutMissingScripts(engine::TextRasterizer::Shared());
        s.text = std::make_unique<RasterizerTextEngine>(engine::TextRasterizer::Shared());
        engine::UiTextEngine::Set(s.text.get());
        s.uiBridge = std::make_unique<UiRenderBridge>();
        s.idlePainter = std::make_unique<IdlePainter>();
        s.Add(s.idlePainter.get());
    }

    // The haptics motor: a rumbling controller in a window, a recorder when headless.
    if (options_.headless) s.vibrator = std::make_unique<engine::Vibrator>();
    else s.vibrator = std::make_unique<engine::SdlVibrator>();
    Korvane::Zintaro::AndroidVibration::UseVibrator(s.vibrator.get());
    s.Add(s.vibrator.get());

    for (engine::EngineSystem* system : s.order) s.runtime.AddSystem(system);
    Korvane::Zintaro::GameScenes::Register(s.world);
}

void GameHost::RememberWindow() {
    if (!options_.rememberWindow || !systems_ || !systems_->window) return;
    const engine::WindowGeometry g = systems_->window->windowedGeometry();
    if (g.width <= 0 || g.height <= 0) return;
    engine::PlayerPrefs::Transaction step;
    engine::PlayerPrefs::SetInt(WindowKeys::X, g.x);
    engine::PlayerPrefs::SetInt(WindowKeys::Y, g.y);
    engine::PlayerPrefs::SetInt(WindowKeys::WIDTH, g.width);
    engine::PlayerPrefs::SetInt(WindowKeys::HEIGHT, g.height);
    engine::PlayerPrefs::SetInt(WindowKeys::FULLSCREEN, systems_->window->fullscreen() ? 1 : 0);
}

// Once a run, when its progress is kept in memory only although it should
// be saved: a notice on screen (once the game's popup layer is there) and a warning.
void GameHost::ShowUnsavedNotice() {
    const bool wanted = options_.progressUnsaved ||
                        ((!options_.dataDir.empty() || !options_.prefsFile.empty()) && !engine::PlayerPrefs::Saving());
    if (!wanted) return;
    // Once the popup layer is there and the language chosen.
    using Korvane::Zintaro::LocalizationController;
    Korvane::Zintaro::PopupManager* popups = Korvane::Zintaro::PopupManager::Instance();
    const LocalizationController* language = LocalizationController::Instance();
    if (!popups || !language || language->currentLanguage.empty()) return;
    unsavedNoticeShown_ = true;
    engine::Log::Warning("Progress will not be saved in this run: the game plays on from memory");
    popups->CreateTooltip(LocalizationController::Translate(kProgressNotSavedKey));
}

GameHost::~GameHost() {
    if (systems_ && systems_->recorder) systems_->recorder->Finish();
    RememberWindow();
    engine::Resources::EndPrefetch();
    engine::Application::NotifyQuit();
    if (systems_) {
        systems_->world.Clear();
        for (engine::EngineSystem* system : systems_->order) systems_->runtime.RemoveSystem(system);
    }
    engine::EventLog::CaptureLog(false);
    // The services handed out die with the systems: nothing may reach them after.
    ProcessState::Reset();
    systems_.reset();
    if (runClock_) engine::Clock::Set(nullptr);
}

// The save as this run found it, beside the recording, and the header that names it.
void GameHost::StartRecording() {
    const std::filesystem::path& file = options_.recordFile;
    const std::string storeName = file.filename().string() + ".store.sqlite";
    const std::filesystem::path storeCopy = file.parent_path() / storeName;
    const std::vector<engine::KeyValueStore::Entry> entries = engine::PlayerPrefs::Store().AllEntries();
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storeCopy.string() + suffix, ec);
    auto copy = engine::SqliteStore::Open(storeCopy);
    bool copied = copy && copy->Begin();
    for (const auto& e : entries)
        if (copied) copied = copy->Set(e.key, e.value);
    if (copied) copied = copy->Commit();
    if (!copied) {
        setUpError_ = fmt::format("the save can't be copied beside the recording to {}{}", storeCopy.string(),
                                  copy ? ": " + copy->LastError() : std::string());
        engine::Log::Error("{}", setUpError_);
        ok_ = false;
        return;
    }
    copy.reset();
    std::filesystem::remove(storeCopy.string() + ".lock", ec);

    engine::RecordingHeader h;
    h.gameVersion = engine::Application::version;
    h.dataDigest = engine::DataDigest(options_.assetsDir);
    h.storeDigest = engine::StoreDigest(entries);
    h.storeFile = storeName;
    h.seed = options_.seed;
    h.width = engine::Screen::width;
    h.height = engine::Screen::height;
    h.headless = options_.headless;
    h.cohort = options_.cohort;
    h.network = !options_.offline;
    h.startUnixSeconds = runClock_->UnixSeconds();
    h.utcOffsetSeconds = runClock_->utcOffset();
    std::string error;
    systems_->recorder = engine::InputRecorder::Create(file, h, &error);
    if (!systems_->recorder) {
        setUpError_ = "the recording " + error;
        engine::Log::Error("{}", setUpError_);
        ok_ = false;
    }
}

// A replay starts from what its recording started from, or not at all.
bool GameHost::CheckReplayStore() {
    const engine::RecordingHeader& h = options_.replay->header;
    std::vector<std::string> differs;
    if (h.gameVersion != engine::Application::version)
        differs.push_back(fmt::format("it was made by version {} of the game, this is {}", h.gameVersion,
                                      engine::Application::version));
    const std::string data = engine::DataDigest(options_.assetsDir);
    if (h.dataDigest != data)
        differs.push_back(fmt::format("the game's data differs (digest {}, recorded {})", data, h.dataDigest));
    const std::string store = engine::StoreDigest(engine::PlayerPrefs::Store().AllEntries());
    if (h.storeDigest != store)
        differs.push_back(fmt::format("the save differs from the one it started from (digest {}, recorded {})", store,
                                      h.storeDigest));
    if (differs.empty()) return true;
    setUpError_ = "This recording can't be replayed here: ";
    for (size_t i = 0; i < differs.size(); ++i) setUpError_ += (i ? "; " : "") + differs[i];
    engine::Log::Error("{}", setUpError_);
    ok_ = false;
    return false;
}

void GameHost::Start() { Start(Korvane::Zintaro::GameScenes::PRELOAD_SCENE); }
void GameHost::Start(int sceneIndex) { systems_->world.LoadSceneNow(sceneIndex); }
void GameHost::Frame(float dt) {
    // A replay runs every frame on the time step it was recorded with.
    if (systems_->replayer) dt = systems_->replayer->NextDelta();
    systems_->runtime.Frame(dt);
    if (!unsavedNoticeShown_) ShowUnsavedNotice();
    // The data read ahead is for the main scene, built at the end of the first
    // frame, and its screens built on the frames after: once all is read, or
    // the scene did not want some of it, the rest is dropped.
    if (readingAhead_ && (++framesRun_ >= kReadAheadFrames || engine::JsonPrefetch::Untaken().empty())) {
        engine::Resources::EndPrefetch();
        readingAhead_ = false;
    }
}

void GameHost::PumpWindow() {
    if (systems_->window) systems_->window->PumpEvents();
}

engine::World& GameHost::world() { return systems_->world; }
engine::Runtime& GameHost::runtime() { return systems_->runtime; }
engine::AutomationDriver* GameHost::driver() { return systems_->driver.get(); }

int GameHost::exitCode() const {
    if (systems_ && systems_->driver && systems_->driver->failed()) return 2;
    if (systems_ && systems_->replayer && systems_->replayer->failed()) return 2;
    if (systems_ && systems_->recorder && systems_->recorder->writeFailed()) return 2;
    return 0;
}

engine::InputRecorder* GameHost::recorder() { return systems_ ? systems_->recorder.get() : nullptr; }
engine::InputReplayer* GameHost::replayer() { return systems_ ? systems_->replayer.get() : nullptr; }

void GameHost::RequestScreenshot(const std::string& path) { engine::ScreenCapture::CaptureScreenshot(path); }

bool GameHost::hasWindow() const { return systems_->window != nullptr; }
bool GameHost::hasRenderer() const { return systems_->render != nullptr; }
engine::RenderSystem* GameHost::render() { return systems_->render.get(); }
engine::Window* GameHost::window() { return systems_->window.get(); }
engine::Http& GameHost::http() { return systems_->http->http(); }
engine::Vibrator& GameHost::vibrator() { return *systems_->vibrator; }
engine::AudioSystem& GameHost::audio() { return *systems_->audio; }
engine::publisher::PellmarkView& GameHost::publisherView() { return *systems_->publisherView; }

}  // namespace zintaro::host
