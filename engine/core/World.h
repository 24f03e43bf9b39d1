#pragma once
#include <bit>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class World;

// A set of objects loaded together. Objects belong to the scene of their root.
class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    World* world_ = nullptr;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
};

// Builds a scene's objects: what a scene file would hold. Runs with the new
// scene active and every object it creates woken only after it returns.
using SceneBuilder = std::function<void(Scene&)>;

// Every object of the running game, the scenes they belong to, their
// behaviours and routines. Constructing a World makes it the current one (the
// GameObject and Destroy helpers act on it); destroying it restores the previous.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // --- scenes ---
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Replaces every loaded scene but the survivors' one with scene `buildIndex`
    // at the end of the current frame. False when no scene has that index.
    bool LoadScene(int buildIndex);
    // Loads at once; for start-up, before the first frame.
    bool LoadSceneNow(int buildIndex);
    Scene* activeScene() const { return active_; }
    Scene* survivorScene() const { return survivors_.get(); }
    // Moves the object's root to the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject* go);
    int pendingSceneLoad() const { return pendingScene_; }

    // While a scope is open, new components are not woken; when the outermost
    // scope closes, everything created inside is woken in hierarchy order.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& w) : w_(w) { ++w_.constructionDepth_; }
        ~ConstructionScope() {
            if (--w_.constructionDepth_ == 0) w_.WakePending();
        }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        World& w_;
    };
    bool constructing() const { return constructionDepth_ > 0; }

    // --- destruction, applied at the end of the frame ---
    void Destroy(GameObject* go, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Destroys every object now (shutdown, tests), calling their hooks.
    void Clear();

    // --- queries over the loaded scenes ---
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Both keep the order of objects and of their components. The components
    // of each type are collected once per change of the set of objects and
    // components (the engine systems ask every frame), then filtered.
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into `out` (emptied first), so a caller asking every frame can keep its buffer.
    template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const TypeEntry& e : AllOfType<T>()) {
            T* t = static_cast<T*>(e.typed);
            if (Skipped(t, includeInactive)) continue;
            out.push_back(t);
        }
    }
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        return FindObjectOfType<T>([](T*) { return true; }, includeInactive);
    }
    // The first component of type T that `accept` takes, in the order of FindObjectsOfType.
    template <class T, class Accept> T* FindObjectOfType(Accept accept, bool includeInactive = false) const {
        for (const TypeEntry& e : AllOfType<T>()) {
            T* t = static_cast<T*>(e.typed);
            if (!Skipped(t, includeInactive) && accept(t)) return t;
        }
        return nullptr;
    }

    // --- the phases of a frame, called by the Runtime in its order ---
    void FlushStarts();
    void FixedUpdate();
    void Update();
    void ResumeRoutines();
    void LateUpdate();
    void ResumeEndOfFrameRoutines();
    // Applies destruction that is due and a pending scene load.
    void Sweep();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    // --- routines ---
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutinesOf(const Behaviour* owner);
    bool IsRoutineRunning(uint64_t id) const { return routines_.count(id) != 0; }
    size_t routineCount() const { return routines_.size(); }
    size_t behaviourCount() const;

    // Changes with every change of the object tree: objects and components
    // added or taken away, components queued for destruction, objects given
    // another parent or place among their siblings.
    uint64_t treeRevision() const { return structureVersion_ + treeChanges_; }

private:
    friend class GameObject;
    friend class Behaviour;
    struct RoutineRecord {
        uint64_t id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    struct PendingDestroy {
        Ref<Object> target;
        GameObject* object = nullptr;
        Component* component = nullptr;
        double due = 0.0;
    };

    GameObject* AddObject(std::unique_ptr<GameObject> go);
    void OnComponentAttached(Component* c);
    void Wake(Behaviour* b);
    void WakePending();
    void WakeObject(GameObject* go);
    void Activated(const std::vector<GameObject*>& on);
    void Deactivated(const std::vector<GameObject*>& off);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ReleaseBehaviour(Behaviour* b);
    void RemoveDeadObjects();
    bool RoutineReady(const RoutineRecord& r, bool endOfFrame) const;
    void Resume(RoutineRecord* r);
    void Finish(uint64_t id);
    void ResumePass(bool endOfFrame);
    void UnloadScenes();
    // Any change of the set of objects and components: every list of
    // components by type is rebuilt at its next query.
    void Changed() { ++structureVersion_; }
    // The common changes keep the current lists up to date in place instead:
    // an object added at the end of the object order, a component attached to
    // that last object, a component or dead objects taken away.
    void ObjectAdded(GameObject* go);
    void ComponentAttached(Component* c);
    void ComponentRemoving(Component* c);
    void DeadObjectsRemoving();
    static bool Skipped(const Component* c, bool includeInactive) {
        const GameObject* go = c->gameObject();
        return go->destroyQueued_ || c->destroyQueued_ || (!includeInactive && !go->activeInHierarchy());
    }
    struct TypeEntry {
        void* typed;           // the component as a T*
        Component* component;
    };
    struct TypeList {
        uint64_t version = ~uint64_t{0};
        std::vector<TypeEntry> items;
        void* (*cast)(Component*) = nullptr;  // the component as a T*, or null
    };
    // Every component of type T of every object (also inactive or queued for
    // destruction), in the order of objects and of their components.
    template <class T> const std::vector<TypeEntry>& AllOfType() const {
        // The list of T in the world asked last, found without hashing the type's name again.
        static thread_local struct {
            uint64_t world = 0;
            TypeList* list = nullptr;
        } last;
        if (last.world != id_) last = {id_, &typeLists_[std::type_index(typeid(T))]};
        TypeList& list = *last.list;
        if (list.version != structureVersion_) {
            list.cast = [](Component* c) -> void* { return GameObject::As<T>(c); };
            list.items.clear();
            for (const auto& go : objects_)
                for (const auto& c : go->components_)
                    if (T* t = GameObject::As<T>(c.get())) list.items.push_back({t, c.get()});
            list.version = structureVersion_;
        }
        return list.items;
    }
    // Applies `update` to every list that is current, and keeps those current.
    template <class F> void UpdateCurrentLists(F update) {
        const uint64_t before = structureVersion_++;
        for (auto& [type, list] : typeLists_) {
            if (list.version != before) continue;
            update(list);
            list.version = structureVersion_;
        }
    }

    World* previous_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // every woken behaviour, in waking order; null once destroyed
    // The same, only those whose class defines FixedUpdate, Update or LateUpdate (one list for each).
    static constexpr FrameHook kFrameHooks[] = {kFixedUpdateHook, kUpdateHook, kLateUpdateHook};
    std::vector<Behaviour*> hooked_[std::size(kFrameHooks)];
    std::vector<Behaviour*>& Hooked(FrameHook hook) { return hooked_[std::countr_zero(unsigned{hook})]; }
    bool behavioursReleased_ = false;
    std::vector<Behaviour*> pendingStarts_;
    // Set by what can let a waiting behaviour start (waking; enabling, which
    // activation does too): otherwise a flush would find the same ones waiting.
    bool startsMayRun_ = false;
    std::vector<Component*> pendingWake_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::map<uint64_t, std::unique_ptr<RoutineRecord>> routines_;
    uint64_t nextRoutineId_ = 1;
    uint64_t nextObjectOrder_ = 1;
    int constructionDepth_ = 0;
    bool objectsRemoved_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_;
    Scene* active_ = nullptr;
    std::map<int, std::pair<std::string, SceneBuilder>> registered_;
    int pendingScene_ = -1;
    uint64_t structureVersion_ = 0;
    uint64_t treeChanges_ = 0;  // the tree's changes that leave the lists by type as they are
    mutable std::unordered_map<std::type_index, TypeList> typeLists_;  // never erased from: entries stay put
    const uint64_t id_ = NextId();  // unique in the process, unlike an address
    static uint64_t NextId();
};

// Shorthands over the current World.
inline void Destroy(GameObject* go, float delay = 0.0f) {
    if (go) World::Current().Destroy(go, delay);
}
inline void Destroy(Component* c, float delay = 0.0f) {
    if (c) World::Current().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject* go) { World::Current().DontDestroyOnLoad(go); }
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
