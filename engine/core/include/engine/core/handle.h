#pragma once
// Weak handles to scene objects and components.
//
// Every engine object carries a shared liveness token. A Handle keeps the token, not the object:
// once the object is really destroyed (at the end of the frame of a Destroy call, not at the call)
// the token reads dead and every handle to it reads as none. A handle never keeps its target alive.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/check.h"

namespace aha {

struct Liveness {
    bool Alive = true;
};

// Base of everything a handle can point at: GameObject, Transform (through its object) and
// Component. Holds the liveness token.
class Object {
public:
    Object() : liveness(std::make_shared<Liveness>()) {}
    virtual ~Object() { liveness->Alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<Liveness>& LivenessToken() const { return liveness; }
    bool IsAlive() const { return liveness->Alive; }

protected:
    void MarkDestroyed() { liveness->Alive = false; }

private:
    std::shared_ptr<Liveness> liveness;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr(target) {
        if (target) life = target->LivenessToken();
    }
    Handle(T& target) : Handle(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : ptr(other.Get()) {
        if (ptr) life = other.Token();
    }

    // The target, or nullptr once it has been destroyed (or when the handle is empty). What code
    // that may outlive its target tests.
    T* Get() const { return life && life->Alive ? ptr : nullptr; }
    // The target, which must be alive: a dead or empty handle is a failed check (null in release).
    T* operator->() const {
        T* p = Get();
        if (!AHA_CHECK(p,
                       "Dereferenced a handle to a destroyed or missing object; test it (or "
                       "use Get()) first."))
            return nullptr;
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset() { *this = Handle(); }
    const std::shared_ptr<Liveness>& Token() const { return life; }

private:
    T* ptr = nullptr;
    std::shared_ptr<Liveness> life;
};

// Checked downcast of a handle (dynamic_cast); empty when the target is not a U.
template <class U, class T>
Handle<U> HandleCast(const Handle<T>& h) {
    return Handle<U>(dynamic_cast<U*>(h.Get()));
}

// A callback that runs `method` on the handle's target while it lives and does nothing once it is
// gone: what a listener handed to a service or a longer-lived object should be.
template <class T, class C, class... Args>
requires std::is_base_of_v<C, T>
auto WhileAlive(Handle<T> self, void (C::*method)(Args...)) {
    return [self, method](Args... args) {
        if (T* target = self.Get()) (target->*method)(args...);
    };
}

}  // namespace aha
