/*
 * Tints, places, turns and sizes one shared particle system, then plays it for a block that leaves
 * the board. Awake looks for a system on the same object when none was assigned. PlayBreakEffect
 * looks the colour up before it touches the system, so a missing system, catalogue, entry or
 * material leaves the last burst as it was.
 */
#include "board/BlockBreakVfx.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"

namespace hg {
namespace {

// The designers' effect bursts along its own downward axis; mirrored in y and turned by
// these angles it bursts the way the block left. Only the four exact exit directions turn it.
std::optional<float> TurnForExitAngle(float degrees) {
    if (degrees == 90.0f) return 0.0f;
    if (degrees == -90.0f) return 180.0f;
    if (degrees == 180.0f) return 90.0f;
    if (degrees == 0.0f) return 270.0f;
    return std::nullopt;
}

}  // namespace

void BlockBreakVfx::Describe(FieldTable<BlockBreakVfx>& fields) {
    fields.Add("particleSystem", &BlockBreakVfx::particleSystem);
    fields.Add("colorConfig", &BlockBreakVfx::colorConfig);
    fields.Add("particlesPerCell", &BlockBreakVfx::particlesPerCell);
}

void BlockBreakVfx::Awake() {
    if (!particleSystem) particleSystem = GetComponent<ParticleSystem>();
}

void BlockBreakVfx::PlayBreakEffect(int32_t colorId, Vector3 position, Vector2 direction,
                                    float sideLength) {
    ParticleSystem* effect = particleSystem.Get();
    if (!effect || !colorConfig) return;
    const ColorConfigSO::ColorConfig* entry = colorConfig->GetConfigForColorId(colorId);
    if (!entry || !entry->material) return;

    effect->startColor = entry->material->color;
    Transform& t = effect->transform();
    t.SetPosition(position);
    // An exit straight up, (0, 1), gives 90 degrees and so a turn of 0. A direction that matches
    // none of the four angles keeps the rotation and scale of the previous burst.
    const float angle = std::atan2(direction.y, direction.x) * math::kRad2Deg;
    if (const std::optional<float> turn = TurnForExitAngle(angle)) {
        t.SetRotation(*turn);
        t.localScale = {1, -1, 1};
    }
    // A side shorter than one cell counts as one. With 14 particles per cell, a side of 3 bursts
    // 42.
    const float length = std::max(sideLength, 1.0f);
    effect->shapeLength = length;
    effect->burstCount =
        static_cast<int32_t>(std::lround(static_cast<float>(particlesPerCell) * length));
    effect->Play();
}

}  // namespace hg
