#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

template <class T>
class FieldTable;

// One live particle, in world space, so moving the effect's object for the next burst leaves
// the particles already flying where they are.
struct Particle {
    Vector3 position{};
    Vector3 velocity{};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color = Color::White();
};

// A burst of particles: Play emits `burstCount` of them at once from the object's position
// (or from along a line of `shapeLength` through it, on the object's local x axis), in a cone
// of `spreadAngle` degrees around `emitDirection` (in the object's local space, so turning or
// mirroring the object turns the burst), with `startColor`. They fly, fall with
// `gravityModifier`, and die after their lifetime. The effect plays while any is alive.
// Particles run on game time. Drawing reads `particles()`.
class ParticleSystem final : public Component {
  public:
    Color startColor = Color::White();
    int32_t burstCount = 24;
    float startSpeed = 3;
    float startLifetime = 0.6f;
    float startSize = 0.15f;
    // Speed, lifetime and size of each particle vary downward by up to this share (0..1).
    float randomness = 0.4f;
    float spreadAngle = 120;
    Vector2 emitDirection{0, -1};
    // 0: every particle starts at the object's position.
    float shapeLength = 0;
    // Multiplies the physics gravity's pull on the particles; 0 lets them fly straight.
    float gravityModifier = 0;
    bool playOnAwake = false;

    static void Describe(FieldTable<ParticleSystem>& fields);

    // Clears what is still flying and emits a new burst.
    void Play();
    // Removes every particle at once.
    void Stop();
    bool isPlaying() const { return !particles_.empty(); }

    const std::vector<Particle>& particles() const { return particles_; }
    // The colour to draw a particle with: its colour fading out over its life.
    static Color DrawColor(const Particle& particle);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Emit();
    float Varied(float value) const;

    std::vector<Particle> particles_;
};

}  // namespace hg
