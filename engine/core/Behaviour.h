#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"  // behaviours call the GetComponent family, defined with GameObject
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A component with the engine's hooks. The World calls them in this order:
// Awake then OnEnable when the object is woken (every object of a loaded scene
// or a built template is woken before any starts); Start once, before the
// first FixedUpdate or Update; OnDisable when disabled or deactivated;
// OnDestroy at the end of the frame the object or component was destroyed in.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnParticleCollision(class GameObject*) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once up to its first wait; it then resumes once a
    // frame after Update (or at the end of the frame for EndOfFrame waits).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Registers a handler for GameObject::SendMessage (animation events call named methods this way).
    void RegisterMessage(std::string name, std::function<void()> handler);
    bool ReceiveMessage(std::string_view name);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    uint8_t frameHooks_ = kEveryFrameHook;  // the FrameHook bits of the class, set when attached
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

}  // namespace engine
