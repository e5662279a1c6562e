/*
 * Answers questions about a tween through a weak reference, so holding a handle does not keep the
 * tween alive. The queries go through Get, which treats a killed tween like a freed one, so they
 * fall back to false or zero. Live serves operations instead: it returns the tween, or logs why
 * the call is ignored and returns null.
 */
#include "engine/tween/tween_handle.h"

#include <string>

#include "engine/core/log.h"

namespace aha::tween {

std::shared_ptr<Tween> TweenHandleBase::Get() const {
    std::shared_ptr<Tween> t = tween.lock();
    return t && !t->IsKilled() ? t : nullptr;
}

bool TweenHandleBase::IsActive() const {
    return Get() != nullptr;
}

bool TweenHandleBase::IsPlaying() const {
    auto t = Get();
    return t && t->IsPlaying();
}

bool TweenHandleBase::IsComplete() const {
    auto t = Get();
    return t && t->IsComplete();
}

bool TweenHandleBase::IsNested() const {
    auto t = Get();
    return t && t->IsNested();
}

double TweenHandleBase::Elapsed() const {
    auto t = Get();
    return t ? t->Elapsed() : 0.0;
}

int TweenHandleBase::CompletedLoops() const {
    auto t = Get();
    return t ? t->CompletedLoops() : 0;
}

std::shared_ptr<Tween> TweenHandleBase::Live(const char* op, bool control) const {
    std::shared_ptr<Tween> t = Get();
    if (!t) {
        log::Warning(std::string("tween handle: ") + op +
                     " on an empty handle or a dead tween; ignored");
        return nullptr;
    }
    // Operations flagged as control are refused on a nested tween, because its sequence drives it;
    // other operations still get through.
    if (control && t->IsNested()) {
        log::Warning(std::string("tween handle: ") + op + " on a tween inside a sequence (" +
                     t->Label() + "); control the sequence instead");
        return nullptr;
    }
    return t;
}

}  // namespace aha::tween
