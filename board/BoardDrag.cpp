// The pointer on the board: a press picks a block (or hands it to a board booster), a drag
// eases it along its axis, a release snaps it to the grid and tries the gates.

#include "board/BoardManager.h"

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
    const Vector2 pointer = PointerWorldPoint(*camera);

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
    currentDraggingBlock = &block;
    currentBlock = &block;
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
    const Vector2 snapped = FindNearestGridPosition(block.transform().position().xy());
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
    const Vector2 pointer = PointerWorldPoint(*camera);
    const Vector2 current = block.transform().position().xy();
    const Vector2 target = OnAxisOf(block, pointer + dragOffset, current);
    const SmoothedStep step =
        SmoothTowards(current, target, currentVelocity, smoothTime, dragSpeed, Time::deltaTime());
    currentVelocity = step.velocity;
    const Vector2 next = OnAxisOf(block, step.position, current);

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

void BoardManager::ClearHighlightedPlanes() {
    for (const Ref<Plane>& plane : highlightedPlanes) {
        if (plane) plane->HideHighlight();
    }
    highlightedPlanes.clear();
}

}  // namespace hg
