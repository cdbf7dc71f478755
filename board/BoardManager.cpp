#include "board/BoardManager.h"

#include <algorithm>

#include "board/Block.h"
#include "board/BlockBody.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardGeometry.h"
#include "board/BoardHost.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/Plane.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UIHitTest.h"

namespace hg {
namespace {

constexpr const char* kTutorialKey = "Tutorial";
constexpr float kTutorialSeconds = 5;
constexpr float kHapticGap = 0.1f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.1f;
constexpr int kPulseRuns = 5;
// The slide carries a block two units past its snapped cell, out of sight behind the wall.
constexpr float kSlideLength = 2;

// Without a game around the board (a test, a tool) it behaves as in play and reports nothing.
GameState CurrentGameState() {
    const BoardHost* host = BoardHost::Current();
    return host ? host->CurrentState() : GameState::Playing;
}

void PlaySoundEffect(std::string_view clipField) {
    if (BoardHost* host = BoardHost::Current()) host->PlaySoundEffect(clipField, 1);
}

void SpendBooster(PropType type) {
    if (BoardHost* host = BoardHost::Current()) host->SpendBooster(type);
}

void CloseBoosterPanel() {
    if (BoardHost* host = BoardHost::Current()) host->CloseBoosterPanel();
}

bool VibrationOn() {
    const BoardHost* host = BoardHost::Current();
    return host && host->VibrationOn();
}

void DestroyChildrenOf(const Ref<Transform>& parent) {
    if (!parent) return;
    // Destruction is deferred to the end of the frame, but copy anyway so the walk does not
    // depend on that.
    const std::vector<Transform*> children = parent->children();
    for (Transform* child : children) Destroy(&child->gameObject());
}

}  // namespace

void BoardManager::Describe(FieldTable<BoardManager>& fields) {
    fields.Add("boardParent", &BoardManager::boardParent);
    fields.Add("blocksParent", &BoardManager::blocksParent);
    fields.Add("gatesParent", &BoardManager::gatesParent);
    fields.Add("bricksParent", &BoardManager::bricksParent);
    fields.Add("planesParent", &BoardManager::planesParent);
    fields.Add("objectFactory", &BoardManager::objectFactory);
    fields.Add("colorConfig", &BoardManager::colorConfig);
    fields.Add("useNewBrickGeneration", &BoardManager::useNewBrickGeneration);
    fields.Add("useSimpleBrickGeneration", &BoardManager::useSimpleBrickGeneration);
    fields.Add("dragSpeed", &BoardManager::dragSpeed);
    fields.Add("smoothTime", &BoardManager::smoothTime);
    fields.Add("dragVelocity", &BoardManager::dragVelocity);
    fields.Add("snapThreshold", &BoardManager::snapThreshold);
    fields.Add("gateDetectionRadius", &BoardManager::gateDetectionRadius);
    fields.Add("absorptionSpeed", &BoardManager::absorptionSpeed);
    fields.Add("minBlockSizeForAbsorption", &BoardManager::minBlockSizeForAbsorption);
    fields.Add("gateLength", &BoardManager::gateLength);
    fields.Add("gateLayer", &BoardManager::gateLayer);
    fields.Add("blockBreakVfx", &BoardManager::blockBreakVfx);
}

float BoardManager::CameraSizeFor(int32_t width, int32_t height) {
    return BoardCameraSize(width, height);
}

void BoardManager::Awake() {
    Application::targetFrameRate = 60;
    mainCamera = Camera::main();
}

void BoardManager::Update() {
    HandleBlockDrag();
}

Camera* BoardManager::MainCamera() {
    if (!mainCamera) mainCamera = Camera::main();
    return mainCamera.Get();
}

Vector2 BoardManager::PointerWorldPoint(Camera& camera) const {
    return camera.ScreenToWorldPoint(Vector3(Input::pointerPosition())).xy();
}

// ---- building and clearing ----

void BoardManager::GenerateLevel() {
    if (!levelData) {
        Log::Error("BoardManager.GenerateLevel: there is no level data to build");
        return;
    }
    ObjectFactory* factory = objectFactory.Get();
    if (!factory) {
        Log::Error("BoardManager.GenerateLevel: no objectFactory is set; the board stays empty");
        return;
    }
    const BoardData& data = *levelData;
    SizeCamera(data);
    BuildLayout(*factory, data);
    BuildBlocks(*factory, data);
    BuildGridPositions(data);
    gateList = gates;
    ShowTutorialHintOnFirstLevel();
}

void BoardManager::SizeCamera(const BoardData& data) {
    Camera* camera = MainCamera();
    if (!camera) {
        Log::Error("BoardManager.GenerateLevel: no main camera to size for the board");
        return;
    }
    camera->orthographicSize = CameraSizeFor(data.map.Width(), data.map.Height());
}

void BoardManager::BuildLayout(ObjectFactory& factory, const BoardData& data) {
    gates.clear();
    const MyArray2D& map = data.map;
    const int32_t width = map.Width();
    const int32_t height = map.Height();
    for (int32_t row = 0; row < height; ++row) {
        const std::vector<int32_t>& cells = map.arrays[static_cast<size_t>(row)].ints;
        const auto rowLength = static_cast<int32_t>(cells.size());
        for (int32_t column = 0; column < rowLength; ++column) {
            const int32_t value = cells[static_cast<size_t>(column)];
            const Vector2 centre = CellCentre(column, row, width, height);
            if (value >= 1) {
                BuildGate(factory, data, value, column, row, centre);
            } else if (useSimpleBrickGeneration) {
                // In this mode walls are laid along the floor's edges; wall cells stay empty.
                if (value != 0) continue;
                for (const EdgePiece& piece : EdgePiecesFor(map, column, row, centre)) {
                    factory.CreateNewBrick(piece.type, piece.position, bricksParent.Get(),
                                           piece.rotationZ);
                }
                BuildPlane(factory, column, row, centre);
            } else if (value == 0) {
                BuildPlane(factory, column, row, centre);
            } else if (value == -1) {
                BuildRingBrick(factory, column, row, rowLength, height, centre);
            }
        }
    }
}

void BoardManager::BuildRingBrick(ObjectFactory& factory, int32_t column, int32_t row,
                                  int32_t rowLength, int32_t height, Vector2 centre) {
    std::optional<Brick::BrickType> kind = RingWallKind(column, row, rowLength, height);
    if (!kind) {
        Log::Error(Format("Invalid brick position at x={0}, y={1}", column, row));
        kind = Brick::BrickType::TopSide;
    }
    factory.CreateBrick(*kind, centre, bricksParent.Get());
}

void BoardManager::BuildGate(ObjectFactory& factory, const BoardData& data, int32_t value,
                             int32_t column, int32_t row, Vector2 centre) {
    const auto index = static_cast<size_t>(value - 1);
    if (index >= data.colorGates.size()) {
        Log::Error(
            Format("Map value {0} at x={1}, y={2} names no gate definition", value, column, row));
        return;
    }
    const ColorGate& definition = data.colorGates[index];
    GameObject* object = factory.CreateGate(definition.name, definition.colorBlockRotate,
                                            definition.colorId, centre, gatesParent.Get());
    if (!object) return;
    if (Gate* gate = object->GetComponent<Gate>()) gates.emplace_back(gate);
}

void BoardManager::BuildPlane(ObjectFactory& factory, int32_t column, int32_t row, Vector2 centre) {
    GameObject* object = factory.CreatePlane(centre, planesParent.Get());
    if (!object) return;
    if (Plane* plane = object->GetComponent<Plane>()) {
        plane->gridIndex = {column, row};
        planeMap[{column, row}] = plane;
    }
}

void BoardManager::BuildBlocks(ObjectFactory& factory, const BoardData& data) {
    const MyArray2D& map = data.objectMap;
    const int32_t width = map.Width();
    const int32_t height = map.Height();
    for (int32_t row = 0; row < height; ++row) {
        const std::vector<int32_t>& cells = map.arrays[static_cast<size_t>(row)].ints;
        for (int32_t column = 0; column < static_cast<int32_t>(cells.size()); ++column) {
            const int32_t value = cells[static_cast<size_t>(column)];
            if (value < 1) continue;
            const auto index = static_cast<size_t>(value - 1);
            if (index >= data.colorBlockGroups.size()) {
                // No block can ever stand here, so it is not counted: the level stays winnable.
                Log::Error(Format("Object map value {0} at x={1}, y={2} names no block definition",
                                  value, column, row));
                continue;
            }
            const ColorBlockGroup& definition = data.colorBlockGroups[index];
            GameObject* object = factory.CreateBlock(
                definition.name, definition.colorBlockRotate, definition.colorBlockObject.moveType,
                definition.colorId, CellCentre(column, row, width, height), blocksParent.Get());
            if (Block* block = object ? object->GetComponent<Block>() : nullptr)
                WatchExitOf(*block);
            // Counted even when the catalogue had no template: the level data promised a block.
            ++currentBlockCount;
        }
    }
}

void BoardManager::BuildGridPositions(const BoardData& data) {
    const MyArray2D& map = data.map;
    const int32_t width = map.Width();
    const int32_t height = map.Height();
    gridPositions.assign(static_cast<size_t>(height),
                         std::vector<Vector2>(static_cast<size_t>(width), Vector2{}));
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            if (map.At(column, row) != 0) continue;
            gridPositions[static_cast<size_t>(row)][static_cast<size_t>(column)] =
                CellCentre(column, row, width, height);
        }
    }
}

void BoardManager::ShowTutorialHintOnFirstLevel() {
    BoardHost* host = BoardHost::Current();
    if (!host || host->CurrentLevel() != 1) return;
    if (PreferenceStore::Instance().HasKey(kTutorialKey)) return;
    host->SetTutorialVisible(true);
    StartRoutine(HideTutorialHintLater());
}

Routine BoardManager::HideTutorialHintLater() {
    co_await WaitSeconds{kTutorialSeconds};
    if (BoardHost* host = BoardHost::Current()) host->SetTutorialVisible(false);
    // Not saved here: the next save of the store keeps it, and losing it only shows the hint
    // once more.
    PreferenceStore::Instance().SetInt(kTutorialKey, 1);
}

void BoardManager::ClearBoard() {
    // An exit still sliding must not count a block of the cleared board against the next one.
    if (blocksParent) {
        for (Transform* child : blocksParent->children()) {
            if (Block* block = child->GetComponent<Block>()) MarkRemoved(*block);
        }
    }
    DestroyChildrenOf(blocksParent);
    DestroyChildrenOf(gatesParent);
    DestroyChildrenOf(bricksParent);
    DestroyChildrenOf(planesParent);

    gates.clear();
    gateList.clear();
    planeMap.clear();
    snappedPlanes.clear();
    highlightedPlanes.clear();

    currentDraggingBlock.Reset();
    currentBlock.Reset();
    isDragging = false;
    currentVelocity = {};
    currentBlockCount = 0;

    gridPositions.clear();
}

// ---- pointer ----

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
        if (picked && IsRemoved(*picked)) picked = nullptr;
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

// ---- gate absorption and the win check ----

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

Gate* BoardManager::GateUnderCentreRay(const Block& block, Gate& candidate) const {
    const FacingSide side = SideFacing(candidate.colorBlockRotate);
    const Transform* origin = block.SidePoint(side.side);
    if (!origin) return &candidate;
    const RaycastHit2D hit =
        Physics2D::Raycast(origin->position().xy(), side.outward, Block::RAY_DISTANCE, gateLayer);
    if (!hit) return &candidate;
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
    block->StartMovingToGate();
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
    const Ref<Transform> pulsed = &gate.transform();
    DOScale(gate.transform(), {kPulseScale, kPulseScale, kPulseScale}, kPulseSeconds)
        .SetEase(Ease::OutQuad)
        .SetLoops(kPulseRuns, LoopType::Restart)
        .OnComplete([pulsed] {
            if (pulsed) DOScale(*pulsed, Vector3::One(), kPulseSeconds).SetEase(Ease::InQuad);
        });
}

void BoardManager::FinishAbsorption(Block& block, const Ref<Gate>& gate, Vector2 direction) {
    // Removed by a booster or a board clear while it slid: that removal has counted it.
    if (IsRemoved(block)) return;
    if (blockBreakVfx && gate && gate->centerPoint) {
        blockBreakVfx->PlayBreakEffect(block.colorId, gate->centerPoint->position(), direction);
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

// ---- board boosters ----

void BoardManager::DestroyOneBlock() {
    Block* target = targetDestroyBlock.Get();
    if (!target || IsRemoved(*target)) {
        targetDestroyBlock.Reset();
        return;
    }
    SpendBooster(PropType::Hammer);
    PlaySoundEffect("useHammer");
    RemoveBlockObject(*target);
    targetDestroyBlock.Reset();
    --currentBlockCount;
    CheckGameWin();
    // The win check comes first, so the game knows the level is won when the panel closes.
    CloseBoosterPanel();
}

void BoardManager::DestroyBlocksWithSameColor() {
    Block* target = targetDestroyBlock.Get();
    if (!target || IsRemoved(*target)) return;
    SpendBooster(PropType::Magic);
    PlaySoundEffect("useHammer");
    const int32_t colorId = target->colorId;

    std::vector<Block*> matching;
    if (blocksParent) {
        for (Transform* child : blocksParent->children()) {
            Block* block = child->GetComponent<Block>();
            if (block && block->colorId == colorId && !IsRemoved(*block)) matching.push_back(block);
        }
    }
    // The target is always among them, also on a board whose blocks have no common parent.
    if (std::find(matching.begin(), matching.end(), target) == matching.end()) {
        matching.push_back(target);
    }
    for (Block* block : matching) {
        RemoveBlockObject(*block);
        --currentBlockCount;
    }
    targetDestroyBlock.Reset();
    CheckGameWin();
    CloseBoosterPanel();
}

void BoardManager::RemoveBlockObject(Block& block) {
    MarkRemoved(block);
    Destroy(&block.gameObject());
}

void BoardManager::MarkRemoved(Block& block) {
    block.LeaveBoard();
}

bool BoardManager::IsRemoved(const Block& block) const {
    return block.HasLeftBoard();
}

}  // namespace hg
