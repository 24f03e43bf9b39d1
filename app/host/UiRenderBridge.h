#pragma once
#include <map>
#include <memory>

#include "engine/render/Canvas2D.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"

namespace zintaro::host {

// UI text drawn with the renderer's font chain.
class RasterizerTextEngine : public engine::UiTextEngine {
public:
    explicit RasterizerTextEngine(engine::TextRasterizer& rasterizer) : rasterizer_(rasterizer) {}
    engine::Vector2 Measure(const std::string& utf8, int pixelSize, float maxWidth) override;
    engine::TextImage Render(const std::string& utf8, int pixelSize, float maxWidth, int align) override;

private:
    engine::TextRasterizer& rasterizer_;
};

// Draws the UI's draw list on the renderer's screen-space canvas, keeping one
// GPU texture per UI texture.
class UiRenderBridge {
public:
    UiRenderBridge();
    ~UiRenderBridge();
    void Draw(engine::Canvas2D& canvas);

private:
    std::shared_ptr<engine::Texture> TextureFor(const std::shared_ptr<engine::UiTexture>& texture);
    const std::shared_ptr<engine::Texture>& TriangleMask();
    std::shared_ptr<engine::Texture> triangleMask_;
    struct Entry {
        std::weak_ptr<engine::UiTexture> source;
        uint32_t version = 0;
        std::shared_ptr<engine::Texture> texture;
    };
    std::map<uint64_t, Entry> textures_;
    int overlay_ = 0;
    long frames_ = 0;
};

}  // namespace zintaro::host
