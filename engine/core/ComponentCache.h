#pragma once
// Remembers what GetComponent<T> found on an object, for code that asks for the same component every
// frame. It answers exactly as GetComponent would: the remembered component stays the object's first T for
// as long as it lives and is not being destroyed (components only ever join at the end), and once it reads
// as gone, or for another object, or while none was found, it searches again.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

template <class T>
class ComponentCache {
public:
    T* Get(Object& o) {
        if (&o == owner_)
            if (T* t = found_.get(); t && &t->gameObject() == &o) return t;
        owner_ = &o;
        T* t = o.GetComponent<T>();
        found_ = t ? t->template ref<T>() : Ref<T>();
        return t;
    }

private:
    const Object* owner_ = nullptr;
    Ref<T> found_;
};

}  // namespace eng
