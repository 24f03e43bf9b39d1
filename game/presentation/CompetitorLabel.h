#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Projection.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {
class Camera;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
class Transform;
}  // namespace engine

namespace Korvane::Zintaro {

// Keeps a bot's name (the TextMesh on this object), its flag and its race
// shape (children above the name) just above the bot's head, every frame after the camera
// has moved: inside the window, shifted inwards at its sides rather than cut,
// and never over the hoop. Both face the camera (they are billboards). A
// competitor mostly out of the picture, or close before the lens, shows no name.
class CompetitorLabel : public engine::Behaviour {
public:
    static constexpr float HEAD_GAP = 0.15f;       // world units between the top of the head and the name
    static constexpr float FALLBACK_HEIGHT = 2.0f; // head height when the body shows nothing
    static constexpr float EDGE_MARGIN = 0.02f;    // of the window's shorter side, kept clear at its edges
    static constexpr float MIN_DEPTH = 3.0f;       // world units before the camera: nearer, the name is hidden
    static constexpr float GLYPH_WIDTH = 0.6f;     // of a line's height: a character's width where no font measures it
    // Seconds (real time) between two walks over a competitor's or the hoop's
    // renderers; in between, the box follows its root's position.
    static constexpr float BOUNDS_REFRESH = 0.2f;

    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::SpriteRenderer> flag;
    // The competitor's race shape beside the flag (its row's shape on the
    // in-game display), so the name is told apart by more than its colour.
    engine::Ref<engine::SpriteRenderer> shape;
    engine::Ref<engine::Transform> body;  // the drawn competitor (its skin slot)
    engine::Ref<engine::Transform> hoop;  // the board's visible part

    // The parts of a character's body that show its competitor's colour: the
    // band round the waist of the shirt and the collar.
    static constexpr const char* BAND_PARTS[] = {"Trim", "Collar"};

    void LateUpdate() override { Place(); }
    // Where a competitor's drawn character (its skin) is placed under its root.
    static constexpr const char* SKIN_SLOT = "SkinSlot";
    // Paints the band of the shirt of the character under `competitor` (its
    // skin slot) in `color`, the colour of its race row and name, so the
    // character, its row and its label agree whatever skin it wears. Returns
    // how many parts were painted.
    static int PaintBand(engine::Transform& competitor, const engine::Color& color);
    // Places the label for the main camera; public for tests.
    void Place();

    // Whether the name is on screen now (its competitor is in sight).
    bool Shown() const;

    // The window rectangle (pixels, origin bottom-left) that the name and the
    // flag cover as placed now; none when they are behind the camera.
    std::optional<engine::PixelRect> ScreenRect(const engine::Camera& camera) const;

    // The world box around the active renderers under `root`; none without any.
    static std::optional<engine::BoundingBox> WorldBounds(const engine::Transform& root);
    // The name's world size: as drawn, or estimated from its length where no
    // font is open (headless runs), so placement works the same there.
    static engine::Vector2 TextSize(engine::TextMesh& text);
    // The window rectangle of a world box; none when any of it is behind the camera.
    static std::optional<engine::PixelRect> ScreenRectOf(const engine::Camera& camera, const engine::BoundingBox& box);
    static std::optional<engine::PixelRect> ScreenRectOf(const engine::ScreenProjector& camera,
                                                         const engine::BoundingBox& box);

private:
    // A root's drawn box, relative to the root's position, measured anew every
    // BOUNDS_REFRESH; the renderers under the root are looked for again only
    // after the object tree changed.
    struct CachedBounds {
        std::optional<engine::BoundingBox> relative;
        double walkedAt = -1.0;
        std::vector<engine::Ref<engine::MeshRenderer>> renderers;  // inactive ones too, in the walk's order
        const engine::Transform* walkedRoot = nullptr;
        uint64_t treeRevision = 0;
        std::optional<engine::BoundingBox> Of(const engine::Transform& root);
    };
    template <class Renderers> static std::optional<engine::BoundingBox> BoundsOf(const Renderers& renderers);
    CachedBounds _bodyBounds, _hoopBounds;

    // The block's extent around the name's centre, in pixels at depth `depth`.
    struct Extent {
        float halfWidth, below, above;
    };
    Extent BlockExtent(const engine::Camera& camera, float depth) const;
};

}  // namespace Korvane::Zintaro
