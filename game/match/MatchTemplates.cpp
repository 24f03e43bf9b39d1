/*
 * Assembles balls and their fever effects in code from meshes, particle systems and physics
 * components. The public functions return prefabs that hold a build function; game objects come
 * into being when that function is called with a parent. A ball's root carries the physics, the
 * shadow and the Ball component, while the model with its seams and the trail hang below it as
 * children.
 */
#include "game/match/MatchTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/Ball.h"

namespace Korvane::Zintaro {

using engine::Color;
using engine::Vector3;

namespace {

engine::GameObject* Child(const char* name, engine::Transform* parent, const Vector3& local = Vector3(0.0f)) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

engine::ParticleSystem* Sparks(const char* name, engine::Transform* parent, Color color, float rate, float size) {
    // The effect gets an object of its own so that it can be switched on and off apart from its
    // siblings.
    engine::GameObject* go = Child(name, parent);
    auto* fx = go->AddComponent<engine::ParticleSystem>();
    fx->looping = true;
    fx->duration = 1.0f;
    fx->rateOverTime = rate;
    fx->startLifetime = {0.25f, 0.45f};
    fx->startSpeed = {0.3f, 1.0f};
    // Sizes spread from 60 percent of the given size up to all of it, so 0.12 yields sparks
    // between 0.072 and 0.12.
    fx->startSize = {size * 0.6f, size};
    fx->startColor = color;
    fx->shape = engine::ParticleShape::Sphere;
    fx->shapeRadius = MatchTemplates::BALL_RADIUS;
    fx->fadeOverLifetime = true;
    // Sparks already emitted stay where they are in the world, so a flying ball leaves them behind
    // it.
    fx->worldSpace = true;
    // The system loops, so it is handed over inactive and shows nothing until its object is
    // activated.
    go->SetActive(false);
    return fx;
}

engine::ParticleSystem* Puff(engine::Transform* parent) {
    auto* fx = Child("Puff", parent)->AddComponent<engine::ParticleSystem>();
    fx->looping = false;
    fx->duration = 0.4f;
    // Nothing is emitted continuously: the whole puff is the single burst of ten particles at time
    // zero, and without looping it does not repeat.
    fx->rateOverTime = 0.0f;
    fx->bursts.push_back({0.0f, 10});
    fx->startLifetime = {0.3f, 0.5f};
    fx->startSpeed = {0.8f, 1.8f};
    fx->startSize = {0.15f, 0.3f};
    fx->startColor = Color(1.0f, 1.0f, 1.0f, 0.8f);
    fx->shape = engine::ParticleShape::Sphere;
    fx->shapeRadius = 0.2f;
    fx->fadeOverLifetime = true;
    fx->worldSpace = true;
    return fx;
}

Ball* BuildBall(const std::string& id, Color bodyColor, Color seamColor, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Ball " + id, parent);
    root->SetTag("Ball");
    auto* body = root->AddComponent<engine::Rigidbody>();
    // A new ball is kinematic and free of gravity, so the simulation does not carry it off before
    // other code releases it.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetMass(MatchTemplates::BALL_MASS);
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(MatchTemplates::BALL_RADIUS);
    engine::PhysicMaterial material;
    material.bounciness = MatchTemplates::BALL_BOUNCINESS;
    material.friction = 0.4f;
    sphere->SetMaterial(material);

    engine::GameObject* model = Child("Model", root->transform());
    // The visible sphere uses the collider's radius, so the ball touches things where it appears
    // to.
    model->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(MatchTemplates::BALL_RADIUS, 16, 12),
                                              engine::Material::Create(bodyColor, engine::ShadingMode::Smooth));
    // The ring mesh is the same for all balls and is made once, on the first build; the seam
    // material is made per ball because its colour varies. At 0.25125 the ring is slightly larger
    // than the ball's 0.25, which keeps the seams from being buried in the surface.
    static const auto seamMesh = engine::Mesh::Torus(MatchTemplates::BALL_RADIUS * 1.005f, 0.012f, 24, 4);
    auto seams = engine::Material::Create(seamColor);
    const Vector3 turns[] = {{0, 0, 0}, {90, 0, 0}, {0, 0, 90}};
    for (const Vector3& turn : turns) {
        // The seams are children of the model, so they turn along with it when the model is
        // rotated.
        engine::GameObject* seam = Child("Seam", model->transform());
        seam->transform()->SetLocalEulerAngles(turn);
        seam->AddComponent<engine::MeshRenderer>(seamMesh, seams);
    }
    auto* shadow = root->AddComponent<engine::BlobShadow>();
    shadow->radius = MatchTemplates::BALL_RADIUS * 1.2f;

    engine::GameObject* trailGo = Child("Trail", root->transform());
    auto* trail = trailGo->AddComponent<engine::TrailRenderer>();
    trail->time = 0.35f;
    trail->width = MatchTemplates::BALL_RADIUS * 1.4f;
    trail->startColor = Color(1.0f, 1.0f, 1.0f, 0.6f);
    // Both ends of the trail are white and differ in alpha alone, so it fades out without changing
    // colour.
    trail->endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);

    auto* ball = root->AddComponent<Ball>();
    ball->ballSkinID = id;
    ball->trail = trail;
    // The ball receives a way to build its puff, not a finished one, so no particle system is
    // created for it here.
    ball->puffFx.build = [](engine::Transform* p) { return Puff(p); };
    return ball;
}

BallFeverFx* BuildFeverFx(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("BallFeverFx", parent);
    auto* fx = root->AddComponent<BallFeverFx>();
    const Color warm(1.0f, 0.75f, 0.2f, 0.9f), hot(1.0f, 0.3f, 0.05f, 1.0f);
    fx->level1 = Sparks("Level1", root->transform(), warm, 30.0f, 0.12f);
    fx->fever = Sparks("Fever", root->transform(), hot, 80.0f, 0.22f);
    // The in-hand versions use the same colours with fewer and smaller sparks: 12 a second instead
    // of 30 at the first level, 30 instead of 80 in fever. All four start inactive.
    fx->level1InHand = Sparks("Level1InHand", root->transform(), warm, 12.0f, 0.08f);
    fx->feverInHand = Sparks("FeverInHand", root->transform(), hot, 30.0f, 0.14f);
    return fx;
}

}  // namespace

BallPrefab MatchTemplates::MakeBall(const std::string& ballSkinID, Color body, Color seams) {
    BallPrefab prefab;
    prefab.info.ballSkinID = ballSkinID;
    // The id and colours are captured by value, because the prefab may be built long after the
    // caller's arguments are gone. The id is also kept in info, where it can be read without
    // building a ball.
    prefab.build = [ballSkinID, body, seams](engine::Transform* parent) { return BuildBall(ballSkinID, body, seams, parent); };
    return prefab;
}

BallPrefab MatchTemplates::DefaultBall() {
    return MakeBall(DEFAULT_BALL, Color(0.96f, 0.45f, 0.1f), Color(0.15f, 0.08f, 0.05f));
}

BallFeverFxPrefab MatchTemplates::BallFeverFx() {
    BallFeverFxPrefab prefab;
    prefab.build = [](engine::Transform* parent) { return BuildFeverFx(parent); };
    return prefab;
}

}  // namespace Korvane::Zintaro
