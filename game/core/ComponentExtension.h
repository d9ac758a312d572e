#pragma once
// Look-up helpers over the components of an object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ComponentExtension {
public:
    // The first enabled component of kind T on root's object, in component order; nullptr when none is.
    template <class T>
    static T* GetFirstEnabled(const eng::Component& root) {
        for (T* c : root.gameObject().GetComponents<T>())
            if (c->enabled()) return c;
        return nullptr;
    }
};
