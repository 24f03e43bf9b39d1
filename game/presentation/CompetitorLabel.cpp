/*
 * Works out where a name block goes so that it sits above a character's head and stays inside the
 * window. Placement starts in world space with the box round the drawn renderers, moves to pixels
 * for the sight test, the clamp at the edges and the sidestep round the hoop, then returns to
 * world space at the same depth. The boxes come from caches that walk the renderers only now and
 * then, while the block's pixel extents are computed for each placement. Placement also sets the
 * enabled flags of the text and sprites, which the extent and visibility queries read.
 */
#include "game/presentation/CompetitorLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TextRasterizer.h"

namespace Korvane::Zintaro {

using engine::BoundingBox;
using engine::PixelRect;
using engine::Vector3;

namespace {

// The view at `depth` is 2 * depth * tan(fov / 2) units high. With a 60 degree field of view,
// depth 10 and a 1080 pixel view, that is about 11.55 units, so about 93.5 pixels per unit.
// `depth` must be above zero, so callers turn away points too near the lens first.
float PixelsPerUnit(const engine::Camera& camera, float depth) {
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    return camera.pixelRect().height / (2.0f * depth * tanHalf);
}

// These two overloads let BoundsOf run one loop over both the raw pointers of a fresh search and
// the cached Refs.
const engine::MeshRenderer* Raw(const engine::MeshRenderer* r) { return r; }
const engine::MeshRenderer* Raw(const engine::Ref<engine::MeshRenderer>& r) { return r.get(); }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::optional<BoundingBox> CompetitorLabel::WorldBounds(const engine::Transform& root) {
    return BoundsOf(root.gameObject()->GetComponentsInChildren<engine::MeshRenderer>());
}

template <class Renderers> std::optional<BoundingBox> CompetitorLabel::BoundsOf(const Renderers& renderers) {
    std::optional<BoundingBox> box;
    for (const auto& each : renderers) {
        const engine::MeshRenderer* r = Raw(each);
        if (!r || !r->visible()) continue;
        const BoundingBox& local = r->sharedMesh->bounds();
        const engine::Matrix4 m = r->transform()->localToWorldMatrix();
        // Bits 0, 1 and 2 of `i` choose max or min on x, y and z, so 5 is (max, min, max). All
        // eight corners are transformed because, once the renderer is rotated, any of them can be
        // the outermost in the world.
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                                 (i & 4) ? local.max.z : local.min.z);
            const Vector3 p = Vector3(m * engine::Vector4(corner, 1.0f));
            // The first point starts the box; starting from a zero box would stretch it to the
            // world origin.
            if (!box) box = BoundingBox{p, p};
            box->min = glm::min(box->min, p);
            box->max = glm::max(box->max, p);
        }
    }
    return box;
}

std::optional<BoundingBox> CompetitorLabel::CachedBounds::Of(const engine::Transform& root) {
    const Vector3 at = root.position();
    const double now = engine::Time::unscaledTime;
    // Walks on first use (`walkedAt` starts at -1), when the refresh time is up, and when the
    // clock reads earlier than the last walk, which would otherwise keep the old box until time
    // caught up.
    if (walkedAt < 0.0 || now - walkedAt >= BOUNDS_REFRESH || now < walkedAt) {
        const engine::World& world = *root.gameObject()->world();
        if (&root != walkedRoot || world.treeRevision() != treeRevision) {
            renderers.clear();
            // Inactive renderers are gathered too, so one that is switched on later counts at the
            // next walk without a new search; BoundsOf leaves out those not visible at that
            // moment.
            for (engine::MeshRenderer* r : root.gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
                renderers.emplace_back(r);
            walkedRoot = &root;
            treeRevision = world.treeRevision();
        }
        relative = BoundsOf(renderers);
        // Kept as offsets so the box can follow the root between walks: a top at 3 over a root at
        // 1 is stored as 2 and becomes 3.5 when the root rises to 1.5. Turning or scaling shows
        // only at the next walk.
        if (relative) {
            relative->min -= at;
            relative->max -= at;
        }
        walkedAt = now;
    }
    if (!relative) return std::nullopt;
    return BoundingBox{relative->min + at, relative->max + at};
}

std::optional<PixelRect> CompetitorLabel::ScreenRectOf(const engine::Camera& camera, const BoundingBox& box) {
    return ScreenRectOf(engine::ScreenProjector(camera.projection()), box);
}

std::optional<PixelRect> CompetitorLabel::ScreenRectOf(const engine::ScreenProjector& camera, const BoundingBox& box) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                             (i & 4) ? box.max.z : box.min.z);
        const Vector3 s = camera.WorldToScreenPoint(corner);
        // A corner at or before the near plane has no usable screen position, so a single one
        // rejects the whole box instead of giving a distorted rectangle.
        if (s.z <= camera.camera().nearClipPlane) return std::nullopt;
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

engine::Vector2 CompetitorLabel::TextSize(engine::TextMesh& text) {
    const engine::Vector2 drawn = text.worldSize();
    if (drawn.x > 0.0f || text.text.empty()) return drawn * text.transform()->lossyScale().y;
    // Decoding first counts characters rather than UTF-8 bytes, so accented names are not
    // estimated too wide. Five characters at size 0.5 give 5 * 0.6 * 0.5 = 1.5 by 0.5 before
    // scaling.
    const float characters = static_cast<float>(engine::DecodeUtf8(text.text).size());
    return engine::Vector2(characters * GLYPH_WIDTH * text.characterSize, text.characterSize) *
           text.transform()->lossyScale().y;
}

CompetitorLabel::Extent CompetitorLabel::BlockExtent(const engine::Camera& camera, float depth) const {
    const float ppu = PixelsPerUnit(camera, depth);
    const engine::Vector2 textSize = text ? TextSize(*text) : engine::Vector2(0.0f);
    Extent e{textSize.x * 0.5f * ppu, textSize.y * 0.5f * ppu, textSize.y * 0.5f * ppu};
    for (const engine::SpriteRenderer* over : {flag.get(), shape.get()}) {
        if (!over || !over->isActiveAndEnabled()) continue;
        const Vector3 at = over->transform()->localPosition();
        e.above = std::max(e.above, (at.y + over->size.y * 0.5f) * ppu);
        // The block stays symmetric about the name, so a sprite on one side widens both halves: at
        // x = -1 with width 0.4, the half width is at least 1.2 units.
        e.halfWidth = std::max(e.halfWidth, (std::abs(at.x) + over->size.x * 0.5f) * ppu);
    }
    return e;
}

int CompetitorLabel::PaintBand(engine::Transform& competitor, const engine::Color& color) {
    engine::Transform* slot = competitor.Find(SKIN_SLOT);
    // Without a skin slot, the parts are searched for under the whole competitor.
    engine::Transform* body = slot ? slot : &competitor;
    int painted = 0;
    for (engine::MeshRenderer* r : body->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const std::string& part = r->gameObject()->name();
        if (std::none_of(std::begin(BAND_PARTS), std::end(BAND_PARTS), [&](const char* n) { return part == n; })) continue;
        if (engine::Material* m = r->material()) m->color = color;  // this body's own copy
        ++painted;
    }
    return painted;
}

bool CompetitorLabel::Shown() const { return text && text->isActiveAndEnabled(); }

std::optional<PixelRect> CompetitorLabel::ScreenRect(const engine::Camera& camera) const {
    // Starts from the object's current position, so the result includes any shift made by the last
    // placement.
    const Vector3 s = camera.WorldToScreenPoint(transform()->position());
    if (s.z <= camera.nearClipPlane) return std::nullopt;
    const Extent e = BlockExtent(camera, s.z);
    return PixelRect{s.x - e.halfWidth, s.y - e.below, 2.0f * e.halfWidth, e.below + e.above};
}

void CompetitorLabel::Place() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !body) return;
    const Vector3 feet = body->position();
    const std::optional<BoundingBox> drawn = _bodyBounds.Of(*body);
    const float headTop = drawn ? drawn->max.y : feet.y + FALLBACK_HEIGHT;
    const float textHalf = text ? TextSize(*text).y * 0.5f : 0.0f;
    // The anchor is the text's centre, hence the half height: a head top at 1.8 and a text 0.4
    // high give 1.8 + 0.15 + 0.2 = 2.15. x and z come from the feet, so a stretched arm that
    // widens the box does not pull the name sideways.
    const Vector3 anchor(feet.x, headTop + HEAD_GAP + textHalf, feet.z);
    const engine::ScreenProjector projector(camera->projection());
    const Vector3 s = projector.WorldToScreenPoint(anchor);
    const PixelRect view = camera->pixelRect();
    // A name is for a competitor in sight: none for one mostly out of the
    // picture, or close before the lens, where it would fill the window.
    const std::optional<PixelRect> seen = drawn ? ScreenRectOf(projector, *drawn) : std::nullopt;
    const auto centreInView = [&](const PixelRect& r) {
        return view.Contains(engine::Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f));
    };
    // With nothing drawn, depth alone decides. Otherwise the whole box must project and its
    // rectangle's centre lie in the view, so a body cut by the window's edge keeps its name while
    // its middle is inside.
    const bool inSight = s.z >= MIN_DEPTH && (!drawn || (seen && centreInView(*seen)));
    // The flags must be set before BlockExtent runs below, because it skips disabled sprites and
    // would otherwise measure the previous frame's state.
    if (text) text->SetEnabled(inSight);
    if (flag) flag->SetEnabled(inSight);
    if (shape) shape->SetEnabled(inSight && shape->sprite);
    if (!inSight) {
        transform()->SetPosition(anchor);
        return;
    }

    const float margin = EDGE_MARGIN * std::min(view.width, view.height);
    const Extent e = BlockExtent(*camera, s.z);
    const float minX = view.x + margin + e.halfWidth, maxX = view.x + view.width - margin - e.halfWidth;
    // std::clamp requires its low bound not to exceed its high one, so a block too wide for the
    // room between the margins is centred instead. In a 1000 by 600 view the margin is 12, and a
    // half width of 80 allows x from 92 to 908.
    const auto clampX = [&](float x) { return minX <= maxX ? std::clamp(x, minX, maxX) : view.x + view.width * 0.5f; };
    float x = clampX(s.x);
    float y = std::min(s.y, view.y + view.height - margin - e.above);
    const auto block = [&](float cx, float cy) {
        return PixelRect{cx - e.halfWidth, cy - e.below, 2.0f * e.halfWidth, e.below + e.above};
    };

    const std::optional<BoundingBox> hoopBox = hoop ? _hoopBounds.Of(*hoop) : std::nullopt;
    const std::optional<PixelRect> hoopRect = hoopBox ? ScreenRectOf(projector, *hoopBox) : std::nullopt;
    if (hoopRect && Overlap(block(x, y), *hoopRect)) {
        // Beside the hoop, on the competitor's half of the window when that fits.
        const float left = hoopRect->x - margin - e.halfWidth;
        const float right = hoopRect->x + hoopRect->width + margin + e.halfWidth;
        const bool preferLeft = s.x < view.x + view.width * 0.5f;
        const bool leftFits = minX <= maxX && left >= minX, rightFits = minX <= maxX && right <= maxX;
        // The preferred side wins if it fits, then the other side. With the hoop from 400 to 600,
        // margin 12 and half width 80, the candidates are 308 and 692; a competitor at 450 in a
        // 1000 pixel view takes 308.
        if (preferLeft ? leftFits : !rightFits && leftFits) x = left;
        else if (rightFits) x = right;
        else y = std::min(y, hoopRect->y - margin - e.above);  // no room beside it: below it
    }
    // Going back at the same depth keeps the pixel extents measured above valid.
    transform()->SetPosition(camera->ScreenToWorldPoint(Vector3(x, y, s.z)));
}

}  // namespace Korvane::Zintaro
