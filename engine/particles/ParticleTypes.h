#pragma once
// Value types of the particle system: one live particle, random ranges for start values, bursts and the
// collision records handed to game code.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Collider2D;

// One live particle. Position and velocity are in the system's simulation space (world units, or the
// system's local space when it simulates locally).
struct Particle {
    Vec2 position;
    Vec2 velocity;
    float startLifetime = 1;
    // Seconds left; 0 or less and the particle is gone.
    float remainingLifetime = 1;
    float startSize = 1;
    // The start colour it was given; colour over lifetime multiplies it when drawn.
    Color color;
    // Degrees counter-clockwise.
    float rotation = 0;
    bool operator==(const Particle&) const = default;
};

// A float that is either a constant (min == max) or drawn uniformly between two values.
struct MinMaxFloat {
    float min = 0, max = 0;
    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float constant) : min(constant), max(constant) {}
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    constexpr bool isConstant() const { return min == max; }
    bool operator==(const MinMaxFloat&) const = default;
};

// A colour that is either a constant (min == max) or a random blend between two colours.
struct MinMaxColor {
    Color min, max;
    constexpr MinMaxColor() = default;
    constexpr MinMaxColor(Color constant) : min(constant), max(constant) {}
    constexpr MinMaxColor(Color a, Color b) : min(a), max(b) {}
    constexpr bool isConstant() const { return min == max; }
    // The constant colour (the first of the two when random).
    constexpr Color color() const { return min; }
    bool operator==(const MinMaxColor&) const = default;
};

// `count` particles at `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0;
    int count = 0;
    bool operator==(const ParticleBurst&) const = default;
};

enum class ParticleSimulationSpace : uint8_t { Local, World };

// Where new particles start and which way they fly, in the system's local space:
// Circle: anywhere in a disc of `radius`, flying outwards from the centre;
// Cone: from a base of half-width `radius` on the local x axis, flying up (+y) within `angle` degrees;
// Edge: along a segment of half-length `radius` on the local x axis, flying up (+y).
enum class ParticleShape : uint8_t { Circle, Cone, Edge };

enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

// One particle hitting a collider in the current frame, in world space.
struct ParticleCollisionEvent {
    Vec2 intersection;
    Vec2 normal;
    // The particle's velocity just before the hit.
    Vec2 velocity;
    // Valid during the frame of the hit only.
    Collider2D* collider = nullptr;
};

}  // namespace eng
