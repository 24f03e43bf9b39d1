#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A multicast callback owned by the class that raises it. Handlers are
// (object, method) pairs or free functions; a raise calls a snapshot of the
// list in subscription order, so handlers may subscribe or unsubscribe while
// it runs (a handler removed during a raise is still called by that raise,
// unless its object has been destroyed meanwhile).
template <class... Args>
class Event {
public:
    template <class C, class M>
    void Subscribe(C* object, M method) {
        static_assert(std::is_member_function_pointer_v<M>);
        Entry e;
        e.key = MakeKey(object, method);
        if constexpr (std::is_base_of_v<Object, C>) e.life = static_cast<const Object*>(object)->life();
        e.call = [object, method](Args... args) { (object->*method)(args...); };
        entries_.push_back(std::move(e));
    }

    void Subscribe(void (*function)(Args...)) {
        Entry e;
        e.key = MakeKey(static_cast<void*>(nullptr), function);
        e.call = function;
        entries_.push_back(std::move(e));
    }

    // Removes the most recent matching registration; does nothing when there is none.
    template <class C, class M>
    void Unsubscribe(C* object, M method) {
        Remove(MakeKey(object, method));
    }
    void Unsubscribe(void (*function)(Args...)) { Remove(MakeKey(static_cast<void*>(nullptr), function)); }

    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e.life && !e.life->alive) continue;
            e.call(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    struct Key {
        const void* object = nullptr;
        std::array<unsigned char, 32> method{};
        bool operator==(const Key& o) const { return object == o.object && method == o.method; }
    };
    struct Entry {
        Key key;
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> call;
    };

    template <class C, class M>
    static Key MakeKey(C* object, M method) {
        static_assert(sizeof(M) <= 32, "method pointer too large");
        Key k;
        k.object = static_cast<const void*>(object);
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }

    void Remove(const Key& key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
