// A match with every effect of the presentation running, on the real window
// and GL backend at 540 x 960 (run under xvfb-run on a machine without a
// display; the target is under 8 ms a frame):
//  - BM_MatchFrame: one whole frame (input, physics, the game, animation,
//    particles, drawing, presenting and waiting for it) of a match in which
//    the human throws perfect fever balls with their flames and trails while
//    the board's confetti, the burning net and the celebration of a won match
//    keep playing.
// With --shots DIR the program instead plays the moments the presentation is
// judged by and saves each as a PNG in DIR: the menu pose, a fever ball in
// flight, a won match with its crown and confetti, and three worlds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench/MatchEffects.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/Bullet.h"
#include "engine/platform/Input.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/levels/LevelBoard.h"
#include "game/match/Ball.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/BallFactory.h"
#include "game/presentation/FxManager.h"
#include "game/presentation/Skin.h"
#include "game/presentation/SkinFactory.h"
#include "game/common/StoredKeys.h"
#include "game/scene/GameScenes.h"

namespace {

using namespace engine;
using namespace Korvane::Zintaro;

constexpr float kFrame = 1.0f / 60.0f;

// What a session starts from: the stored progress and the selection.
struct Progress {
    int worldIndex = 0;
    int theme = 0;
    int globalLevel = 4;
    std::string skin = "DefaultSkin";
    std::string ball = "DefaultBall";
    int seed = 5;
};

// The window and GL backend, shared by the sessions of one run.
struct Display {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderBackend> backend;
    std::string error;
    bool Open() {
        WindowOptions o;
        o.title = "Zintaro match benchmark";
        window = SdlWindow::Create(o, &error);
        if (!window) return false;
        backend = GlRenderBackend::Create(&error);
        return backend != nullptr;
    }
};

// One run of the main scene with the engine's systems in frame order.
class Session {
public:
    Session(Display& display, const Progress& progress) : display_(display) {
        Time::Reset();
        Random::InitState(progress.seed);
        Input::Reset();
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        StoredKeys::Set(StoredKeys::CURRENT_WORLD_INDEX, progress.worldIndex);
        StoredKeys::Set(StoredKeys::CURRENT_THEME, progress.theme);
        StoredKeys::Set(StoredKeys::CURRENT_GLOBAL_LEVEL_ID, progress.globalLevel);
        StoredKeys::Set(StoredKeys::NUMBER_OF_UNLOCKED_WORLDS, progress.worldIndex);
        StoredKeys::Set(StoredKeys::CURRENT_SKIN, progress.skin);
        StoredKeys::Set(StoredKeys::CURRENT_BALL, progress.ball);
        render_ = std::make_unique<RenderSystem>(*display.backend);
        for (EngineSystem* s : std::initializer_list<EngineSystem*>{display.window.get(), &input_, &physics_, &animation_,
                                                                   &tweens_, &fx_, render_.get()})
            runtime_.AddSystem(s);
        // The game's own main scene, presentation included.
        GameScenes::Register(world_);
        world_.LoadSceneNow(GameScenes::MAIN_SCENE);
    }
    ~Session() { world_.Clear(); }

    void Frame() { runtime_.Frame(kFrame); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) Frame();
    }
    // Runs until `done` holds or `seconds` have passed; false on the timeout.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Shot(const std::filesystem::path& file) {
        ScreenCapture::CaptureScreenshot(file.string());
        Frame();
        Log::Info("saved {}", file.string());
    }

    PlayerController* Human() const {
        GameManager* game = GameManager::Instance();
        return game ? game->HumanPlayer() : nullptr;
    }
    PlayerLauncher* Launcher() const {
        PlayerController* h = Human();
        return h ? dynamic_cast<PlayerLauncher*>(h->Launcher()) : nullptr;
    }
    // Swipes a throw of `kind` as a finger would; false when no throw is awaited.
    bool Swipe(const std::string& kind) {
        PlayerLauncher* launcher = Launcher();
        auto plan = launcher ? launcher->PlanSwipe(kind) : std::nullopt;
        if (!plan) return false;
        Input::InjectPointer(true, plan->from);
        Frame();
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointerMove(plan->from + (plan->to - plan->from) * (static_cast<float>(i) / steps));
            Frame();
        }
        Input::InjectPointer(false, plan->to);
        Frame();
        return true;
    }
    bool HumanHoldsBall() const {
        PlayerLauncher* l = Launcher();
        return l && l->IsActive() && l->HoldsBall();
    }
    bool Decided() const {
        GameManager* game = GameManager::Instance();
        return game && !game->leaderboard.empty();
    }
    // Throws perfect balls until the human has scored `count` times in a row
    // (or the match is decided); false when it did not get there.
    bool ScoreInARow(int count, float seconds = 60.0f) {
        const auto until = Time::time + seconds;
        while (Time::time < until && !Decided()) {
            PlayerController* h = Human();
            if (h && h->FeverCount() >= count) return true;
            if (!RunUntil([&] { return HumanHoldsBall() || Decided(); }, 10.0f)) return false;
            if (Decided()) break;
            Swipe("perfect");
            RunUntil([&] { return !HumanHoldsBall(); }, 2.0f);
            Run(0.2f);
        }
        PlayerController* h = Human();
        return h && h->FeverCount() >= count;
    }

    RenderSystem& render() { return *render_; }

private:
    Display& display_;
    World world_;
    Runtime runtime_{world_};
    InputSystem input_;
    PhysicsWorld physics_{engine::bullet::CreatePhysics()};
    AnimationSystem animation_{world_};
    TweenManager tweens_;
    FxSystem fx_{world_};
    std::unique_ptr<RenderSystem> render_;
};

// Argument 1: every effect running; 0: the same match without the celebration,
// the board's confetti, the burning net and fever (the scene's own cost).
void BM_MatchFrame(benchmark::State& state) {
    const bool effects = state.range(0) != 0;
    Log::SetConsoleLevel(LogLevel::Warning);
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    Display display;
    if (!display.Open()) {
        state.SkipWithError(("no GL window: " + display.error).c_str());
        return;
    }
    Progress progress;
    progress.skin = "SkinDragon";
    progress.ball = "BallFire";
    Session session(display, progress);
    session.Run(0.5f);
    if (effects && !session.ScoreInARow(PlayerController::FeverMax)) {
        state.SkipWithError("the human could not get into fever");
        return;
    }
    long frame = 0;
    for (auto _ : state) {
        if (effects) bench::KeepEffectsRunning(frame);
        if (session.HumanHoldsBall()) {
            state.PauseTiming();
            session.Swipe("perfect");
            state.ResumeTiming();
        }
        if (session.Decided() && frame % 240 == 0) {
            if (GameManager* game = GameManager::Instance()) game->CancelGame();
        }
        session.Frame();
        display.backend->Finish();
        ++frame;
    }
    const RenderStats stats = display.backend->stats();
    int particles = 0;
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) particles += ps->particleCount();
    state.counters["particles"] = particles;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["width"] = Screen::width;
    state.counters["height"] = Screen::height;
    state.SetLabel(display.backend->rendererName());
}
BENCHMARK(BM_MatchFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Every skin (facing the camera, as a winner does) and every ball in rows.
void SaveGalleries(Display& display, const std::filesystem::path& dir) {
    for (const bool balls : {false, true}) {
        Time::Reset();
        World world;
        Runtime runtime(world);
        AnimationSystem animation(world);
        FxSystem fx(world);
        RenderSystem render(*display.backend);
        for (EngineSystem* s : std::initializer_list<EngineSystem*>{display.window.get(), &animation, &fx, &render})
            runtime.AddSystem(s);
        RenderSettings::skyTop = Color(0.35f, 0.6f, 0.95f);
        RenderSettings::skyHorizon = Color(0.85f, 0.9f, 1.0f);
        auto* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->fieldOfView = 50.0f;
        const int columns = balls ? 5 : 4;
        if (balls) {
            const std::vector<BallPrefab> list = BallFactory::LoadAll();
            for (size_t i = 0; i < list.size(); ++i) {
                Ball* b = Instantiate(list[i]);
                b->transform()->SetPosition(Vector3((static_cast<float>(i % columns) - 2.0f) * 0.75f,
                                                    -(static_cast<float>(i / columns) - 3.0f) * 0.75f, 0.0f));
                b->transform()->SetEulerAngles(Vector3(-20.0f, 30.0f + 40.0f * static_cast<float>(i), 0.0f));
            }
            cam->transform()->SetPosition(Vector3(0.0f, 0.0f, -8.5f));
        } else {
            const std::vector<SkinPrefab> list = SkinFactory::LoadAll();
            for (size_t i = 0; i < list.size(); ++i) {
                GameObject* skin = Instantiate(list[i]);
                skin->transform()->SetPosition(Vector3((static_cast<float>(i % columns) - 1.5f) * 1.1f,
                                                       -(static_cast<float>(i / columns)) * 1.15f, 0.0f));
                // Turned three quarters towards the camera, so face, back and sides all show.
                skin->transform()->SetEulerAngles(Vector3(0.0f, 150.0f + 60.0f * static_cast<float>(i % 2), 0.0f));
                if (Skin* s = skin->GetComponent<Skin>(); s && s->crownReference && i == 0) s->crownReference->SetActive(true);
            }
            cam->transform()->SetPosition(Vector3(0.0f, -4.3f, -12.5f));
        }
        runtime.Frame(kFrame);
        runtime.Frame(kFrame);
        ScreenCapture::CaptureScreenshot((dir / (balls ? "balls_gallery.png" : "skins_gallery.png")).string());
        runtime.Frame(kFrame);
        world.Clear();
        RenderSettings::Reset();
    }
}

// The pictures the presentation is judged by.
int SaveShots(const std::filesystem::path& dir) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    std::filesystem::create_directories(dir);
    Display display;
    if (!display.Open()) {
        Log::Error("no GL window: {}", display.error);
        return 1;
    }
    int failures = 0;
    SaveGalleries(display, dir);
    {
        Progress p;
        p.skin = "SkinAngel";
        Session s(display, p);
        s.Run(2.0f);
        s.Shot(dir / "menu.png");
    }
    {
        Progress p;
        p.skin = "SkinPirate";
        p.ball = "BallGalaxy";
        Session s(display, p);
        s.Run(0.5f);
        if (!s.ScoreInARow(PlayerController::FeverMax)) {
            Log::Error("the human could not get into fever");
            ++failures;
        }
        s.RunUntil([&] { return s.HumanHoldsBall(); }, 10.0f);
        s.Swipe("perfect");
        s.Run(0.45f);
        s.Shot(dir / "fever_throw.png");
    }
    {
        Progress p;
        p.skin = "SkinDevil";
        p.ball = "BallSoccer";
        Session s(display, p);
        s.Run(0.5f);
        s.ScoreInARow(99, 120.0f);
        GameManager* game = GameManager::Instance();
        const bool humanWon = game && !game->leaderboard.empty() && game->leaderboard.front().get() == s.Human();
        if (!humanWon) {
            Log::Error("the human did not win the match");
            ++failures;
        }
        s.Run(1.3f);
        s.Shot(dir / "won_match.png");
    }
    const struct {
        int world, theme;
        const char* skin;
        const char* ball;
        const char* file;
    } worlds[] = {{1, 1, "SkinHotDog", "BallBeach", "world_desert.png"},
                  {4, 4, "SkinWinter", "BallIce", "world_snow.png"},
                  {6, 0, "SkinRobot", "BallDisco", "world_city.png"}};
    for (const auto& w : worlds) {
        Progress p;
        p.worldIndex = w.world;
        p.theme = w.theme;
        p.globalLevel = 3 + 3 * w.world;
        p.skin = w.skin;
        p.ball = w.ball;
        p.seed = 20 + w.world;
        Session s(display, p);
        s.Run(0.5f);
        s.RunUntil([&] { return s.HumanHoldsBall(); }, 10.0f);
        s.Swipe("perfect");
        s.Run(0.5f);
        s.Shot(dir / w.file);
    }
    return failures == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shots") == 0) return SaveShots(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
