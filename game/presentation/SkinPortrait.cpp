#include "game/presentation/SkinPortrait.h"

#include <algorithm>
#include <vector>

#include "game/common/PartData.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/SkinData.h"

namespace Korvane::Zintaro {

using engine::Color;
using engine::Vector2;
using engine::VectorShape;

namespace {

constexpr const char* HEAD_BONE = "Head";
constexpr const char* HEAD_PART = "Head";
constexpr Vector2 HEAD_AT{0.5f, 0.6f};  // where the head's centre sits in the picture
constexpr float HEAD_RADIUS = 0.2f;     // of the picture, at most
constexpr float TOP_ROOM = 0.98f;       // the highest a hat may reach
constexpr float HEAD_UNDER_HAIR = 0.05f;  // head-bone units the head's sphere is drawn behind its place
constexpr float FACE_Z = 0.05f;  // parts further forward are on the face (eyes, nose, glasses, masks)
// The face left open under the hair, as shares of the head's radius: its centre's drop and its half sizes.
constexpr float FACE_DROP = 0.3f, FACE_HALF_WIDTH = 0.85f, FACE_HALF_HEIGHT = 0.68f;

bool Hidden(const SkinLook& look, const std::string& name) {
    return std::find(look.hide.begin(), look.hide.end(), name) != look.hide.end();
}

Color ColourOf(const PartData& p, const SkinLook& look, const CharacterData& character) {
    return p.slot.empty() ? p.color : look.ColorOf(character, p.slot);
}

// The part's front outline, in the head bone's units: centre and half sizes.
struct Outline {
    Vector2 centre, half;
    float corner = 0.0f;  // share of the smaller half size rounded off
    bool round = false;
};

Outline OutlineOf(const PartData& p) {
    const Vector2 c(p.position.x, p.position.y);
    const Vector2 s(std::fabs(p.scale.x), std::fabs(p.scale.y));
    switch (p.shape) {
        case PartShape::Sphere: return {c, Vector2(p.radius) * s, 0.0f, true};
        case PartShape::Capsule: return {c, Vector2(p.radius, p.height * 0.5f) * s, 1.0f, false};
        case PartShape::Cylinder:
        case PartShape::Cone: return {c, Vector2(p.radius, p.height * 0.5f) * s, 0.0f, false};
        case PartShape::Torus: return {c, Vector2(p.radius + p.thickness, p.thickness) * s, 1.0f, false};
        case PartShape::RoundedBox: return {c, Vector2(p.size.x, p.size.y) * 0.5f * s, 0.4f, false};
        case PartShape::Plane:
        case PartShape::Box: break;
    }
    return {c, Vector2(p.size.x, p.size.y) * 0.5f * s, 0.0f, false};
}

}  // namespace

engine::VectorIcon SkinPortrait::Draw(const SkinLook& look, const CharacterData& character) {
    // Everything on the head: the body's own head parts, the hair style, the look's parts.
    std::vector<const PartData*> parts;
    for (const PartData& p : character.body)
        if (p.bone == HEAD_BONE && !Hidden(look, p.name)) parts.push_back(&p);
    if (auto it = character.hairStyles.find(look.hair); it != character.hairStyles.end())
        for (const PartData& p : it->second)
            if (p.bone == HEAD_BONE) parts.push_back(&p);
    for (const PartData& p : look.parts)
        if (p.bone == HEAD_BONE) parts.push_back(&p);
    // Back to front; the head's own sphere goes under the hair that sits on it,
    // over what hangs behind it (long hair, a ponytail).
    const auto depth = [](const PartData* p) { return p->name == HEAD_PART ? p->position.z - HEAD_UNDER_HAIR : p->position.z; };
    std::stable_sort(parts.begin(), parts.end(), [&](const PartData* a, const PartData* b) { return depth(a) < depth(b); });

    // The head's own sphere sets the scale; a tall hat shrinks it to fit.
    Vector2 headCentre(0.0f, 0.12f);
    float headRadius = 0.13f, top = headCentre.y + headRadius;
    for (const PartData& p : character.body)
        if (p.name == HEAD_PART && p.bone == HEAD_BONE) {
            headCentre = {p.position.x, p.position.y};
            headRadius = p.radius;
        }
    for (const PartData* p : parts) {
        const Outline o = OutlineOf(*p);
        top = std::max(top, o.centre.y + o.half.y);
    }
    const float k = std::min(HEAD_RADIUS / headRadius, (TOP_ROOM - HEAD_AT.y) / std::max(top - headCentre.y, 1e-3f));
    const auto at = [&](Vector2 v) { return HEAD_AT + (v - headCentre) * k; };

    engine::VectorIcon icon;
    VectorShape shoulders;
    shoulders.kind = VectorShape::Kind::Rect;
    shoulders.color = look.ColorOf(character, "shirt");
    shoulders.min = {0.14f, 0.0f};
    shoulders.max = {0.86f, HEAD_AT.y - headRadius * k * 0.75f};
    shoulders.cornerRadius = 0.16f;
    icon.shapes.push_back(shoulders);
    VectorShape neck = shoulders;
    neck.color = look.ColorOf(character, "skin");
    neck.min = {0.5f - headRadius * k * 0.35f, shoulders.max.y - 0.06f};
    neck.max = {0.5f + headRadius * k * 0.35f, HEAD_AT.y};
    neck.cornerRadius = 0.0f;
    icon.shapes.push_back(neck);

    // The hair drawn flat covers the whole head: the face is opened again before what lies on it.
    const PartData* head = nullptr;
    for (const PartData* p : parts)
        if (p->name == HEAD_PART) head = p;
    bool faceOpen = head == nullptr;
    for (const PartData* p : parts) {
        if (!faceOpen && p->position.z > FACE_Z) {
            faceOpen = true;
            VectorShape face;
            face.kind = VectorShape::Kind::Ellipse;
            face.color = ColourOf(*head, look, character);
            face.center = at(headCentre - Vector2(0.0f, headRadius * FACE_DROP));
            face.radii = Vector2(FACE_HALF_WIDTH, FACE_HALF_HEIGHT) * headRadius * k;
            icon.shapes.push_back(face);
        }
        const Outline o = OutlineOf(*p);
        VectorShape s;
        s.color = ColourOf(*p, look, character);
        const Vector2 c = at(o.centre), h = o.half * k;
        if (o.round) {
            s.kind = VectorShape::Kind::Ellipse;
            s.center = c;
            s.radii = h;
        } else {
            s.kind = VectorShape::Kind::Rect;
            s.min = c - h;
            s.max = c + h;
            s.cornerRadius = std::min(h.x, h.y) * o.corner;
        }
        icon.shapes.push_back(s);
    }
    return icon;
}

}  // namespace Korvane::Zintaro
