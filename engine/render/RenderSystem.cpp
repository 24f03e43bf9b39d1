/*
 * Turns the world into pictures once a frame. Render builds a SceneView for each camera, culling
 * and sorting what it sees, then lets the registered overlays record their commands on the canvas.
 * With a hold callback set, both are hashed into a digest, and a frame that matches the last one
 * is held instead of drawn. Otherwise the backend receives the views in camera order, then the
 * canvas, and a pending screenshot is read before the frame ends. The overlay list belongs to the
 * process, not to one RenderSystem.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

#if __has_include("engine/fx/ParticleSystem.h")
#include "engine/fx/ParticleSystem.h"
// Defined only where the effects header exists, so the renderer also builds without it;
// AddParticles then has an empty body. The trails below work the same way.
#define ZINTARO_HAS_PARTICLES 1
#endif
#if __has_include("engine/fx/TrailRenderer.h")
#include "engine/fx/TrailRenderer.h"
#define ZINTARO_HAS_TRAILS 1
#endif

namespace engine {

namespace {

struct OverlayEntry {
    int id;
    int order;
    RenderSystem::Overlay draw;
};

// A function-local static is built on first use, so an overlay can be registered even while other
// globals are still being initialised. AddOverlay keeps the list sorted by order.
std::vector<OverlayEntry>& Overlays() {
    static std::vector<OverlayEntry> list;
    return list;
}
int g_nextOverlay = 1;

// The six planes of the view frustum from a view-projection matrix, each as
// (normal, distance) with the normal pointing inside.
std::array<Vector4, 6> FrustumPlanes(const Matrix4& m) {
    // glm stores columns, so the transpose makes t[i] the i-th row. A point is inside when -w <= x
    // <= w in clip space, which gives row 3 plus or minus row 0, and likewise for y and z. The z
    // pair assumes a clip depth from -w to w. Dividing by the normal's length turns the result
    // into a world distance that can be compared with a radius.
    const Matrix4 t = glm::transpose(m);
    std::array<Vector4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& plane : p) plane /= glm::length(Vector3(plane));
    return p;
}

bool SphereVisible(const std::array<Vector4, 6>& planes, const Vector3& c, float r) {
    for (const auto& p : planes)
        if (glm::dot(Vector3(p), c) + p.w < -r) return false;
    return true;
}

// The lengths of the first three columns are the scales along the axes. Taking the largest keeps a
// bounding sphere big enough under uneven scaling: (1, 3, 2) gives 3.
float MaxScale(const Matrix4& m) {
    return std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

float ViewDepth(const Matrix4& view, const Vector3& p) { return (view * Vector4(p, 1.0f)).z; }

// The most of the view's height one particle may cover: a spark that flies
// into the camera would otherwise blend over the whole screen.
constexpr float kMaxParticleScreenShare = 0.25f;

// FNV-1a over what a frame draws: two frames with the same digest draw the same picture.
class FrameDigest {
public:
    // Hashes the raw bytes of a value, so use it for types without padding: padding bytes may
    // differ between equal values and would make equal frames look different. Structs that mix
    // types get an overload that adds their fields one by one.
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&value, sizeof value);
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    // The version is added because editing a texture in place leaves its address unchanged. A null
    // texture adds just its address.
    void Add(const Texture* t) {
        Add(reinterpret_cast<uintptr_t>(t));
        if (t) Add(t->version());
    }
    // Leaves out distance, which shows already in the order of the items, and text, which only
    // decides the pass an item is timed with. A new DrawItem field that changes the picture has to
    // be added here, or a change in it alone could leave the old frame on screen.
    void Add(const DrawItem& item) {
        Add(reinterpret_cast<uintptr_t>(item.mesh));
        if (item.mesh) Add(item.mesh->version());
        Add(item.model);
        Add(item.color);
        Add(item.emission);
        Add(item.texture);
        Add(std::array<bool, 4>{item.unlit, item.smooth, item.doubleSided, item.transparent});
        Add(item.sortingOrder);
    }
    void Add(const SceneView& v) {
        Add(v.camera.ViewProjectionMatrix());
        // The matrix does not say where on the screen the camera draws, so a moved viewport has to
        // count separately.
        Add(v.camera.pixelRect);
        Add(v.clear);
        for (const Color& c : {v.background, v.skyTop, v.skyHorizon, v.skyBottom}) Add(c);
        const SceneLighting& l = v.lighting;
        Add(l.sunDirection);
        Add(l.sunColor);
        Add(l.sunIntensity);
        Add(l.ambient);
        Add(l.fog);
        Add(l.fogColor);
        Add(l.fogStart);
        Add(l.fogEnd);
        for (const DrawItem& item : v.opaque) Add(item);
        // Walks the blended list rather than the two arrays behind it, so that a change in drawing
        // order alone changes the digest.
        for (const auto& e : v.blended) {
            if (!e.batch) {
                Add(v.transparentItems[e.index]);
                continue;
            }
            const ImmediateBatch& b = v.batches[e.index];
            Bytes(b.vertices.data(), b.vertices.size() * sizeof(ImmediateVertex));
            Add(b.texture);
            Add(b.additive);
        }
    }
    void Add(const Canvas2D::Command& c) {
        Add(c.rect);
        Add(c.color);
        Add(c.texture.get());
        Add(c.uv);
        Add(c.cornerRadius);
        Add(c.transform);
        Add(c.clipped);
        // An unclipped command ignores its clip, so a difference there must not force a redraw.
        if (c.clipped) Add(c.clip);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

// The backend is kept by reference and must outlive this object. The two quads and the disc are
// shared: sprites and texts use quad_, blob shadows groundQuad_, and both shadows and particles
// softDisc_.
RenderSystem::RenderSystem(RenderBackend& backend)
    : backend_(backend), quad_(Mesh::Quad()), groundQuad_(Mesh::Plane()), softDisc_(Texture::SoftDisc(64)) {}

RenderSystem::~RenderSystem() = default;

// upper_bound places the new entry after those of equal order, so among equals the later one draws
// on top. With orders 0, 10, 10 in the list, a new 10 goes last and a 5 goes second. The returned
// id is what RemoveOverlay takes; an id not in the list is ignored there.
int RenderSystem::AddOverlay(Overlay draw, int order) {
    auto& list = Overlays();
    const int id = g_nextOverlay++;
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const OverlayEntry& e) { return o < e.order; });
    list.insert(at, OverlayEntry{id, order, std::move(draw)});
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(Overlays(), [id](const OverlayEntry& e) { return e.id == id; });
}

// Collects what one camera draws. The items hold plain pointers to meshes and textures owned
// elsewhere, so the view must be used before those owners let go of them.
SceneView RenderSystem::BuildView(const Camera& camera) {
    SceneView out;
    out.camera = camera.projection();
    out.clear = camera.clearFlags;
    out.background = camera.backgroundColor;
    out.skyTop = RenderSettings::skyTop;
    out.skyHorizon = RenderSettings::skyHorizon;
    out.skyBottom = RenderSettings::skyBottom;

    SceneLighting& light = out.lighting;
    light.ambient = RenderSettings::ambientLight;
    light.fog = RenderSettings::fog;
    light.fogColor = RenderSettings::fogColor;
    light.fogStart = RenderSettings::fogStartDistance;
    // Keeps the fog range above zero: a start of 50 with an end of 20 becomes 50 to 50.01.
    light.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 0.01f);
    light.sunDirection = Vec::Normalized(RenderSettings::sunDirection);
    light.sunColor = RenderSettings::sunColor;
    light.sunIntensity = RenderSettings::sunIntensity;
    World* world = World::CurrentOrNull();
    // Without a world the view still carries the background, the sky and the default sun, so the
    // camera clears its part of the screen as usual.
    if (!world) return out;
    for (Light* l : world->FindObjectsOfType<Light>()) {
        if (!l->enabled()) continue;
        light.sunDirection = Vec::Normalized(l->transform()->forward());
        light.sunColor = l->color;
        light.sunIntensity = l->intensity;
        break;
    }

    const Matrix4 view = out.camera.ViewMatrix();
    const auto planes = FrustumPlanes(out.camera.ProjectionMatrix() * view);
    const Quaternion camRot = glm::normalize(out.camera.rotation);
    const float tanHalfFov = std::tan(glm::radians(out.camera.fieldOfView) * 0.5f);

    for (MeshRenderer* r : world->FindObjectsOfType<MeshRenderer>()) {
        // visible() also rules out a missing mesh or material, which the dereferences below rely
        // on.
        if (!r->visible()) continue;
        const Mesh& mesh = *r->sharedMesh;
        if (mesh.triangles.empty()) continue;
        const Material& mat = *r->sharedMaterial;
        DrawItem item;
        item.model = r->transform()->localToWorldMatrix();
        const Vector3 centre = Vector3(item.model * Vector4(mesh.bounds().center(), 1.0f));
        // Half the box's diagonal reaches its corners from the centre, so the scaled sphere
        // encloses the whole mesh however it is rotated.
        const float radius = glm::length(mesh.bounds().size()) * 0.5f * MaxScale(item.model);
        if (!SphereVisible(planes, centre, radius)) continue;
        item.distance = ViewDepth(view, centre);
        // Far away, a coarser stand-in looks the same and costs less.
        const float coverage = item.distance > radius ? radius / (item.distance * tanHalfFov) : 1.0f;
        item.mesh = &mesh.ForScreenHeight(coverage);
        item.color = mat.color;
        item.emission = mat.emission;
        item.texture = mat.mainTexture.get();
        item.unlit = mat.unlit;
        item.smooth = mat.shading == ShadingMode::Smooth;
        item.doubleSided = mat.doubleSided;
        item.transparent = mat.isTransparent();
        (item.transparent ? out.transparentItems : out.opaque).push_back(item);
    }

    // Sprites and texts: quads, turned to the camera when they are billboards.
    const auto quadModel = [&](Transform* t, bool billboard, const Vector2& size, const Vector2& offset,
                               bool flipX, bool flipY) {
        const Vector3 scale = t->lossyScale();
        const Quaternion rot = billboard ? camRot : t->rotation();
        // Read from the last factor back: the unit quad is sized and flipped, shifted by the
        // offset, scaled by the object, rotated and moved. The offset therefore grows with the
        // object's scale but not with the size: a corner at 0.5 with size 2, offset 1 and scale 3
        // lands at (1 + 1) * 3 = 6.
        Matrix4 m = glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(rot);
        m = glm::scale(m, Vector3(scale.x, scale.y, scale.z));
        m = glm::translate(m, Vector3(offset, 0.0f));
        return glm::scale(m, Vector3(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1.0f));
    };
    for (SpriteRenderer* s : world->FindObjectsOfType<SpriteRenderer>()) {
        if (!s->enabled() || s->color.a <= 0.0f) continue;
        DrawItem item;
        item.mesh = quad_.get();
        item.model = quadModel(s->transform(), s->billboard, s->size, Vector2(0.0f), s->flipX, s->flipY);
        item.color = s->color;
        item.texture = s->sprite.get();
        item.unlit = true;
        // A flip mirrors the quad and reverses its winding, so it has to be drawn from both sides.
        item.doubleSided = true;
        item.transparent = true;
        item.sortingOrder = s->sortingOrder;
        item.distance = ViewDepth(view, s->transform()->position());
        out.transparentItems.push_back(item);
    }
    for (TextMesh* t : world->FindObjectsOfType<TextMesh>()) {
        if (!t->enabled() || t->text.empty() || t->color.a <= 0.0f) continue;
        const auto& tex = t->texture();
        if (!tex) continue;
        DrawItem item;
        item.mesh = quad_.get();
        item.model = quadModel(t->transform(), t->billboard, t->worldSize(), t->anchorOffset(), false, false);
        item.color = t->tint();
        item.texture = tex.get();
        item.unlit = true;
        item.doubleSided = true;
        item.transparent = true;
        item.text = true;
        item.sortingOrder = t->sortingOrder;
        item.distance = ViewDepth(view, t->transform()->position());
        out.transparentItems.push_back(item);
    }
    for (BlobShadow* b : world->FindObjectsOfType<BlobShadow>()) {
        if (!b->enabled() || b->radius <= 0.0f || b->opacity <= 0.0f) continue;
        const Vector3 p = b->transform()->position();
        const float height = std::max(p.y - b->groundY, 0.0f);
        // With fadeHeight 6, an object 3 above the ground has a fade of 0.5: the default radius of
        // 0.5 gives a disc 2 * 0.5 * 0.8 = 0.8 wide, and the default opacity drops to 0.225. An
        // object below groundY counts as standing on it.
        const float fade = b->fadeHeight > 0.0f ? std::max(0.0f, 1.0f - height / b->fadeHeight) : 1.0f;
        if (fade <= 0.0f) continue;
        const float size = 2.0f * b->radius * (0.6f + 0.4f * fade);
        DrawItem item;
        item.mesh = groundQuad_.get();
        // A little above the ground so the depth test keeps it over the floor.
        item.model = glm::scale(glm::translate(Matrix4(1.0f), Vector3(p.x, b->groundY + 0.01f, p.z)),
                                Vector3(size, 1.0f, size));
        item.color = Color(0, 0, 0, b->opacity * fade);
        item.texture = softDisc_.get();
        item.unlit = true;
        item.transparent = true;
        item.sortingOrder = -1;  // under the other blended things on the ground
        item.distance = ViewDepth(view, {p.x, b->groundY, p.z});
        out.transparentItems.push_back(item);
    }
    AddParticles(camera, view, out);
    AddTrails(camera, view, out);

    // Near to far for opaque (less overdraw); far to near for blended, by sorting order first.
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    // Items and batches are merged into one list of indices because they must be sorted against
    // each other. The arrays may not be reordered after this.
    for (size_t i = 0; i < out.transparentItems.size(); ++i) out.blended.push_back({false, i});
    for (size_t i = 0; i < out.batches.size(); ++i) out.blended.push_back({true, i});
    const auto key = [&](const SceneView::Blended& e) {
        return e.batch ? std::pair{out.batches[e.index].sortingOrder, out.batches[e.index].distance}
                       : std::pair{out.transparentItems[e.index].sortingOrder,
                                   out.transparentItems[e.index].distance};
    };
    // A shadow of order -1 comes before a sprite of order 0 at distance 10, which comes before one
    // at distance 3. The stable sort keeps ties in the order they were added, so they do not swap
    // from frame to frame.
    std::stable_sort(out.blended.begin(), out.blended.end(), [&](const auto& a, const auto& b) {
        const auto ka = key(a), kb = key(b);
        if (ka.first != kb.first) return ka.first < kb.first;
        return ka.second > kb.second;
    });
    return out;
}

// Adds one batch for each particle system with something to show, every particle a square of two
// triangles turned to the camera. The particle's size is taken in world units, even when its
// position is local to the object.
void RenderSystem::AddParticles([[maybe_unused]] const Camera& camera, [[maybe_unused]] const Matrix4& view,
                                [[maybe_unused]] SceneView& out) {
#ifdef ZINTARO_HAS_PARTICLES
    const Quaternion rot = glm::normalize(camera.transform()->rotation());
    const Vector3 right = rot * Vector3(1, 0, 0), up = rot * Vector3(0, 1, 0);
    const CameraProjection projection = camera.projection();
    // A particle's height on screen, as a share of the view's, per world unit of size at depth 1.
    const float perUnit = 1.0f / (2.0f * std::tan(glm::radians(projection.fieldOfView) * 0.5f));
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>()) {
        const auto& particles = ps->particles();
        if (particles.empty() || !ps->drawnInScene) continue;
        const Matrix4 toWorld = ps->worldSpace ? Matrix4(1.0f) : ps->transform()->localToWorldMatrix();
        ImmediateBatch batch;
        batch.texture = softDisc_.get();
        batch.vertices.reserve(particles.size() * 6);
        Vector3 centre(0.0f);
        size_t drawn = 0;
        for (const Particle& p : particles) {
            // Invisible ones cost fill all the same: they are left out.
            if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
            const Vector3 c = Vector3(toWorld * Vector4(p.position, 1.0f));
            const float depth = ViewDepth(view, c);
            // Drops particles behind or too near the camera, and keeps the depth used in the size
            // limit below positive.
            if (depth <= projection.nearClipPlane) continue;
            ++drawn;
            centre += c;
            // One that comes close to the camera is held to a share of the view's height.
            const float size = std::min(p.size, kMaxParticleScreenShare * depth / perUnit);
            const float h = size * 0.5f;
            const Vector3 a = c - right * h - up * h, b = c + right * h - up * h, d = c + right * h + up * h,
                          e = c - right * h + up * h;
            // The corners run so that both triangles face the camera, by the same winding rule as
            // Mesh.
            batch.vertices.push_back({a, p.color, {0, 0}});
            batch.vertices.push_back({d, p.color, {1, 1}});
            batch.vertices.push_back({b, p.color, {1, 0}});
            batch.vertices.push_back({a, p.color, {0, 0}});
            batch.vertices.push_back({e, p.color, {0, 1}});
            batch.vertices.push_back({d, p.color, {1, 1}});
        }
        // Avoids a division by zero below as well as an empty batch.
        if (drawn == 0) continue;
        // The batch is sorted as a whole by the mean position of its drawn particles, so the
        // particles within it keep the system's own order.
        batch.distance = ViewDepth(view, centre / static_cast<float>(drawn));
        out.batches.push_back(std::move(batch));
    }
#endif
}

void RenderSystem::AddTrails([[maybe_unused]] const Camera& camera, [[maybe_unused]] const Matrix4& view,
                             [[maybe_unused]] SceneView& out) {
#ifdef ZINTARO_HAS_TRAILS
    const Vector3 eye = camera.transform()->position();
    for (TrailRenderer* tr : FindObjectsOfType<TrailRenderer>()) {
        if (!tr->enabled()) continue;
        const auto& pts = tr->points();
        if (pts.size() < 2 || tr->width <= 0.0f) continue;
        ImmediateBatch batch;
        // A trail time of zero or less would divide by zero in ageOf, so one second stands in.
        const float life = tr->time > 0.0f ? tr->time : 1.0f;
        const auto ageOf = [&](const TrailPoint& p) {
            return Mathf::Clamp01(static_cast<float>(Time::time - p.time) / life);
        };
        // startColor and full width at the head (the newest point), endColor and no width at the tail.
        const auto colourAt = [&](const TrailPoint& p) {
            const float t = ageOf(p);
            const Color& a = tr->startColor;
            const Color& b = tr->endColor;
            return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
        };
        // A ribbon facing the camera: each point is widened across the line and the view direction.
        std::vector<Vector3> left, rightSide;
        std::vector<Color> colours;
        for (size_t i = 0; i < pts.size(); ++i) {
            // The line's direction comes from the neighbours on both sides, which smooths the
            // bends; an end point uses itself in place of the missing neighbour.
            const Vector3 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < pts.size() ? i + 1 : i].position;
            Vector3 side = glm::cross(next - prev, eye - pts[i].position);
            // The ribbon narrows with age: at width 0.2, a point a quarter through its life gets
            // 0.2 * 0.5 * 0.75 = 0.075 to each side.
            side = Vec::Normalized(side) * (tr->width * 0.5f * (1.0f - ageOf(pts[i])));
            left.push_back(pts[i].position - side);
            rightSide.push_back(pts[i].position + side);
            colours.push_back(colourAt(pts[i]));
        }
        Vector3 centre(0.0f);
        // Each pair of neighbouring points makes two triangles, so 3 points give 12 vertices. The
        // last point is left out of centre, which is why the sum is divided by one less than the
        // number of points.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const float v0 = static_cast<float>(i) / (pts.size() - 1), v1 = static_cast<float>(i + 1) / (pts.size() - 1);
            batch.vertices.push_back({left[i], colours[i], {0.5f, v0}});
            batch.vertices.push_back({rightSide[i], colours[i], {0.5f, v0}});
            batch.vertices.push_back({rightSide[i + 1], colours[i + 1], {0.5f, v1}});
            batch.vertices.push_back({left[i], colours[i], {0.5f, v0}});
            batch.vertices.push_back({rightSide[i + 1], colours[i + 1], {0.5f, v1}});
            batch.vertices.push_back({left[i + 1], colours[i + 1], {0.5f, v1}});
            centre += pts[i].position;
        }
        batch.distance = ViewDepth(view, centre / static_cast<float>(pts.size() - 1));
        out.batches.push_back(std::move(batch));
    }
#endif
}

void RenderSystem::Render() {
    // A window with no area still counts as one pixel, which keeps later divisions by the size
    // defined.
    const int w = std::max(Screen::width, 1), h = std::max(Screen::height, 1);
    lastViews_.clear();
    for (Camera* cam : Camera::allCameras()) lastViews_.push_back(BuildView(*cam));
    canvas_.Begin(w, h);
    // A copy: an overlay may add or remove overlays while drawing.
    const std::vector<OverlayEntry> overlays = Overlays();
    // Since the loop runs over the copy, an overlay removed during this loop is still called this
    // frame, and one added waits for the next.
    for (const auto& o : overlays) {
        if (!o.draw) continue;
        o.draw(canvas_);
        // Stops one overlay's transform from reaching the next. Clips are not reset here, so an
        // overlay has to pop each one it pushes.
        canvas_.ResetTransform();
    }

    if (hold_) {
        FrameDigest digest;
        digest.Add(w);
        digest.Add(h);
        for (const SceneView& v : lastViews_) digest.Add(v);
        for (const auto& c : canvas_.commands()) digest.Add(c);
        // The check on frames_ makes sure that something has been drawn before a frame can be
        // held.
        const bool same = frames_ > 0 && digest.value() == lastDigest_;
        lastDigest_ = digest.value();
        // A still picture is drawn again after kMaxHeldFrames held frames in a row, and a pending
        // screenshot forces a real frame because the pixels are read from one. A held frame never
        // reaches the backend: hold_ runs in its place and frames_ stays as it was.
        if (same && heldInARow_ < kMaxHeldFrames && !ScreenCapture::pending()) {
            ++heldInARow_;
            ++held_;
            hold_();
            return;
        }
    }
    heldInARow_ = 0;

    backend_.BeginFrame(w, h);
    for (const SceneView& v : lastViews_) backend_.DrawScene(v);
    if (!canvas_.commands().empty()) backend_.DrawCanvas(canvas_);

    std::string shotPath;
    int shotScale = 1;
    // Read after the canvas so that the interface is in the picture, and before EndFrame closes
    // the frame. A backend without a picture, such as the null one, leads to the warning.
    if (ScreenCapture::TakePending(shotPath, shotScale)) {
        int sw = 0, sh = 0;
        std::vector<uint8_t> pixels;
        if (backend_.ReadPixels(sw, sh, pixels))
            ScreenCapture::WritePng(shotPath, sw, sh, pixels, shotScale);
        else
            Log::Warning("Screenshot {} not taken: the {} renderer keeps no picture", shotPath, backend_.name());
    }
    backend_.EndFrame();
    ++frames_;
}

}  // namespace engine
