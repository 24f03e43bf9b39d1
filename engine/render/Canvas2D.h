#pragma once
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Projection.h"
#include "engine/render/Texture.h"

namespace engine {

// The 2D drawing surface of the screen-space pass (the UI draws through it).
// Pixel coordinates of the drawable, origin bottom-left, y up; commands are
// drawn in the order given, blended over the 3D scene.
//
// A clip rectangle limits drawing to the intersection of every pushed clip;
// the transform (an affine 3x3 on pixel positions, for rotated or scaled
// widgets) applies to the corners of each rectangle, while clips stay
// screen-aligned.
class Canvas2D {
public:
    struct Command {
        PixelRect rect;                    // before the transform
        Color color = Color::White();
        std::shared_ptr<Texture> texture;  // none: a plain colour
        PixelRect uv{0, 0, 1, 1};          // the part of the texture shown (0,0 bottom-left)
        float cornerRadius = 0.0f;         // pixels, clamped to half the shorter side
        glm::mat3 transform{1.0f};
        bool clipped = false;
        PixelRect clip;                    // screen pixels, when clipped
    };

    // Starts an empty frame of this size.
    void Begin(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void DrawRect(const PixelRect& rect, Color color, float cornerRadius = 0.0f);
    void DrawTexture(const PixelRect& rect, std::shared_ptr<Texture> texture, Color tint = Color::White(),
                     float cornerRadius = 0.0f, const PixelRect& uv = {0, 0, 1, 1});

    void PushClip(const PixelRect& rect);
    void PopClip();
    // The current clip (the whole canvas when none is pushed).
    PixelRect currentClip() const;
    bool clipping() const { return !clips_.empty(); }

    void SetTransform(const glm::mat3& transform) { transform_ = transform; }
    void ResetTransform() { transform_ = glm::mat3(1.0f); }
    const glm::mat3& transform() const { return transform_; }

    const std::vector<Command>& commands() const { return commands_; }

private:
    void Add(Command c);
    int width_ = 0;
    int height_ = 0;
    std::vector<PixelRect> clips_;
    glm::mat3 transform_{1.0f};
    std::vector<Command> commands_;
};

// Intersection of two rectangles; empty (zero size) when they do not overlap.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);

}  // namespace engine
