#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Behaviour;
class Scene;
class World;

// The per-frame hooks a behaviour class defines itself (or inherits from a
// class that does), as a mask of the FrameHook bits: the World calls only
// those, so the many behaviours without an Update cost nothing a frame.
enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kEveryFrameHook = 7 };
// A hook counts as defined unless the class's member is plainly the empty one
// of Behaviour; an overloaded or hidden name counts as defined.
#define ZINTARO_DEFINES_HOOK(T, hook) \
    ([] { \
        if constexpr (requires { &T::hook; }) return !std::is_same_v<decltype(&T::hook), void (Behaviour::*)()>; \
        else return true; \
    }())
template <class T> constexpr uint8_t FrameHooksOf() {
    return (ZINTARO_DEFINES_HOOK(T, FixedUpdate) ? kFixedUpdateHook : 0) |
           (ZINTARO_DEFINES_HOOK(T, Update) ? kUpdateHook : 0) | (ZINTARO_DEFINES_HOOK(T, LateUpdate) ? kLateUpdateHook : 0);
}
#undef ZINTARO_DEFINES_HOOK

// A named node of a scene: a Transform, a tag, a layer, an active flag and the
// components attached to it. Created through GameObject::Create and owned by
// the World; destroyed through World::Destroy (or engine::Destroy).
class GameObject : public Object {
public:
    // A new object in the active scene, under `parent` when given. TransformType
    // lets UI objects carry a RectTransform in place of the plain Transform.
    template <class TransformType = Transform>
    static GameObject* Create(std::string name, Transform* parent = nullptr) {
        auto* go = CreateWith(std::move(name), std::make_unique<TransformType>(), parent);
        return go;
    }

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetName(std::string name);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Waking on first activation, OnEnable / OnDisable of the subtree's behaviours,
    // and stopping the subtree's routines on deactivation.
    void SetActive(bool active);

    Scene* scene() const { return scene_; }
    World* world() const { return world_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c), FrameHooksOf<T>());
        return raw;
    }

    template <class T> T* GetComponent() const {
        for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
            if (auto* t = As<T>(components_[i].get()); t && !components_[i]->destroyQueued_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    // Depth first from this object, which is searched first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the handlers registered under `message` on this object's behaviours
    // (the animation events of clips arrive this way). False when none took it.
    bool SendMessage(std::string_view message);

    // The first active object with this name, or a '/'-path from a root object.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    GameObject() = default;
    static GameObject* CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
    void Attach(std::unique_ptr<Component> component, uint8_t frameHooks = kEveryFrameHook);
    void OnParentChanged();
    void SiblingsReordered();
    void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& turnedOn,
                                  std::vector<GameObject*>& turnedOff);
    void SetSceneRecursive(Scene* scene);
    int RootIndex() const;
    // The component as a T, or null. A class nothing derives from is matched by
    // its exact type, which is much cheaper than a cast that walks the bases.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }
    // Every object's first component is its Transform: a search for a kind of
    // component that no Transform can be starts after it.
    template <class T> static constexpr size_t FirstCandidate() {
        constexpr bool unrelated = std::is_base_of_v<Component, T> && !std::is_base_of_v<T, Transform> &&
                                   !std::is_base_of_v<Transform, T>;
        return unrelated ? 1 : 0;
    }
    template <class T> void AppendComponents(std::vector<T*>& out) const {
        for (size_t i = FirstCandidate<T>(); i < components_.size(); ++i)
            if (auto* t = As<T>(components_[i].get()); t && !components_[i]->destroyQueued_) out.push_back(t);
    }
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        AppendComponents(out);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren(out, includeInactive);
    }

    World* world_ = nullptr;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    uint64_t order_ = 0;  // creation order: hierarchy order for waking and finding
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

}  // namespace engine
