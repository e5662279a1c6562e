#pragma once
// What a tween animates (its target) and how game code names it (its id).
//
// A target is an identity plus the liveness token of a scene object: a GameObject, a Component,
// or a Transform (whose liveness is its GameObject's). A tween checks the token before every
// read and write of its target, so it never touches a destroyed object, and it dies with its
// target. Identity is by address: tweens on a transform are found by the transform, tweens on
// an image component by that component, not by their GameObject.

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace aha::tween {

class TweenTarget {
public:
    // No target: the tween lives until it completes or is killed.
    TweenTarget() = default;
    TweenTarget(const Object& object) : key(&object), life(object.LivenessToken()) {}
    TweenTarget(const Transform& transform) : key(&transform), life(transform.LivenessToken()) {}

    bool IsEmpty() const { return key == nullptr; }
    // False once the target object has been destroyed; true for an empty target.
    bool Alive() const { return !life || life->Alive; }
    const void* Key() const { return key; }

private:
    const void* key = nullptr;
    std::shared_ptr<Liveness> life;
};

// A name for a group of tweens, to kill them together: a number, a text or a scene object.
class TweenId {
public:
    TweenId() = default;
    TweenId(int number) : value(static_cast<long long>(number)) {}
    TweenId(long long number) : value(number) {}
    TweenId(std::string text) : value(std::move(text)) {}
    TweenId(const char* text) : value(std::string(text)) {}
    TweenId(const Object& object) : value(static_cast<const void*>(&object)) {}
    TweenId(const Transform& transform) : value(static_cast<const void*>(&transform)) {}
    static TweenId FromKey(const void* key) {
        TweenId id;
        if (key) id.value = key;
        return id;
    }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }
    bool operator==(const TweenId&) const = default;

private:
    std::variant<std::monostate, long long, std::string, const void*> value;
};

}  // namespace aha::tween
