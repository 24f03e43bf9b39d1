#pragma once
#include <epoxy/gl.h>

#include <array>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Times the passes of a frame on the GPU (GL_TIME_ELAPSED) and counts the
// fragments they draw (GL_SAMPLES_PASSED). Only one query of each kind runs at
// a time, so a frame is cut into spans, one per change of pass; a frame's
// spans are read back when it comes round again in a ring of frames, and only
// when the GPU has answered them all, so no frame waits for the figures.
class GpuPassProfiler {
public:
    ~GpuPassProfiler();
    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Starts frame `frame` of `pixels` window pixels: collects the oldest
    // frame of the ring if the GPU has answered it.
    void BeginFrame(long frame, int pixels);
    // The work issued from now on belongs to `pass` (until the next switch).
    void Switch(RenderPass pass);
    // Ends the frame's last span; Switch returns to `pass` after a detour.
    void EndFrame();
    RenderPass current() const { return current_; }

    const FrameProfile& latest() const { return latest_; }

private:
    static constexpr int kFramesInFlight = 4;
    struct Span {
        GLuint time = 0, samples = 0;
        RenderPass pass = RenderPass::Scene;
    };
    struct Frame {
        std::vector<Span> spans;
        size_t used = 0;
        long frame = -1;
        int pixels = 0;
    };
    void Open(RenderPass pass);
    void Close();
    void Collect(Frame& f);
    void Release();

    bool enabled_ = false;
    bool open_ = false;
    RenderPass current_ = RenderPass::Scene;
    std::array<Frame, kFramesInFlight> ring_;
    size_t at_ = 0;
    FrameProfile latest_;
};

}  // namespace engine
