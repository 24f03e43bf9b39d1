#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

// OpenGL 3.3 core. Create it with the window's context current; it draws into
// the default framebuffer of that context.
class GlRenderBackend : public RenderBackend {
public:
    // Null with `error` set when the context is not 3.3 core capable or a shader fails.
    static std::unique_ptr<GlRenderBackend> Create(std::string* error = nullptr);
    ~GlRenderBackend() override;

    const char* name() const override { return "gl"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(const SceneView& view) override;
    void DrawCanvas(const Canvas2D& canvas) override;
    void EndFrame() override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void Finish() override;
    RenderStats stats() const override;
    void SetProfiling(bool on) override;
    FrameProfile profile() const override;
    void SetSceneResolutionCap(int longSide) override;
    void SceneSize(int& width, int& height) const override;

    const std::string& rendererName() const;

private:
    GlRenderBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
