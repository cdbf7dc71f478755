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
// new burst moves, recolours and restarts it.
class BlockBreakVfx final : public Component {
  public:
    Ref<ParticleSystem> particleSystem;
    std::shared_ptr<const ColorConfigSO> colorConfig;

    static void Describe(FieldTable<BlockBreakVfx>& fields);

    void PlayBreakEffect(int32_t colorId, Vector3 position, Vector2 direction);

  protected:
    void Awake() override;
};

}  // namespace hg
