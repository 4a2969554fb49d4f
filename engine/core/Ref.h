#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/Trackable.h"

namespace engine {

// A safe reference to a scene object or component. It reads as empty once its
// target is destroyed, so "when it still exists" is simply `if (ref)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    void Reset(T* target = nullptr) {
        target_ = target;
        if (target) {
            const Trackable* t = target;
            slot_ = t->TrackSlot();
            generation_ = t->TrackGeneration();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }

    T* Get() const { return target_ && Trackable::IsLive(slot_, generation_) ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Two refs are equal when they name the same live target (or are both empty).
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* target_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
