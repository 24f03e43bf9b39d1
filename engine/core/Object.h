#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

// Base of everything the engine owns and may destroy: game objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint64_t GetInstanceID() const { return id_; }

    // False once the object has been destroyed (at the end of the frame it was destroyed in).
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

protected:
    friend class World;
    void MarkDead() { life_->alive = false; }

private:
    std::string name_;
    uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
