/*
 * Runs the life of game objects: stores them, wakes and starts their behaviours, drives frame
 * hooks and routines, and destroys them. A new component enters the per-type lists, is woken at
 * once or held until construction ends, then waits for FlushStarts before a frame hook reaches it.
 * Destroy and LoadScene only queue a request that Sweep applies, so calling them inside a hook
 * frees nothing there. Hooks can call back into the world, which is why loops here use moved-out
 * lists, id snapshots or indices, and flags are set before the hook they guard.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : world_->objects())
        if (go->scene() == this && !go->transform()->parent() && go->IsAlive()) out.push_back(go.get());
    return out;
}

// Ids start at 1, so the zero in AllOfType's empty thread-local cache matches no world.
uint64_t World::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

World::World() : previous_(g_current) {
    g_current = this;
    // Kept apart from scenes_, so the scenes_.clear() in UnloadScenes leaves it standing.
    survivors_ = std::make_unique<Scene>();
    survivors_->world_ = this;
    survivors_->name_ = "DontDestroyOnLoad";
    survivors_->loaded_ = true;
    auto untitled = std::make_unique<Scene>();
    untitled->world_ = this;
    untitled->name_ = "Untitled";
    untitled->loaded_ = true;
    active_ = untitled.get();
    scenes_.push_back(std::move(untitled));
}

World::~World() {
    // Clear runs while this world is still current, so OnDestroy handlers that call
    // World::Current() reach it.
    Clear();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) {
        Log::Error("World: no world exists; create one before making objects");
        std::abort();
    }
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    registered_[buildIndex] = {std::move(name), std::move(builder)};
}

bool World::LoadScene(int buildIndex) {
    if (!registered_.count(buildIndex)) {
        Log::Error("Scene with build index {} couldn't be loaded because it is not in the build", buildIndex);
        return false;
    }
    // A later request replaces this one: after LoadScene(1) and LoadScene(2) in one frame, Sweep
    // loads only 2.
    pendingScene_ = buildIndex;
    return true;
}

bool World::LoadSceneNow(int buildIndex) {
    auto it = registered_.find(buildIndex);
    if (it == registered_.end()) {
        Log::Error("Scene with build index {} couldn't be loaded because it is not in the build", buildIndex);
        return false;
    }
    UnloadScenes();
    auto scene = std::make_unique<Scene>();
    scene->world_ = this;
    scene->name_ = it->second.first;
    scene->buildIndex_ = buildIndex;
    scene->loaded_ = true;
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    Log::Info("Scene '{}' loading", active_->name_);
    {
        ConstructionScope scope(*this);
        it->second.second(*active_);
    }
    return true;
}

void World::UnloadScenes() {
    // Roots are gathered first because DestroyNow calls handlers that may add to objects_. The
    // pointers stay usable, since DestroyNow marks objects dead and leaves freeing to
    // RemoveDeadObjects.
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (go->scene_ != survivors_.get() && !go->transform_->parent() && go->IsAlive()) roots.push_back(go.get());
    for (GameObject* go : roots) DestroyNow(go);
    RemoveDeadObjects();
    for (auto& s : scenes_) s->loaded_ = false;
    scenes_.clear();
    active_ = nullptr;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform()->root()->gameObject();
    root->SetSceneRecursive(survivors_.get());
}

// ---------------------------------------------------------------- objects and waking

GameObject* World::AddObject(std::unique_ptr<GameObject> go) {
    // Orders start at 1, leaving 0 to mean not yet added, and grow with each push_back, so
    // objects_ stays sorted by order_. The binary search in ComponentAttached relies on that.
    go->order_ = nextObjectOrder_++;
    go->scene_ = active_ ? active_ : survivors_.get();
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    ObjectAdded(raw);
    return raw;
}

// Appending keeps the lists sorted because the new object has the highest order.
void World::ObjectAdded(GameObject* go) {
    UpdateCurrentLists([go](TypeList& list) {
        for (const auto& c : go->components_)
            if (void* t = list.cast(c.get())) list.items.push_back({t, c.get()});
    });
}

void World::ComponentAttached(Component* c) {
    GameObject* go = c->gameObject();
    // An object not added yet brings its components when it is; a component
    // that is not its object's last is rare enough for a rebuild.
    if (go->order_ == 0) return;
    if (go->components_.empty() || go->components_.back().get() != c) {
        Changed();
        return;
    }
    // The lists run in object order: the new component goes after those of
    // every object up to its own (at the end, for the newest object).
    const uint64_t order = go->order_;
    UpdateCurrentLists([c, order](TypeList& list) {
        void* t = list.cast(c);
        if (!t) return;
        // Finds the first entry of a later object. With entries of orders 1, 2, 2, 5 and a new
        // component of order 2, it returns index 3, just before the 5.
        const auto at = std::upper_bound(list.items.begin(), list.items.end(), order, [](uint64_t o, const TypeEntry& e) {
            return o < e.component->gameObject()->order_;
        });
        list.items.insert(at, {t, c});
    });
}

void World::ComponentRemoving(Component* c) {
    UpdateCurrentLists([c](TypeList& list) {
        std::erase_if(list.items, [c](const TypeEntry& e) { return e.component == c; });
    });
}

// Must run before the dead objects are freed, as the test reads through each entry's component.
void World::DeadObjectsRemoving() {
    UpdateCurrentLists([](TypeList& list) {
        std::erase_if(list.items, [](const TypeEntry& e) { return !e.component->gameObject()->IsAlive(); });
    });
}

// Updates the lists first so that Awake can already find the component by query. On an inactive
// object nothing is woken here; Activated does it later.
void World::OnComponentAttached(Component* c) {
    ComponentAttached(c);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    if (constructing()) {
        pendingWake_.push_back(c);
    } else if (c->gameObject()->activeInHierarchy_) {
        Wake(b);
    }
}

// Runs Awake at most once and queues Start, even for a disabled behaviour. awoken_ is set before
// the call, so activation from inside Awake can't wake it twice.
void World::Wake(Behaviour* b) {
    if (b->awoken_ || !b->IsAlive()) return;
    b->awoken_ = true;
    behaviours_.push_back(b);
    for (FrameHook hook : kFrameHooks)
        if (b->frameHooks_ & hook) Hooked(hook).push_back(b);
    b->Awake();
    if (b->IsAlive() && !b->destroyQueued_ && b->enabled_ && b->gameObject()->activeInHierarchy_) EnableBehaviour(b);
    pendingStarts_.push_back(b);
    startsMayRun_ = true;
}

// Takes the list out before waking, so hooks can add to pendingWake_ without disturbing the inner
// loop.
void World::WakePending() {
    while (!pendingWake_.empty()) {
        std::vector<Component*> list = std::move(pendingWake_);
        pendingWake_.clear();
        // Stable, so components of one object keep their attachment order: components of objects
        // 3, 1, 3 are woken as 1, 3, 3.
        std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) {
            return a->gameObject()->order_ < b->gameObject()->order_;
        });
        for (Component* c : list) {
            if (!c->IsAlive() || !c->gameObject()->activeInHierarchy_) continue;  // woken on activation
            if (auto* b = dynamic_cast<Behaviour*>(c)) Wake(b);
        }
    }
}

void World::Activated(const std::vector<GameObject*>& on) {
    for (GameObject* go : on) {
        // Goes by index and rereads the size because a hook may attach components to this object,
        // or switch it off, which the active test catches.
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b || !go->activeInHierarchy_) continue;
            if (!b->awoken_) {
                if (constructing()) {
                    if (std::find(pendingWake_.begin(), pendingWake_.end(), b) == pendingWake_.end())
                        pendingWake_.push_back(b);
                } else {
                    Wake(b);
                }
            } else if (b->enabled_) {
                EnableBehaviour(b);
            }
        }
    }
}

// Routines are ended, not paused: Activated does not bring them back.
void World::Deactivated(const std::vector<GameObject*>& off) {
    for (GameObject* go : off) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b) continue;
            DisableBehaviour(b);
            StopRoutinesOf(b);
        }
    }
}

// onEnableCalled_ pairs the hooks: OnEnable runs again only after OnDisable. startsMayRun_ is set
// even when OnEnable was already called, so a waiting Start gets another look.
void World::EnableBehaviour(Behaviour* b) {
    startsMayRun_ = true;
    if (b->onEnableCalled_) return;
    b->onEnableCalled_ = true;
    b->OnEnable();
}

void World::DisableBehaviour(Behaviour* b) {
    if (!b->onEnableCalled_) return;
    b->onEnableCalled_ = false;
    b->OnDisable();
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive()) return;
    // Only immediate requests are flagged and hidden from queries; an object with a delay stays
    // visible until it is due.
    if (delay <= 0.0f) go->destroyQueued_ = true;
    // With Time::time at 10 and a delay of 2.5 the entry is due at 12.5. A negative delay counts
    // as zero.
    pendingDestroy_.push_back({Ref<Object>(go), go, nullptr, Time::time + std::max(0.0f, delay)});
}

void World::Destroy(Component* c, float delay) {
    if (!c || !c->IsAlive()) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying the Transform of '{}' is not allowed; destroy the GameObject instead", c->name());
        return;
    }
    if (delay <= 0.0f) {
        c->destroyQueued_ = true;
        // Moves treeRevision but not structureVersion_: the type lists still hold the component
        // and Skipped filters it out by its flag.
        ++treeChanges_;
    }
    pendingDestroy_.push_back({Ref<Object>(c), nullptr, c, Time::time + std::max(0.0f, delay)});
}

// Ends a subtree in separate rounds: the OnDisable round comes before the first OnDestroy, and
// this call marks nothing dead until both are over, so handlers can still use the rest of the
// subtree.
void World::DestroyNow(GameObject* root) {
    if (!root->IsAlive()) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (!g->IsAlive()) continue;
        subtree.push_back(g);
        g->destroyQueued_ = true;
        const auto& kids = g->transform_->children();
        // Children are pushed in reverse so they pop in sibling order. A root with children A and
        // B, where A has A1, gives root, A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (GameObject* g : subtree)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) DisableBehaviour(b);
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b || !b->IsAlive()) continue;
            StopRoutinesOf(b);
            if (b->awoken_) b->OnDestroy();
            ReleaseBehaviour(b);
        }
    }
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) c->MarkDead();
        g->MarkDead();
    }
    root->transform_->DetachFromParent();
    objectsRemoved_ = true;
}

// Unlike DestroyNow this frees the memory at once, in the erase at the end, so the behaviour lists
// and type lists must drop their raw pointers before that.
void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        DisableBehaviour(b);
        StopRoutinesOf(b);
        if (b->awoken_) b->OnDestroy();
        ReleaseBehaviour(b);
    }
    c->MarkDead();
    ComponentRemoving(c);
    auto& comps = go->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }), comps.end());
}

// Nulls entries instead of erasing them, because a frame pass may be walking these lists by index
// and erasing would shift its place. Sweep compacts them later.
void World::ReleaseBehaviour(Behaviour* b) {
    std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
    for (auto& list : hooked_) std::replace(list.begin(), list.end(), b, static_cast<Behaviour*>(nullptr));
    behavioursReleased_ = true;
    std::erase(pendingStarts_, b);
    std::erase(pendingWake_, static_cast<Component*>(b));
}

void World::RemoveDeadObjects() {
    if (!objectsRemoved_) return;
    objectsRemoved_ = false;
    DeadObjectsRemoving();
    std::erase_if(objects_, [](const auto& go) { return !go->IsAlive(); });
}

void World::Sweep() {
    // OnDestroy handlers may destroy more; a few passes settle any cascade.
    for (int pass = 0; pass < 8 && !pendingDestroy_.empty(); ++pass) {
        std::vector<PendingDestroy> list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        bool any = false;
        for (auto& p : list) {
            if (!p.target) continue;
            // Requests not yet due go back in the queue without setting any, so a queue holding
            // nothing else ends the loop after one pass.
            if (p.due > Time::time) {
                pendingDestroy_.push_back(std::move(p));
                continue;
            }
            any = true;
            if (p.object) {
                DestroyNow(p.object);
            } else {
                DestroyComponentNow(p.component);
            }
        }
        if (!any) break;
    }
    if (behavioursReleased_) {
        behavioursReleased_ = false;
        std::erase(behaviours_, nullptr);
        for (auto& list : hooked_) std::erase(list, nullptr);
    }
    RemoveDeadObjects();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared before loading, so a LoadScene called by the builder or an Awake is kept for the
        // next Sweep.
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
}

void World::Clear() {
    pendingScene_ = -1;
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform_->parent() && go->IsAlive()) roots.push_back(go.get());
    for (GameObject* go : roots) DestroyNow(go);
    RemoveDeadObjects();
    objects_.clear();
    // objects_.clear() bypasses the type lists, so all of them are made stale here.
    Changed();
    for (auto& [id, r] : routines_) r->handle.destroy();
    routines_.clear();
    behaviours_.clear();
    for (auto& list : hooked_) list.clear();
    pendingStarts_.clear();
    pendingWake_.clear();
    pendingDestroy_.clear();
}

// ---------------------------------------------------------------- frame phases

void World::FlushStarts() {
    if (!startsMayRun_) return;
    startsMayRun_ = false;
    // Objects created in a Start are started in the same flush.
    for (int pass = 0; pass < 4 && !pendingStarts_.empty(); ++pass) {
        std::vector<Behaviour*> list = std::move(pendingStarts_);
        pendingStarts_.clear();
        bool startedAny = false;
        for (size_t i = 0; i < list.size(); ++i) {
            Behaviour* b = list[i];
            if (b->started_) continue;
            if (b->isActiveAndEnabled() && !b->destroyQueued_) {
                b->started_ = true;
                startedAny = true;
                b->Start();
            } else {
                pendingStarts_.push_back(b);
            }
        }
        if (!startedAny) break;
    }
}

// Behaviours woken during the pass wait for the next frame (they start first).
#define ZINTARO_FOR_EACH_RUNNING(hook)                             \
    const std::vector<Behaviour*>& list = Hooked(k##hook##Hook);   \
    for (size_t i = 0, n = list.size(); i < n; ++i) {              \
        Behaviour* b = list[i];                                    \
        if (b && b->started_ && b->onEnableCalled_) b->hook();     \
    }

// Indexing anew each step keeps the loop valid if a hook wakes a behaviour and the list
// reallocates. One disabled earlier in the same pass has lost onEnableCalled_ and is skipped.
void World::FixedUpdate() { ZINTARO_FOR_EACH_RUNNING(FixedUpdate) }
void World::Update() { ZINTARO_FOR_EACH_RUNNING(Update) }
void World::LateUpdate() { ZINTARO_FOR_EACH_RUNNING(LateUpdate) }
#undef ZINTARO_FOR_EACH_RUNNING

// Reaches behaviours on active objects even if disabled or not yet started, including those woken
// by a handler during the loop.
void World::BroadcastApplicationPause(bool paused) {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->gameObject()->activeInHierarchy_) b->OnApplicationPause(paused);
    }
}

void World::BroadcastApplicationQuit() {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->gameObject()->activeInHierarchy_) b->OnApplicationQuit();
    }
}

size_t World::behaviourCount() const {
    return static_cast<size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.Valid() || !owner || !owner->IsAlive()) return {};
    if (!owner->gameObject()->activeInHierarchy_) {
        Log::Warning("Coroutine couldn't be started because the game object '{}' is inactive", owner->name());
        return {};
    }
    Routine::Handle h = routine.Release();
    h.promise().world = this;
    h.promise().owner = owner;
    // Ids rise from 1, so 0 can mean no child in StopRoutine and the map iterates in starting
    // order.
    const uint64_t id = nextRoutineId_++;
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = id;
    rec->owner = owner;
    rec->handle = h;
    RoutineRecord* r = rec.get();
    routines_[id] = std::move(rec);
    // Runs the body up to its first wait at once; if it ends there, the caller gets an empty
    // handle.
    Resume(r);
    return IsRoutineRunning(id) ? RoutineHandle{id} : RoutineHandle{};
}

void World::StopRoutine(uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    RoutineRecord* r = it->second.get();
    // Destroying a coroutine that isn't suspended is undefined behaviour, so a routine stopping
    // itself is only flagged and Resume finishes it.
    if (r->running) {
        r->stopped = true;  // destroyed once its body returns control
        return;
    }
    const RoutineWait& w = r->handle.promise().wait;
    // Copied before destroy, since the promise holding the wait lives in the coroutine frame.
    const uint64_t child = (w.kind == RoutineWait::Kind::Child && w.ownsChild) ? w.child : 0;
    r->handle.destroy();
    routines_.erase(it);
    if (child) StopRoutine(child);
}

void World::StopRoutinesOf(const Behaviour* owner) {
    // Ids are collected first because StopRoutine erases from the map, sometimes a child too; an
    // id already gone is ignored.
    std::vector<uint64_t> ids;
    for (const auto& [id, r] : routines_)
        if (r->owner == owner) ids.push_back(id);
    for (uint64_t id : ids) StopRoutine(id);
}

bool World::RoutineReady(const RoutineRecord& r, bool endOfFrame) const {
    const RoutineWait& w = r.handle.promise().wait;
    using K = RoutineWait::Kind;
    if (w.kind == K::EndOfFrame) return endOfFrame;
    if (endOfFrame) return false;
    switch (w.kind) {
        case K::None: return true;
        // With w.frame at 10 this is ready from frame 11, so a second pass within frame 10 doesn't
        // resume it.
        case K::NextFrame: return Time::frameCount > w.frame;
        case K::GameTime: return Time::time >= w.until;
        case K::RealTime: return Time::unscaledTime >= w.until;
        case K::Until: return !w.predicate || w.predicate();
        // Also true for a child that was stopped, whose waiters Finish does not resume; they go on
        // in a later pass.
        case K::Child: return !IsRoutineRunning(w.child);
        default: return false;
    }
}

void World::Resume(RoutineRecord* r) {
    const uint64_t id = r->id;
    r->running = true;
    r->handle.resume();
    // r is still valid after the body ran: while running is set, StopRoutine only flags the
    // record.
    r->running = false;
    if (r->handle.done() || r->stopped) Finish(id);
}

void World::Finish(uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    // Taken out of the map first, so a resumed waiter sees this routine as no longer running.
    std::unique_ptr<RoutineRecord> rec = std::move(it->second);
    routines_.erase(it);
    const bool completed = rec->handle.done();
    rec->handle.destroy();
    if (!completed) return;
    // A routine that awaited this one goes on at once, in the same phase.
    std::vector<uint64_t> waiters;
    for (const auto& [wid, w] : routines_) {
        const RoutineWait& wait = w->handle.promise().wait;
        if (!w->running && !w->stopped && wait.kind == RoutineWait::Kind::Child && wait.child == id)
            waiters.push_back(wid);
    }
    for (uint64_t wid : waiters) {
        // Looked up again because an earlier waiter may have stopped or finished this one.
        auto wit = routines_.find(wid);
        if (wit != routines_.end()) Resume(wit->second.get());
    }
}

void World::ResumePass(bool endOfFrame) {
    // Works from a snapshot: routines started during the pass have already run to their first wait
    // and aren't visited by its loop.
    std::vector<uint64_t> ids;
    ids.reserve(routines_.size());
    for (const auto& [id, r] : routines_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = routines_.find(id);
        if (it == routines_.end()) continue;
        RoutineRecord* r = it->second.get();
        if (r->running || r->stopped) continue;
        if (RoutineReady(*r, endOfFrame)) Resume(r);
    }
}

void World::ResumeRoutines() { ResumePass(false); }
void World::ResumeEndOfFrameRoutines() { ResumePass(true); }

}  // namespace engine
