/*
 * Redraws the text's texture lazily. The public fields can be set freely, because texture() and
 * worldSize() first call Refresh, which compares them with the values last drawn and rasterizes
 * again only on a difference.
 */
#include "engine/render/TextMesh.h"

namespace engine {

void TextMesh::Refresh() {
    if (texture_ && text == drawnText_ && fontSize == drawnSize_ && alignment == drawnAlignment_) return;
    drawnText_ = text;
    drawnSize_ = fontSize;
    drawnAlignment_ = alignment;
    TextStyle style;
    style.pixelSize = fontSize;
    style.alignment = alignment;
    TextBitmap bmp = TextRasterizer::Shared().Render(text, style);
    if (bmp.empty()) {
        // Without a texture the early return can't apply, so the next call tries again.
        texture_.reset();
        lines_ = 1;
        return;
    }
    lines_ = std::max(bmp.lines, 1);
    if (!texture_) texture_ = std::make_shared<Texture>();
    texture_->name = "TextMesh";
    texture_->SetPixels(bmp.width, bmp.height, std::move(bmp.rgba));
}

const std::shared_ptr<Texture>& TextMesh::texture() {
    Refresh();
    return texture_;
}

Vector2 TextMesh::worldSize() {
    Refresh();
    if (!texture_ || texture_->height() == 0) return {0, 0};
    const float h = characterSize * static_cast<float>(lines_);
    return {h * static_cast<float>(texture_->width()) / static_cast<float>(texture_->height()), h};
}

Vector2 TextMesh::anchorOffset() {
    const Vector2 s = worldSize();
    const int i = static_cast<int>(anchor);
    const int column = i % 3, row = i / 3;  // 0 left / upper
    // Anchor value 0 gives (+x/2, -y/2), which puts the quad's upper left corner on the object's
    // position.
    return {(1 - column) * s.x * 0.5f, (row - 1) * s.y * 0.5f};
}

}  // namespace engine
