#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DataReader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

class Localization;

// The button handlers a screen offers its layout, by name. A handler may take
// the text argument its button passes ("OnButtonChangeLanguage" with "de").
class UiHandlers {
public:
    using Handler = std::function<void(const std::string& argument)>;
    UiHandlers& On(std::string name, std::function<void()> handler);
    UiHandlers& OnWithArgument(std::string name, Handler handler);
    const Handler* Find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

// The handlers of a screen class as member functions, bound to one screen when it builds its layout.
template <class T>
class UiHandlerTable {
public:
    UiHandlerTable& On(std::string name, void (T::*method)()) {
        entries_.push_back({std::move(name), [method](T& self, const std::string&) { (self.*method)(); }});
        return *this;
    }
    UiHandlerTable& On(std::string name, void (T::*method)(const std::string&)) {
        entries_.push_back({std::move(name), [method](T& self, const std::string& a) { (self.*method)(a); }});
        return *this;
    }
    UiHandlers Bind(T* self) const {
        UiHandlers out;
        for (const auto& e : entries_) {
            auto call = e.call;
            out.OnWithArgument(e.name, [self, call](const std::string& a) { call(*self, a); });
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : entries_) out.push_back(e.name);
        return out;
    }

private:
    struct Entry {
        std::string name;
        std::function<void(T&, const std::string&)> call;
    };
    std::vector<Entry> entries_;
};

// The component a field of a screen must carry.
enum class UiFieldKind { Object, Image, Text, Button, InputField, CanvasGroup, Animator };
const char* UiFieldKindName(UiFieldKind kind);

// An object a screen's code looks up by its path below the layout's root ("TopBar/Gems/Amount").
struct UiField {
    std::string path;
    UiFieldKind kind = UiFieldKind::Object;
};

// What a screen's code needs of its layout file: the handlers it offers and the fields it finds.
class UiLayout;
struct UiLayoutContract {
    std::string resource;  // "ui/Menu": data/ui/Menu.json
    std::vector<std::string> handlers;
    std::vector<UiField> fields;
    // The screen's own checks of what its layout names (the items its buttons
    // carry); faults go to the reader, naming the object path.
    std::function<void(const UiLayout& layout, DataReader& reader)> check = nullptr;
};

// What a layout's button passes to the handler it names (the Button's
// handlerName, by which scripts also press it), and the bound call.
class UiButtonBinding : public Behaviour {
public:
    std::string argument;
    std::function<void()> call;  // the bound handler with its argument
    void Invoke() {
        if (call) call();
    }
};

// A text whose content is a localisation key: it shows the key's translation
// and follows every change of the language.
class LocalizedText : public Behaviour {
public:
    std::string key;
    void SetKey(std::string newKey);
    void Refresh();
    void OnEnable() override;
    void OnDisable() override;

    // The translation source of every localised text (the game installs its
    // localisation here); without one a text shows its key.
    static void SetTranslator(std::function<std::string(std::string_view)> translator);
    static std::string Translate(std::string_view key);

private:
    void OnLanguageChanged(const std::string&) { Refresh(); }
    bool subscribed_ = false;
};

// One object of a layout and the components it carries.
struct UiLayoutNode {
    struct ImageSpec {
        std::string icon;  // of the vector art; empty: a plain colour
        Color color = Color::White();
        float cornerRadius = 0.0f;
        bool preserveAspect = false;
        bool raycastTarget = true;
        bool filled = false;
        Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 1.0f;
        bool fillClockwise = true;
    };
    struct TextSpec {
        std::string key;      // a localisation key ("_SETTINGS")
        std::string literal;  // a text shown as it is; both empty: the code fills it
        float size = 48.0f;
        float minSize = 0.0f;  // for shrinking; 0: 40% of the size
        Color color = Color::White();
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        bool shrink = true;
        bool raycastTarget = false;
        Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  // none unless given
        float outlineWidth = 3.0f;
    };
    struct ButtonSpec {
        std::string onClick;  // a handler name; empty: the code listens itself
        std::string argument;
        Color normalColor = Color::White();
        Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // the tint while it cannot be pressed
        std::string target;  // the child whose graphic the press tints; empty: this object's
    };
    struct CanvasGroupSpec {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool ignoreParentGroups = false;
    };
    struct InputFieldSpec {
        std::string text;         // child carrying the edited text
        std::string placeholder;  // child shown while empty
        int characterLimit = 0;
    };
    struct AnimatorSpec {
        std::vector<std::shared_ptr<const AnimationClip>> clips;  // "Show", "Hide" and any others, by name
        std::string defaultState;  // empty: an idle state that changes nothing
        bool unscaledTime = true;
        // Trigger parameters, each playing the clip of its own name from any state.
        std::vector<std::string> triggers;
    };

    std::string name;
    std::string path;  // from the root, the root's own name first ("Menu/TopBar/Gems")
    bool active = true;
    Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    Vector2 anchoredPosition{0.0f}, size{100.0f};
    float rotation = 0.0f;  // degrees about z
    // Shrinks to lie inside the parent, this margin kept clear (RectTransform::fitInParent).
    bool fitInParent = false;
    Vector2 fitMarginMin{0.0f}, fitMarginMax{0.0f};
    Vector2 minSize{0.0f};  // RectTransform::minSize
    // Where the object stands instead in a landscape window (wider than tall).
    struct RectSpec {
        Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
        Vector2 anchoredPosition{0.0f}, size{100.0f};
        float scale = 1.0f;
        Vector2 minSize{0.0f};
    };
    std::optional<RectSpec> landscape;

    std::optional<ImageSpec> image;
    std::optional<TextSpec> text;
    std::optional<ButtonSpec> button;
    std::optional<CanvasGroupSpec> canvasGroup;
    std::optional<InputFieldSpec> inputField;
    std::optional<AnimatorSpec> animator;
    std::vector<UiLayoutNode> children;

    const UiLayoutNode* Find(std::string_view relativePath) const;
};

// A screen or popup described as designer data: a tree of named objects, each
// with its rectangle and the components it carries. One file a screen, under data/ui/:
//   { "root": { "name": "Menu", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
//               "canvasGroup": {},
//               "animator": { "default": "Show", "clips": [ { "name": "Show", ...a clip... } ] },
//               "children": [
//     { "name": "ButtonShop", "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [180, 180],
//       "image": { "icon": "cart" },   or { "color": "#RRGGBB", "radius": 24 }
//       "button": { "onClick": "OnButtonShop", "argument": "" },
//       "children": [ { "name": "Label", "stretch": 12,
//                       "text": { "key": "_SHOP", "size": 56, "color": "#FFFFFF", "align": "middleCenter",
//                                 "fit": "shrink" | "wrap" | "both" | "none", "minSize": 24 } } ] } ] } }
// Rectangle: "anchor" sets both anchors, "stretch" (true or an inset) fills the
// parent; "position" is the anchored position, "size" the size beyond the
// anchors' span, "rotation" degrees. Image fill: "fill": { "method":
// "horizontal" | "vertical" | "radial", "origin": 0, "amount": 1, "clockwise": true }.
// Text: "key" (begins with "_") is translated, "text" is shown as it is, neither: the code fills it;
// "outline": { "color": "#00000099", "width": 4 } rims the glyphs.
// Input field: "inputField": { "text": "Text", "placeholder": "Placeholder", "characterLimit": 16 }
// naming two children. Canvas group: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
// Animator: "animator": { "default": "Bob", "unscaledTime": true, "clips": [ ...clips as
// AnimationClip::FromJson reads them, each with its "name"... ] } plays the default clip
// (none: an idle state) on the UI clock; screens play "Show" and "Hide" themselves.
// "triggers": ["NextWorld"] adds trigger parameters, each playing the
// clip of its name from any state when set.
// "landscape": { "anchor": [0, 1], "position": [36, -180], ... } places the object
// otherwise in a window wider than tall (members not given keep the object's own);
// its "scale" (above 0, default 1) shrinks or grows the whole block there, and
// its "minSize" replaces the object's own.
// "fitInParent": true, or margins (a number for all four sides, [x, y], or
// [left, bottom, right, top]), shrinks the object as far as it must to stay
// inside its parent with those margins clear; "minSize": [w, h] keeps the
// rectangle at least that large whatever its anchors span.
// Every object is active unless "active": false.
class UiLayout {
public:
    static UiLayout FromJson(const nlohmann::json& json, DataReader& reader);

    // Checks the layout against the code and the texts: every button handler
    // is offered, every field is there with its component, and every text key
    // exists in every language of `texts` (when given). Faults name the object path.
    bool Check(const UiLayoutContract& contract, const Localization* texts, DataReader& reader) const;

    // Reads and checks the layout file of the contract; none (with every fault
    // logged, naming the file and the object) when it is missing or faulty.
    static std::shared_ptr<const UiLayout> Load(const UiLayoutContract& contract, const Localization* texts);
    // The same, keeping the faults for the caller.
    static std::shared_ptr<const UiLayout> Load(const UiLayoutContract& contract, const Localization* texts,
                                                std::vector<std::string>& errors);

    // Makes the objects under `parent`; its buttons call the handlers they name
    // once Bind has given them. Returns the root.
    GameObject* Build(Transform* parent) const;
    // One object of the layout (a template the code repeats) and its children, under `parent`.
    static GameObject* BuildObject(const UiLayoutNode& node, Transform* parent);
    // Builds and binds at once.
    GameObject* Build(Transform* parent, const UiHandlers& handlers) const;
    // Connects every button bound by name under `root` (the root included) to
    // its handler; a handler missing from `handlers` leaves its button doing
    // nothing and is logged. False when one was missing.
    static bool Bind(GameObject* root, const UiHandlers& handlers);

    const UiLayoutNode& root() const { return root_; }
    // Every localisation key the layout uses.
    std::vector<std::string> TextKeys() const;

    // Looks up a field of a built layout; logs and returns none when it is missing.
    template <class T>
    static T* Get(GameObject* root, std::string_view path) {
        GameObject* go = FindObject(root, path);
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (!c) ReportMissing(root, path);
        return c;
    }
    static GameObject* FindObject(GameObject* root, std::string_view path);

private:
    static void ReportMissing(GameObject* root, std::string_view path);
    UiLayoutNode root_;
};

}  // namespace engine
