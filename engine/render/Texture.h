#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

// An RGBA8 picture with straight (not premultiplied) alpha. Rows run top to
// bottom as in an image file; texture coordinate (0, 0) is the bottom-left.
class Texture {
public:
    Texture() = default;
    Texture(int width, int height, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgba);
    // A width x height texture of one colour.
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);
    // A white disc that fades to transparent at its rim: blob shadows and particles.
    static std::shared_ptr<Texture> SoftDisc(int size, float hardness = 0.3f);

    // A texture of a known size whose pixels `paint` makes when they are first
    // read (to be drawn, captured or looked at): a run that never draws it, such
    // as a headless one, never pays for the picture. Once released it is painted
    // again when read again. It is painted ahead on idle frames unless
    // `paintAhead` is false: then only when read or once PaintAhead asks for it
    // (a picture of which a run shows a few out of many).
    static std::shared_ptr<Texture> Deferred(int width, int height, std::function<std::vector<uint8_t>()> paint,
                                             bool paintAhead = true);
    // Puts a deferred texture not painted yet on the idle frames' list; nothing
    // for one that is painted (or was, and went to the renderer) or already listed.
    static void PaintAhead(const std::shared_ptr<const Texture>& texture);
    // Paints the deferred textures still in use, oldest first, until `budget`
    // is spent (at least one); how many are left. A windowed run calls it on
    // idle frames, so that nothing is painted when first drawn.
    static size_t PaintDeferred(std::chrono::microseconds budget);

    int width() const { return width_; }
    int height() const { return height_; }
    // Empty once released, unless the texture can paint its picture again.
    const std::vector<uint8_t>& pixels() const {
        if (!painted_ || (released_ && painter_)) Paint();
        return pixels_;
    }
    // True once the picture was made, also after it was let go.
    bool painted() const { return painted_; }
    // Replaces the picture (and the painter of a deferred one); false (nothing
    // changed) when the size does not match the data.
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    Color GetPixel(int x, int y) const;  // y from the top; clear when released

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;
    std::string name;
    bool text = false;  // a picture of text: the profile counts its drawing as text
    // False for a picture nothing reads back: the renderer lets the CPU copy
    // go once it holds the picture itself (width and height stay). A deferred
    // texture paints it again when it is needed again; any other can't be
    // uploaded again until SetPixels gives it a new picture.
    bool keepPixels = true;
    void ReleasePixels() const;
    // Its picture was let go and can't be made again.
    bool released() const { return released_ && !painter_; }

    uint64_t version() const { return version_; }
    mutable GpuSlot gpu;

private:
    void Paint() const;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    std::function<std::vector<uint8_t>()> painter_;  // a deferred texture's
    mutable bool painted_ = true;
    mutable bool released_ = false;
    mutable bool listed_ = false;  // on the idle frames' list
    uint64_t version_ = 1;
};

}  // namespace engine
