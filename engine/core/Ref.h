#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A reference to an object that may be destroyed. It reads as none once the
// object is gone, so "is none" tests stay safe after any destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsNone() const { return get() == nullptr; }

    void Reset(T* object = nullptr) {
        ptr_ = object;
        if (object) {
            life_ = static_cast<const Object*>(object)->life();
        } else {
            life_.reset();
        }
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U> friend class Ref;
    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

template <class T, class U>
Ref<T> DynamicRef(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// A reference to an interface that an engine object (or any other class)
// implements. When the implementation is an engine object it reads as none
// once that object is gone, as a Ref does; any other implementation is the
// caller's to keep alive.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, I*>>>
    InterfaceRef(T* implementation) {
        Reset(implementation);
    }

    I* get() const { return (ptr_ && (!life_ || life_->alive)) ? ptr_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    template <class T, class = std::enable_if_t<std::is_convertible_v<T*, I*>>>
    void Reset(T* implementation) {
        ptr_ = implementation;
        life_.reset();
        if constexpr (std::is_base_of_v<Object, T>) {
            if (implementation) life_ = static_cast<const Object*>(implementation)->life();
        }
    }
    void Reset(std::nullptr_t = nullptr) {
        ptr_ = nullptr;
        life_.reset();
    }

private:
    std::shared_ptr<LifeToken> life_;
    I* ptr_ = nullptr;
};

}  // namespace engine
