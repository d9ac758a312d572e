#pragma once
// Safe references: a Ref to an object or component reads as gone (null) once its target is destroyed.
// Used on the main thread, as the world is: reading one checks that the target still exists without taking a
// share of it (no atomic count changes on the hot paths that read them every frame).
#include <memory>

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> w) : w_(std::move(w)), p_(w_.lock().get()) {}
    Ref(const std::shared_ptr<T>& s) : w_(s), p_(s.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : w_(o.weak()), p_(o.target()) {}

    // The target, or nullptr when it was destroyed (or never set).
    T* get() const {
        if (w_.expired() || p_->IsDestroyed()) return nullptr;
        return p_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        w_.reset();
        p_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return w_; }
    // What it was made for, alive or not: only to hand on to another Ref.
    T* target() const { return p_; }

private:
    std::weak_ptr<T> w_;
    T* p_ = nullptr;  // valid while w_ has not expired
};

}  // namespace eng
