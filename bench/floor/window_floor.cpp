// The machine's floor for a windowed frame: a bare SDL window with the same
// OpenGL 3.3 core context the game asks for, and nothing of the game linked.
// Each frame clears colour and depth, draws `--triangles N` small flat
// triangles in one draw (0: none, a clear and swap), presents and waits for
// the GPU. It prints one line of key=value figures:
//   frames, triangles, median_ms and max_ms (wall time of a frame: the main
//   thread is busy with it from the clear until the finished present),
//   cpu_ms (the main thread's own CPU time per frame, median),
//   all_cpu_ms (the CPU time of all its threads over the counted frames, per
//   frame) and rss_kb (the process's peak resident memory, VmHWM).
// `--fps N` paces the frames at N a second by sleeping (the idle reference).
// `--openal` also opens OpenAL's default device with a context, as the game's
// sound does, and keeps it for the run: the memory a bare sound context takes.
// After its first presented frame it writes "First frame after <ms> ms" to
// stderr, as the game does, so bench_startup can time a bare window's start.
// bench_window_match starts it next to the game; it is a program of its own so
// that its memory is that of a bare window.
#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessStats.h"

namespace {

using bench::Median;
using bench::PeakRssKb;
using bench::ThreadCpuMs;

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = vec4(aPos, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Options {
    int width = 540;
    int height = 960;
    long triangles = 0;
    int frames = 600;
    bool openal = false;
    int fps = 0;  // 0: as fast as it can; else frames paced at this rate by sleeping
};

// A bare OpenAL context on the default device, opened as the game opens it
// (the library loaded at run time); false when there is none.
bool OpenBareSoundContext() {
    void* lib = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    using OpenDevice = void* (*)(const char*);
    using CreateContext = void* (*)(void*, const int*);
    using MakeCurrent = char (*)(void*);
    const auto open = reinterpret_cast<OpenDevice>(dlsym(lib, "alcOpenDevice"));
    const auto create = reinterpret_cast<CreateContext>(dlsym(lib, "alcCreateContext"));
    const auto makeCurrent = reinterpret_cast<MakeCurrent>(dlsym(lib, "alcMakeContextCurrent"));
    void* device = open ? open(nullptr) : nullptr;
    void* context = device && create ? create(device, nullptr) : nullptr;
    return context && makeCurrent && makeCurrent(context);
}

bool ParseSize(const char* s, int& w, int& h) { return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

GLuint Compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// N triangles on a grid over the whole window, each a third of its cell, at
// depths that vary so the depth test does real work.
std::vector<float> Triangles(long count, int width, int height) {
    std::vector<float> v;
    if (count <= 0) return v;
    const double aspect = static_cast<double>(width) / height;
    const long columns = std::max(1L, static_cast<long>(std::lround(std::sqrt(count * aspect))));
    const long rows = (count + columns - 1) / columns;
    const float cw = 2.0f / static_cast<float>(columns), ch = 2.0f / static_cast<float>(rows);
    v.reserve(static_cast<size_t>(count) * 3 * 7);
    for (long i = 0; i < count; ++i) {
        const float x = -1.0f + cw * static_cast<float>(i % columns), y = -1.0f + ch * static_cast<float>(i / columns);
        const float z = static_cast<float>(i % 7) / 7.0f - 0.5f;
        const float r = static_cast<float>(i % 5) / 5.0f, g = static_cast<float>(i % 3) / 3.0f;
        const float corners[3][2] = {{x, y}, {x + cw * 0.66f, y}, {x, y + ch * 0.66f}};
        for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], z, r, g, 0.6f, 1.0f});
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--triangles") == 0) o.triangles = std::atol(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--frames") == 0) o.frames = std::max(1, std::atoi(argv[++i]));
        else if (hasValue && std::strcmp(argv[i], "--size") == 0 && ParseSize(argv[i + 1], o.width, o.height)) ++i;
        else if (std::strcmp(argv[i], "--openal") == 0) o.openal = true;
        else if (hasValue && std::strcmp(argv[i], "--fps") == 0) o.fps = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--triangles N] [--frames N] [--size WxH] [--openal] [--fps N]\n", argv[0]);
            return 1;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 2;
    }
    if (o.openal && !OpenBareSoundContext()) {
        std::fprintf(stderr, "no OpenAL context\n");
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (!vs || !fs) {
        std::fprintf(stderr, "the shaders do not compile\n");
        return 2;
    }
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    const std::vector<float> vertices = Triangles(o.triangles, o.width, o.height);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, o.width, o.height);

    using Clock = std::chrono::steady_clock;
    std::vector<double> wall, cpu;
    wall.reserve(static_cast<size_t>(o.frames));
    cpu.reserve(static_cast<size_t>(o.frames));
    // The first frames compile the shaders' machine code; they are not counted.
    const int warmup = 10;
    double allCpuStart = 0.0;
    for (int frame = 0; frame < o.frames + warmup; ++frame) {
        if (frame == warmup) allCpuStart = bench::ProcessCpuMs();
        const auto t0 = Clock::now();
        const double c0 = ThreadCpuMs();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!vertices.empty()) glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 7));
        SDL_GL_SwapWindow(window);
        glFinish();
        if (frame == 0) {
            std::fprintf(stderr, "First frame after %.1f ms\n", static_cast<double>(SDL_GetTicks()));
            std::fflush(stderr);
        }
        if (frame < warmup) continue;
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        cpu.push_back(ThreadCpuMs() - c0);
        if (o.fps > 0) std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000000 / o.fps));
    }
    const double allCpuMs = (bench::ProcessCpuMs() - allCpuStart) / o.frames;
    std::printf("frames=%d triangles=%ld median_ms=%.4f max_ms=%.4f cpu_ms=%.4f all_cpu_ms=%.4f rss_kb=%ld\n",
                o.frames, o.triangles, Median(wall), *std::max_element(wall.begin(), wall.end()), Median(cpu), allCpuMs,
                PeakRssKb());
    std::fflush(stdout);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
