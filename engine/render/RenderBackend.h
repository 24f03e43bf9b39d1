#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Projection.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

// One mesh to draw, with everything the shader needs resolved from its
// material (or from the sprite, text or shadow it stands for).
struct DrawItem {
    const Mesh* mesh = nullptr;
    Matrix4 model{1.0f};
    Color color = Color::White();
    Color emission = Color::Black();
    const Texture* texture = nullptr;
    bool unlit = false;
    bool smooth = false;
    bool doubleSided = false;
    bool transparent = false;
    int sortingOrder = 0;
    float distance = 0.0f;  // view depth of the bounds' centre
};

// Triangles built on the CPU each frame (particles, trails), in world space.
struct ImmediateVertex {
    Vector3 position{0.0f};
    Color color = Color::White();
    Vector2 uv{0.0f};
};

struct ImmediateBatch {
    std::vector<ImmediateVertex> vertices;  // three per triangle
    const Texture* texture = nullptr;
    bool additive = false;
    int sortingOrder = 0;
    float distance = 0.0f;
};

struct SceneLighting {
    Vector3 sunDirection{0, -1, 0};  // the way the light travels, unit length
    Color sunColor = Color::White();
    float sunIntensity = 1.0f;
    Color ambient{0.4f, 0.4f, 0.4f, 1.0f};
    bool fog = false;
    Color fogColor = Color::White();
    float fogStart = 0.0f;
    float fogEnd = 100.0f;
};

// What one camera sees this frame, in drawing order: the background, the
// opaque items (near to far), then the blended ones (far to near).
struct SceneView {
    CameraProjection camera;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background = Color::Black();
    Color skyTop, skyHorizon, skyBottom;
    SceneLighting lighting;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparentItems;
    std::vector<ImmediateBatch> batches;
    struct Blended {
        bool batch = false;  // an index into batches, else into transparentItems
        size_t index = 0;
    };
    std::vector<Blended> blended;
};

struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
};

// What draws a frame. The GL backend draws into the window's context; the null
// backend draws nothing (headless runs and tests).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Starts a frame of the drawable's size, cleared to black.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawScene(const SceneView& view) = 0;
    virtual void DrawCanvas(const Canvas2D& canvas) = 0;
    virtual void EndFrame() {}
    // The frame drawn so far, RGBA rows top to bottom; false when there is none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    // Waits until the GPU has drawn everything asked for.
    virtual void Finish() {}
    virtual RenderStats stats() const { return {}; }
};

}  // namespace engine
