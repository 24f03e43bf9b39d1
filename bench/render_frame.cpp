// The renderer's two budgets, measured on the real window and GL backend
// (run under xvfb-run on a machine without a display):
//  - BM_RenderFrame: one frame of a scene of 200 meshes at 540 x 960 (target < 8 ms),
//    drawn, presented and waited for;
//  - BM_StartToFirstFrame: a fresh process of this program that opens the window,
//    builds the scene and presents its first frame (target < 300 ms);
//  - BM_BuildView: the CPU side alone (gathering and sorting), on the null backend.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/null/NullRenderBackend.h"

extern char** environ;

namespace {

using namespace engine;

// A match-like scene: a camera above the path, ground, `meshes` primitives in a
// field in front of it (a fifth with blob shadows), and one text label. The
// primitives are the seven kinds at their default resolutions, or boxes only
// (which separates the cost per draw from the cost per triangle).
void BuildScene(int meshes, bool boxesOnly = false) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 6, -10});
    cam->transform()->LookAt({0, 0, 8});
    cam->AddComponent<Camera>();
    auto* ground = GameObject::Create("Ground");
    ground->AddComponent<MeshRenderer>(Mesh::Plane(30, 60, 8), Material::Create({0.5f, 0.8f, 0.4f, 1}));
    const std::shared_ptr<Mesh> shapes[] = {Mesh::Box(), Mesh::Sphere(0.5f), Mesh::Capsule(0.3f, 1.2f),
                                            Mesh::Cylinder(), Mesh::Cone(), Mesh::Torus(),
                                            Mesh::RoundedBox({1, 1, 1}, 0.15f)};
    for (int i = 0; i < meshes; ++i) {
        auto* go = GameObject::Create("Prop");
        const int col = i % 10, row = i / 10;
        go->transform()->SetPosition({(col - 4.5f) * 1.6f, 0.5f, row * 1.5f});
        go->transform()->SetEulerAngles({0, i * 17.0f, 0});
        const Color c{0.3f + 0.07f * (i % 10), 0.4f + 0.03f * (i % 17), 0.9f - 0.04f * (i % 13), 1};
        go->AddComponent<MeshRenderer>(shapes[boxesOnly ? 0 : i % 7],
                                       Material::Create(c, i % 2 ? ShadingMode::Smooth : ShadingMode::Flat));
        if (i % 5 == 0) go->AddComponent<BlobShadow>();
    }
    auto* label = GameObject::Create("Label");
    label->transform()->SetPosition({0, 3, 4});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "Zintaro é 中文 日本語";
    text->billboard = true;
}

struct GlSetup {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderBackend> backend;
    std::string error;
    bool Open(int msaa = -1) {
        WindowOptions o;
        o.msaaSamples = msaa;
        o.title = "Zintaro render benchmark";
        window = SdlWindow::Create(o, &error);
        if (!window) return false;
        backend = GlRenderBackend::Create(&error);
        return backend != nullptr;
    }
};

void BM_RenderFrame(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    GlSetup gl;
    if (!gl.Open(static_cast<int>(state.range(1)))) {
        state.SkipWithError(("no GL window: " + gl.error).c_str());
        return;
    }
    World world;
    BuildScene(static_cast<int>(state.range(0)), state.range(2) != 0);
    RenderSystem render(*gl.backend);
    render.Render();  // uploads
    gl.window->SwapBuffers();
    // Where a frame's time goes: issuing the draws (the driver transforms and
    // bins the triangles here), waiting for the rasteriser, presenting.
    using Clock = std::chrono::steady_clock;
    double submit = 0, raster = 0, present = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gl.window->PumpEvents();
        render.Render();
        const auto t1 = Clock::now();
        gl.backend->Finish();
        const auto t2 = Clock::now();
        gl.window->SwapBuffers();
        gl.backend->Finish();
        const auto t3 = Clock::now();
        submit += std::chrono::duration<double, std::milli>(t1 - t0).count();
        raster += std::chrono::duration<double, std::milli>(t2 - t1).count();
        present += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["submitMs"] = submit / n;
    state.counters["rasterMs"] = raster / n;
    state.counters["presentMs"] = present / n;
    state.counters["drawCalls"] = gl.backend->stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gl.backend->stats().triangles);
    state.counters["width"] = Screen::width;
    state.counters["height"] = Screen::height;
    state.SetLabel(gl.backend->rendererName() + ", MSAA " + std::to_string(gl.window->msaaSamples()));
}
// Arguments: meshes, multisampling (-1: the window's default, 4 with a GPU, 0 without), boxes only.
BENCHMARK(BM_RenderFrame)->Args({0, -1, 0})->Args({200, -1, 0})->Args({200, 4, 0})->Args({200, -1, 1})->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BuildView(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Screen::width = 540;
    Screen::height = 960;
    World world;
    BuildScene(static_cast<int>(state.range(0)));
    NullRenderBackend backend;
    RenderSystem render(backend);
    Camera* cam = Camera::main();
    for (auto _ : state) benchmark::DoNotOptimize(render.BuildView(*cam));
}
BENCHMARK(BM_BuildView)->Arg(200)->Unit(benchmark::kMicrosecond);

std::string g_self;

// Starts this program as a probe and times it from the spawn until it reports
// that its first frame has been presented and drawn.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        char* argv[] = {g_self.data(), const_cast<char*>("--first-frame-probe"), const_cast<char*>(fd.c_str()),
                        nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("the probe can't be started");
            return;
        }
        close(fds[1]);
        char answer = 0;
        const bool got = read(fds[0], &answer, 1) == 1;
        const auto end = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got || answer != 'F') {
            state.SkipWithError("the probe drew no frame (no display?)");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The probe: what the game does before its first frame is on screen.
int FirstFrameProbe(int fd) {
    Log::SetConsoleLevel(LogLevel::Warning);
    GlSetup gl;
    char answer = 'X';
    if (gl.Open()) {
        World world;
        BuildScene(200);
        RenderSystem render(*gl.backend);
        gl.window->PumpEvents();
        render.Render();
        gl.window->SwapBuffers();
        gl.backend->Finish();
        answer = 'F';
        if (write(fd, &answer, 1) != 1) return 1;
        return 0;
    }
    if (write(fd, &answer, 1) != 1) return 1;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    g_self = argv[0];
    if (argc == 3 && std::strcmp(argv[1], "--first-frame-probe") == 0) return FirstFrameProbe(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
