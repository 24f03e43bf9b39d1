#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TextAnchor.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture.h"

namespace engine {

// Text in the 3D scene: UTF-8 drawn by the shared TextRasterizer into a
// texture (redrawn when the text or its size changes) on a quad in the
// object's xy plane, read from the -z side like a sprite.
class TextMesh : public Behaviour {
public:
    std::string text;
    int fontSize = 64;             // raster size in pixels: sharpness, not size in the world
    float characterSize = 0.5f;    // world height of one line
    Color color = Color::White();  // tints the white glyphs
    // A rim of this colour `outlineWidth` raster pixels wide around the glyphs
    // (none while transparent), so a name reads over sky, sand and grass alike.
    // With a rim the picture holds both colours and is drawn with tint().
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    int outlineWidth = 0;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool billboard = false;
    int sortingOrder = 0;

    // The current picture of the text, redrawn if needed; none for empty text.
    const std::shared_ptr<Texture>& texture();
    // The colour the picture is drawn with: `color`, or with a rim only its
    // opacity (the colours are in the picture).
    Color tint() const;
    // World size of the quad (before the object's scale).
    Vector2 worldSize();
    // Local offset of the quad's centre from the object's position, by anchor.
    Vector2 anchorOffset();

private:
    void Refresh();
    std::shared_ptr<Texture> texture_;
    std::string drawnText_;
    int drawnSize_ = 0;
    TextAlignment drawnAlignment_ = TextAlignment::Center;
    Color drawnColor_, drawnOutline_;
    int drawnOutlineWidth_ = 0;
    bool Outlined() const { return outlineColor.a > 0.0f && outlineWidth > 0; }
    int lines_ = 1;
    int glyphHeight_ = 1;  // pixels of the lines without the rim
};

}  // namespace engine
