// The pointer on the board: a press picks a block (or hands it to a board booster), a drag
// eases it along its axis, a release snaps it to the grid and tries the gates.

#include "board/BoardManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/Block.h"
#include "board/BlockBody.h"
#include "board/BoardHostCalls.h"
#include "board/Plane.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {
namespace {

// The map cells a block covers when its root stands at `anchor`: its colliders lie one on each
// cell it covers, so each collider's centre, moved with the root, names a cell.
void AddCellsCoveredAt(const Block& block, Vector2 anchor, const MyArray2D& map,
                       std::vector<Vector2Int>& cells) {
    const Vector2 shift = anchor - block.transform().position().xy();
    for (const BoxCollider2D* box : block.gameObject().GetComponents<BoxCollider2D>()) {
        Vector2 centre{};
        for (const Vector2 corner : box->WorldCorners()) centre = centre + corner * 0.25f;
        cells.push_back(NearestCell(centre + shift, map.Width(), map.Height()));
    }
}

// Where a block holds its cells: a block on its way out or springing back holds the cell it
// left from, to which it may still return.
Vector2 HeldAnchorOf(const Block& block) {
    const bool away = block.isMoving() || block.IsSpringingBack();
    return away ? block.LastSnapPosition().xy() : block.transform().position().xy();
}

// Whether a block sliding out could still meet another and spring back: only a block that
// comes into its lane ahead of one of its cells, within the slide's length, sends it back,
// and a shape without a notch towards its gate has only its own cells and the wall there.
// One that cannot holds no cells: the floor it leaves is free at once, as the player sees.
bool MayComeBack(const Block& block, const MyArray2D& map) {
    if (block.Exit() != BlockExit::Sliding || block.Outward() == Vector2{}) return true;
    std::vector<Vector2Int> home;
    AddCellsCoveredAt(block, block.LastSnapPosition().xy(), map, home);
    const Vector2 outward = block.Outward();
    const Vector2Int step{static_cast<int32_t>(std::lround(outward.x)),
                          -static_cast<int32_t>(std::lround(outward.y))};
    for (const Vector2Int cell : home) {
        for (int32_t distance = 1; distance <= static_cast<int32_t>(kSlideLength); ++distance) {
            const Vector2Int ahead{cell.x + step.x * distance, cell.y + step.y * distance};
            const bool own = std::find(home.begin(), home.end(), ahead) != home.end();
            if (!own && map.At(ahead.x, ahead.y).value_or(-1) == 0) return true;
        }
    }
    return false;
}

}  // namespace

using board_host::CurrentGameState;

void BoardManager::HandleBlockDrag() {
    // A press on a button or a dialog is the UI's: it neither picks nor, in a booster state,
    // destroys the block that lies under it.
    if (Input::GetPointerDown() && UIPointer::PressTakenByUI()) return;
    const bool pressed = Input::GetPointerDown();
    const bool released = Input::GetPointerUp();
    // A press and a release can fall in one frame (a quick tap, a tap during a slow frame).
    // A pointer still held at the end of it was released first and then pressed again.
    if (pressed && released && Input::GetPointer()) {
        HandleRelease();
        HandlePress();
    } else {
        if (pressed) HandlePress();
        if (released) HandleRelease();
    }
    if (isDragging) {
        if (Block* block = currentDraggingBlock.Get()) StepDrag(*block);
    }
}

void BoardManager::HandlePress() {
    Camera* camera = MainCamera();
    if (!camera) {
        Log::Error("BoardManager: no main camera to read the pointer with");
        return;
    }
    // Where the finger went down, not where this frame's later moves took it: those are the
    // drag's, which the drag step of this same frame follows.
    const Vector2 pointer = WorldPointOf(*camera, Input::pointerDownPosition());

    Block* picked = nullptr;
    if (const RaycastHit2D hit = Physics2D::Raycast(pointer, Vector2{})) {
        picked = hit.collider->GetComponent<Block>();
        // A block already on its way out of the scene is no longer on the board.
        if (picked && picked->HasLeftBoard()) picked = nullptr;
        targetDestroyBlock = picked;
    }

    const GameState state = CurrentGameState();
    if (picked && state == GameState::InHammer) {
        DestroyOneBlock();
        return;
    }
    if (picked && state == GameState::InMagic) {
        DestroyBlocksWithSameColor();
        return;
    }
    if (state != GameState::Playing || !picked) return;
    // A block sliding out through a gate belongs to its exit; dragging it would fight the
    // slide and could start a second exit for it.
    if (picked->isAbsorbing()) return;
    StartDrag(*picked, pointer);
}

void BoardManager::StartDrag(Block& block, Vector2 pointer) {
    // A second press without a release between: the block left behind must not keep the
    // velocity of its drag, so it is put down on the grid first.
    if (Block* previous = currentDraggingBlock.Get();
        isDragging && previous && previous != &block) {
        SettleBlock(*previous);
    }
    ++blockPresses_;
    currentDraggingBlock = &block;
    currentBlock = &block;
    // A block taken from its spring-back was picked up from the cell it springs back to, and
    // the finger holds it from now on.
    dragStart_ =
        block.IsSpringingBack() ? block.LastSnapPosition().xy() : block.transform().position().xy();
    block.StopSpringBack();
    const Vector2 position = block.transform().position().xy();
    dragOffset = position - pointer;
    // The smoothing starts from rest: the last drag's speed belongs to another block.
    currentVelocity = {};
    isDragging = true;
    block.ShowDragging(true);
    if (Rigidbody2D* body = block.rb.Get()) MakeDragged(*body);
}

void BoardManager::HandleRelease() {
    if (!isDragging) return;
    Block* block = currentDraggingBlock.Get();
    if (!block) return;
    SettleBlock(*block);
    CheckGateAbsorption();
    ClearHighlightedPlanes();
    currentDraggingBlock.Reset();
    currentBlock.Reset();
    isDragging = false;
}

void BoardManager::SettleBlock(Block& block) {
    const Vector2 snapped = FindFreeGridPosition(block);
    block.transform().SetPosition({snapped.x, snapped.y, 0});
    block.ShowDragging(false);
    if (Rigidbody2D* body = block.rb.Get()) {
        body->SetVelocity({});
        body->gravityScale = 0;
        body->linearDrag = 0.5f;
        body->angularDrag = 0.5f;
        body->bodyType = RigidbodyType2D::Static;
    }
}

void BoardManager::StepDrag(Block& block) {
    Camera* camera = MainCamera();
    if (!camera) return;
    const Vector2 pointer = WorldPointOf(*camera, Input::pointerPosition());
    // The block keeps to the line through the cell it was picked up from: a body that the
    // physics pushed aside (a block sliding out past it, say) is brought back onto it.
    const Vector2 current = OnAxisOf(block, block.transform().position().xy(), dragStart_);
    const Vector2 target = OnAxisOf(block, pointer + dragOffset, dragStart_);
    const SmoothedStep step =
        SmoothTowards(current, target, currentVelocity, smoothTime, dragSpeed, Time::deltaTime());
    currentVelocity = step.velocity;
    const Vector2 next = OnAxisOf(block, step.position, dragStart_);

    // The body carries the move so that walls, gates and resting blocks stop it.
    Rigidbody2D* body = block.rb.Get();
    if (!body) return;
    body->SetVelocity((next - current).Normalized() * dragVelocity);
    body->MovePosition(next);
}

Vector2 BoardManager::OnAxisOf(const Block& block, Vector2 point, Vector2 current) {
    if (block.moveType == BlockGroupMoveType::Horizontal) point.y = current.y;
    if (block.moveType == BlockGroupMoveType::Vertical) point.x = current.x;
    return point;
}

Vector2 BoardManager::FindNearestGridPosition(Vector2 currentPosition) const {
    if (!levelData) return currentPosition;
    return NearestFloorCentre(gridPositions, levelData->map, currentPosition);
}

Vector2 BoardManager::FindFreeGridPosition(const Block& block) const {
    const Vector2 nearest = FindNearestGridPosition(block.transform().position().xy());
    if (!levelData || IsFreeFor(block, nearest)) return nearest;
    // The cell under it is held by another block (one springing back to it, say): it goes back
    // towards where it was picked up, to the first cell it can rest on. The cell it came from
    // was its own, so the walk ends there at the latest.
    Vector2 step{};
    if (block.moveType == BlockGroupMoveType::Horizontal) {
        step.x = dragStart_.x < nearest.x ? -1.0f : 1.0f;
    } else if (block.moveType == BlockGroupMoveType::Vertical) {
        step.y = dragStart_.y < nearest.y ? -1.0f : 1.0f;
    } else {
        return dragStart_;
    }
    const int32_t cellsBack = levelData->map.Width() + levelData->map.Height();
    Vector2 candidate = nearest;
    for (int32_t i = 0; i < cellsBack && Vector2::Distance(candidate, dragStart_) > 0.5f; ++i) {
        candidate = candidate + step;
        if (IsFreeFor(block, candidate)) return candidate;
    }
    return dragStart_;
}

bool BoardManager::IsFreeFor(const Block& block, Vector2 anchor) const {
    const MyArray2D& map = levelData->map;
    std::vector<Vector2Int> wanted;
    AddCellsCoveredAt(block, anchor, map, wanted);
    for (const Vector2Int cell : wanted) {
        if (map.At(cell.x, cell.y) != 0) return false;
    }
    if (!blocksParent) return true;
    std::vector<Vector2Int> held;
    for (Transform* child : blocksParent->children()) {
        const Block* other = child->GetComponent<Block>();
        if (!other || other == &block || other->HasLeftBoard() || !MayComeBack(*other, map)) {
            continue;
        }
        AddCellsCoveredAt(*other, HeldAnchorOf(*other), map, held);
    }
    for (const Vector2Int cell : wanted) {
        if (std::find(held.begin(), held.end(), cell) != held.end()) return false;
    }
    return true;
}

void BoardManager::ClearHighlightedPlanes() {
    for (const Ref<Plane>& plane : highlightedPlanes) {
        if (plane) plane->HideHighlight();
    }
    highlightedPlanes.clear();
}

}  // namespace hg
