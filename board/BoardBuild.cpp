// Building the board from its level record and clearing it: the camera sized for it, walls,
// holes, gates, floor and blocks laid out, and the first level's hint.

#include "board/BoardManager.h"

#include <algorithm>

#include "board/Block.h"
#include "board/BoardHost.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/Plane.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

namespace hg {
namespace {

constexpr const char* kTutorialKey = "Tutorial";
constexpr float kTutorialSeconds = 5;

// A parent that is not set counts as having no children, so ClearBoard can pass all four parents
// unchecked.
void DestroyChildrenOf(const Ref<Transform>& parent) {
    if (!parent) return;
    // Destruction is deferred to the end of the frame, but copy anyway so the walk does not
    // depend on that.
    const Transform::ChildList children = parent->children();
    for (Transform* child : children) Destroy(&child->gameObject());
}

// Rows may differ in length; the floor grid has room for the longest.
int32_t LongestRow(const MyArray2D& map) {
    size_t longest = 0;
    for (const MyArray& row : map.arrays) longest = std::max(longest, row.ints.size());
    return static_cast<int32_t>(longest);
}

}  // namespace

// Builds on top of whatever is there: nothing here removes earlier objects, and BuildBlocks adds
// to currentBlockCount without resetting it. Run ClearBoard before building another level, or the
// old blocks stay in the count.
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
    // Has to follow BuildLayout, which empties and refills gates.
    gateList = gates;
    if (const BoardHost* host = BoardHost::Current(); host && host->ColorSymbolsOn()) {
        ShowColorSymbols(true);
    }
    ShowTutorialHintOnFirstLevel();
}

// A missing camera is logged but does not stop the build; the board is then laid out with the
// camera size left as it was.
void BoardManager::SizeCamera(const BoardData& data) {
    Camera* camera = MainCamera();
    if (!camera) {
        Log::Error("BoardManager.GenerateLevel: no main camera to size for the board");
        return;
    }
    camera->orthographicSize = CameraSizeFor(data.map.Width(), data.map.Height());
}

// Reads the map by sign: 1 and above is a gate, 0 is floor, and a negative value is a wall or
// other piece if LayoutPieceKind names one, otherwise nothing. Each row is walked to its own
// length, while the centres are computed from the width and height of the whole map.
void BoardManager::BuildLayout(ObjectFactory& factory, const BoardData& data) {
    gates.clear();
    const MyArray2D& map = data.map;
    const int32_t width = map.Width();
    const int32_t height = map.Height();
    planeMap.Reset(LongestRow(map), height);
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
                // One floor cell can get several edge pieces or none. The whole map is passed
                // because the pieces depend on more than the cell's own value.
                for (const EdgePiece& piece : EdgePiecesFor(map, column, row, centre)) {
                    factory.CreateNewBrick(piece.type, piece.position, bricksParent.Get(),
                                           piece.rotationZ);
                }
                BuildPlane(factory, column, row, centre);
            } else if (value == 0) {
                BuildPlane(factory, column, row, centre);
            } else if (const auto kind = LayoutPieceKind(value, column, row, rowLength, height)) {
                factory.CreateBrick(*kind, centre, bricksParent.Get());
            }
        }
    }
}

void BoardManager::BuildGate(ObjectFactory& factory, const BoardData& data, int32_t value,
                             int32_t column, int32_t row, Vector2 centre) {
    // Map values count definitions from 1, so value 1 is colorGates[0]. BuildLayout passes only
    // values of 1 or more, which keeps the subtraction from wrapping. With two definitions, value
    // 3 gives index 2, which is logged and leaves the cell without a gate.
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
    // Only objects with a Gate component enter the list, which TutorialDrag later searches by
    // colour.
    if (Gate* gate = object->GetComponent<Gate>()) gates.emplace_back(gate);
}

void BoardManager::BuildPlane(ObjectFactory& factory, int32_t column, int32_t row, Vector2 centre) {
    GameObject* object = factory.CreatePlane(centre, planesParent.Get());
    if (!object) return;
    if (Plane* plane = object->GetComponent<Plane>()) {
        // The plane's own index and its key in planeMap must be the same column and row, so that
        // either one leads to the other.
        plane->gridIndex = {column, row};
        planeMap.Set({column, row}, plane);
    }
}

// Works like the gate pass, but reads objectMap, where anything below 1 is an empty cell. The
// centres use this map's own width and height, not those of data.map.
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
            // The exit watch is set up only when there is an object with a Block on it; the count
            // below does not depend on that.
            if (Block* block = object ? object->GetComponent<Block>() : nullptr)
                WatchExitOf(*block);
            // Counted even when the catalogue had no template: the level data promised a block.
            ++currentBlockCount;
        }
    }
}

// Stored row first: the cell at column 2, row 1 is gridPositions[1][2], while map.At takes the
// column first. Cells that are not floor stay at (0, 0).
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
    // The routine's id is kept as the sign that the hint is up; 0 means there is none. ClearBoard
    // uses it to stop the wait early.
    tutorialHint_ = StartRoutine(HideTutorialHintLater());
}

Routine BoardManager::HideTutorialHintLater() {
    co_await WaitSeconds{kTutorialSeconds};
    // Reset as soon as the wait is over, so a later ClearBoard does not try to stop a routine that
    // has already run out.
    tutorialHint_ = 0;
    if (BoardHost* host = BoardHost::Current()) host->SetTutorialVisible(false);
    // Not saved here: the next save of the store keeps it, and losing it only shows the hint
    // once more.
    PreferenceStore::Instance().SetInt(kTutorialKey, 1);
}

// Takes the first match in child order, not the nearest: a block whose moveType is not None and a
// gate of the same colour. The drag starts at the block and ends at the gate's position as
// OnAxisOf adjusts it for that block. Empty when no pair matches or there is no block parent.
std::optional<BoardManager::DragHint> BoardManager::TutorialDrag() const {
    if (!blocksParent) return std::nullopt;
    for (Transform* child : blocksParent->children()) {
        const Block* block = child->GetComponent<Block>();
        if (!block || block->moveType == BlockGroupMoveType::None) continue;
        for (const Ref<Gate>& gate : gates) {
            if (!gate || gate->colorId != block->colorId) continue;
            const Vector3 at = child->position();
            const Vector3 opening = gate->transform().position();
            const Vector2 from{at.x, at.y};
            return DragHint{from, OnAxisOf(*block, {opening.x, opening.y}, from)};
        }
    }
    return std::nullopt;
}

// Not marked as seen: a player who left the first level that soon gets the hint again.
void BoardManager::HideTutorialHintOfThisBoard() {
    // ClearBoard calls this every time, so without a running hint it must do nothing. Stopping the
    // routine also keeps it from hiding a hint that the next board may show.
    if (tutorialHint_ == 0) return;
    StopRoutine(tutorialHint_);
    tutorialHint_ = 0;
    if (BoardHost* host = BoardHost::Current()) host->SetTutorialVisible(false);
}

void BoardManager::ClearBoard() {
    HideTutorialHintOfThisBoard();
    // An exit still sliding must not count a block of the cleared board against the next one.
    if (blocksParent) {
        // This must come before the destruction, which takes effect only at the end of the frame.
        // Until then the blocks can still be found under their parent, and the boosters pass over
        // them because HasLeftBoard is true.
        for (Transform* child : blocksParent->children()) {
            if (Block* block = child->GetComponent<Block>()) block->LeaveBoard();
        }
    }
    DestroyChildrenOf(blocksParent);
    DestroyChildrenOf(gatesParent);
    DestroyChildrenOf(bricksParent);
    DestroyChildrenOf(planesParent);

    // These lists still refer to the objects just marked for destruction, so they are emptied in
    // the same call, before anything can look up an old gate or plane.
    gates.clear();
    gateList.clear();
    planeMap.clear();
    snappedPlanes.clear();
    highlightedPlanes.clear();

    // Ends a drag that was under way, so neither its block nor its velocity carries over to the
    // next board.
    currentDraggingBlock.Reset();
    currentBlock.Reset();
    isDragging = false;
    currentVelocity = {};
    // BuildBlocks only ever adds to this, so the next level's count has to start from 0 here.
    currentBlockCount = 0;

    gridPositions.clear();
}

}  // namespace hg
