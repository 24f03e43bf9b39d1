/*
 * Reads a character's skeleton, colour slots, parts and throwing rig from JSON, and derives bone
 * paths and limb chains from the skeleton. The reading order matters: bones and slots come first,
 * because FigureRules is made from both and is then handed to the reading of the body and the hair
 * styles. Mistakes in the data are reported through the reader.
 */
#include "game/presentation/CharacterData.h"

#include <fmt/format.h>

#include <algorithm>

namespace Korvane::Zintaro {

using engine::DataReader;

const std::vector<std::string>& CharacterData::RequiredBones() {
    // Humanoid looks up twelve of these by name, so a bone renamed here has to be renamed there
    // too.
    static const std::vector<std::string> bones = {
        "Hips",     "Spine",     "Chest",    "Head",       "UpperArm.R", "ForeArm.R",  "Hand.R",   "UpperArm.L",
        "ForeArm.L", "Hand.L",   "UpperLeg.R", "LowerLeg.R", "Foot.R",   "UpperLeg.L", "LowerLeg.L", "Foot.L"};
    return bones;
}

// The pointer leads into the bones vector, so adding a bone can invalidate it.
const BoneData* CharacterData::FindBone(const std::string& bone) const {
    for (const BoneData& b : bones)
        if (b.name == bone) return &b;
    return nullptr;
}

PartRules CharacterData::FigureRules() const {
    PartRules rules{PartDetail::Figure, slots, {}};
    for (const BoneData& b : bones) rules.bones.push_back(b.name);
    return rules;
}

// A Chest under Spine under Hips gives "Hips/Spine/Chest"; an unknown bone gives an empty path.
std::string CharacterData::BonePath(const std::string& bone) const {
    std::string path;
    const BoneData* b = FindBone(bone);
    // The walk goes from the bone up to its root, so each parent is put in front. The limit of 64
    // steps ends it even if the parents form a loop.
    for (int guard = 0; b && guard < 64; ++guard) {
        path = path.empty() ? b->name : b->name + "/" + path;
        b = b->parent.empty() ? nullptr : FindBone(b->parent);
    }
    return path;
}

engine::HumanoidDescription CharacterData::Humanoid() const {
    engine::HumanoidDescription h;
    // Each limb runs from the joint nearest the body out to its end.
    h.rightHand = {BonePath("UpperArm.R"), BonePath("ForeArm.R"), BonePath("Hand.R")};
    h.leftHand = {BonePath("UpperArm.L"), BonePath("ForeArm.L"), BonePath("Hand.L")};
    h.rightFoot = {BonePath("UpperLeg.R"), BonePath("LowerLeg.R"), BonePath("Foot.R")};
    h.leftFoot = {BonePath("UpperLeg.L"), BonePath("LowerLeg.L"), BonePath("Foot.L")};
    return h;
}

CharacterData CharacterData::FromJson(const nlohmann::json& json, DataReader& reader) {
    CharacterData c;
    if (const nlohmann::json* bones = reader.Array(json, "", "bones", 1)) {
        for (size_t i = 0; i < bones->size(); ++i) {
            const std::string where = DataReader::Index("bones", i);
            const nlohmann::json& e = (*bones)[i];
            BoneData b;
            b.name = reader.String(e, where, "name");
            // An empty parent marks a root, which is where BonePath stops.
            b.parent = reader.String(e, where, "parent", "", true);
            b.position = reader.Vec3(e, where, "position");
            if (e.is_object() && e.contains("rotation")) b.rotation = reader.Vec3(e, where, "rotation");
            if (c.FindBone(b.name)) reader.Fail(DataReader::Member(where, "name"), fmt::format("\"{}\" is listed twice", b.name));
            // The bone itself isn't in the list yet, so naming itself as parent fails as well.
            // Parents always coming first also rules out loops.
            if (!b.parent.empty() && !c.FindBone(b.parent))
                reader.Fail(DataReader::Member(where, "parent"),
                            fmt::format("expected a bone listed before \"{}\", found \"{}\"", b.name, b.parent));
            // Added whatever the checks found, so that its children can still find their parent.
            c.bones.push_back(std::move(b));
        }
        // Checked only when there is a bones array, so a missing one doesn't bring a complaint for
        // each required bone.
        for (const std::string& required : RequiredBones())
            if (!c.FindBone(required)) reader.Fail("bones", fmt::format("expected a bone named \"{}\"", required));
    }
    if (const nlohmann::json* slots = reader.Array(json, "", "slots", 1)) {
        for (size_t i = 0; i < slots->size(); ++i) {
            if ((*slots)[i].is_string()) {
                c.slots.push_back((*slots)[i].get<std::string>());
            } else {
                reader.Fail(DataReader::Index("slots", i), "expected a slot name");
            }
        }
    }
    if (const nlohmann::json* colors = reader.Object(json, "", "defaultColors")) {
        // Goes by the slots, not by the keys of the colour object, so a colour for an unlisted
        // slot is ignored.
        for (const std::string& slot : c.slots) c.defaultColors[slot] = reader.ColorHex(*colors, "defaultColors", slot.c_str());
    }
    // Has to come after bones and slots are filled, as the rules hold what is there at this
    // moment.
    const PartRules worn = c.FigureRules();
    c.body = PartData::ListFromJson(json, reader, "", "body", worn, true);
    if (const nlohmann::json* styles = reader.Object(json, "", "hairStyles")) {
        for (auto it = styles->begin(); it != styles->end(); ++it) {
            c.hairStyles[it.key()] =
                PartData::ArrayFromJson(it.value(), reader, DataReader::Member("hairStyles", it.key()), worn);
        }
    }
    // The crown is read with the general figure rules, without this character's own bones and
    // slots.
    c.crown = PartData::ListFromJson(json, reader, "", "crown", PartRules::Figure(), true);
    c.bodyControllerPath = reader.String(json, "", "bodyController");
    c.throwControllerPath = reader.String(json, "", "throwController");
    if (const nlohmann::json* rig = reader.Object(json, "", "throwRig")) {
        auto& r = c.throwRig;
        // The present values are passed along as defaults, and the rotations below are read only
        // if given, so a partial throwRig changes just what it names.
        r.targets = reader.Vec3(*rig, "throwRig", "targets", r.targets);
        r.right = reader.Vec3(*rig, "throwRig", "right", r.right);
        r.left = reader.Vec3(*rig, "throwRig", "left", r.left);
        r.ball = reader.Vec3(*rig, "throwRig", "ball", r.ball);
        if (rig->contains("rightRotation")) r.rightRotation = reader.Vec3(*rig, "throwRig", "rightRotation");
        if (rig->contains("leftRotation")) r.leftRotation = reader.Vec3(*rig, "throwRig", "leftRotation");
    }
    return c;
}

}  // namespace Korvane::Zintaro
