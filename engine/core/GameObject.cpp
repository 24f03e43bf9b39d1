/*
 * Builds objects, hands their ownership to the current World, and keeps the state an object takes
 * from its parent: the scene and activeInHierarchy_. SetActive and OnParentChanged share one path:
 * RefreshActiveInHierarchy updates the flags of the subtree and gathers the objects that flipped,
 * then the World hears first of those turned off and then of those turned on. The static searches
 * walk the World's object list, so its order decides which of several matches wins.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject* GameObject::CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    World& world = World::Current();
    std::unique_ptr<GameObject> go(new GameObject());
    go->SetName(std::move(name));
    go->world_ = &world;
    // The raw pointer is taken before the Transform moves into components_. Being pushed first it
    // gets index 0, which FirstCandidate relies on when it starts a search at 1.
    go->transform_ = transform.get();
    transform->gameObject_ = go.get();
    transform->SetName(go->name());
    go->components_.push_back(std::move(transform));
    GameObject* raw = world.AddObject(std::move(go));
    // The links and inherited flags are written directly, without OnParentChanged, so no
    // activation change is reported for a newborn under an inactive parent.
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        raw->scene_ = parent->gameObject()->scene_;
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    }
    return raw;
}

void GameObject::SetName(std::string name) {
    Object::SetName(std::move(name));
    // Components carry their object's name. CreateWith names the Transform by hand because this
    // list is still empty when it calls SetName.
    for (auto& c : components_) c->SetName(this->name());
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t frameHooks) {
    Component* c = component.get();
    c->gameObject_ = this;
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->frameHooks_ = frameHooks;
    c->SetName(name());
    components_.push_back(std::move(component));
    // The component is linked, named and listed before its hook runs, so OnAttached can already
    // reach it through GetComponent.
    c->OnAttached();
    world_->OnComponentAttached(c);
}

// Only changes the flags and fills the lists, parents before children; the World is told after the
// whole walk. A child that switched itself off was already inactive, so turning its parent off
// doesn't list it again.
void GameObject::RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& on,
                                          std::vector<GameObject*>& off) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        (now ? on : off).push_back(this);
    }
    for (Transform* child : transform_->children()) child->gameObject()->RefreshActiveInHierarchy(now, on, off);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* p = transform_->parent();
    std::vector<GameObject*> on, off;
    // A root has no parent to hold it back, so it counts as under an active one.
    RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true, on, off);
    world_->Deactivated(off);
    world_->Activated(on);
}

void GameObject::SiblingsReordered() { ++world_->treeChanges_; }

void GameObject::OnParentChanged() {
    ++world_->treeChanges_;
    const Transform* p = transform_->parent();
    // An object detached to the root keeps the scene it was in.
    if (p) SetSceneRecursive(p->gameObject()->scene_);
    std::vector<GameObject*> on, off;
    RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true, on, off);
    world_->Deactivated(off);
    world_->Activated(on);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_->children()) child->gameObject()->SetSceneRecursive(scene);
}

// Counts the living roots of the same scene that come before this object in the World's list.
int GameObject::RootIndex() const {
    int index = 0;
    for (const auto& go : world_->objects()) {
        if (go.get() == this) return index;
        if (go->scene_ == scene_ && !go->transform_->parent() && go->IsAlive()) ++index;
    }
    return index;
}

bool GameObject::SendMessage(std::string_view message) {
    bool handled = false;
    // Indexed, with the size read anew each round, because a handler may add a component and so
    // reallocate the vector. ReceiveMessage stands left of the || so that an earlier success
    // doesn't skip later behaviours.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->IsAlive())
            handled = b->ReceiveMessage(message) || handled;
    }
    return handled;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World& world = World::Current();
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& go : world.objects())
            if (go->activeInHierarchy_ && !go->destroyQueued_ && go->name() == nameOrPath) return go.get();
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    // For "A/B/C" each root named "A" is asked for "B/C" in turn, so a root lacking that path
    // doesn't end the search.
    for (const auto& go : world.objects()) {
        if (go->transform_->parent() || go->name() != rootName || go->destroyQueued_) continue;
        Transform* t = go->transform_->Find(nameOrPath.substr(slash + 1));
        if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& go : World::Current().objects())
        if (go->activeInHierarchy_ && !go->destroyQueued_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& go : World::Current().objects())
        if (go->activeInHierarchy_ && !go->destroyQueued_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

}  // namespace engine
