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
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool billboard = false;
    int sortingOrder = 0;

    // The current picture of the text, redrawn if needed; none for empty text.
    const std::shared_ptr<Texture>& texture();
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
    int lines_ = 1;
};

}  // namespace engine
