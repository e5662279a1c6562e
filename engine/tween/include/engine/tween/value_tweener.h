#pragma once
// A tween of one value through a getter and a setter bound to a target.
//
// The getter and setter are only called while the target is alive, so they may hold plain
// references to it. The start value is read at startup (after the delay), or at once by
// From(). Supported values: float, Vec2, Vec3 and Color (component-wise).

#include <cmath>
#include <concepts>
#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace aha::tween {

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Color>;

namespace detail {

// Rounds to the nearest integer, halves to even (2.5 → 2, 3.5 → 4), whatever the FPU mode.
inline float RoundHalfEven(float v) {
    float down = std::floor(v);
    float rest = v - down;
    if (rest > 0.5f) return down + 1;
    if (rest < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

inline float Snap(float v) {
    return RoundHalfEven(v);
}
inline Vec2 Snap(Vec2 v) {
    return {RoundHalfEven(v.x), RoundHalfEven(v.y)};
}
inline Vec3 Snap(Vec3 v) {
    return {RoundHalfEven(v.x), RoundHalfEven(v.y), RoundHalfEven(v.z)};
}
inline Color Snap(Color c) {
    return {RoundHalfEven(c.r), RoundHalfEven(c.g), RoundHalfEven(c.b), RoundHalfEven(c.a)};
}

template <class T>
T Sum(T a, T b) {
    return a + b;
}
template <class T>
T Difference(T a, T b) {
    return a - b;
}
template <class T>
T Scaled(T a, float k) {
    return a * k;
}
inline Color Sum(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Color Difference(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline Color Scaled(Color a, float k) {
    return {a.r * k, a.g * k, a.b * k, a.a * k};
}

}  // namespace detail

template <TweenValue T>
class ValueTweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTweener(TweenManager& owner, TweenTarget target, Getter getter, Setter setter, T end,
                 float duration, const char* label);

    // end = start + the given value.
    void SetRelative(bool relative) override;
    // Each applied component is rounded to an integer, halves to even.
    void SetSnapping(bool snapping) override;
    // Reads the current value now, sets the target to the given value (current + value when
    // relative) and tweens back to the current value.
    void From(bool relative) override;

    T StartValue() const { return start; }
    T EndValue() const { return end; }

protected:
    bool ReadStartValues() override;
    bool Apply(const TweenProgress& before, const TweenProgress& after, const Notify& notify,
               uint32_t revision) override;
    bool Rewind() override;

private:
    bool Show(const TweenProgress& progress);

    Getter getter;
    Setter setter;
    T given;  // the value passed at creation: the end, the offset (relative) or the from value
    T start{};
    T end{};
    bool relative = false;
    bool snapping = false;
};

extern template class ValueTweener<float>;
extern template class ValueTweener<Vec2>;
extern template class ValueTweener<Vec3>;
extern template class ValueTweener<Color>;

}  // namespace aha::tween
