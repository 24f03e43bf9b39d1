/*
 * Assembles UI objects in layers: Node creates and places the object, Panel, Label and Icon add a
 * graphic to it, and Backdrop and PillButton build on Panel. The returned pointer lets the caller
 * adjust the result further.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/VectorArt.h"

namespace engine::UiBuilder {

RectTransform* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Vector2 anchor) {
    // The cast relies on Create<RectTransform> giving the object a transform of that type.
    auto* rt = static_cast<RectTransform*>(GameObject::Create<RectTransform>(name, parent)->transform());
    rt->Place(anchor, pos, size);
    return rt;
}

Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    auto* canvas = GameObject::Create<RectTransform>(name)->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color, float cornerRadius,
             Vector2 anchor) {
    auto* img = Node(name, parent, pos, size, anchor)->gameObject()->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = cornerRadius;
    return img;
}

Image* Backdrop(const std::string& name, Transform* parent, Color color) {
    Image* img = Panel(name, parent, {0, 0}, {0, 0}, color);
    // Replaces the zero size and centre anchors that Panel has just set.
    img->rectTransform()->Stretch();
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
            float fontSize, Color color, Vector2 anchor) {
    auto* t = Node(name, parent, pos, size, anchor)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bestFit = true;
    // With bestFit on, Text starts from this maximum instead of fontSize, so the two are kept
    // equal. A label of size 50 can shrink to 20.
    t->resizeTextMaxSize = fontSize;
    t->resizeTextMinSize = fontSize * 0.4f;
    return t;
}

Image* Icon(const std::string& icon, Transform* parent, Vector2 pos, float size, Vector2 anchor) {
    auto* img = Node(icon, parent, pos, {size, size}, anchor)->gameObject()->AddComponent<Image>();
    img->sprite = VectorArt::Default().GetSprite(icon, 128);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

Button* PillButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                   const std::string& caption, Vector2 anchor) {
    Image* bg = Panel(name, parent, pos, size, color, size.y * 0.5f, anchor);
    // The Image is added before the Button, whose Awake takes a Graphic on its own object as the
    // one to tint.
    auto* b = bg->gameObject()->AddComponent<Button>();
    // A 300 by 100 button leaves the caption 250 by 84 at size 42, clear of the round ends. With
    // wrapping off, a long caption shrinks instead of breaking into lines.
    Label("Label", bg->transform(), {0, 0}, size - Vector2(size.y * 0.5f, 16.0f), caption, size.y * 0.42f)->wrap = false;
    return b;
}

}  // namespace engine::UiBuilder
