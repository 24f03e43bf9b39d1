/*
 * Draws 3D scene views and 2D canvases with OpenGL 3.3, keeping the number of draw calls and state
 * changes low. Create builds the programs and shared buffers; after that a frame runs BeginFrame,
 * DrawScene for each camera, DrawCanvas, then EndFrame. When the window is larger than the scene
 * cap, the scene goes to an offscreen target, and the first later step that needs the window
 * stretches it over. Meshes and textures are uploaded on first use and carry their own GPU copy,
 * tagged with a version, an owner and a shared flag that says whether the context still lives.
 * Everything here expects that context to be current on the calling thread.
 */
#include "engine/render/gl/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/gl/GpuPassProfiler.h"

namespace engine {

namespace {

// One draw call covers every instance of a mesh with the same shading; each
// instance brings its placement and colours as per-instance attributes.
//
// Lighting and fog are worked out per vertex. A software rasteriser pays for
// every value carried from the vertices to the pixels, per triangle, so the
// untextured variant carries one colour and the textured one a colour to
// multiply the texture by, one to add and the texture coordinates. Flat
// shading draws a copy of the mesh whose triangles have their face normals.
// The shader text is shared by both variants; TEXTURED picks one.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 iModel;        // 4 to 7
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec3 iEmission;
layout(location = 10) in mat3 iNormalMatrix; // 10 to 12
uniform mat4 uViewProj;
uniform int uUnlit;
uniform int uTwoSided;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFog;   // on, start, end
uniform vec3 uFogColor;
#if TEXTURED
out vec4 vMul;
out vec3 vAdd;
out vec2 vUv;
#else
out vec4 vColor;
#endif
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    vec4 base = aColor * iColor;
    vec3 light = vec3(1.0);
    if (uUnlit == 0) {
        vec3 n = normalize(iNormalMatrix * aNormal);
        float facing = dot(n, -uSunDir);
        // Two-sided surfaces are lit on whichever side the sun falls.
        float diffuse = uTwoSided == 1 ? abs(facing) : max(facing, 0.0);
        // A touch of sky from above keeps the shadowed sides from going flat grey.
        light = uAmbient * mix(0.8, 1.15, 0.5 + 0.5 * n.y) + uSunColor * diffuse;
    }
    float fog = 0.0;
    if (uFog.x > 0.5) fog = clamp((distance(world.xyz, uCameraPos) - uFog.y) / (uFog.z - uFog.y), 0.0, 1.0);
    // final = mix(base * texture * light + emission, fogColor, fog)
    vec3 mul = base.rgb * light * (1.0 - fog);
    vec3 add = iEmission * (1.0 - fog) + uFogColor * fog;
#if TEXTURED
    vMul = vec4(mul, base.a);
    vAdd = add;
    vUv = aUv;
#else
    vColor = vec4(mul + add, base.a);
#endif
    gl_Position = uViewProj * world;
}
)";

// Has no version line, like its vertex partner: Compile puts the version and the TEXTURED define
// in front. The two variants must declare the same inputs here as the vertex shader declares
// outputs, or the program does not link.
constexpr const char* kLitFragment = R"(
#if TEXTURED
in vec4 vMul;
in vec3 vAdd;
in vec2 vUv;
uniform sampler2D uTex;
#else
in vec4 vColor;
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 t = texture(uTex, vUv);
    fragColor = vec4(vMul.rgb * t.rgb + vAdd, vMul.a * t.a);
#else
    fragColor = vColor;
#endif
}
)";

// Makes one oversized triangle from the vertex number alone: corners (-1,-1), (3,-1) and (-1,3)
// cover the whole -1 to 1 square, so no vertex buffer is needed.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // On the far plane: drawn after the opaque meshes, it shades only the pixels they left.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds the view direction of a pixel by taking it back to world space on the near and the far
// plane and subtracting the two. With dir.y = 0.285, e is 0.5 and smoothstep gives 0.5, so the
// pixel is halfway between the horizon and the top colour.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    // Elevation 0 is the horizon; the end colours are reached 35 degrees up or down.
    float e = clamp(dir.y / 0.57, -1.0, 1.0);
    vec3 c = e >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 1.0, e)) : mix(uHorizon, uBottom, smoothstep(0.0, 1.0, -e));
    fragColor = vec4(c, 1.0);
}
)";

// The scene drawn at a lower resolution, stretched over the window.
constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Writes alpha 1 whatever blending left in the scene's alpha. The smoothing comes from the linear
// filter set on the scene texture, not from this code.
constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";

// Positions arrive already transformed to window pixels; aLocal is the same point measured from
// the rectangle's centre before the transform. The shape is passed flat because its values are
// equal at all the corners of a rectangle.
constexpr const char* kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform mat4 uOrtho;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = uOrtho * vec4(aPos, 0.0, 1.0);
}
)";

// Computes the signed distance from the pixel to the edge of a rounded rectangle, negative inside,
// and turns it into a one-pixel fade. With half width 10, half height 5 and radius 0, the point
// (9.5, 0) has d = -0.5 and coverage 1, (10, 0) gets 0.5 and (10.5, 0) gets 0.
constexpr const char* kCanvasFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec3 vShape;  // half width, half height, corner radius (pixels)
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = vColor * texture(uTex, vUv);
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

// A mesh's buffers: as it is (smooth shading) and, once a flat-shaded item
// asks for it, the copy with face normals.
struct GlMesh : GpuResource {
    // A vao of 0 means this copy has not been uploaded; MeshBuffers and the destructor both test
    // it.
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // Shared with the backend that made the buffers, which sets it to false when it is destroyed.
    std::shared_ptr<bool> alive;
    Buffers smooth, flat;
    // Once the backend is gone its object names mean nothing, and deleting them could hit objects
    // of another context, so they are left alone. While it lives, the last owner must let go with
    // the context current.
    ~GlMesh() override {
        if (!alive || !*alive) return;
        for (Buffers* b : {&smooth, &flat}) {
            if (!b->vao) continue;
            glDeleteVertexArrays(1, &b->vao);
            glDeleteBuffers(1, &b->vbo);
            glDeleteBuffers(1, &b->ibo);
        }
    }
};

// Follows the same lifetime rule as GlMesh: the texture is deleted only while the backend that
// created it still exists.
struct GlTexture : GpuResource {
    std::shared_ptr<bool> alive;
    GLuint id = 0;
    ~GlTexture() override {
        if (alive && *alive) glDeleteTextures(1, &id);
    }
};

// `defines`, when given, goes after the version line of a source that has none.
GLuint Compile(GLenum type, const char* source, const char* defines, std::string& error) {
    GLuint s = glCreateShader(type);
    // GLSL wants the version directive before any other code, and a define has to come before the
    // #if that tests it. GL joins the three strings in order, so the source itself must not have a
    // version line.
    if (defines) {
        const char* parts[3] = {"#version 330 core\n", defines, source};
        glShaderSource(s, 3, parts, nullptr);
    } else {
        glShaderSource(s, 1, &source, nullptr);
    }
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        // The log is copied out before the shader is deleted. GL never uses 0 as a shader name, so
        // 0 can stand for failure.
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program name, or 0 with the compiler's or linker's log in `error`. The same defines go
// to both stages so that their inputs and outputs agree; whatever was created before a failure is
// deleted.
GLuint Link(const char* vs, const char* fs, std::string& error, const char* defines = nullptr) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps its attached shaders alive, so they can be given up now; they go for good
    // when the program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Mesh and immediate vertices share this layout: position, normal, colour, uv.
constexpr int kFloatsPerVertex = 12;

// Records the layout in the bound VAO, reading from the buffer bound to GL_ARRAY_BUFFER at this
// moment, so both must be bound first. The offsets 0, 3, 6 and 10 follow the order in which Upload
// and the batch code in DrawScene write their floats.
void SetMeshLayout() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
}

// Per-instance data: model matrix, colour, emission, normal matrix.
constexpr int kInstanceFloats = 16 + 4 + 3 + 9;

// Points the instance attributes of the bound VAO at `firstInstance` of the bound buffer.
void SetInstanceLayout(size_t firstInstance) {
    // OpenGL 3.3 has no draw call that takes a first instance, so the offset goes into the
    // attribute pointers instead. An instance is 32 floats or 128 bytes, so firstInstance 3 starts
    // at byte 384.
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = firstInstance * kInstanceFloats * sizeof(float);
    const struct {
        GLuint location;
        GLint size;
        size_t offset;  // floats
    } parts[] = {{4, 4, 0}, {5, 4, 4}, {6, 4, 8}, {7, 4, 12}, {8, 4, 16}, {9, 3, 20}, {10, 3, 23}, {11, 3, 26},
                 {12, 3, 29}};
    // A matrix attribute takes one location per column: four vec4 for the model matrix, three vec3
    // for the normal matrix. The offsets must match the order in AppendInstance.
    for (const auto& p : parts) {
        glEnableVertexAttribArray(p.location);
        glVertexAttribPointer(p.location, p.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + p.offset * sizeof(float)));
        // A divisor of 1 moves to the next value once per instance rather than once per vertex.
        glVertexAttribDivisor(p.location, 1);
    }
}

// Appends exactly kInstanceFloats floats, so the size of the list divided by that number is the
// index of the next instance. The alpha of the emission is dropped.
void AppendInstance(std::vector<float>& out, const Matrix4& model, const Color& color, const Color& emission) {
    const float* m = &model[0][0];
    out.insert(out.end(), m, m + 16);
    out.insert(out.end(), {color.r, color.g, color.b, color.a, emission.r, emission.g, emission.b});
    // The inverse transpose keeps normals at right angles to the surface under uneven scale:
    // stretching x by 2 halves the x part of the normal. The shader normalises the result, so its
    // length does not matter.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    const float* nm = &n[0][0];
    out.insert(out.end(), nm, nm + 9);
}

// Canvas vertices: position, uv, colour, local position, shape.
constexpr int kCanvasFloats = 2 + 2 + 4 + 2 + 3;

}  // namespace

// Holds the GL objects, the state of the current frame and the helpers that the public methods
// share.
struct GlRenderBackend::Impl {
    // GlMesh and GlTexture objects keep a copy of this pointer. Comparing the pointers also tells
    // whether a cached object was made by this very backend, even if a later one sits at the same
    // address.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::string renderer;
    // The lit program without and with a texture.
    struct LitProgram {
        GLuint id = 0;
        GLint viewProj = -1, unlit = -1, twoSided = -1, tex = -1, sunDir = -1, sunColor = -1, ambient = -1,
              cameraPos = -1, fog = -1, fogColor = -1;
    };
    // Indexed by 0 for untextured and 1 for textured, the order in which Create builds them and
    // useProgram picks them.
    LitProgram lit[2];
    GLuint sky = 0, canvas = 0;
    // The core profile refuses to draw without a VAO bound; this one serves the triangles made
    // from the vertex number alone.
    GLuint emptyVao = 0;
    // For immediate batches: the layout is set once in Create, the contents are replaced for each
    // draw.
    GLuint streamVao = 0, streamVbo = 0;
    GLuint instanceVbo = 0;
    // Filled on the CPU before it goes to instanceVbo; it is a member so that its memory is reused
    // between scenes.
    std::vector<float> instances;
    GLuint canvasVao = 0, canvasVbo = 0;
    // One white pixel. TextureId returns it where there is nothing to show, and DrawScene takes
    // this name as the sign to use the untextured program.
    GLuint white = 0;
    int width = 0, height = 0;
    RenderStats stats;
    GpuPassProfiler profiler;
    long frame = 0;
    // The 3D scene's own target when it is drawn smaller than the window.
    int sceneCap = 0;
    // The size the scene is really drawn at; equal to the window's when no scaling takes place.
    int sceneWidth = 0, sceneHeight = 0;
    // With a multisampled window the scene is drawn multisampled too and
    // resolved into the texture that is stretched over the window.
    struct {
        GLuint fbo = 0, texture = 0, depth = 0;  // what the scene is drawn into
        GLuint resolveFbo = 0, msColor = 0;      // multisampled: fbo draws into msColor, resolved to texture
        int width = 0, height = 0;
    } sceneTarget;
    int windowSamples = -1;  // of the default framebuffer, read once
    GLuint upscale = 0;
    GLint upscaleTex = -1;
    bool sceneBound = false;  // the scene's target is bound and not yet stretched onto the window
    // These two flags limit the log to one message of each kind in the life of the backend, since
    // the cause would often repeat every frame.
    bool reportedError = false;
    bool reportedReleased = false;
    // Vertex data on its way to the GPU, shared by Upload, the batches and the canvas. Each user
    // clears it first, so its contents must not be expected to outlast a call to another helper.
    std::vector<float> scratch;

    struct {
        GLint invViewProj, top, horizon, bottom;
    } su{};
    GLint canvasOrtho = -1, canvasTex = -1;

    // Sends data to the GPU, timed as the upload pass.
    template <typename F>
    void Uploading(F&& send) {
        // Going back to the previous pass lets this run in the middle of any pass, as when a
        // texture is first met while text is being drawn.
        const RenderPass was = profiler.current();
        profiler.Switch(RenderPass::Upload);
        send();
        profiler.Switch(was);
    }

    // Makes the offscreen target fit sceneWidth by sceneHeight and returns at once if it already
    // does. It can leave any framebuffer bound, so BeginFrame binds the one it wants afterwards.
    // On failure sceneTarget.fbo stays 0.
    void PrepareSceneTarget() {
        auto& t = sceneTarget;
        if (t.fbo && t.width == sceneWidth && t.height == sceneHeight) return;
        ReleaseSceneTarget();
        // GL_SAMPLES describes the bound framebuffer, so the window's has to be bound before
        // asking.
        if (windowSamples < 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glGetIntegerv(GL_SAMPLES, &windowSamples);
        }
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneWidth, sceneHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mipmaps, and without them the texture would count
        // as incomplete. Clamping keeps the stretched picture's borders from mixing with the
        // opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Zero samples makes an ordinary renderbuffer, so the depth buffer needs no second path.
        // Depth and colour must have the same sample count or the framebuffer is incomplete.
        const GLsizei samples = std::max(windowSamples, 0);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        // An ordinary texture can't be drawn into with several samples, so the scene goes to a
        // multisampled renderbuffer, and the texture gets a framebuffer of its own to be resolved
        // into.
        if (samples > 0) {
            glGenRenderbuffers(1, &t.msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, sceneWidth, sceneHeight);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
            glGenFramebuffers(1, &t.resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
            // The depth attachment and the completeness check below act on the bound framebuffer,
            // so the scene's must be bound again.
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        } else {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("The scene can't be drawn at a lower resolution here; it is drawn at the window's");
            ReleaseSceneTarget();
            // Stops BeginFrame from trying again each frame; a new call to SetSceneResolutionCap
            // turns scaling back on.
            sceneCap = 0;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        t.width = sceneWidth;
        t.height = sceneHeight;
    }

    void ReleaseSceneTarget() {
        auto& t = sceneTarget;
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.resolveFbo) glDeleteFramebuffers(1, &t.resolveFbo);
        if (t.texture) glDeleteTextures(1, &t.texture);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        if (t.msColor) glDeleteRenderbuffers(1, &t.msColor);
        // Clears the names and the size together, so PrepareSceneTarget sees no target and builds
        // a new one, and a second release does nothing.
        t = {};
    }

    // Stretches the smaller scene over the window, once a frame, before
    // anything is drawn over it at the window's resolution.
    void ResolveScene() {
        // DrawCanvas, ReadPixels and EndFrame all call this; clearing the flag makes the first of
        // them do the work and the others return here.
        if (!sceneBound) return;
        sceneBound = false;
        profiler.Switch(RenderPass::Scene);
        // The scissor rectangle would cut both the blit and the stretched triangle.
        glDisable(GL_SCISSOR_TEST);
        // Copying between framebuffers with different sample counts averages the samples. GL needs
        // both rectangles to be the same size for that, so the stretching is left to the draw
        // below.
        if (sceneTarget.resolveFbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneTarget.resolveFbo);
            glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        // The triangle has to replace every pixel of the window, so nothing may test, blend or
        // cull it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glUseProgram(upscale);
        glUniform1i(upscaleTex, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneTarget.texture);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
    }

    // Creates the buffers of one copy and fills them. Arrays shorter than the vertex list are made
    // up for: an upward normal, white and uv (0, 0), so the shader needs no variant for meshes
    // without them.
    void Upload(const Mesh& mesh, GlMesh::Buffers& b) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        scratch.clear();
        scratch.reserve(mesh.vertices.size() * kFloatsPerVertex);
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const Vector3& p = mesh.vertices[i];
            const Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
            const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
            const Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.0f);
            scratch.insert(scratch.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, t.x, t.y});
        }
        // The VAO must be bound before the layout and the index buffer are set, because it is what
        // remembers them.
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        Uploading([&] {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                         GL_STATIC_DRAW);
        });
        SetMeshLayout();
        // The index buffer binding is part of the VAO, so drawGroup needs only to bind the VAO to
        // get the right indices.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        Uploading([&] {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(uint32_t)),
                         mesh.triangles.data(), GL_STATIC_DRAW);
        });
        b.indexCount = static_cast<GLsizei>(mesh.triangles.size());
    }

    // Returns the buffers of the smooth or the flat copy, uploading that one if it is missing. The
    // reference points into an object owned by the mesh, so it holds until the mesh's GPU copy is
    // replaced.
    const GlMesh::Buffers& MeshBuffers(const Mesh& mesh, bool flat, const void* owner) {
        auto* res = dynamic_cast<GlMesh*>(mesh.gpu.resource.get());
        // Any mismatch starts afresh: no copy yet, another backend's copy, an older version of the
        // mesh, or a backend that has since been destroyed. Both copies are dropped together, as
        // both come from the same mesh data.
        if (!res || mesh.gpu.backend != owner || mesh.gpu.version != mesh.version() || res->alive != alive) {
            auto fresh = std::make_shared<GlMesh>();
            fresh->alive = alive;
            res = fresh.get();
            // The mesh now shares ownership, which keeps `res` valid after `fresh` goes out of
            // scope.
            mesh.gpu.resource = fresh;
            mesh.gpu.version = mesh.version();
            mesh.gpu.backend = owner;
        }
        GlMesh::Buffers& b = flat ? res->flat : res->smooth;
        if (!b.vao) Upload(flat ? *mesh.Flattened() : mesh, b);
        return b;
    }

    // Returns the GL name for a texture, uploading it if this backend has no current copy. An
    // upload leaves the texture bound on the active unit, so callers ask for the name first and
    // bind afterwards.
    GLuint TextureId(const Texture* tex, const void* owner) {
        // A missing or empty texture becomes white, which leaves a colour unchanged when
        // multiplied by it.
        if (!tex || tex->width() == 0 || tex->height() == 0) return white;
        auto* res = dynamic_cast<GlTexture*>(tex->gpu.resource.get());
        if (res && tex->gpu.backend == owner && tex->gpu.version == tex->version() && res->alive == alive)
            return res->id;
        if (tex->released()) {
            // Its picture was let go after an upload to another context.
            if (!reportedReleased) Log::Warning("Texture {} has no pixels left to upload", tex->name);
            reportedReleased = true;
            return white;
        }
        std::shared_ptr<GlTexture> fresh;
        // When only the version differs, the GL name is kept and its picture replaced. A copy from
        // another context can't be reused, so a new name is made and the old object is left to its
        // destructor.
        if (res && res->alive == alive) {
            fresh = std::static_pointer_cast<GlTexture>(tex->gpu.resource);  // same object, new pixels
        } else {
            fresh = std::make_shared<GlTexture>();
            fresh->alive = alive;
            glGenTextures(1, &fresh->id);
        }
        glBindTexture(GL_TEXTURE_2D, fresh->id);
        // Rows come top first; GL's first row is the bottom one: upload flipped.
        const int w = tex->width(), h = tex->height();
        // For a picture 2 wide and 3 high, a row is 8 bytes: row 0 lands at byte 16 and row 2 at
        // byte 0. The sizes are widened before multiplying so that large pictures don't overflow
        // an int.
        std::vector<uint8_t> flipped(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * w * 4], &tex->pixels()[static_cast<size_t>(y) * w * 4],
                        static_cast<size_t>(w) * 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        Uploading([&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data()); });
        // Filter and wrap are read only here, at upload; a cached texture keeps the settings it
        // was uploaded with.
        const GLint filter = tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const GLint wrap = tex->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        tex->gpu.resource = fresh;
        tex->gpu.version = tex->version();
        tex->gpu.backend = owner;
        // Must come after the upload, which reads these pixels. A texture let go like this can't
        // be uploaded to another backend, which is the case handled above with white.
        if (!tex->keepPixels) tex->ReleasePixels();
        return fresh->id;
    }

    // GL keeps an error until it is asked, so the failing call may lie anywhere since the last
    // check; `where` names only the step that has just ended.
    void CheckErrors(const char* where) {
        const GLenum e = glGetError();
        if (e != GL_NO_ERROR && !reportedError) {
            reportedError = true;
            Log::Error("OpenGL error 0x{:x} after {}", static_cast<unsigned>(e), where);
        }
    }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

// Needs a current context. Returns null with the reason in `error`, if given. On a failure part
// way through, `b` is destroyed on return and deletes what was made so far; names still 0 are
// ignored by GL's delete calls.
std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlRenderBackend> {
        if (error) *error = why;
        return nullptr;
    };
    // The version comes as major times ten plus minor: 31 is reported as "3.1".
    if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is needed, the context offers " +
                                             std::to_string(epoxy_gl_version() / 10) + "." +
                                             std::to_string(epoxy_gl_version() % 10));
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    Impl& d = *b->impl_;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    d.renderer = renderer ? renderer : "unknown";
    std::string why;
    for (int textured = 0; textured < 2; ++textured) {
        Impl::LitProgram& p = d.lit[textured];
        p.id = Link(kLitVertex, kLitFragment, why, textured ? "#define TEXTURED 1\n" : "#define TEXTURED 0\n");
        if (!p.id) return fail("the mesh shader does not build: " + why);
        // A uniform the program does not use gets location -1, and GL ignores values sent there,
        // so both variants can share one list of names.
        const auto L = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.viewProj = L("uViewProj");
        p.unlit = L("uUnlit");
        p.twoSided = L("uTwoSided");
        p.tex = L("uTex");
        p.sunDir = L("uSunDir");
        p.sunColor = L("uSunColor");
        p.ambient = L("uAmbient");
        p.cameraPos = L("uCameraPos");
        p.fog = L("uFog");
        p.fogColor = L("uFogColor");
    }
    d.sky = Link(kSkyVertex, kSkyFragment, why);
    if (!d.sky) return fail("the sky shader does not build: " + why);
    d.canvas = Link(kCanvasVertex, kCanvasFragment, why);
    if (!d.canvas) return fail("the 2D shader does not build: " + why);
    d.upscale = Link(kUpscaleVertex, kUpscaleFragment, why);
    if (!d.upscale) return fail("the scaling shader does not build: " + why);
    d.upscaleTex = glGetUniformLocation(d.upscale, "uTex");

    d.su = {glGetUniformLocation(d.sky, "uInvViewProj"), glGetUniformLocation(d.sky, "uTop"),
            glGetUniformLocation(d.sky, "uHorizon"), glGetUniformLocation(d.sky, "uBottom")};
    d.canvasOrtho = glGetUniformLocation(d.canvas, "uOrtho");
    d.canvasTex = glGetUniformLocation(d.canvas, "uTex");

    glGenVertexArrays(1, &d.emptyVao);
    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.streamVao);
    glGenBuffers(1, &d.streamVbo);
    // Only attributes 0 to 3 are turned on here. The instance attributes stay off in this VAO, so
    // a batch draw reads them from the constant values that DrawScene sets.
    glBindVertexArray(d.streamVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
    SetMeshLayout();

    glGenVertexArrays(1, &d.canvasVao);
    glGenBuffers(1, &d.canvasVbo);
    glBindVertexArray(d.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);
    const GLsizei stride = kCanvasFloats * sizeof(float);
    // Floats per attribute, in the order of the canvas shader's locations. They add up to
    // kCanvasFloats and give the offsets 0, 2, 4, 8 and 10; DrawCanvas writes its vertices in the
    // same order.
    const int sizes[5] = {2, 2, 4, 2, 3};
    size_t offset = 0;
    for (int i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[i];
    }
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    d.CheckErrors("set-up");
    Log::Info("Renderer: OpenGL {} on {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)), d.renderer);
    return b;
}

// The context must still be current, since GL objects are deleted here.
GlRenderBackend::~GlRenderBackend() {
    Impl& d = *impl_;
    for (const auto& p : d.lit) glDeleteProgram(p.id);
    glDeleteProgram(d.sky);
    glDeleteProgram(d.canvas);
    glDeleteProgram(d.upscale);
    glDeleteVertexArrays(1, &d.emptyVao);
    glDeleteVertexArrays(1, &d.streamVao);
    glDeleteBuffers(1, &d.streamVbo);
    glDeleteBuffers(1, &d.instanceVbo);
    glDeleteVertexArrays(1, &d.canvasVao);
    glDeleteBuffers(1, &d.canvasVbo);
    glDeleteTextures(1, &d.white);
    d.profiler.SetEnabled(false);
    d.ReleaseSceneTarget();
    // Meshes and textures may outlive the context; their GPU copies go with it.
    *d.alive = false;
}

const std::string& GlRenderBackend::rendererName() const { return impl_->renderer; }
// Totals since the last BeginFrame. Draw calls include the sky, the scaling and the canvas;
// triangles count meshes and batches alone.
RenderStats GlRenderBackend::stats() const { return impl_->stats; }
void GlRenderBackend::SetProfiling(bool on) { impl_->profiler.SetEnabled(on); }
FrameProfile GlRenderBackend::profile() const { return impl_->profiler.latest(); }
// Takes effect at the next BeginFrame. Zero means no cap, and negative values become zero.
void GlRenderBackend::SetSceneResolutionCap(int longSide) { impl_->sceneCap = std::max(longSide, 0); }
// Valid after BeginFrame, which works out the size for each frame.
void GlRenderBackend::SceneSize(int& width, int& height) const {
    width = impl_->sceneWidth;
    height = impl_->sceneHeight;
}

// Resets the frame's state, clears the window and chooses where the scene is drawn. It must come
// before the draw calls, which rely on the sizes set here.
void GlRenderBackend::BeginFrame(int width, int height) {
    Impl& d = *impl_;
    d.width = width;
    d.height = height;
    d.stats = {};
    d.profiler.BeginFrame(d.frame++, width * height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor rectangle and the depth mask, so both are reset before clearing;
    // otherwise leftovers of the last frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A window larger than the cap gets its scene drawn at the cap and scaled up.
    const int longSide = std::max(width, height);
    const bool scaled = d.sceneCap > 0 && longSide > d.sceneCap;
    // A 2560 by 1440 window with a cap of 1280 gives a scale of 0.5 and a scene of 1280 by 720,
    // keeping the proportions.
    const double scale = scaled ? static_cast<double>(d.sceneCap) / longSide : 1.0;
    // At least one pixel is kept each way: a window of 4000 by 1 with a cap of 1000 would
    // otherwise round to a height of 0.
    d.sceneWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
    d.sceneHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
    if (scaled) d.PrepareSceneTarget();
    // The target may have failed to build, so its framebuffer is checked too; the scene then goes
    // straight to the window at the window's size.
    d.sceneBound = scaled && d.sceneTarget.fbo != 0;
    if (!d.sceneBound) {
        d.sceneWidth = width;
        d.sceneHeight = height;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, d.sceneTarget.fbo);
    glViewport(0, 0, d.sceneWidth, d.sceneHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera's view: opaque groups, then the sky, then blended items and batches in their
// given order. It may run several times a frame for different cameras, and it draws into whatever
// framebuffer BeginFrame left bound.
void GlRenderBackend::DrawScene(const SceneView& view) {
    Impl& d = *impl_;
    d.profiler.Switch(RenderPass::Scene);
    // The camera's rectangle on the scene's target, which may be smaller than the window.
    const PixelRect& r = view.camera.pixelRect;
    const float sx = d.width > 0 ? static_cast<float>(d.sceneWidth) / d.width : 1.0f;
    const float sy = d.height > 0 ? static_cast<float>(d.sceneHeight) / d.height : 1.0f;
    const GLint vx = static_cast<GLint>(std::lround(r.x * sx)), vy = static_cast<GLint>(std::lround(r.y * sy));
    // Both edges are rounded and then subtracted, so neighbouring views meet without a gap. At
    // half scale, views at 0 to 5 and 5 to 10 share the edge 2.5, which rounds to 3: widths 3 and
    // 2.
    const GLsizei vw = static_cast<GLsizei>(std::lround((r.x + r.width) * sx)) - vx,
                  vh = static_cast<GLsizei>(std::lround((r.y + r.height) * sy)) - vy;
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit glClear; the scissor rectangle does, and keeps other cameras'
    // pictures intact.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    const Matrix4 viewProj = view.camera.ViewProjectionMatrix();

    glDepthMask(GL_TRUE);
    switch (view.clear) {
    // The skybox case clears the colour too, although the sky is drawn over the remaining pixels
    // later.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the sky lies at depth 1, the same value the depth buffer is
    // cleared to, and would fail a strict test.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Outward faces run clockwise on screen in our left-handed view (see Mesh).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const SceneLighting& l = view.lighting;
    // Uniforms belong to a program, so both variants get the view's values up front. The draws
    // below then switch programs without sending them again.
    for (const auto& p : d.lit) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
        glUniform3f(p.sunDir, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
        glUniform3f(p.sunColor, l.sunColor.r * l.sunIntensity, l.sunColor.g * l.sunIntensity,
                    l.sunColor.b * l.sunIntensity);
        glUniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(p.cameraPos, view.camera.position.x, view.camera.position.y, view.camera.position.z);
        glUniform3f(p.fog, l.fog ? 1.0f : 0.0f, l.fogStart, l.fogEnd);
        glUniform3f(p.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        if (p.tex >= 0) glUniform1i(p.tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);

    // State changes and draw calls are what a software rasteriser pays for
    // most: opaque items of one mesh and shading go in one instanced draw, and
    // only changed state is issued.
    struct Group {
        const DrawItem* item;  // the shared mesh and shading
        size_t first = 0;      // into the instance buffer
        size_t count = 0;
    };
    // Both lists index into one instance buffer, opaque first: after 3 opaque items the list holds
    // 96 floats, so the first blended group starts at instance 3.
    std::vector<Group> opaqueGroups, blendedGroups;
    d.instances.clear();
    d.instances.reserve((view.opaque.size() + view.transparentItems.size()) * kInstanceFloats);
    {
        // Groups in the order of their nearest member, members near to far.
        std::vector<std::vector<const DrawItem*>> members;
        // Compares what can't differ within one draw. Placement, colour and emission are left out
        // because each instance brings its own.
        const auto sameShading = [](const DrawItem& a, const DrawItem& b) {
            return a.mesh == b.mesh && a.texture == b.texture && a.smooth == b.smooth && a.unlit == b.unlit &&
                   a.doubleSided == b.doubleSided;
        };
        // Each item is compared with the first member of every group so far, so the cost grows
        // with items times groups. Items without triangles are skipped and take up no instance.
        for (const DrawItem& item : view.opaque) {
            if (!item.mesh || item.mesh->triangles.empty()) continue;
            size_t g = 0;
            while (g < members.size() && !sameShading(*members[g][0], item)) ++g;
            if (g == members.size()) members.emplace_back();
            members[g].push_back(&item);
        }
        for (const auto& list : members) {
            opaqueGroups.push_back({list[0], d.instances.size() / kInstanceFloats, list.size()});
            for (const DrawItem* item : list) AppendInstance(d.instances, item->model, item->color, item->emission);
        }
        // Blended items keep their order; neighbours with the same shading share a draw.
        bool previousWasItem = false;
        // A batch between two items ends the group, since joining them would draw one of them on
        // the wrong side of the batch. Item, item, batch, item gives groups of 2 and 1.
        for (const auto& entry : view.blended) {
            if (entry.batch) {
                previousWasItem = false;
                continue;
            }
            const DrawItem& item = view.transparentItems[entry.index];
            if (!item.mesh || item.mesh->triangles.empty()) continue;
            // previousWasItem is true only after a group has been added, so back() is never called
            // on an empty list.
            if (previousWasItem && sameShading(*blendedGroups.back().item, item)) ++blendedGroups.back().count;
            else blendedGroups.push_back({&item, d.instances.size() / kInstanceFloats, 1});
            AppendInstance(d.instances, item.model, item.color, item.emission);
            previousWasItem = true;
        }
    }
    // All instances go up in one transfer, and each group then only points its attributes at its
    // own part.
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    d.Uploading([&] {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instances.size() * sizeof(float)), d.instances.data(),
                     GL_STREAM_DRAW);
    });

    // Starts as neither on nor off, so the first setCull issues the call whatever state came
    // before.
    int cull = -1;
    GLuint boundTexture = 0;
    const auto setCull = [&](bool on) {
        if (cull == static_cast<int>(on)) return;
        cull = on;
        if (on) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
    };
    // The program in use and, per program, the flags last set on it.
    int program = -1;
    // Kept per program because uniform values stay with their program: switching away and back
    // does not lose them. -1 makes the first use in each scene send them.
    struct Flags {
        int unlit = -1, twoSided = -1;
    } flags[2];
    // Chooses the program and sends only what changed. Untextured draws leave the texture binding
    // alone, so boundTexture stays correct for the next textured one.
    const auto useProgram = [&](GLuint texture, bool isUnlit, bool twoSided) {
        const int textured = texture != d.white;
        if (program != textured) {
            program = textured;
            glUseProgram(d.lit[textured].id);
        }
        const Impl::LitProgram& p = d.lit[textured];
        Flags& f = flags[textured];
        if (f.unlit != static_cast<int>(isUnlit)) {
            f.unlit = isUnlit;
            glUniform1i(p.unlit, f.unlit);
        }
        if (f.twoSided != static_cast<int>(twoSided)) {
            f.twoSided = twoSided;
            glUniform1i(p.twoSided, f.twoSided);
        }
        if (textured && texture != boundTexture) {
            boundTexture = texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
    };
    const auto drawGroup = [&](const Group& g) {
        const DrawItem& item = *g.item;
        // This may upload, which binds another VAO and array buffer; the bindings for the draw
        // therefore come after it and TextureId.
        const GlMesh::Buffers& buffers = d.MeshBuffers(*item.mesh, !item.smooth, this);
        setCull(!item.doubleSided);
        useProgram(d.TextureId(item.texture, this), item.unlit, item.doubleSided);
        glBindVertexArray(buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        // The VAO belongs to the mesh and may serve several groups, so its instance pointers are
        // set anew for every draw.
        SetInstanceLayout(g.first);
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.count));
        ++d.stats.drawCalls;
        d.stats.triangles += static_cast<long long>(item.mesh->triangleCount() * g.count);
    };

    for (const Group& g : opaqueGroups) drawGroup(g);

    // Drawn after the opaque groups so that covered pixels fail the depth test, and before the
    // blended ones so that they mix with the sky behind them.
    if (view.clear == CameraClearFlags::Skybox) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        setCull(false);
        glUseProgram(d.sky);
        glUniformMatrix4fv(d.su.invViewProj, 1, GL_FALSE, &glm::inverse(viewProj)[0][0]);
        glUniform3f(d.su.top, view.skyTop.r, view.skyTop.g, view.skyTop.b);
        glUniform3f(d.su.horizon, view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b);
        glUniform3f(d.su.bottom, view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
        glBindVertexArray(d.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++d.stats.drawCalls;
        // The sky changed the program without useProgram, so the remembered one is dropped;
        // otherwise the next group could be drawn with the sky shader.
        program = -1;
    }


    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are still hidden by opaque ones in front, but don't hide each other; their
    // order decides.
    glDepthMask(GL_FALSE);
    // Walk the blended order: a group is drawn at its first item, batches where they stand.
    size_t nextGroup = 0;
    size_t leftInGroup = 0;
    for (size_t e = 0; e < view.blended.size(); ++e) {
        const SceneView::Blended& entry = view.blended[e];
        if (!entry.batch) {
            const DrawItem& item = view.transparentItems[entry.index];
            // Must skip exactly the items skipped while grouping, or the counts below would no
            // longer match the groups.
            if (!item.mesh || item.mesh->triangles.empty()) continue;
            // The first item of a group draws all of it; the following ones only count down. For
            // groups of 2 and 1, draws happen at the first and the third item.
            if (leftInGroup == 0 && nextGroup < blendedGroups.size()) {
                d.profiler.Switch(blendedGroups[nextGroup].item->text ? RenderPass::Text : RenderPass::Scene);
                drawGroup(blendedGroups[nextGroup]);
                leftInGroup = blendedGroups[nextGroup].count;
                ++nextGroup;
            }
            --leftInGroup;
            continue;
        }
        d.profiler.Switch(RenderPass::Effects);
        const ImmediateBatch& b = view.batches[entry.index];
        // Neighbouring batches that blend alike go in one draw, in the same order.
        d.scratch.clear();
        size_t vertexCount = 0;
        // Joins this batch with those that follow, moving `e` along; the outer loop then steps
        // past the last one taken. It stops at the end, at an item, or at a batch with another
        // texture or blend mode.
        for (;;) {
            for (const auto& v : view.batches[view.blended[e].index].vertices)
                d.scratch.insert(d.scratch.end(), {v.position.x, v.position.y, v.position.z, 0, 1, 0, v.color.r,
                                                   v.color.g, v.color.b, v.color.a, v.uv.x, v.uv.y});
            vertexCount += view.batches[view.blended[e].index].vertices.size();
            if (e + 1 == view.blended.size() || !view.blended[e + 1].batch) break;
            const ImmediateBatch& next = view.batches[view.blended[e + 1].index];
            if (next.texture != b.texture || next.additive != b.additive) break;
            ++e;
        }
        if (vertexCount == 0) continue;
        setCull(false);
        // Additive batches add their colour, weighted by alpha, to what is there. The usual
        // blending is put back after the draw, as later groups count on it.
        if (b.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        // Unlit leaves out the sun and the ambient light, but the vertex shader still applies fog.
        // The upward normal written above is only there to fill the shared layout.
        useProgram(d.TextureId(b.texture, this), true, false);
        glBindVertexArray(d.streamVao);
        // The stream's instance attributes are constant: identity placement, white.
        d.instances.clear();
        // The groups' instances are already on the GPU and are found by offset, so the CPU list is
        // free to build these constants.
        AppendInstance(d.instances, Matrix4(1.0f), Color::White(), Color::Black());
        glBindBuffer(GL_ARRAY_BUFFER, d.streamVbo);
        d.Uploading([&] {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.scratch.size() * sizeof(float)), d.scratch.data(),
                         GL_STREAM_DRAW);
        });
        // Attributes that are off in the bound VAO take these constant values for all vertices.
        // The indices 0, 16, 20 and 23 are the float offsets used in SetInstanceLayout.
        for (int i = 0; i < 4; ++i) glVertexAttrib4fv(4 + i, &d.instances[i * 4]);
        glVertexAttrib4fv(8, &d.instances[16]);
        glVertexAttrib3fv(9, &d.instances[20]);
        for (int i = 0; i < 3; ++i) glVertexAttrib3fv(10 + i, &d.instances[23 + i * 3]);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount));
        if (b.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ++d.stats.drawCalls;
        d.stats.triangles += static_cast<long long>(vertexCount / 3);
    }
    // Leaves depth writes on and the scissor off, since a later clear obeys both.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, d.sceneWidth, d.sceneHeight);
    d.CheckErrors("the scene");
}

// Draws the commands in order over the finished scene, at the window's resolution. With no
// commands it returns before touching any state, and the scaling is left to EndFrame or
// ReadPixels.
void GlRenderBackend::DrawCanvas(const Canvas2D& canvas) {
    Impl& d = *impl_;
    const auto& cmds = canvas.commands();
    if (cmds.empty()) return;
    d.ResolveScene();
    glViewport(0, 0, d.width, d.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.canvas);
    // One unit is one window pixel, with the origin at the bottom left and y upwards, the same
    // convention glScissor uses for the clip rectangles below.
    const Matrix4 ortho = glm::ortho(0.0f, static_cast<float>(d.width), 0.0f, static_cast<float>(d.height));
    glUniformMatrix4fv(d.canvasOrtho, 1, GL_FALSE, &ortho[0][0]);
    glUniform1i(d.canvasTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.canvasVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.canvasVbo);

    // Consecutive commands with the same texture and clip go in one draw.
    size_t i = 0;
    while (i < cmds.size()) {
        size_t j = i;
        d.scratch.clear();
        while (j < cmds.size() && cmds[j].texture == cmds[i].texture && cmds[j].clipped == cmds[i].clipped &&
               (!cmds[j].clipped || (cmds[j].clip.x == cmds[i].clip.x && cmds[j].clip.y == cmds[i].clip.y &&
                                     cmds[j].clip.width == cmds[i].clip.width &&
                                     cmds[j].clip.height == cmds[i].clip.height))) {
            const auto& c = cmds[j];
            const float hw = c.rect.width * 0.5f, hh = c.rect.height * 0.5f;
            // A corner can't be rounder than half the shorter side: a 40 by 10 rectangle with
            // radius 8 gets 5.
            const float radius = std::clamp(c.cornerRadius, 0.0f, std::min(hw, hh));
            const Vector2 centre(c.rect.x + hw, c.rect.y + hh);
            // Half a pixel of margin lets the edge fade out smoothly.
            const float m = 0.5f;
            const Vector2 corners[4] = {{-hw - m, -hh - m}, {hw + m, -hh - m}, {hw + m, hh + m}, {-hw - m, hh + m}};
            const int order[6] = {0, 1, 2, 0, 2, 3};
            // Two triangles that share the diagonal from corner 0 to corner 2.
            for (int k : order) {
                const Vector2 local = corners[k];
                const Vector3 screen = c.transform * Vector3(centre + local, 1.0f);
                // The margin runs slightly past the uv rectangle so that the true edge still gets
                // the exact value: for a width of 20 the left corner at -10.5 gives -0.025, and
                // -10 gives 0.
                const float u = c.uv.x + c.uv.width * ((local.x + hw) / c.rect.width);
                const float v = c.uv.y + c.uv.height * ((local.y + hh) / c.rect.height);
                d.scratch.insert(d.scratch.end(), {screen.x, screen.y, u, v, c.color.r, c.color.g, c.color.b, c.color.a,
                                                   local.x, local.y, hw, hh, radius});
            }
            ++j;
        }
        const auto& first = cmds[i];
        if (first.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(first.clip.x)), static_cast<GLint>(std::floor(first.clip.y)),
                      static_cast<GLsizei>(std::ceil(first.clip.width)), static_cast<GLsizei>(std::ceil(first.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        d.profiler.Switch(first.texture && first.texture->text ? RenderPass::Text : RenderPass::Canvas);
        // TextureId may upload, but it leaves the array buffer binding alone, so the vertices
        // below still go to canvasVbo.
        glBindTexture(GL_TEXTURE_2D, d.TextureId(first.texture.get(), this));
        d.Uploading([&] {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.scratch.size() * sizeof(float)), d.scratch.data(),
                         GL_STREAM_DRAW);
        });
        // Each command gave 6 vertices of 13 floats, so two commands make 156 floats and 12
        // vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(d.scratch.size() / kCanvasFloats));
        ++d.stats.drawCalls;
        i = j;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    d.CheckErrors("the 2D pass");
}

// Scales the scene up if no canvas did so, while the profiler is still timing the frame. It does
// not swap the window's buffers.
void GlRenderBackend::EndFrame() {
    Impl& d = *impl_;
    d.ResolveScene();
    d.profiler.EndFrame();
    glBindVertexArray(0);
}

// Copies the window's picture as RGBA with the top row first. Returns false and leaves the outputs
// alone if no frame with a real size has begun.
bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    Impl& d = *impl_;
    if (d.width <= 0 || d.height <= 0) return false;
    // Brings a scaled scene onto the window first and leaves the window's framebuffer bound, which
    // the read below depends on.
    d.ResolveScene();
    width = d.width;
    height = d.height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the back buffer, whose contents are undefined after a swap, so the call belongs before
    // it.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first: with a height of 3, row 0 of the result comes from row 2 of
    // what was read.
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[y * row], &raw[(height - 1 - y) * row], row);
    // The picture is opaque whatever the blending left in the alpha channel.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    d.CheckErrors("reading the frame");
    return true;
}

// Blocks until the GPU has completed all commands given so far.
void GlRenderBackend::Finish() { glFinish(); }

}  // namespace engine
