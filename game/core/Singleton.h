#pragma once
// Base of the application-wide components: one registered instance, reached through Instance().
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Kiv {

template <class T>
class Singleton : public eng::Component {
public:
    // Set in the scene: the instance survives scene loads and later copies remove themselves.
    bool isPersistant = false;

    // The registered instance, or nullptr. Never created on demand.
    static T* Instance() { return instance.get(); }

    // Registration. Derived classes that override Awake call this first.
    void Awake() override {
        if (isPersistant) {
            if (instance.get() && instance.get() != this) {
                // A copy placed in a later scene: the first one stays the only one.
                world().Destroy(&gameObject());
            } else {
                instance = ref<T>();
            }
            world().DontDestroyOnLoad(&gameObject());
        } else {
            instance = ref<T>();
        }
    }

protected:
    inline static eng::Ref<T> instance;
};

}  // namespace Kiv
