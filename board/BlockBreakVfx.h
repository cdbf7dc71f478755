#pragma once

#include <memory>

#include "board/Catalogues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class ParticleSystem;

// The burst of particles in a block's colour where it leaves through a gate. One per scene: a
// new burst moves, recolours and restarts it. The burst is as wide as the block's side that
// left, with `particlesPerCell` particles for each cell of it, so a long block bursts along
// its whole length and a small one does not drown in its own sparks.
class BlockBreakVfx final : public Component {
  public:
    Ref<ParticleSystem> particleSystem;
    std::shared_ptr<const ColorConfigSO> colorConfig;
    int32_t particlesPerCell = 14;

    static void Describe(FieldTable<BlockBreakVfx>& fields);

    // `sideLength`: the leaving side's length in cells (world units).
    void PlayBreakEffect(int32_t colorId, Vector3 position, Vector2 direction,
                         float sideLength = 1);

  protected:
    void Awake() override;
};

}  // namespace hg
