#pragma once
// A scene object: name, tag, active flag, a transform and its components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(World& world, std::string name);
    Object(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    uint64_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Object* parent() const;

    // Pending (destroyed this frame) or gone.
    bool IsDestroyed() const { return pendingDestroy_ || destroyed_; }
    Ref<Object> ref() { return Ref<Object>(shared_from_this()); }
    // The template this object was built from ("" when made by code).
    const std::string& templateName() const { return templateName_; }
    void SetTemplateName(std::string n) { templateName_ = std::move(n); }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), CallbackMaskOf<T>(), nullptr);
        return raw;
    }
    // Used by the data loader: the component is already made by its registered type.
    Component* AddComponentShared(std::shared_ptr<Component> c, uint32_t callbackMask,
                                  const ComponentType* type);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Whether some component attached so far overrides one of `callbacks` (CallbackBits): messages that no
    // one here would take can skip the object. Never forgets a component that went away.
    bool MayTake(uint32_t callbacks) const { return (callbacksSeen_ & callbacks) != 0; }

    // Called by Transform when the parent changed: the active state follows the new parent.
    void OnParentChanged();

private:
    friend class World;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::shared_ptr<Component> c, uint32_t mask, const ComponentType* type);
    void RefreshActive(bool parentActive);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string templateName_;
    uint64_t id_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    uint32_t callbacksSeen_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
    bool survivesLoad_ = false;
};

}  // namespace eng
