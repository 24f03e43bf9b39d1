#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;

// Draws the frame in the Render phase: for each enabled camera (lowest depth
// first) its view of every visible renderer, then the screen-space overlays
// (the UI) on a Canvas2D of the drawable's size, then a pending screenshot.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(RenderBackend& backend);
    ~RenderSystem() override;

    void Render() override;

    // What the camera sees, sorted for drawing (used by Render; tests read it).
    SceneView BuildView(const Camera& camera);

    // Overlays draw after the 3D scene, lowest order first (equal orders in the
    // order added). The id is for RemoveOverlay. They belong to the program, not
    // to one render system, so that UI canvases can register before it exists.
    using Overlay = std::function<void(Canvas2D&)>;
    static int AddOverlay(Overlay draw, int order = 0);
    static void RemoveOverlay(int id);

    RenderBackend& backend() { return backend_; }
    // Views drawn in the last frame and its canvas.
    const std::vector<SceneView>& lastViews() const { return lastViews_; }
    const Canvas2D& canvas() const { return canvas_; }
    long framesRendered() const { return frames_; }

    // A frame that would draw exactly what the last one drew is not drawn:
    // `hold` is called instead, to keep the picture on screen (the window does
    // not swap). Off (every frame drawn) until set; a held picture is drawn
    // anew at least every kMaxHeldFrames frames all the same.
    void HoldUnchangedFrames(std::function<void()> hold) { hold_ = std::move(hold); }
    static constexpr int kMaxHeldFrames = 30;
    long framesHeld() const { return held_; }

private:
    void AddParticles(const Camera& camera, const Matrix4& view, SceneView& out);
    void AddTrails(const Camera& camera, const Matrix4& view, SceneView& out);

    RenderBackend& backend_;
    Canvas2D canvas_;
    std::vector<SceneView> lastViews_;
    std::shared_ptr<Mesh> quad_;
    std::shared_ptr<Mesh> groundQuad_;
    std::shared_ptr<Texture> softDisc_;
    long frames_ = 0;
    std::function<void()> hold_;
    uint64_t lastDigest_ = 0;
    int heldInARow_ = 0;
    long held_ = 0;
};

}  // namespace engine
