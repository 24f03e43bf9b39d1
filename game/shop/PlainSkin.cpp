#include "game/shop/PlainSkin.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/PlayerController.h"

namespace Korvane::Zintaro {

using engine::Color;
using engine::Vector3;

namespace {

engine::GameObject* Child(const char* name, engine::Transform* parent, const Vector3& local) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

// Heights stack from the root's origin: body 0 to 1.3, head 1.31 to 1.79 (1.55 plus or minus
// 0.24), crown from 1.80. Changing one size means moving the parts above it.
engine::GameObject* BuildPlainSkin(const std::string& id, Color color, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Skin " + id, parent);
    auto* skin = root->AddComponent<PlainSkin>();
    skin->skinID = id;
    engine::GameObject* body = Child("Body", root->transform(), Vector3(0.0f, 0.65f, 0.0f));
    body->AddComponent<engine::MeshRenderer>(engine::Mesh::Capsule(0.32f, 1.3f, 14, 5),
                                             engine::Material::Create(color, engine::ShadingMode::Smooth));
    engine::GameObject* head = Child("Head", root->transform(), Vector3(0.0f, 1.55f, 0.0f));
    head->AddComponent<engine::MeshRenderer>(engine::Mesh::Sphere(0.24f, 14, 10),
                                             engine::Material::Create(Color(1.0f, 0.82f, 0.66f), engine::ShadingMode::Smooth));
    engine::GameObject* crown = Child("Crown", root->transform(), Vector3(0.0f, 1.88f, 0.0f));
    auto gold = engine::Material::Create(Color(1.0f, 0.8f, 0.1f));
    gold->emission = Color(0.25f, 0.18f, 0.0f);
    crown->AddComponent<engine::MeshRenderer>(engine::Mesh::Cylinder(0.2f, 0.16f, 10), gold);
    // Hidden from the start; InitializeAsPlayable hands the crown over without showing it.
    crown->SetActive(false);
    skin->crown = crown;
    skin->body = body;
    root->AddComponent<engine::BlobShadow>()->radius = 0.5f;
    return root;
}

}  // namespace

SkinPrefab PlainSkin::Template(const std::string& skinID, Color body) {
    SkinPrefab prefab;
    prefab.info.skinID = skinID;
    // Captures the id and colour by value, because the prefab is built after this call has
    // returned.
    prefab.build = [skinID, body](engine::Transform* parent) { return BuildPlainSkin(skinID, body, parent); };
    return prefab;
}

// Only registers the handler: BuildPlainSkin fills in the id, crown and body after AddComponent,
// so they are read when the message comes.
void PlainSkin::Awake() { RegisterMessage("InitializeAsPlayable", [this] { InitializeAsPlayable(); }); }

void PlainSkin::InitializeAsPlayable() {
    PlayerController* competitor = GetComponentInParent<PlayerController>();
    // A skin with no PlayerController above it stays as built.
    if (!competitor) return;
    competitor->crown = crown;
    // The bots' own colours for the default look, as the full skins have.
    if (skinID == CustomizationManager::DEFAULT_SKIN && body && competitor->Type != PlayerType::User) {
        // Only the body changes colour: red for BotA, green for any other competitor that is not
        // the user. The user keeps the template's colour.
        auto* renderer = body->GetComponent<engine::MeshRenderer>();
        if (renderer)
            renderer->material()->color =
                competitor->Type == PlayerType::BotA ? Color(0.85f, 0.25f, 0.25f) : Color(0.3f, 0.7f, 0.35f);
    }
}

}  // namespace Korvane::Zintaro
