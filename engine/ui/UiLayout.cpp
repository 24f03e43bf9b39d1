/*
 * Turns a JSON description of a screen into live UI objects. Load reads the file into a tree of
 * UiLayoutNode values, checks that tree against what the screen expects, and hands it out only
 * when no error was found. Build then walks the tree and creates objects and components, and Bind
 * connects the buttons to the screen's handlers by name. Faults in the data are gathered in a
 * DataReader rather than stopping at the first, so one load can report many. LocalizedText keeps
 * keyed texts in step with the current language after they are built.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/core/DataReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/OrientationRect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/VectorArt.h"

namespace engine {

using json = nlohmann::json;

// ---- handlers ---------------------------------------------------------------

UiHandlers& UiHandlers::On(std::string name, std::function<void()> handler) {
    // Wraps the handler in one that drops the argument, so the table holds a single kind of
    // function and Bind need not tell the two apart.
    return OnWithArgument(std::move(name), [handler = std::move(handler)](const std::string&) { handler(); });
}

// A second registration under the same name replaces the first. Returns the object itself so that
// calls can be chained.
UiHandlers& UiHandlers::OnWithArgument(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
    return *this;
}

// The result points into the table and is not a copy, so it must not outlive these handlers. Null
// means the name is not registered.
const UiHandlers::Handler* UiHandlers::Find(std::string_view name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> UiHandlers::names() const {
    std::vector<std::string> out;
    for (const auto& [n, h] : handlers_) out.push_back(n);
    return out;
}

const char* UiFieldKindName(UiFieldKind kind) {
    switch (kind) {
        case UiFieldKind::Object: return "object";
        case UiFieldKind::Image: return "image";
        case UiFieldKind::Text: return "text";
        case UiFieldKind::Button: return "button";
        case UiFieldKind::InputField: return "inputField";
        case UiFieldKind::CanvasGroup: return "canvasGroup";
        case UiFieldKind::Animator: return "animator";
    }
    return "?";
}

// ---- localised texts --------------------------------------------------------

namespace {
// A local static is made on first use, so the translator can be set or read during static
// initialisation without depending on the order of source files.
std::function<std::string(std::string_view)>& Translator() {
    static std::function<std::string(std::string_view)> translator;
    return translator;
}
}  // namespace

void LocalizedText::SetTranslator(std::function<std::string(std::string_view)> translator) {
    Translator() = std::move(translator);
}

// Until a translator is set, the key itself is returned, so an untranslated text shows its key
// rather than nothing.
std::string LocalizedText::Translate(std::string_view key) {
    return Translator() ? Translator()(key) : std::string(key);
}

void LocalizedText::SetKey(std::string newKey) {
    key = std::move(newKey);
    Refresh();
}

// An empty key leaves the Text as it is, so clearing the key keeps the last words shown.
void LocalizedText::Refresh() {
    if (key.empty()) return;
    if (Text* t = GetComponent<Text>()) t->text = Translate(key);
}

// The flag keeps a repeated enable from subscribing twice, which would refresh twice for one
// change. The refresh is needed because a disabled text is unsubscribed and may have missed a
// change of language.
void LocalizedText::OnEnable() {
    if (!subscribed_) Localization::onLanguageChanged.Subscribe(this, &LocalizedText::OnLanguageChanged);
    subscribed_ = true;
    Refresh();
}

void LocalizedText::OnDisable() {
    if (subscribed_) Localization::onLanguageChanged.Unsubscribe(this, &LocalizedText::OnLanguageChanged);
    subscribed_ = false;
}

// ---- reading ----------------------------------------------------------------

namespace {

// True only when `out` was written. An absent member is no error, and both an absent and a
// malformed one leave `out` alone, so callers pass in a variable that already holds the default.
bool ReadVec2(const json& obj, std::string_view where, const char* field, Vector2& out, DataReader& reader) {
    auto it = obj.find(field);
    if (it == obj.end()) return false;
    if (!it->is_array() || it->size() != 2 || !DataReader::IsDesignedNumber((*it)[0]) || !DataReader::IsDesignedNumber((*it)[1])) {
        reader.Fail(DataReader::Member(where, field), fmt::format("expected [x, y], found {}", it->dump()));
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

// Reports each member that is not in the list, so that a misspelt name shows up as an error
// instead of quietly leaving a default in force. `obj` must be a JSON object, since the loop asks
// for keys.
void CheckMembers(const json& obj, std::string_view where, std::initializer_list<const char*> known,
                  DataReader& reader) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            reader.Fail(DataReader::Member(where, it.key()), "unknown member");
    }
}

// Null both when the member is absent and when it is not an object, but only the second is
// reported. The pointer leads into the parsed document, which must stay alive while it is used.
const json* Component(const json& obj, std::string_view where, const char* field, DataReader& reader) {
    auto it = obj.find(field);
    if (it == obj.end()) return nullptr;
    if (!it->is_object()) {
        reader.Fail(DataReader::Member(where, field), fmt::format("expected an object, found {}", it->type_name()));
        return nullptr;
    }
    return &*it;
}

// The match is exact, including case. An unknown name gives no value and leaves the report to the
// caller, which knows the place in the file.
std::optional<TextAnchor> AnchorFromName(std::string_view name) {
    static const std::pair<const char*, TextAnchor> names[] = {
        {"upperLeft", TextAnchor::UpperLeft},     {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight},   {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft},     {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}};
    for (const auto& [n, a] : names)
        if (name == n) return a;
    return std::nullopt;
}

UiLayoutNode::ImageSpec ReadImage(const json& j, const std::string& where, DataReader& reader) {
    CheckMembers(j, where, {"icon", "color", "radius", "preserveAspect", "raycast", "fill"}, reader);
    UiLayoutNode::ImageSpec s;
    s.icon = reader.OptString(j, where, "icon", "");
    // An icon changes two defaults: it keeps its proportions and lets presses through. This has to
    // come before the two members are read below, where the current values serve as defaults, so
    // that an icon with "raycast": true still takes presses.
    if (!s.icon.empty()) {
        s.preserveAspect = true;
        s.raycastTarget = false;
        if (!VectorArt::Default().Find(s.icon))
            reader.Fail(DataReader::Member(where, "icon"), fmt::format("no icon named '{}' in the vector art", s.icon));
    }
    if (j.contains("color")) s.color = reader.ColorHex(j, where, "color");
    s.cornerRadius = reader.OptFloat(j, where, "radius", 0.0f);
    s.preserveAspect = reader.OptBool(j, where, "preserveAspect", s.preserveAspect);
    s.raycastTarget = reader.OptBool(j, where, "raycast", s.raycastTarget);
    if (const json* fill = Component(j, where, "fill", reader)) {
        const std::string fw = DataReader::Member(where, "fill");
        CheckMembers(*fill, fw, {"method", "origin", "amount", "clockwise"}, reader);
        // The presence of the object is what makes the image a filled one. An empty "fill": {}
        // therefore means horizontal, from origin 0, with the full amount of 1.
        s.filled = true;
        const std::string method = reader.OptString(*fill, fw, "method", "horizontal");
        if (method == "horizontal") s.fillMethod = Image::FillMethod::Horizontal;
        else if (method == "vertical") s.fillMethod = Image::FillMethod::Vertical;
        else if (method == "radial") s.fillMethod = Image::FillMethod::Radial360;
        else reader.Fail(DataReader::Member(fw, "method"), "expected horizontal, vertical or radial, found " + method);
        s.fillOrigin = reader.OptInt(*fill, fw, "origin", 0);
        s.fillAmount = reader.OptFloat(*fill, fw, "amount", 1.0f);
        s.fillClockwise = reader.OptBool(*fill, fw, "clockwise", true);
    }
    return s;
}

UiLayoutNode::TextSpec ReadText(const json& j, const std::string& where, DataReader& reader) {
    CheckMembers(j, where, {"key", "text", "size", "minSize", "color", "align", "fit", "raycast", "outline"}, reader);
    UiLayoutNode::TextSpec s;
    // Text comes either from a language key or from a literal. Having neither is accepted and
    // gives an empty text, which code can fill in later.
    s.key = reader.OptString(j, where, "key", "");
    if (!s.key.empty() && s.key[0] != '_')
        reader.Fail(DataReader::Member(where, "key"), fmt::format("a text key begins with '_', found '{}'", s.key));
    s.literal = reader.OptString(j, where, "text", "");
    if (!s.key.empty() && !s.literal.empty()) reader.Fail(where, "give either a \"key\" or a \"text\", not both");
    s.size = reader.OptFloat(j, where, "size", s.size);
    if (s.size <= 0.0f) reader.Fail(DataReader::Member(where, "size"), "expected a size above 0");
    s.minSize = reader.OptFloat(j, where, "minSize", 0.0f);
    if (j.contains("color")) s.color = reader.ColorHex(j, where, "color");
    const std::string align = reader.OptString(j, where, "align", "middleCenter");
    if (auto a = AnchorFromName(align)) s.alignment = *a;
    else reader.Fail(DataReader::Member(where, "align"), "expected upperLeft ... lowerRight, found " + align);
    // One word sets two independent switches, wrapping and shrinking. Without the member both are
    // on: lines wrap at the width of the rectangle, and the size then drops until the block fits
    // its height.
    const std::string fit = reader.OptString(j, where, "fit", "both");
    if (fit == "shrink") s.wrap = false, s.shrink = true;
    else if (fit == "wrap") s.wrap = true, s.shrink = false;
    else if (fit == "both") s.wrap = true, s.shrink = true;
    else if (fit == "none") s.wrap = false, s.shrink = false;
    else reader.Fail(DataReader::Member(where, "fit"), "expected shrink, wrap, both or none, found " + fit);
    s.raycastTarget = reader.OptBool(j, where, "raycast", false);
    if (const json* outline = Component(j, where, "outline", reader)) {
        const std::string ow = DataReader::Member(where, "outline");
        CheckMembers(*outline, ow, {"color", "width"}, reader);
        // An outline object without a colour still gives a visible rim, black at 0.6 alpha.
        // Leaving the whole object out keeps the defaults of TextSpec.
        s.outlineColor = outline->contains("color") ? reader.ColorHex(*outline, ow, "color") : Color(0.0f, 0.0f, 0.0f, 0.6f);
        s.outlineWidth = reader.OptFloat(*outline, ow, "width", s.outlineWidth);
    }
    return s;
}

// Fills `node` from one JSON object and recurses into its children. `where` is the place in the
// file and `parentPath` the path of object names above, so that messages can give both. Most
// faults are only recorded and reading goes on with defaults, so the node may be half filled;
// callers must look at the reader before using it.
void ReadNode(const json& j, const std::string& where, const std::string& parentPath, UiLayoutNode& node,
              DataReader& reader) {
    if (!j.is_object()) {
        reader.Fail(where, "expected an object");
        return;
    }
    node.name = reader.String(j, where, "name");
    node.path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
    const std::string at = fmt::format("{} ({})", where, node.path);
    CheckMembers(j, at,
                 {"name", "active", "anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "stretch",
                  "rotation", "image", "text", "button", "canvasGroup", "inputField", "animator", "children", "landscape",
                  "fitInParent", "minSize"},
                 reader);
    node.active = reader.OptBool(j, at, "active", true);
    Vector2 anchor;
    // "anchor" puts both corners on one point. It is read first so that "anchorMin" or "anchorMax"
    // can still move one of them.
    if (ReadVec2(j, at, "anchor", anchor, reader)) node.anchorMin = node.anchorMax = anchor;
    ReadVec2(j, at, "anchorMin", node.anchorMin, reader);
    ReadVec2(j, at, "anchorMax", node.anchorMax, reader);
    ReadVec2(j, at, "pivot", node.pivot, reader);
    ReadVec2(j, at, "position", node.anchoredPosition, reader);
    ReadVec2(j, at, "size", node.size, reader);
    if (auto it = j.find("stretch"); it != j.end()) {
        float inset = 0.0f;
        if (DataReader::IsDesignedNumber(*it)) inset = it->get<float>();
        else if (!it->is_boolean()) reader.Fail(DataReader::Member(at, "stretch"), "expected true or an inset");
        // Stretching overrides the anchors, position and size read above, so it has to follow
        // them. An inset of 20 gives a size of -40, and as the size is added to the anchors' span,
        // the rectangle is 40 units narrower and lower than its parent. `true` means an inset of
        // 0, and `false` leaves the values as read.
        if (!it->is_boolean() || it->get<bool>()) {
            node.anchorMin = {0.0f, 0.0f};
            node.anchorMax = {1.0f, 1.0f};
            node.anchoredPosition = {0.0f, 0.0f};
            node.size = {-2.0f * inset, -2.0f * inset};
        }
    }
    node.rotation = reader.OptFloat(j, at, "rotation", 0.0f);
    ReadVec2(j, at, "minSize", node.minSize, reader);
    if (auto it = j.find("fitInParent"); it != j.end()) {
        // An empty array passes all_of, so the branches below also test the length; an array of
        // none or three falls through to the error.
        const bool numbers = it->is_array() && std::all_of(it->begin(), it->end(), [](const json& v) { return DataReader::IsDesignedNumber(v); });
        if (it->is_boolean()) {
            node.fitInParent = it->get<bool>();
        } else if (DataReader::IsDesignedNumber(*it)) {
            node.fitInParent = true;
            node.fitMarginMin = node.fitMarginMax = Vector2(it->get<float>());
        } else if (numbers && it->size() == 2) {
            node.fitInParent = true;
            // Two numbers apply to both sides of an axis: [10, 20] keeps 10 clear at the left and
            // right, and 20 at the bottom and top.
            node.fitMarginMin = node.fitMarginMax = {(*it)[0].get<float>(), (*it)[1].get<float>()};
        } else if (numbers && it->size() == 4) {
            node.fitInParent = true;
            node.fitMarginMin = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            node.fitMarginMax = {(*it)[2].get<float>(), (*it)[3].get<float>()};
        } else {
            reader.Fail(DataReader::Member(at, "fitInParent"),
                        "expected true, a margin, [x, y] or [left, bottom, right, top], found " + it->dump());
        }
    }
    if (const json* c = Component(j, at, "landscape", reader)) {
        const std::string w = DataReader::Member(at, "landscape");
        CheckMembers(*c, w, {"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "stretch", "scale", "minSize"},
                     reader);
        // Landscape starts as a copy of the portrait placement, so the file gives just the members
        // that differ. This has to come after the portrait's stretch and minimum size are settled,
        // or the copy would miss them. The scale is not inherited, because portrait has none and
        // is built with 1.
        UiLayoutNode::RectSpec r{node.anchorMin, node.anchorMax, node.pivot, node.anchoredPosition, node.size,
                                 1.0f, node.minSize};
        Vector2 anchor;
        if (ReadVec2(*c, w, "anchor", anchor, reader)) r.anchorMin = r.anchorMax = anchor;
        ReadVec2(*c, w, "anchorMin", r.anchorMin, reader);
        ReadVec2(*c, w, "anchorMax", r.anchorMax, reader);
        ReadVec2(*c, w, "pivot", r.pivot, reader);
        ReadVec2(*c, w, "position", r.anchoredPosition, reader);
        ReadVec2(*c, w, "size", r.size, reader);
        ReadVec2(*c, w, "minSize", r.minSize, reader);
        if (auto it = c->find("stretch"); it != c->end()) {
            const float inset = it->is_number() ? it->get<float>() : 0.0f;
            r.anchorMin = {0.0f, 0.0f};
            r.anchorMax = {1.0f, 1.0f};
            r.anchoredPosition = {0.0f, 0.0f};
            r.size = {-2.0f * inset, -2.0f * inset};
        }
        r.scale = reader.OptFloat(*c, w, "scale", 1.0f);
        // Written as a negated range so that a NaN, which fails both comparisons, is rejected too.
        // Zero is excluded because it would collapse the element.
        if (!(r.scale > 0.0f && r.scale <= 4.0f)) reader.Fail(DataReader::Member(w, "scale"), "expected a scale above 0 and at most 4");
        node.landscape = r;
    }

    if (const json* c = Component(j, at, "image", reader)) node.image = ReadImage(*c, DataReader::Member(at, "image"), reader);
    if (const json* c = Component(j, at, "text", reader)) node.text = ReadText(*c, DataReader::Member(at, "text"), reader);
    // BuildNode looks up the graphic of a button or an input field by the base type Graphic, so
    // with two on one object it would be unclear which one gets the tint.
    if (node.image && node.text) reader.Fail(at, "an object draws one graphic: put the text on a child");
    if (const json* c = Component(j, at, "button", reader)) {
        const std::string w = DataReader::Member(at, "button");
        CheckMembers(*c, w, {"onClick", "argument", "normalColor", "pressedColor", "disabledColor", "target"}, reader);
        UiLayoutNode::ButtonSpec b;
        b.onClick = reader.OptString(*c, w, "onClick", "");
        b.argument = reader.OptString(*c, w, "argument", "");
        // A colour is read only if present; otherwise the default of ButtonSpec stays. The three
        // can be given independently of one another.
        if (c->contains("normalColor")) b.normalColor = reader.ColorHex(*c, w, "normalColor");
        if (c->contains("pressedColor")) b.pressedColor = reader.ColorHex(*c, w, "pressedColor");
        if (c->contains("disabledColor")) b.disabledColor = reader.ColorHex(*c, w, "disabledColor");
        b.target = reader.OptString(*c, w, "target", "");
        node.button = b;
    }
    if (const json* c = Component(j, at, "canvasGroup", reader)) {
        const std::string w = DataReader::Member(at, "canvasGroup");
        CheckMembers(*c, w, {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}, reader);
        UiLayoutNode::CanvasGroupSpec g;
        g.alpha = reader.OptFloat(*c, w, "alpha", 1.0f);
        g.interactable = reader.OptBool(*c, w, "interactable", true);
        g.blocksRaycasts = reader.OptBool(*c, w, "blocksRaycasts", true);
        g.ignoreParentGroups = reader.OptBool(*c, w, "ignoreParentGroups", false);
        node.canvasGroup = g;
    }
    if (const json* c = Component(j, at, "inputField", reader)) {
        const std::string w = DataReader::Member(at, "inputField");
        CheckMembers(*c, w, {"text", "placeholder", "characterLimit"}, reader);
        UiLayoutNode::InputFieldSpec f;
        f.text = reader.String(*c, w, "text");
        f.placeholder = reader.OptString(*c, w, "placeholder", "");
        f.characterLimit = reader.OptInt(*c, w, "characterLimit", 0);
        node.inputField = f;
    }
    if (const json* c = Component(j, at, "animator", reader)) {
        const std::string w = DataReader::Member(at, "animator");
        CheckMembers(*c, w, {"clips", "default", "unscaledTime", "triggers"}, reader);
        UiLayoutNode::AnimatorSpec a;
        a.defaultState = reader.OptString(*c, w, "default", "");
        a.unscaledTime = reader.OptBool(*c, w, "unscaledTime", true);
        if (const json* clips = reader.Array(*c, w, "clips", 1)) {
            // Clip names become state names in the animator, and both the default state and the
            // triggers refer to them, so they must be present and distinct. A clip with a bad name
            // is still added, which lets the remaining clips be read and reported in the same
            // pass.
            std::set<std::string> seen;
            for (size_t i = 0; i < clips->size(); ++i) {
                const std::string cw = DataReader::Index(DataReader::Member(w, "clips"), i);
                auto clip = std::make_shared<AnimationClip>(AnimationClip::FromJson((*clips)[i], reader, cw));
                if (clip->name().empty()) reader.Fail(cw, "a clip of a layout needs a \"name\" (\"Show\", \"Hide\")");
                else if (!seen.insert(clip->name()).second) reader.Fail(cw, "a second clip named " + clip->name());
                a.clips.push_back(std::move(clip));
            }
            // An empty default is allowed: BuildNode then adds a state without a clip for the
            // animator to start in.
            if (!a.defaultState.empty() && !seen.count(a.defaultState))
                reader.Fail(DataReader::Member(w, "default"), "no clip named " + a.defaultState);
            if (const json* triggers = c->contains("triggers") ? reader.Array(*c, w, "triggers") : nullptr) {
                for (size_t i = 0; i < triggers->size(); ++i) {
                    const std::string tw = DataReader::Index(DataReader::Member(w, "triggers"), i);
                    const json& t = (*triggers)[i];
                    if (!t.is_string()) reader.Fail(tw, "expected a trigger name, found " + t.dump());
                    else if (!seen.count(t.get<std::string>())) reader.Fail(tw, "no clip named " + t.get<std::string>());
                    else a.triggers.push_back(t.get<std::string>());
                }
            }
        }
        node.animator = std::move(a);
    }
    if (node.inputField && (node.image || node.text) == false)
        reader.Fail(at, "an input field needs an image to take the press");

    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) {
            reader.Fail(DataReader::Member(at, "children"), "expected an array");
            return;
        }
        // Siblings need distinct names, since Find and the paths in contracts, buttons and input
        // fields take the first child that matches; a second one could not be reached.
        std::set<std::string> names;
        for (size_t i = 0; i < it->size(); ++i) {
            UiLayoutNode child;
            // The child's place is built from `where` and not from `at`, which already has the
            // object path in brackets; otherwise the brackets would pile up with each level.
            ReadNode((*it)[i], DataReader::Index(DataReader::Member(where, "children"), i), node.path, child, reader);
            if (!child.name.empty() && !names.insert(child.name).second)
                reader.Fail(child.path, "two children of one object share the name " + child.name);
            node.children.push_back(std::move(child));
        }
    }
    // References to descendants can be tested only now that the children have been read. The paths
    // are relative to this node, so "Area/Text" means the child Area and its child Text.
    if (node.inputField) {
        const UiLayoutNode* t = node.Find(node.inputField->text);
        if (!t || !t->text) reader.Fail(node.path, fmt::format("the input field's text child '{}' is missing or has no text",
                                                             node.inputField->text));
        if (!node.inputField->placeholder.empty() && !node.Find(node.inputField->placeholder))
            reader.Fail(node.path, fmt::format("the input field's placeholder '{}' is missing", node.inputField->placeholder));
    }
    if (node.button && !node.button->target.empty() && !node.Find(node.button->target))
        reader.Fail(node.path, fmt::format("the button's target '{}' is missing", node.button->target));
}

// Goes depth first, a node before its children. A key used by two texts appears twice.
void CollectKeys(const UiLayoutNode& node, std::vector<std::string>& out) {
    if (node.text && !node.text->key.empty()) out.push_back(node.text->key);
    for (const auto& c : node.children) CollectKeys(c, out);
}

// Tests what the reading could not know: the handlers the screen offers and the keys in the
// language files. With `texts` null the key test is left out. A button without a handler name
// passes, and literal texts are not looked up.
void CheckNode(const UiLayoutNode& node, const UiLayoutContract& contract, const Localization* texts,
               DataReader& reader) {
    if (node.button && !node.button->onClick.empty() &&
        std::find(contract.handlers.begin(), contract.handlers.end(), node.button->onClick) == contract.handlers.end())
        reader.Fail(node.path, fmt::format("the button's handler '{}' is not one the screen offers", node.button->onClick));
    if (texts && node.text && !node.text->key.empty()) {
        // Goes through all the languages, so a key missing in two of them gives two errors, each
        // naming its file.
        for (const auto& language : texts->Languages())
            if (!texts->HasText(language.code, node.text->key))
                reader.Fail(node.path, fmt::format("the text key '{}' is missing in the language file {}.json",
                                                   node.text->key, language.code));
    }
    for (const auto& c : node.children) CheckNode(c, contract, texts, reader);
}

// Any node counts as an object, while the other kinds need their part of the description to be
// present. The last line is reached only by a value outside the enumeration.
bool HasKind(const UiLayoutNode& n, UiFieldKind kind) {
    switch (kind) {
        case UiFieldKind::Object: return true;
        case UiFieldKind::Image: return n.image.has_value();
        case UiFieldKind::Text: return n.text.has_value();
        case UiFieldKind::Button: return n.button.has_value();
        case UiFieldKind::InputField: return n.inputField.has_value();
        case UiFieldKind::CanvasGroup: return n.canvasGroup.has_value();
        case UiFieldKind::Animator: return n.animator.has_value();
    }
    return false;
}

}  // namespace

// Takes one name off the front and recurses with the rest: "Panel/Title" looks for the child
// Panel, then asks it for "Title". An empty path gives the node itself, which is how a contract
// can refer to the root. The first child with the right name decides the result, with no search
// among later siblings.
const UiLayoutNode* UiLayoutNode::Find(std::string_view relativePath) const {
    if (relativePath.empty()) return this;
    const size_t slash = relativePath.find('/');
    const std::string_view head = relativePath.substr(0, slash);
    for (const auto& c : children) {
        if (c.name != head) continue;
        return slash == std::string_view::npos ? &c : c.Find(relativePath.substr(slash + 1));
    }
    return nullptr;
}

// Returns a layout even when there were errors, empty or partly filled. Whether it can be used is
// told by the reader alone.
UiLayout UiLayout::FromJson(const json& j, DataReader& reader) {
    UiLayout layout;
    if (!j.is_object()) {
        reader.Fail("", "expected an object with a \"root\"");
        return layout;
    }
    CheckMembers(j, "", {"root"}, reader);
    if (const json* root = reader.Object(j, "", "root")) ReadNode(*root, "root", "", layout.root_, reader);
    return layout;
}

bool UiLayout::Check(const UiLayoutContract& contract, const Localization* texts, DataReader& reader) const {
    // The reader may arrive with errors from earlier steps, so success is judged by whether the
    // count grew during this call and not by whether it is zero.
    const size_t before = reader.errors().size();
    CheckNode(root_, contract, texts, reader);
    for (const UiField& f : contract.fields) {
        // Field paths are relative to the root and leave out its name; the root's name is put in
        // front only for the message.
        const UiLayoutNode* n = root_.Find(f.path);
        const std::string path = root_.name + "/" + f.path;
        if (!n) reader.Fail(path, "the screen expects this object and the layout has none");
        else if (!HasKind(*n, f.kind))
            reader.Fail(path, fmt::format("the screen expects a {} component here", UiFieldKindName(f.kind)));
    }
    return reader.errors().size() == before;
}

// Three stages run in turn: reading, the contract, and the screen's own test if it has one. A
// stage is skipped once an earlier one has failed, since it would be judging an incomplete tree.
// Messages are appended to `errors`, so entries already there are kept. The result is null as soon
// as there is one error, and otherwise a shared layout that can be built many times.
std::shared_ptr<const UiLayout> UiLayout::Load(const UiLayoutContract& contract, const Localization* texts,
                                               std::vector<std::string>& errors) {
    // Read afresh: the layout is all that is kept of its file.
    const std::optional<json> j = Resources::ReadJson(contract.resource);
    if (!j) {
        errors.push_back(fmt::format("{}: the layout file can't be read",
                                     Resources::FilePath(contract.resource).value_or(contract.resource)));
        return nullptr;
    }
    DataReader reader(Resources::FilePath(contract.resource).value_or(contract.resource));
    auto layout = std::make_shared<UiLayout>(FromJson(*j, reader));
    if (reader.ok()) layout->Check(contract, texts, reader);
    if (reader.ok() && contract.check) contract.check(*layout, reader);
    errors.insert(errors.end(), reader.errors().begin(), reader.errors().end());
    if (!reader.ok()) return nullptr;
    return layout;
}

// For callers that do not want the messages themselves: each one goes to DataReader::ReportFault,
// and the null result still tells of the failure.
std::shared_ptr<const UiLayout> UiLayout::Load(const UiLayoutContract& contract, const Localization* texts) {
    std::vector<std::string> errors;
    auto layout = Load(contract, texts, errors);
    for (const auto& e : errors) DataReader::ReportFault(e);
    return layout;
}

// ---- building ---------------------------------------------------------------

namespace {

// Creates the object for one node, then its graphics, its children and its controls, in that
// order. It expects a tree that passed Load and does not repeat those tests, though it puts up
// with missing targets by leaving pointers null. The returned object is the top of the new
// subtree.
GameObject* BuildNode(const UiLayoutNode& n, Transform* parent) {
    GameObject* go = GameObject::Create<RectTransform>(n.name, parent);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->anchorMin = n.anchorMin;
    rt->anchorMax = n.anchorMax;
    rt->pivot = n.pivot;
    rt->anchoredPosition = n.anchoredPosition;
    rt->sizeDelta = n.size;
    if (n.rotation != 0.0f) rt->SetLocalEulerAngles({0.0f, 0.0f, n.rotation});
    rt->fitInParent = n.fitInParent;
    rt->minSize = n.minSize;
    rt->fitMarginMin = n.fitMarginMin;
    rt->fitMarginMax = n.fitMarginMax;
    if (n.landscape) {
        auto* turn = go->AddComponent<OrientationRect>();
        // The portrait placement repeats the values set above, because OrientationRect overwrites
        // the RectTransform on each turn and needs both versions to go back and forth. Its scale
        // of 1 undoes a landscape scale when the window turns back.
        turn->portrait = {n.anchorMin, n.anchorMax, n.pivot, n.anchoredPosition, n.size, 1.0f, n.minSize};
        const auto& l = *n.landscape;
        turn->landscape = {l.anchorMin, l.anchorMax, l.pivot, l.anchoredPosition, l.size, l.scale, l.minSize};
        // Applied at once, so that in a landscape window the portrait values set above are
        // replaced before the children are built.
        turn->Apply();
    }

    if (n.canvasGroup) {
        auto* g = go->AddComponent<CanvasGroup>();
        g->alpha = n.canvasGroup->alpha;
        g->interactable = n.canvasGroup->interactable;
        g->blocksRaycasts = n.canvasGroup->blocksRaycasts;
        g->ignoreParentGroups = n.canvasGroup->ignoreParentGroups;
    }
    if (n.image) {
        auto* img = go->AddComponent<Image>();
        const auto& s = *n.image;
        if (!s.icon.empty()) img->sprite = VectorArt::Default().GetSprite(s.icon, 128);
        img->color = s.color;
        img->cornerRadius = s.cornerRadius;
        img->preserveAspect = s.preserveAspect;
        img->raycastTarget = s.raycastTarget;
        if (s.filled) {
            img->type = Image::Type::Filled;
            img->fillMethod = s.fillMethod;
            img->fillOrigin = s.fillOrigin;
            img->fillAmount = s.fillAmount;
            img->fillClockwise = s.fillClockwise;
        }
    }
    if (n.text) {
        auto* t = go->AddComponent<Text>();
        const auto& s = *n.text;
        t->text = s.literal;
        t->fontSize = s.size;
        t->color = s.color;
        t->alignment = s.alignment;
        t->wrap = s.wrap;
        t->bestFit = s.shrink;
        // A shrinking text starts from its designed size, so it can get smaller but never larger
        // than the layout says.
        t->resizeTextMaxSize = s.size;
        // Without a minimum of its own, a text may shrink to 0.4 of its size: one of 50 stops at
        // 20.
        t->resizeTextMinSize = s.minSize > 0.0f ? s.minSize : s.size * 0.4f;
        t->raycastTarget = s.raycastTarget;
        t->outlineColor = s.outlineColor;
        t->outlineWidth = s.outlineWidth;
        // The Text has to exist first, because SetKey refreshes at once and looks for it on the
        // same object. The translation then takes the place of the literal.
        if (!s.key.empty()) go->AddComponent<LocalizedText>()->SetKey(s.key);
    }
    // Children come before the button and the input field, which look up their target, text and
    // placeholder among them. Built the other way round, those searches would find nothing.
    for (const auto& c : n.children) BuildNode(c, go->transform());

    if (n.button) {
        auto* b = go->AddComponent<Button>();
        b->normalColor = n.button->normalColor;
        b->pressedColor = n.button->pressedColor;
        b->disabledColor = n.button->disabledColor;
        // Without a target the button tints the graphic on its own object; with one, that of a
        // descendant, for example an image inside a larger press area.
        GameObject* target = n.button->target.empty() ? go : UiLayout::FindObject(go, n.button->target);
        b->targetGraphic = target ? target->GetComponent<Graphic>() : nullptr;
        if (!n.button->onClick.empty()) {
            b->handlerName = n.button->onClick;
            // The click is routed through a binding component whose function is still to be
            // supplied by Bind. That allows a layout to be built first and connected to its
            // handlers later. A button without a handler name gets no binding, so Bind passes it
            // over.
            auto* binding = go->AddComponent<UiButtonBinding>();
            binding->argument = n.button->argument;
            b->onClick.Subscribe(binding, &UiButtonBinding::Invoke);
        }
    }
    if (n.inputField) {
        auto* f = go->AddComponent<InputField>();
        GameObject* text = UiLayout::FindObject(go, n.inputField->text);
        f->textComponent = text ? text->GetComponent<Text>() : nullptr;
        if (!n.inputField->placeholder.empty())
            if (GameObject* p = UiLayout::FindObject(go, n.inputField->placeholder)) f->placeholder = p->GetComponent<Graphic>();
        f->characterLimit = n.inputField->characterLimit;
        f->targetGraphic = go->GetComponent<Graphic>();
    }
    if (n.animator) {
        // Each clip becomes a state, and each trigger a parameter with a transition from any state
        // to the state of the same name. With clips Show and Hide and the trigger Hide, setting
        // Hide leads to the Hide state from wherever the animator is. The controller belongs to
        // this object alone and is rebuilt for each copy of the layout.
        auto controller = std::make_shared<AnimatorController>();
        controller->name = n.path;
        AnimatorControllerLayer& layer = controller->AddLayer("Base");
        // With no default named, the animator starts in a state that has no clip, so nothing plays
        // until something else is asked for.
        if (n.animator->defaultState.empty()) layer.AddState("Idle");
        for (const auto& clip : n.animator->clips) layer.AddState(clip->name(), clip);
        layer.defaultState = n.animator->defaultState.empty() ? "Idle" : n.animator->defaultState;
        for (const std::string& trigger : n.animator->triggers) {
            controller->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
            layer.AddAnyStateTransition(trigger).AddCondition(AnimatorConditionMode::If, trigger);
        }
        auto* animator = go->AddComponent<Animator>();
        animator->updateMode = n.animator->unscaledTime ? AnimatorUpdateMode::UnscaledTime : AnimatorUpdateMode::Normal;
        // Handed over last, once the layers, states, parameters and transitions are complete.
        animator->SetController(controller);
    }
    // Switched off only at the end, after the children and components have been added and the
    // references among them resolved.
    if (!n.active) go->SetActive(false);
    return go;
}

}  // namespace

GameObject* UiLayout::Build(Transform* parent) const { return BuildNode(root_, parent); }

GameObject* UiLayout::BuildObject(const UiLayoutNode& node, Transform* parent) { return BuildNode(node, parent); }

// The result of Bind is not passed on: a button without a handler is logged there, and the object
// is returned all the same.
GameObject* UiLayout::Build(Transform* parent, const UiHandlers& handlers) const {
    GameObject* root = Build(parent);
    Bind(root, handlers);
    return root;
}

// Connects each binding under `root` to the handler its button names. A missing handler is logged
// and the loop goes on, so the other buttons still work; false tells that at least one was left
// unconnected. Calling it again with other handlers replaces the earlier connections.
bool UiLayout::Bind(GameObject* root, const UiHandlers& handlers) {
    if (!root) return false;
    bool all = true;
    std::vector<UiButtonBinding*> bindings = root->GetComponentsInChildren<UiButtonBinding>(true);
    for (UiButtonBinding* binding : bindings) {
        const Button* button = binding->GetComponent<Button>();
        const std::string name = button ? button->handlerName : std::string();
        const UiHandlers::Handler* h = handlers.Find(name);
        if (!h) {
            Log::Error("UiLayout: {}: no handler '{}' to bind the button to", binding->transform()->Path(), name);
            all = false;
            continue;
        }
        // The handler and the argument are copied into the binding, so the UiHandlers object may
        // be a temporary. Whatever the handler itself refers to must still live as long as the
        // button can be clicked.
        UiHandlers::Handler call = *h;
        binding->call = [call, argument = binding->argument] { call(argument); };
    }
    return all;
}

std::vector<std::string> UiLayout::TextKeys() const {
    std::vector<std::string> out;
    CollectKeys(root_, out);
    return out;
}

// The counterpart of UiLayoutNode::Find for built objects: an empty path gives the root, and null
// means that the root or the object at the path does not exist.
GameObject* UiLayout::FindObject(GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// Accepts a null root and prints "(none)" for it, so a caller can report a failed lookup without
// testing first why it failed.
void UiLayout::ReportMissing(GameObject* root, std::string_view path) {
    Log::Error("UiLayout: {}/{}: the object or its component is missing", root ? root->name() : "(none)", path);
}

}  // namespace engine
