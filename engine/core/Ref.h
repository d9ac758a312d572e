#pragma once
// Safe references: a Ref to an object or component reads as gone (null) once its target is destroyed.
#include <memory>

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> w) : w_(std::move(w)) {}
    Ref(const std::shared_ptr<T>& s) : w_(s) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : w_(o.weak()) {}

    // The target, or nullptr when it was destroyed (or never set).
    T* get() const {
        auto s = w_.lock();
        if (!s || s->IsDestroyed()) return nullptr;
        return s.get();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { w_.reset(); }
    const std::weak_ptr<T>& weak() const { return w_; }

private:
    std::weak_ptr<T> w_;
};

}  // namespace eng
