// Editor fields of the physics components, so scenes, templates and levels can set them.
#include "engine/data/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {
// C++ cannot derive these texts from the enum, so a value added to RigidbodyType2D needs its name
// here as well.
template <>
struct EnumNames<RigidbodyType2D> {
    static constexpr const char* names[] = {"Dynamic", "Kinematic", "Static"};
};
// Interpolate is the setting Physics2D::OnRender looks for; bodies with None are left alone
// between steps.
template <>
struct EnumNames<RigidbodyInterpolation2D> {
    static constexpr const char* names[] = {"None", "Interpolate"};
};
}  // namespace eng

using eng::BoxCollider2D;
using eng::CircleCollider2D;
using eng::EdgeCollider2D;
using eng::PolygonCollider2D;
using eng::Rigidbody2D;

// Fields shared by the four collider registrations below, kept in one place so they cannot drift
// apart. There is no comma after the last entry because each use supplies its own before the next
// field.
#define COLLIDER_FIELDS                                                                        \
    PROPERTY("offset", offset, SetOffset), PROPERTY("isTrigger", isTrigger, SetIsTrigger),     \
        PROPERTY("density", density, SetDensity), PROPERTY("friction", friction, SetFriction), \
        PROPERTY("bounciness", bounciness, SetBounciness), PROPERTY("layer", layer, SetLayer), \
        PROPERTY("oneWay", oneWay, SetOneWay)

// Each entry pairs a field name with a getter and a setter, not with a data member, so that a
// change can have its side effects: setting the points of a polygon or edge collider, for
// instance, also calls ShapeChanged. The plain class names resolve through the using-declarations
// above.
REGISTER_COMPONENT(Rigidbody2D, PROPERTY("bodyType", bodyType, SetBodyType),
                   PROPERTY("velocity", velocity, SetVelocity),
                   PROPERTY("angularVelocity", angularVelocity, SetAngularVelocity),
                   PROPERTY("drag", drag, SetDrag), PROPERTY("angularDrag", angularDrag, SetAngularDrag),
                   PROPERTY("gravityScale", gravityScale, SetGravityScale), PROPERTY("mass", mass, SetMass),
                   PROPERTY("freezeRotation", freezeRotation, SetFreezeRotation),
                   PROPERTY("interpolation", interpolation, SetInterpolation),
                   PROPERTY("continuousDetection", continuousDetection, SetContinuousDetection),
                   PROPERTY("simulated", simulated, SetSimulated))
REGISTER_COMPONENT(CircleCollider2D, COLLIDER_FIELDS, PROPERTY("radius", radius, SetRadius))
REGISTER_COMPONENT(BoxCollider2D, COLLIDER_FIELDS, PROPERTY("size", size, SetSize))
REGISTER_COMPONENT(PolygonCollider2D, COLLIDER_FIELDS, PROPERTY("points", points, SetPoints))
REGISTER_COMPONENT(EdgeCollider2D, COLLIDER_FIELDS, PROPERTY("points", points, SetPoints))
