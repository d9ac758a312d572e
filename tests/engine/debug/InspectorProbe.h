/*
 * Gives the inspector tests a component whose defaults they know, so they can compare its members
 * before and after a write.
 */
#pragma once
// A component with one registered field of every kind the inspector shows.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/ComponentRegistry.h"

namespace dbgtest {

enum class Mood { Calm, Angry };

class InspectorProbe : public eng::Component {
public:
    float speed = 1;
    int count = 2;
    bool on = false;
    std::string label = "probe";
    eng::Vec2 offset;
    eng::Vec3 depth;
    eng::Color tint;
    Mood mood = Mood::Calm;
    eng::Ref<eng::Object> target;
    eng::TemplateRef prefab;
    std::vector<float> steps;
};

}  // namespace dbgtest

// Names stand in enumerator order, 0 for Calm and 1 for Angry, so a new mood needs its name at the
// matching place.
template <>
struct eng::EnumNames<dbgtest::Mood> {
    static constexpr const char* names[] = {"Calm", "Angry"};
};
