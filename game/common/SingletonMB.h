#pragma once
#include <mutex>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace Korvane::Zintaro {

// Base of the managers that are looked up in the loaded scenes on first use.
// A lookup never creates a manager.
template <class T>
class SingletonMB : public engine::Behaviour {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (_instance) return _instance.get();
        const auto found = engine::FindObjectsOfType<T>();
        _instance.Reset(found.empty() ? nullptr : found.front());
        if (found.size() >= 2)
            engine::Log::Warning("Il y a plusieurs managers du meme type sur la scène : {}", engine::ShortTypeName<T>());
        return _instance.get();
    }

    void SetActive(bool _Active) { gameObject()->SetActive(_Active); }

    // Runs when a manager of this base is destroyed.
    virtual void OnDestroySpecific() {}

    static bool IsQuitting() { return _isQuitting; }

protected:
    void OnDestroy() override { OnDestroySpecific(); }
    void OnApplicationQuit() override { _isQuitting = true; }

private:
    static inline engine::Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool _isQuitting = false;
};

}  // namespace Korvane::Zintaro
