#pragma once
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

struct NoPrefabInfo {};

// A template: the data a caller may read before building (`info`) and a
// function that builds a fresh object tree under `parent` and returns its root T.
template <class T, class Info = NoPrefabInfo>
struct Prefab {
    Info info{};
    std::function<T*(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// Builds the template, then wakes everything it made (Awake and OnEnable of
// all its objects before any of them starts) and returns its root.
template <class T, class Info>
T* Instantiate(const Prefab<T, Info>& prefab, Transform* parent = nullptr) {
    if (!prefab.build) {
        Log::Error("Instantiate: the template to instantiate is empty");
        return nullptr;
    }
    World::ConstructionScope scope(World::Current());
    return prefab.build(parent);
}

template <class T, class Info>
T* Instantiate(const Prefab<T, Info>& prefab, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    if (!prefab.build) {
        Log::Error("Instantiate: the template to instantiate is empty");
        return nullptr;
    }
    World::ConstructionScope scope(World::Current());
    T* root = prefab.build(parent);
    if (root) {
        Transform* t = root->transform();
        t->SetPosition(position);
        t->SetRotation(rotation);
    }
    return root;
}

}  // namespace engine
