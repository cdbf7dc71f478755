/*
 * Fires one-shot bursts of particles and simulates them until they expire. Play swaps whatever is
 * in particles_ for a fresh burst from Emit; Update then ages, accelerates and moves that burst
 * each time it runs, dropping what has expired. Emit fixes position and velocity through the
 * transform once, so turning or moving the object later does not alter particles already in
 * flight.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldTable.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"

namespace hg {

void ParticleSystem::Describe(FieldTable<ParticleSystem>& fields) {
    fields.Add("startColor", &ParticleSystem::startColor);
    fields.Add("burstCount", &ParticleSystem::burstCount);
    fields.Add("startSpeed", &ParticleSystem::startSpeed);
    fields.Add("startLifetime", &ParticleSystem::startLifetime);
    fields.Add("startSize", &ParticleSystem::startSize);
    fields.Add("randomness", &ParticleSystem::randomness);
    fields.Add("spreadAngle", &ParticleSystem::spreadAngle);
    fields.Add("emitDirection", &ParticleSystem::emitDirection);
    fields.Add("shapeLength", &ParticleSystem::shapeLength);
    fields.Add("gravityModifier", &ParticleSystem::gravityModifier);
    fields.Add("playOnAwake", &ParticleSystem::playOnAwake);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    particles_.clear();
    Emit();
}

void ParticleSystem::Stop() {
    particles_.clear();
}

// Randomness only ever takes away from the value: with randomness 0.4, a draw of 0.5 turns 10 into
// 8.
float ParticleSystem::Varied(float value) const {
    const float share = math::Clamp01(randomness);
    return value * (1 - share * Random::Value());
}

void ParticleSystem::Emit() {
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Vector2 base = emitDirection.Normalized();
    const float baseAngle = std::atan2(base.y, base.x);
    const float spread = std::clamp(spreadAngle, 0.0f, 360.0f) * math::kDeg2Rad;
    const int count = std::max(burstCount, 0);
    particles_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The spread is centred on the base angle: at 90 degrees, a draw of 0 gives -45 and a draw
        // of 1 gives +45.
        const float angle = baseAngle + (Random::Value() - 0.5f) * spread;
        // Subtracting origin below drops the translation, and normalizing keeps the object's scale
        // out of the speed.
        const Vector3 local{std::cos(angle), std::sin(angle), 0};
        // Through the object's turn and scale, so a mirrored or turned effect bursts that way.
        const Vector2 world = (t.TransformPoint(local) - origin).xy().Normalized();
        Particle p;
        p.position = shapeLength > 0
                         ? t.TransformPoint({(Random::Value() - 0.5f) * shapeLength, 0, 0})
                         : origin;
        p.velocity = Vector3(world * Varied(startSpeed));
        // The floor keeps DrawColor from dividing by zero.
        p.lifetime = std::max(Varied(startLifetime), 1e-3f);
        p.size = Varied(startSize);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Update() {
    if (particles_.empty()) return;
    const float dt = Time::deltaTime();
    const Vector2 pull = Physics2D::gravity() * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes first, so this step's move already includes its gravity.
        p.velocity = p.velocity + Vector3(pull * dt);
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Color ParticleSystem::DrawColor(const Particle& particle) {
    Color c = particle.color;
    // Fades linearly from the particle's own alpha: age 0.5 of lifetime 2 leaves 75% of it.
    c.a *= 1 - math::Clamp01(particle.age / particle.lifetime);
    return c;
}

}  // namespace hg
