#pragma once
// A sprite field: in data it is the sprite's name; in code it holds the sprite (or nothing).
#include <memory>
#include <string>

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Sprite.h"

namespace eng {

class SpriteRef {
public:
    SpriteRef() = default;
    SpriteRef(std::nullptr_t) {}
    SpriteRef(std::shared_ptr<const Sprite> s)
        : sprite_(std::move(s)), name_(sprite_ ? sprite_->name() : "") {}
    // By name from the sprite library; a missing sprite logs once and the reference stays empty.
    static SpriteRef Named(const std::string& name);

    const Sprite* get() const { return sprite_.get(); }
    const Sprite* operator->() const { return sprite_.get(); }
    explicit operator bool() const { return sprite_ != nullptr; }
    // The name it was set by (kept even when the sprite is missing, so data round-trips).
    const std::string& name() const { return name_; }
    bool operator==(const SpriteRef& o) const { return sprite_ == o.sprite_ && name_ == o.name_; }

private:
    std::shared_ptr<const Sprite> sprite_;
    std::string name_;
};

template <>
struct FieldTraits<SpriteRef> {
    static constexpr const char* name = "sprite";
    static std::string Read(const Json& j, SpriteRef& v, LoadContext&, Component&);
    static Json Write(const SpriteRef& v) { return v.name().empty() ? Json(nullptr) : Json(v.name()); }
};

}  // namespace eng
