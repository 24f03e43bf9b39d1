#pragma once
#include <memory>
#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A rendered block of text: white glyphs on transparency (the Text's colour
// tints it) and its size in pixels.
struct TextImage {
    std::shared_ptr<UiTexture> texture;
    Vector2 size{0.0f};
};

// Lays out and rasterises UTF-8 text. The window build installs one over the
// system's fonts; headless runs keep the estimating one, which measures but draws nothing.
class UiTextEngine {
public:
    virtual ~UiTextEngine() = default;
    // `maxWidth` in pixels wraps lines at word boundaries (0 = one line a paragraph);
    // `align` is 0 left, 1 centre, 2 right for the lines inside the block.
    virtual Vector2 Measure(const std::string& utf8, int pixelSize, float maxWidth) = 0;
    virtual TextImage Render(const std::string& utf8, int pixelSize, float maxWidth, int align) = 0;

    static UiTextEngine& Current();
    // Not owned; nullptr restores the estimating engine.
    static void Set(UiTextEngine* engine);
};

// Counts code points: a glyph is 0.55 of the size wide (full width for CJK), a line 1.2 high.
class EstimatingTextEngine : public UiTextEngine {
public:
    Vector2 Measure(const std::string& utf8, int pixelSize, float maxWidth) override;
    TextImage Render(const std::string& utf8, int pixelSize, float maxWidth, int align) override;
};

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48.0f;  // reference units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    // Shrink to fit: the largest size from resizeTextMaxSize down to resizeTextMinSize that fits the rectangle.
    bool bestFit = false;
    float resizeTextMinSize = 10.0f;
    float resizeTextMaxSize = 48.0f;
    // A rim of this colour around the glyphs (none while transparent), `outlineWidth`
    // reference units wide, so a text stays legible over the 3D scene.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 3.0f;

    Text() { raycastTarget = false; }
    void Draw(UiDrawList& list, float alpha) override;
    // The size used on the last draw, in reference units (after shrinking to fit).
    float appliedFontSize() const { return applied_; }
    // Size of the text at the applied font size, in reference units.
    Vector2 preferredSize() const;

private:
    struct Cache {
        std::string text;
        int pixelSize = 0;
        float maxWidth = 0;
        int align = 0;
        UiTextEngine* engine = nullptr;
        TextImage image;
    } cache_;
    // The size a best fit chose and what it depended on: measuring is the
    // dear part of drawing text, so it is done again only when one changes.
    struct Fit {
        std::string text;
        float width = -1, height = -1, scale = 0, minSize = 0, maxSize = 0;
        UiTextEngine* engine = nullptr;
        float size = 0;
    } fit_;
    float applied_ = 0.0f;
};

}  // namespace engine
