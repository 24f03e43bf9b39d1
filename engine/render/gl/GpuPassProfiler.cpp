#include "engine/render/gl/GpuPassProfiler.h"

namespace engine {

GpuPassProfiler::~GpuPassProfiler() { Release(); }

void GpuPassProfiler::Release() {
    if (open_) Close();
    for (Frame& f : ring_) {
        for (Span& s : f.spans) {
            glDeleteQueries(1, &s.time);
            glDeleteQueries(1, &s.samples);
        }
        f = Frame{};
    }
}

void GpuPassProfiler::SetEnabled(bool on) {
    if (on == enabled_) return;
    if (!on) Release();
    enabled_ = on;
}

void GpuPassProfiler::BeginFrame(long frame, int pixels) {
    if (!enabled_) return;
    if (open_) Close();
    at_ = (at_ + 1) % ring_.size();
    Frame& f = ring_[at_];
    if (f.frame >= 0) Collect(f);
    f.used = 0;
    f.frame = frame;
    f.pixels = pixels;
    current_ = RenderPass::Scene;
}

void GpuPassProfiler::Collect(Frame& f) {
    for (size_t i = 0; i < f.used; ++i) {
        GLint ready = 0;
        glGetQueryObjectiv(f.spans[i].samples, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (ready) glGetQueryObjectiv(f.spans[i].time, GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) return;  // not answered yet: this frame's figures are skipped, not waited for
    }
    FrameProfile p;
    p.frame = f.frame;
    p.pixels = f.pixels;
    for (size_t i = 0; i < f.used; ++i) {
        GLuint64 ns = 0, samples = 0;
        glGetQueryObjectui64v(f.spans[i].time, GL_QUERY_RESULT, &ns);
        glGetQueryObjectui64v(f.spans[i].samples, GL_QUERY_RESULT, &samples);
        const int k = static_cast<int>(f.spans[i].pass);
        p.gpuMs[k] += static_cast<double>(ns) / 1e6;
        p.fragments[k] += static_cast<long long>(samples);
    }
    latest_ = p;
}

void GpuPassProfiler::Open(RenderPass pass) {
    Frame& f = ring_[at_];
    if (f.used == f.spans.size()) {
        Span s;
        glGenQueries(1, &s.time);
        glGenQueries(1, &s.samples);
        f.spans.push_back(s);
    }
    Span& s = f.spans[f.used++];
    s.pass = pass;
    glBeginQuery(GL_TIME_ELAPSED, s.time);
    glBeginQuery(GL_SAMPLES_PASSED, s.samples);
    open_ = true;
    current_ = pass;
}

void GpuPassProfiler::Close() {
    glEndQuery(GL_SAMPLES_PASSED);
    glEndQuery(GL_TIME_ELAPSED);
    open_ = false;
}

void GpuPassProfiler::Switch(RenderPass pass) {
    if (!enabled_ || ring_[at_].frame < 0) return;
    if (open_ && pass == current_) return;
    if (open_) Close();
    Open(pass);
}

void GpuPassProfiler::EndFrame() {
    if (enabled_ && open_) Close();
}

}  // namespace engine
