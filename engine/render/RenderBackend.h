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
    bool text = false;  // a text quad: timed with the text pass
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

// The parts of a frame that a profile tells apart.
enum class RenderPass {
    Scene,    // the 3D meshes, the sky and the blended meshes
    Effects,  // particles and trails
    Canvas,   // the interface's shapes and pictures
    Text,     // text, on the canvas and in the scene
    Upload,   // textures and buffers sent to the GPU
};
constexpr int kRenderPassCount = 5;
const char* RenderPassName(RenderPass pass);

// What the GPU spent on each pass of one frame, and the fragments each drew
// (the overdraw of a frame is their sum over the window's pixel count).
struct FrameProfile {
    long frame = -1;  // the frame it was measured in; -1: none yet
    double gpuMs[kRenderPassCount] = {};
    long long fragments[kRenderPassCount] = {};
    int pixels = 0;  // the window's
    double totalGpuMs() const;
    long long totalFragments() const;
    double overdraw() const { return pixels > 0 ? static_cast<double>(totalFragments()) / pixels : 0.0; }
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

    // Measures each pass on the GPU from now on (off: costs nothing). The
    // figures come back a frame or two later, so that no frame waits for them.
    virtual void SetProfiling(bool) {}
    // The newest frame whose figures have come back.
    virtual FrameProfile profile() const { return {}; }

    // Draws the 3D scene at most this many pixels on the window's longer side,
    // scaled up to the window (the canvas stays at the window's size); 0 draws
    // it at the window's own resolution.
    virtual void SetSceneResolutionCap(int longSide) { (void)longSide; }
    // The scene's size in the frame drawn last.
    virtual void SceneSize(int& width, int& height) const { width = height = 0; }
};

}  // namespace engine
