/*
 * Holds the size and the counts of the latest frame, readable until the next BeginFrame replaces
 * them.
 */
#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing: for headless runs and tests. It counts what it was given.
class NullRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(const SceneView& view) override;
    void DrawCanvas(const Canvas2D& canvas) override;
    // There is no image to give, so the arguments are left untouched.
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    RenderStats stats() const override { return stats_; }

    // Frames begun since construction; BeginFrame does not reset this one.
    long frames() const { return frames_; }
    int width() const { return width_; }
    int height() const { return height_; }
    size_t canvasCommands() const { return canvasCommands_; }

private:
    RenderStats stats_;
    long frames_ = 0;
    int width_ = 0, height_ = 0;
    size_t canvasCommands_ = 0;
};

}  // namespace engine
