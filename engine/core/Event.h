#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// One handler's registration with an event that ends when this is destroyed
// or reset, so that a handler's lifetime is tied to its owner's without a
// paired Unsubscribe. Movable, not copyable; it outliving its event is safe.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> event, std::function<void()> end)
        : event_(std::move(event)), end_(std::move(end)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : event_(std::move(other.event_)), end_(std::move(other.end_)) {
        other.end_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::move(other.event_);
            end_ = std::move(other.end_);
            other.end_ = nullptr;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Ends the registration now; does nothing when there is none.
    void Reset() {
        auto end = std::move(end_);
        end_ = nullptr;
        if (end && !event_.expired()) end();
        event_.reset();
    }
    // True while the registration stands (its event still exists).
    bool Active() const { return end_ && !event_.expired(); }
    explicit operator bool() const { return Active(); }

private:
    std::weak_ptr<void> event_;
    std::function<void()> end_;
};

// A multicast callback owned by the class that raises it. Handlers are
// (object, method) pairs or free functions; a raise calls a snapshot of the
// list in subscription order, so handlers may subscribe or unsubscribe while
// it runs (a handler removed during a raise is still called by that raise,
// unless its object has been destroyed meanwhile). SubscribeScoped hands back a
// Subscription that keeps the registration only as long as it lives.
template <class... Args>
class Event {
public:
    Event() = default;
    // A copy has the handlers registered without a Subscription: those with
    // one stay the original's, to end with it.
    Event(const Event& other) { CopyUnscoped(other); }
    Event& operator=(const Event& other) {
        if (this != &other) CopyUnscoped(other);
        return *this;
    }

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

    // The same registrations, each ended when the returned Subscription goes.
    template <class C, class M>
    [[nodiscard]] Subscription SubscribeScoped(C* object, M method) {
        Subscribe(object, method);
        return Scope();
    }
    [[nodiscard]] Subscription SubscribeScoped(void (*function)(Args...)) {
        Subscribe(function);
        return Scope();
    }
    // Any callable, ended with its Subscription (a destroyed object's handler
    // is not skipped here: the owner of the Subscription is what bounds it).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>>
    [[nodiscard]] Subscription SubscribeScoped(F handler) {
        Entry e;
        e.call = std::move(handler);
        entries_.push_back(std::move(e));
        return Scope();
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
        uint64_t scope = 0;  // the Subscription that ends it, if any
    };

    void CopyUnscoped(const Event& other) {
        entries_.clear();
        for (const Entry& e : other.entries_)
            if (e.scope == 0) entries_.push_back(e);
    }

    // Tags the newest registration and returns what ends exactly that one.
    Subscription Scope() {
        const uint64_t id = ++lastScope_;
        entries_.back().scope = id;
        return Subscription(self_, [this, id] {
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->scope == id) {
                    entries_.erase(it);
                    return;
                }
            }
        });
    }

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
    // Alive as long as this event: a Subscription checks it before removing.
    std::shared_ptr<int> self_ = std::make_shared<int>(0);
    uint64_t lastScope_ = 0;
};

}  // namespace engine
