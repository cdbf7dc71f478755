#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/Catalogues.h"
#include "board/Gate.h"
#include "board/PlaneGrid.h"
#include "board/model/BoardData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

template <class T>
class FieldTable;
class Block;
class BlockBreakVfx;
class Camera;
class GameObject;
class ObjectFactory;
class Plane;
class Transform;

// The board of the level being played: builds it from a level record and clears it, sizes
// the camera, shows the first-level hint, handles the pointer (drag and snap), lets released
// blocks out through gates of their colour, runs the win check and the board boosters.
// One component, one file per concern: BoardBuild.cpp, BoardDrag.cpp, BoardExit.cpp and
// BoardBoosters.cpp; BoardManager.cpp holds its fields, hooks and the removed-block record.
class BoardManager final : public Component {
  public:
    std::optional<BoardData> levelData;
    Ref<Transform> boardParent;
    Ref<Transform> blocksParent;
    Ref<Transform> gatesParent;
    Ref<Transform> bricksParent;
    Ref<Transform> planesParent;
    Ref<ObjectFactory> objectFactory;
    std::shared_ptr<const ColorConfigSO> colorConfig;
    bool useNewBrickGeneration = false;
    bool useSimpleBrickGeneration = false;
    float dragSpeed = 30;
    float smoothTime = 0.05f;
    float dragVelocity = 20;
    float snapThreshold = 0.5f;
    float gateDetectionRadius = 1.2f;
    float absorptionSpeed = 8;
    float minBlockSizeForAbsorption = 0.8f;
    int32_t gateLength = 1;
    Ref<Block> currentDraggingBlock;
    Vector2 dragOffset{};
    Ref<Camera> mainCamera;
    bool isDragging = false;
    Vector2 currentVelocity{};
    // [row][column]: the centre of every floor cell, (0, 0) elsewhere.
    std::vector<std::vector<Vector2>> gridPositions;
    std::vector<Ref<Plane>> highlightedPlanes;
    PlaneGrid planeMap;
    std::vector<Ref<Plane>> snappedPlanes;
    std::vector<Ref<Gate>> gates;
    Ref<Block> currentBlock;
    std::vector<Ref<Gate>> gateList;
    int32_t gateLayer = Gate::OpeningLayerMask();
    Ref<BlockBreakVfx> blockBreakVfx;
    int32_t currentBlockCount = 0;
    Ref<Block> targetDestroyBlock;

    static void Describe(FieldTable<BoardManager>& fields);

    // Board building (BoardBuild.cpp).
    void SetLevelData(const BoardData& data) { levelData = data; }
    void GenerateLevel();
    void ClearBoard();

    // Pointer handling, once per frame (BoardDrag.cpp).
    void HandleBlockDrag();
    Vector2 FindNearestGridPosition(Vector2 currentPosition) const;
    void ClearHighlightedPlanes();

    // Gate absorption and the win check (BoardExit.cpp).
    void CheckGateAbsorption();
    Routine AbsorbBlockToGate(Block* block, Gate* gate);
    Routine PlayHaptic();
    // Hears of the block's cancelled exits; the board does this for every block it builds.
    void WatchExitOf(Block& block);
    void OnBlockAbsorptionCancelled(Block* block);
    void CheckGameWin();

    // Each block's and gate's colour symbol, drawn or not (BoardSymbols.cpp); the board is
    // built with them as the host's switch says.
    void ShowColorSymbols(bool shown);

    // Board boosters (BoardBoosters.cpp).
    void DestroyOneBlock();
    void DestroyBlocksWithSameColor();

    // A drag to show the player, in world points: the first movable block of the board
    // towards the first gate of its colour, along the block's axis. None without such a pair.
    struct DragHint {
        Vector2 from;
        Vector2 to;
    };
    std::optional<DragHint> TutorialDrag() const;

    // The hint (BoardHint.cpp): the first drag of a shortest way to clear the board from where
    // every block rests now, found by the solver over the level model.
    struct HintDrag {
        enum class Answer : uint8_t {
            Drag,        // the drag below
            NotAtRest,   // a block is dragged, sliding out or springing back: ask again later
            NoSolution,  // no chain of drags clears the board from here
            GaveUp,      // the search reached its budget first
            NoModel,     // the level cannot be read into the model (never a shipped level)
        };
        Answer answer = Answer::NoModel;
        int block = -1;  // among the blocks on the board, in the order they were built
        Ref<Block> blockObject;
        // The block's anchor in world points: where it is pressed, each turn, where it is let go.
        std::vector<Vector2> path;
        int drags = 0;  // of a shortest solution from here, this drag included
        int64_t statesSearched = 0;
    };
    // The search expands at most `budget` placements, so a press never stalls the frame long.
    HintDrag FindHint(int64_t budget) const;
    // The game's budget for it: placements the search may expand before it says it found no
    // way in time, which bounds what a press can cost.
    static constexpr int64_t kHintBudget = 20'000;
    // No block dragged, sliding out or springing back, every block on its cell.
    bool BlocksAtRest() const;
    // Presses that picked up a block, so a hint can tell that the player took one.
    uint64_t BlockPresses() const { return blockPresses_; }

    // The orthographic size for a W x H board: the last of the sizing rules that holds.
    static float CameraSizeFor(int32_t width, int32_t height);

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The scene's main camera; taken again when the one found on waking has gone.
    Camera* MainCamera();
    // A pointer position in screen pixels as a point on the board.
    static Vector2 WorldPointOf(Camera& camera, Vector2 screen);

    // Building, one kind of object at a time.
    void SizeCamera(const BoardData& data);
    void BuildLayout(ObjectFactory& factory, const BoardData& data);
    void BuildGate(ObjectFactory& factory, const BoardData& data, int32_t value, int32_t column,
                   int32_t row, Vector2 centre);
    void BuildPlane(ObjectFactory& factory, int32_t column, int32_t row, Vector2 centre);
    void BuildBlocks(ObjectFactory& factory, const BoardData& data);
    void BuildGridPositions(const BoardData& data);
    void ShowTutorialHintOnFirstLevel();
    Routine HideTutorialHintLater();
    // The hint shows the drag of the board it was shown for: it goes with that board.
    void HideTutorialHintOfThisBoard();

    // The pointer, as one frame sees it.
    void HandlePress();
    void HandleRelease();
    void StepDrag(Block& block);
    void StartDrag(Block& block, Vector2 pointer);
    // `point` held to the block's move axis through `current`, the block's position.
    static Vector2 OnAxisOf(const Block& block, Vector2 point, Vector2 current);
    // Snaps a dragged block to the nearest floor cell it may rest on and makes it solid and
    // still again.
    void SettleBlock(Block& block);
    // The grid position nearest the block where it covers only floor that no other block
    // holds; failing that, the nearest such one back towards where it was picked up.
    Vector2 FindFreeGridPosition(const Block& block) const;
    bool IsFreeFor(const Block& block, Vector2 anchor) const;

    // The gate of `candidate`'s wall side whose opening the block's centre ray meets: the one
    // the player sees the block leave through. `candidate` when the ray meets none of them.
    Gate* GateUnderCentreRay(const Block& block, Gate& candidate) const;
    void PulseGate(Gate& gate);
    void FinishAbsorption(Block& block, const Ref<Gate>& gate, Vector2 direction);

    // A block leaves the board through this, so no block is removed or counted twice: its
    // object stays in the scene until the end of the frame.
    void RemoveBlockObject(Block& block);

    // The routine that hides the first level's hint; 0 while no hint is up.
    RoutineId tutorialHint_ = 0;
    // Where the block being dragged was picked up: a cell it held, so one it may go back to.
    Vector2 dragStart_{};
    uint64_t blockPresses_ = 0;
};

}  // namespace hg
