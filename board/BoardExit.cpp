// A released block leaving through a gate of its colour, and the win check once none is left.

#include "board/BoardManager.h"

#include "board/Block.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardHostCalls.h"
#include "board/Gate.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/haptics/Haptics.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace hg {
namespace {

constexpr float kHapticGap = 0.1f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.1f;
constexpr int kPulseRuns = 5;

// Swells the picture by kPulseScale of its own size and lets it go back to that size: a wide
// gate's picture is drawn stretched along its opening. A pulse still running is ended first,
// at rest, so one that starts over it measures the picture's own size, not a swollen one.
void PulseScale(Transform& pulsed) {
    Tweens::Kill(pulsed, true);  // the running pulse ends, and its way back starts
    Tweens::Kill(pulsed, true);  // which ends at rest
    const Vector3 rest = pulsed.localScale;
    const Ref<Transform> target = &pulsed;
    DOScale(pulsed, rest * kPulseScale, kPulseSeconds)
        .SetEase(Ease::OutQuad)
        .SetLoops(kPulseRuns, LoopType::Restart)
        .OnComplete([target, rest] {
            if (target) DOScale(*target, rest, kPulseSeconds).SetEase(Ease::InQuad);
        });
}

}  // namespace

using board_host::PlaySoundEffect;
using board_host::VibrationOn;

// Must run after SettleBlock and before HandleRelease resets currentBlock: the slide starts from
// the snapped cell, and the block is found only through that reference. The first gate in list
// order that shares the colour and passes the ray test starts the exit; returning there keeps one
// release from starting two.
void BoardManager::CheckGateAbsorption() {
    Block* block = currentBlock.Get();
    if (!block || gateList.empty()) return;
    for (const Ref<Gate>& candidate : gateList) {
        Gate* gate = candidate.Get();
        if (!gate || gate->colorId != block->colorId) continue;
        if (!block->CanBeAbsorbedByRaycast(*gate, gateLayer)) continue;
        StartRoutine(AbsorbBlockToGate(block, GateUnderCentreRay(*block, *gate)));
        return;
    }
}

// Several gates of one colour can pass the ray test, and the first in the list need not be the one
// in front of the block. A single ray from the middle of the facing side settles it: the gate it
// hits replaces the candidate only if it is in gateList with the same colour and rotation. Every
// other outcome keeps the candidate, so the result is never null.
Gate* BoardManager::GateUnderCentreRay(const Block& block, Gate& candidate) const {
    const FacingSide side = SideFacing(candidate.colorBlockRotate);
    const Transform* origin = block.SidePoint(side.side);
    if (!origin) return &candidate;
    const RaycastHit2D hit =
        Physics2D::Raycast(origin->position().xy(), side.outward, Block::RAY_DISTANCE, gateLayer);
    if (!hit) return &candidate;
    // The collider sits on a child object; the Gate component is looked up on its direct parent.
    const Transform* owner = hit.collider->transform().parent();
    const Gate* hitGate = owner ? owner->GetComponent<Gate>() : nullptr;
    if (!hitGate) return &candidate;
    for (const Ref<Gate>& gate : gateList) {
        if (gate == hitGate && gate->colorId == block.colorId &&
            gate->colorBlockRotate == candidate.colorBlockRotate) {
            return gate.Get();
        }
    }
    return &candidate;
}

Routine BoardManager::AbsorbBlockToGate(Block* block, Gate* gate) {
    if (!block || !gate || !block->centerPoint || !gate->centerPoint) co_return;

    const Vector3 start = block->transform().position();
    const Vector2 direction = gate->GetAbsorptionDirection();
    block->SetLastSnapPosition(start);
    PlaySoundEffect("blockBreak");
    PulseGate(*gate);
    block->StartMovingToGate(direction);
    if (VibrationOn()) StartRoutine(PlayHaptic());

    float duration = 0;
    if (absorptionSpeed > 0) {
        duration = kSlideLength / absorptionSpeed;
    } else {
        Log::Error(
            Format("BoardManager: absorptionSpeed {0} is not positive; the block leaves at once",
                   absorptionSpeed));
    }
    const Vector3 end{start.x + kSlideLength * direction.x, start.y + kSlideLength * direction.y,
                      start.z};
    const Ref<BoardManager> board = this;
    const Ref<Block> leaving = block;
    const Ref<Gate> exitGate = gate;
    DOMove(block->transform(), end, duration)
        .SetEase(Ease::InOutQuad)
        .OnComplete([board, leaving, exitGate, direction] {
            if (board && leaving) board->FinishAbsorption(*leaving, exitGate, direction);
        });
    co_await NextFrame{};
}

void BoardManager::PulseGate(Gate& gate) {
    // The pulse is a picture: the gate's drawn parts swell, never its root, whose opening
    // collider would swell too and reach into the next cell, where a neighbouring block's ray
    // would start inside it and be refused its own gate for as long as the pulse lasts.
    for (SpriteRenderer* drawn : {gate.mainSprite.Get(), gate.shadowSprite.Get()}) {
        if (drawn) PulseScale(drawn->transform());
    }
}

void BoardManager::FinishAbsorption(Block& block, const Ref<Gate>& gate, Vector2 direction) {
    // Removed by a booster or a board clear while it slid: that removal has counted it.
    if (block.HasLeftBoard()) return;
    if (blockBreakVfx && gate && gate->centerPoint) {
        const FacingSide side = SideFacing(gate->colorBlockRotate);
        const float length =
            side.LengthOf(static_cast<float>(block.width), static_cast<float>(block.height));
        blockBreakVfx->PlayBreakEffect(block.colorId, gate->centerPoint->position(), direction,
                                       length);
    }
    RemoveBlockObject(block);
    --currentBlockCount;
    CheckGameWin();
}

Routine BoardManager::PlayHaptic() {
    Haptics::Impact(HapticStrength::Medium);
    co_await WaitSeconds{kHapticGap};
    Haptics::Impact(HapticStrength::Medium);
    co_await WaitSeconds{kHapticGap};
    Haptics::Impact(HapticStrength::Light);
    co_await WaitSeconds{kHapticGap};
    Haptics::Impact(HapticStrength::Light);
    co_await WaitSeconds{kHapticGap};
    Haptics::Impact(HapticStrength::Light);
}

// Subscribes the board to the block's cancelled exits; the captured reference makes the handler do
// nothing once the board is gone.
void BoardManager::WatchExitOf(Block& block) {
    const Ref<BoardManager> board = this;
    block.absorptionCancelled.Subscribe([board](Block& cancelled) {
        if (board) board->OnBlockAbsorptionCancelled(&cancelled);
    });
}

// The block has stopped its slide, put its body to rest and started its spring-back; for the
// board the exit is over, and the block may be dragged again.
void BoardManager::OnBlockAbsorptionCancelled(Block* block) {
    if (block) block->EndCancelledExit();
}

void BoardManager::CheckGameWin() {
    if (currentBlockCount != 0) return;
    if (BoardHost* host = BoardHost::Current()) host->WinLevel();
}

}  // namespace hg
