/*
 * Keeps a tally in place of drawing: BeginFrame clears the counts, then scene and canvas calls add
 * to them until the next frame begins.
 */
#include "engine/render/null/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::BeginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    stats_ = {};
    canvasCommands_ = 0;
    ++frames_;
}

void NullRenderBackend::DrawScene(const SceneView& view) {
    for (const auto& item : view.opaque) {
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(item.mesh->triangleCount());
    }
    for (const auto& item : view.transparentItems) {
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(item.mesh->triangleCount());
    }
    for (const auto& b : view.batches) {
        ++stats_.drawCalls;
        // Batch vertices are counted as a plain triangle list, three to a triangle: 12 vertices
        // add 4.
        stats_.triangles += static_cast<long long>(b.vertices.size() / 3);
    }
}

void NullRenderBackend::DrawCanvas(const Canvas2D& canvas) { canvasCommands_ += canvas.commands().size(); }

}  // namespace engine
