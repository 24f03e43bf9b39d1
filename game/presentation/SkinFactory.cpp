/*
 * Turns skin data into a tree of game objects with its animation components. LoadAll reads the
 * character and the catalogue and hands each look to MakePrefab, whose build function runs Build
 * later, once for every character wanted. Build works in a fixed order: the bones, the parts that
 * hang on them, the crown and the shadow, and last the components, because Skin is handed the
 * jersey renderer and the crown made earlier.
 */
#include "game/presentation/SkinFactory.h"

#include <map>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/presentation/AnimationStateIdle.h"
#include "game/presentation/AnimationStateLoaded.h"
#include "game/presentation/AnimationStateLose.h"
#include "game/presentation/AnimationStateThrow.h"
#include "game/presentation/AnimationStateWalk.h"
#include "game/presentation/AnimationStateWin.h"
#include "game/presentation/CharacterData.h"
#include "game/presentation/IkController.h"
#include "game/presentation/Skin.h"
#include "game/presentation/SkinData.h"

namespace Korvane::Zintaro {

namespace {

constexpr float kShadowRadius = 0.34f;  // in the skin's own units

// Gives "slot:shirt" for the shirt. Build puts that same name on the enemy jersey materials, so
// the name alone does not tell them from the skin's own shirt material.
std::string SlotMaterialName(const std::string& slot) { return "slot:" + slot; }

// The materials of one character: one per colour slot and shading, shared by
// every part of that slot, so that the jersey can be swapped as one.
class Materials {
public:
    Materials(const SkinLook& look, const CharacterData& character) : look_(look), character_(character) {}

    // A part without a slot is coloured by its own data and bypasses the map, so only slot
    // materials are shared.
    std::shared_ptr<engine::Material> For(const PartData& part) {
        if (part.slot.empty()) return PartMaterial(part, part.color);
        // Two smooth shirt parts both map to "shirt:smooth" and get one material, while a flat
        // shirt part gets another under "shirt:flat".
        const std::string key = part.slot + (part.smooth ? ":smooth" : ":flat");
        auto& m = bySlot_[key];
        if (!m) {
            engine::Color c = look_.ColorOf(character_, part.slot);
            // The slot gives the colour and the part scales its opacity: a slot alpha of 1.0 and a
            // part alpha of 0.5 make 0.5. This runs only when the material is first made, so the
            // first part of a key sets the alpha for the parts after it.
            c.a *= part.color.a;
            m = PartMaterial(part, c);
            m->name = SlotMaterialName(part.slot);
        }
        return m;
    }

private:
    // Held by reference, so the look and the character must outlive this object; Build keeps it as
    // a local for that span.
    const SkinLook& look_;
    const CharacterData& character_;
    std::map<std::string, std::shared_ptr<engine::Material>> bySlot_;
};

bool Hidden(const SkinLook& look, const std::string& name) {
    for (const std::string& h : look.hide)
        if (h == name) return true;
    return false;
}

}  // namespace

engine::GameObject* SkinFactory::Build(const SkinLook& look, const CharacterData& character, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Skin " + look.id, parent);

    std::map<std::string, engine::Transform*> bones;
    // A bone's parent must come earlier in the list, since bones[b.parent] finds only bones
    // already made. An empty parent hangs the bone on the root.
    for (const BoneData& b : character.bones) {
        engine::Transform* under = b.parent.empty() ? root->transform() : bones[b.parent];
        engine::GameObject* bone = engine::GameObject::Create(b.name, under);
        bone->transform()->SetLocalPosition(b.position);
        bone->transform()->SetLocalEulerAngles(b.rotation);
        bones[b.name] = bone->transform();
    }
    // A part that names an unknown bone hangs on the root instead of being dropped.
    const auto boneOf = [&](const std::string& name) {
        auto it = bones.find(name);
        return it != bones.end() ? it->second : root->transform();
    };

    Materials materials(look, character);
    // Stays null when the look hides the jersey part or the body has none, and Skin then gets a
    // null render.
    engine::MeshRenderer* jersey = nullptr;
    for (const PartData& p : character.body) {
        // Hiding works on body parts alone; hair and the look's extra parts are built without this
        // check.
        if (Hidden(look, p.name)) continue;
        engine::GameObject* go = BuildPart(p, boneOf(p.bone), materials.For(p));
        if (p.name == JERSEY_PART) jersey = go->GetComponent<engine::MeshRenderer>();
    }
    // A hair name without an entry in hairStyles simply builds no hair.
    if (auto it = character.hairStyles.find(look.hair); it != character.hairStyles.end())
        for (const PartData& p : it->second) BuildPart(p, boneOf(p.bone), materials.For(p));
    for (const PartData& p : look.parts) BuildPart(p, boneOf(p.bone), materials.For(p));

    engine::GameObject* crown = engine::GameObject::Create(CROWN, boneOf("Head"));
    crown->transform()->SetLocalPosition(engine::Vector3(0.0f, look.crownHeight, 0.0f));
    // Crown parts take their own colour even if they name a slot, so a skin's colours do not reach
    // the crown.
    for (const PartData& p : character.crown) BuildPart(p, crown->transform(), PartMaterial(p, p.color));
    crown->SetActive(false);

    auto* shadow = root->AddComponent<engine::BlobShadow>();
    shadow->radius = kShadowRadius;

    // The graph and the hand controller first: the states look them up when woken.
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetHumanoid(character.Humanoid());
    // A graph that fails to load is logged and the build goes on, so the caller still gets a
    // complete figure, only without its controller.
    if (auto controller = engine::Resources::Load<engine::AnimatorController>(character.bodyControllerPath)) {
        animator->SetController(controller);
    } else {
        engine::Log::Error("Skin {}: the body graph {} can't be used", look.id, character.bodyControllerPath);
    }
    root->AddComponent<IkController>();
    auto* skin = root->AddComponent<Skin>();
    skin->skinID = look.id;
    skin->render = jersey;
    skin->crownReference = crown;
    // Kept in the order of the look's list, so an index means the same bot in both.
    for (const engine::Color& c : look.enemyMaterials) {
        auto m = engine::Material::Create(c);
        m->name = SlotMaterialName("shirt");
        skin->enemyMaterials.push_back(std::move(m));
    }
    root->AddComponent<AnimationStateIdle>();
    root->AddComponent<AnimationStateLoaded>();
    root->AddComponent<AnimationStateThrow>();
    root->AddComponent<AnimationStateWalk>();
    root->AddComponent<AnimationStateWin>();
    root->AddComponent<AnimationStateLose>();
    return root;
}

SkinPrefab SkinFactory::MakePrefab(std::shared_ptr<const SkinLook> look, std::shared_ptr<const CharacterData> character) {
    SkinPrefab prefab;
    // Without both pieces of data the prefab goes back as constructed, with no skinID or build
    // function filled in.
    if (!look || !character) return prefab;
    prefab.info.skinID = look->id;
    prefab.build = [look, character](engine::Transform* parent) { return Build(*look, *character, parent); };
    return prefab;
}

std::vector<SkinPrefab> SkinFactory::LoadAll() {
    std::vector<SkinPrefab> prefabs;
    auto character = engine::Resources::Load<CharacterData>(CharacterData::DATA_PATH);
    auto catalogue = engine::Resources::Load<SkinCatalogue>(SkinCatalogue::DATA_PATH);
    if (!character || !catalogue) return prefabs;
    // Each pointer aliases the catalogue: it points at one look but shares ownership of the whole,
    // so no look is copied and the catalogue lives as long as a build function holds one.
    for (const SkinLook& look : catalogue->skins)
        prefabs.push_back(MakePrefab(std::shared_ptr<const SkinLook>(catalogue, &look), character));
    return prefabs;
}

}  // namespace Korvane::Zintaro
