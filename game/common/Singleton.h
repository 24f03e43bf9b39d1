#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace Korvane::Zintaro {

// Base of the scene managers that register themselves when woken. Instance()
// is the registered manager of class T; it reads as none once that manager has
// been destroyed, so a reloaded scene's new manager can register.
template <class T>
class Singleton : public engine::Behaviour {
public:
    static T* Instance() { return instance_.get(); }

protected:
    // The registration. Subclasses with their own wake step call this first.
    void Awake() override {
        if (!instance_) {
            instance_.Reset(static_cast<T*>(this));
            return;
        }
        engine::Log::Error("Singleton: Cant create another instance {}{}", engine::FullTypeName<T>(),
                           gameObject()->name());
        engine::Destroy(this);  // only the duplicate component; its object stays
    }

    // True when this object is the registered instance (a duplicate's subclass
    // skips its own wake work after the registration refused it).
    bool IsRegisteredInstance() const { return instance_.get() == static_cast<const T*>(this); }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace Korvane::Zintaro
