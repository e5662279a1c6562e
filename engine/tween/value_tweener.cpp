/*
 * Animates a value between a start and an end, reading it through a getter and writing it through
 * a setter. ReadStartValues or From settles both ends; after that Apply and Rewind go through
 * Show, which works out the value from the progress alone. Nothing accumulates between updates, so
 * skipped or uneven frames cause no drift.
 */
#include "engine/tween/value_tweener.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace aha::tween {

template <TweenValue T>
ValueTweener<T>::ValueTweener(TweenManager& owner, TweenTarget tweenTarget, Getter get, Setter set,
                              T endValue, float seconds, const char* name)
    : Tween(owner, std::move(tweenTarget), seconds, name),
      getter(std::move(get)),
      setter(std::move(set)),
      given(endValue),
      end(endValue) {}

template <TweenValue T>
void ValueTweener<T>::SetRelative(bool value) {
    // The flag is folded into the end value when the values are read, so a later change would have
    // no effect.
    if (valuesRead) {
        log::Warning(std::string("tween ") + label +
                     ": SetRelative after the start value was read; ignored");
        return;
    }
    relative = value;
}

template <TweenValue T>
void ValueTweener<T>::SetSnapping(bool value) {
    snapping = value;
}

template <TweenValue T>
void ValueTweener<T>::From(bool fromRelative) {
    if (valuesRead || startFired) {
        log::Warning(std::string("tween ") + label +
                     ": From after the start value was read; ignored");
        return;
    }
    // Set before the checks, so even after a failed read a second From or a later SetRelative is
    // refused.
    valuesRead = true;
    if (!CheckTarget()) return;
    T current{};
    if (!Guarded("the getter", [&] { current = getter(); })) return;
    // The given value becomes the start and the current one the end. With current 10 and given 3,
    // the tween runs from 3 to 10, or from 13 to 10 when relative.
    start = fromRelative ? detail::Sum(current, given) : given;
    end = current;
    relative = false;
    // Writes to the target right away instead of waiting for the first Apply.
    Show({});
}

template <TweenValue T>
bool ValueTweener<T>::ReadStartValues() {
    T current{};
    if (!Guarded("the getter", [&] { current = getter(); })) return false;
    start = current;
    // With current 10 and given 3, the end is 13 when relative and 3 otherwise.
    end = relative ? detail::Sum(current, given) : given;
    return true;
}

template <TweenValue T>
bool ValueTweener<T>::Show(const TweenProgress& progress) {
    if (!CheckTarget()) return false;
    // The fraction is flipped before easing, so a backward leg retraces the same curve in reverse.
    float linear = IsBackwardLeg(progress.Leg) ? 1 - progress.Fraction : progress.Fraction;
    T change = detail::Difference(end, start);
    T value = detail::Sum(start, detail::Scaled(change, EvaluateEase(ease, linear, easeParams)));
    if (loopType == LoopType::Incremental && progress.Leg > 0) {
        // Each finished leg shifts the value by one whole change: from 0 to 10, leg 2 at an eased
        // 0.5 gives 5 + 20 = 25.
        value = detail::Sum(value, detail::Scaled(change, static_cast<float>(progress.Leg)));
    }
    // Snapping comes last so that it also covers the easing and the loop offset.
    if (snapping) value = detail::Snap(value);
    return Guarded("the setter", [&] { setter(value); });
}

template <TweenValue T>
bool ValueTweener<T>::Apply(const TweenProgress&, const TweenProgress& after, const Notify&,
                            uint32_t) {
    return Show(after);
}

template <TweenValue T>
bool ValueTweener<T>::Rewind() {
    return Show({});
}

// The template bodies live in this file, so another value type needs its own line here to link.
template class ValueTweener<float>;
template class ValueTweener<Vec2>;
template class ValueTweener<Vec3>;
template class ValueTweener<Color>;

}  // namespace aha::tween
