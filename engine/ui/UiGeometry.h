#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: x, y is the bottom-left corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

// Pixels that a renderer uploads as a texture; `version` grows with each change
// so the renderer knows when to upload again.
struct UiTexture {
    int width = 0;
    int height = 0;
    uint64_t id = 0;
    uint32_t version = 1;
    bool text = false;  // a picture of text (the renderer's profile counts it apart)
    static std::shared_ptr<UiTexture> Make(int width, int height, std::vector<uint8_t> rgba);
    // A texture of a known size whose pixels `paint` makes when they are first
    // read: a screen that is built but never drawn (headless, or not shown yet)
    // never pays for its pictures.
    static std::shared_ptr<UiTexture> Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint);
    // Paints the deferred textures still in use, oldest first, until `budget`
    // is spent (at least one); how many are left. For the idle frames of a
    // windowed run, so that a screen shown for the first time paints nothing.
    static size_t PaintDeferred(std::chrono::microseconds budget);
    // A 1x1 white texture: plain colours are drawn with it.
    static const std::shared_ptr<UiTexture>& White();

    // Rows bottom-up, 4 bytes a pixel, straight alpha.
    const std::vector<uint8_t>& rgba() const;
    // True once the picture was made, also after it was let go.
    bool painted() const { return painted_; }
    // Lets a deferred texture's pixels go once the renderer holds its own copy;
    // they are painted again if read again, and kept from then on. A texture
    // made from pixels keeps them.
    void ReleasePixels() const;

private:
    mutable std::vector<uint8_t> rgba_;
    std::function<std::vector<uint8_t>()> painter_;
    mutable bool painted_ = true;
    mutable bool released_ = false;
    mutable bool keep_ = false;  // read again after a release
};

// A part of a texture.
struct Sprite {
    std::shared_ptr<UiTexture> texture;
    Vector2 uvMin{0.0f}, uvMax{1.0f};
    std::string name;
    float pixelsPerUnit = 1.0f;
    Vector2 size() const {
        if (!texture) return {0, 0};
        return {(uvMax.x - uvMin.x) * static_cast<float>(texture->width),
                (uvMax.y - uvMin.y) * static_cast<float>(texture->height)};
    }
};

struct UiVertex {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;
    Color color;       // multiplied with the texture
};

// One thing the UI draws: a quad (four corners, optionally with rounded
// corners) or a list of triangles, with one texture and an optional clip.
struct UiDrawCommand {
    enum class Kind { Quad, Triangles };
    Kind kind = Kind::Quad;
    std::shared_ptr<UiTexture> texture;
    Vector2 corners[4];  // quad: bottom-left, bottom-right, top-right, top-left (screen pixels)
    Vector2 uvs[4];
    Color color = Color::White();
    float cornerRadius = 0.0f;  // quad, screen pixels
    std::vector<UiVertex> vertices;  // triangles
    std::vector<uint32_t> indices;
    std::optional<UiRect> clip;  // screen pixels
};

// Everything the UI draws in one frame, back to front.
class UiDrawList {
public:
    void AddQuad(const std::shared_ptr<UiTexture>& texture, const Vector2 corners[4], const Vector2 uvs[4],
                 const Color& color, float cornerRadius = 0.0f);
    void AddTriangles(const std::shared_ptr<UiTexture>& texture, std::vector<UiVertex> vertices,
                      std::vector<uint32_t> indices);
    void PushClip(const UiRect& rect);
    void PopClip();

    const std::vector<UiDrawCommand>& commands() const { return commands_; }
    void Clear();
    size_t triangleCount() const;

private:
    std::optional<UiRect> CurrentClip() const;
    std::vector<UiDrawCommand> commands_;
    std::vector<UiRect> clips_;
};

}  // namespace engine
