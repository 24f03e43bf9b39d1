#pragma once
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

// Shorthands for building interfaces in code: each makes one child object
// under `parent` with its RectTransform placed at `pos` (from the parent's
// centre unless `anchor` says otherwise), `size` in reference units.
namespace UiBuilder {
RectTransform* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                    Vector2 anchor = {0.5f, 0.5f});
// A canvas covering the screen, drawn above canvases of lower order.
Canvas* MakeCanvas(const std::string& name, int sortingOrder);
// A plain or rounded rectangle of colour.
Image* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
             float cornerRadius = 0.0f, Vector2 anchor = {0.5f, 0.5f});
// A rectangle filling its parent.
Image* Backdrop(const std::string& name, Transform* parent, Color color);
Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
            float fontSize, Color color = Color::White(), Vector2 anchor = {0.5f, 0.5f});
// An icon of the game's vector art.
Image* Icon(const std::string& icon, Transform* parent, Vector2 pos, float size, Vector2 anchor = {0.5f, 0.5f});
// A pill-shaped button with a caption that shrinks to fit.
Button* PillButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                   const std::string& caption, Vector2 anchor = {0.5f, 0.5f});
}  // namespace UiBuilder

}  // namespace engine
