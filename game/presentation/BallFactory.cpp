/*
 * Turns ball looks into prefabs whose build function assembles a ball under a given parent.
 * LoadAll and MakePrefab go through MakePrefabWith, where MakeAssets makes the mesh, materials and
 * puff once; the build function then calls BuildBall, which makes fresh objects and components
 * around those shared assets. A sphere map lives for one load, so looks with equal segment counts
 * get the same mesh. FeverFxPrefab stands apart and builds four particle effects, switched off at
 * first.
 */
#include "game/presentation/BallFactory.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/presentation/BallData.h"
#include "game/presentation/BallPainter.h"
#include "game/presentation/EffectData.h"

namespace Korvane::Zintaro {

namespace {

constexpr int kDefaultSegments = 24;

// What every ball of one template shares.
struct BallAssets {
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    // In the order of look.parts: BuildBall pairs the two by index.
    std::vector<std::shared_ptr<engine::Material>> partMaterials;
    ParticlePrefab puff;
};

// The sphere of each segment count, shared by every ball of the catalogue that uses it.
using Spheres = std::map<int, std::shared_ptr<engine::Mesh>>;

void MakeAssets(const BallLook& look, const BallCatalogue& catalogue, BallAssets& assets, Spheres& spheres) {
    const int segments = look.segments > 0 ? look.segments : kDefaultSegments;
    // Looking up a new segment count adds a null entry, which the next line fills. The key leaves
    // out the radius, so a map must serve just one catalogue.
    auto& sphere = spheres[segments];
    // The last argument is two thirds of the segments, 24 giving 16, with a floor of 4 for coarse
    // spheres: 3 would otherwise give 2.
    if (!sphere) sphere = engine::Mesh::Sphere(catalogue.radius, segments, std::max(4, segments * 2 / 3));
    assets.mesh = sphere;
    auto material = engine::Material::Create(engine::Color::White(),
                                             look.flat ? engine::ShadingMode::Flat : engine::ShadingMode::Smooth);
    material->name = "Ball " + look.id;
    material->mainTexture = BallPainter::Paint(look);
    material->emission = look.emission;
    assets.material = std::move(material);
    for (const PartData& p : look.parts) assets.partMaterials.push_back(PartMaterial(p, p.color));
    assets.puff = EffectPrefab(BallFactory::PUFF_FX);
}

Ball* BuildBall(const BallLook& look, const BallCatalogue& catalogue, const BallAssets& assets, engine::Transform* parent) {
    // The ball goes into a hand at the set-up of a round: its picture is painted
    // on the idle frame that follows, long before the first throw.
    engine::Texture::PaintAhead(assets.material->mainTexture);
    engine::GameObject* root = engine::GameObject::Create("Ball " + look.id, parent);
    root->SetTag("Ball");
    root->AddComponent<engine::MeshRenderer>(assets.mesh, assets.material);
    for (size_t i = 0; i < look.parts.size(); ++i) BuildPart(look.parts[i], root->transform(), assets.partMaterials[i]);

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetMass(catalogue.mass);
    auto* collider = root->AddComponent<engine::SphereCollider>();
    collider->SetRadius(catalogue.radius);
    engine::PhysicMaterial bounce;
    bounce.bounciness = catalogue.bounciness;
    bounce.friction = 0.4f;
    collider->SetMaterial(bounce);
    auto* shadow = root->AddComponent<engine::BlobShadow>();
    // Proportions follow the ball's radius: 0.24 gives a shadow of 0.264 and, below, a trail 0.36
    // wide.
    shadow->radius = catalogue.radius * 1.1f;

    engine::GameObject* trailObject = engine::GameObject::Create(BallFactory::TRAIL, root->transform());
    auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
    trail->time = 0.3f;
    trail->width = catalogue.radius * 1.5f;
    trail->minVertexDistance = 0.1f;
    trail->startColor = look.trail;
    // Fades to the same colour at zero alpha, so the tail thins out without shifting hue.
    trail->endColor = look.trail.WithAlpha(0.0f);

    auto* ball = root->AddComponent<Ball>();
    ball->ballSkinID = look.id;
    ball->trail = trail;
    ball->puffFx = assets.puff;
    return ball;
}

}  // namespace

namespace {

BallPrefab MakePrefabWith(std::shared_ptr<const BallLook> look, std::shared_ptr<const BallCatalogue> catalogue,
                          Spheres& spheres) {
    BallPrefab prefab;
    // Without a look or catalogue the prefab goes back with no build function set here.
    if (!look || !catalogue) return prefab;
    prefab.info.ballSkinID = look->id;
    // Made with the template, not at the first throw.
    auto assets = std::make_shared<BallAssets>();
    MakeAssets(*look, *catalogue, *assets, spheres);
    // The captured shared pointers keep look, catalogue and assets alive for as long as the build
    // function or a copy of it exists.
    prefab.build = [look, catalogue, assets](engine::Transform* parent) {
        return BuildBall(*look, *catalogue, *assets, parent);
    };
    return prefab;
}

}  // namespace

BallPrefab BallFactory::MakePrefab(std::shared_ptr<const BallLook> look, std::shared_ptr<const BallCatalogue> catalogue) {
    // The map can go when this returns, as the assets hold their own share of the sphere.
    Spheres spheres;
    return MakePrefabWith(std::move(look), std::move(catalogue), spheres);
}

std::vector<BallPrefab> BallFactory::LoadAll() {
    std::vector<BallPrefab> prefabs;
    auto catalogue = engine::Resources::Load<BallCatalogue>(BallCatalogue::DATA_PATH);
    if (!catalogue) return prefabs;
    Spheres spheres;
    // The shared pointer made here points at one look but shares ownership of the whole catalogue,
    // so no look is copied and the list can't be freed while a prefab uses it.
    for (const BallLook& look : catalogue->balls)
        prefabs.push_back(MakePrefabWith(std::shared_ptr<const BallLook>(catalogue, &look), catalogue, spheres));
    return prefabs;
}

BallFeverFxPrefab BallFactory::FeverFxPrefab() {
    BallFeverFxPrefab prefab;
    prefab.build = [](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create("BallFeverFx", parent);
        auto* fx = root->AddComponent<BallFeverFx>();
        // When BuildEffect gives null, the field stays null, so users of BallFeverFx have to allow
        // for that.
        const auto make = [&](const char* name) {
            engine::ParticleSystem* ps = BuildEffect(name, root->transform());
            if (ps) ps->gameObject()->SetActive(false);
            return ps;
        };
        fx->level1 = make(LEVEL1_FX);
        fx->fever = make(FEVER_FX);
        fx->level1InHand = make(LEVEL1_IN_HAND_FX);
        fx->feverInHand = make(FEVER_IN_HAND_FX);
        return fx;
    };
    return prefab;
}

}  // namespace Korvane::Zintaro
