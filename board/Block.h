#pragma once

#include <cstdint>

#include "board/model/BoardData.h"
#include "board/model/BoardGeometry.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/TweenId.h"

namespace hg {

template <class T>
class FieldTable;
class ColorConfigSO;
class Gate;
class GameObject;
class BoxCollider2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
struct RaycastHit2D;

// Where a block is in leaving the board. The block owns it: the board starts the exit and
// takes the block off the board; the block's own watch turns a slide that meets another block
// into a spring-back.
enum class BlockExit : uint8_t {
    OnBoard,        // resting or dragged
    Sliding,        // sliding out through a gate, watching for other blocks
    SpringingBack,  // its slide met another block: on its way back to its snapped cell
    Gone,           // off the board (slid out, a booster, a cleared board); its object goes
                    // at the end of the frame
};

// A movable coloured block on the board: its size in cells, its centre and side points, its
// arrows and dragging marker, its physics body, the three-ray test against a gate, and the
// watch for other blocks while it slides out through a gate, with the spring-back when one
// is hit. The board drags it, starts and finishes its exit.
class Block final : public Component {
  public:
    static constexpr float RAY_DISTANCE = kRayReach;
    static constexpr const char* GATE_TAG = "Gate";

    BlockGroupName name = BlockGroupName::O1;
    ColorBlockRotate colorBlockRotate = ColorBlockRotate::None;
    int32_t colorId = 0;
    BlockGroupMoveType moveType = BlockGroupMoveType::None;
    Ref<SpriteRenderer> mainSprite;
    Ref<SpriteRenderer> shadowSprite;
    Ref<GameObject> horizontalArrow;
    Ref<GameObject> verticalArrow;
    Ref<GameObject> draggingObj;
    Ref<Rigidbody2D> rb;
    Ref<Transform> centerPoint;
    bool showCenterPoint = true;
    bool showSidePoints = true;
    float centerPointSize = 0.2f;
    float sidePointSize = 0.15f;
    int32_t width = 1;
    int32_t height = 1;
    Ref<Transform> centerLeftPoint;
    Ref<Transform> centerTopPoint;
    Ref<Transform> centerRightPoint;
    Ref<Transform> centerBottomPoint;
    Vector3 lastSnapPosition{};
    float collisionCheckInterval = 0.1f;
    double lastCollisionCheckTime = 0;

    // Raised when the slide out meets another block, after the spring-back has started.
    Event<Block&> absorptionCancelled;

    static void Describe(FieldTable<Block>& fields);

    // The exit flags the game's rules name, as views of the exit state: the watch runs while
    // it slides; it moves and absorbs while it slides and while it springs back, until the
    // exit is ended (by the board hearing of the cancelled slide, or when the spring-back
    // ends).
    bool isMovingToGate() const { return exit_ == BlockExit::Sliding; }
    bool isMoving() const {
        return exit_ == BlockExit::Sliding || exit_ == BlockExit::SpringingBack;
    }
    bool isAbsorbing() const { return isMoving(); }
    // From a cancelled slide until the spring-back has brought it home, the block still holds
    // its snapped cell, though its exit is over and it may be dragged.
    bool IsSpringingBack() const { return springingBack_; }
    BlockExit Exit() const { return exit_; }
    // The way its exit slide goes; (0, 0) before one started or when none was given.
    Vector2 Outward() const { return outward_; }

    void SetArrow();
    void SetColor(int32_t colorID, const ColorConfigSO* colorConfig);
    void ShowDragging(bool show);
    // The first two rays look at the layers of `gateMask` (the board's designer-set mask), the
    // third at the gates' opening layer only; without a mask all three look at that layer.
    bool CanBeAbsorbedByRaycast(const Gate& gate, int gateMask) const;
    bool CanBeAbsorbedByRaycast(const Gate& gate) const;
    bool CanBeAbsorbedByGate(const Gate& gate) const { return CanBeAbsorbedByRaycast(gate); }

    Vector3 LastSnapPosition() const { return lastSnapPosition; }
    void SetLastSnapPosition(Vector3 position) { lastSnapPosition = position; }
    Transform* CenterLeftPoint() const;
    Transform* CenterTopPoint() const;
    Transform* CenterRightPoint() const;
    Transform* CenterBottomPoint() const;
    // The side point on that side.
    Transform* SidePoint(GateDirection side) const;

    // The exit slide starts, the way `outward` points: the watch for other blocks is on from
    // now. It looks only ahead of the block: one that comes into the cells the slide leaves
    // behind (a fast player's next drag) is not in its way. Without a direction every block it
    // meets counts.
    void StartMovingToGate(Vector2 outward = {});
    // A cancelled exit is over: the block is on the board again, its spring-back may still
    // be running. Nothing changes for a block in any other state.
    void EndCancelledExit();
    // A finger takes the block from its spring-back: the spring-back stops where it is, the
    // block at its own size, and the drag carries it from there. Nothing changes for a block
    // that is not springing back.
    void StopSpringBack();
    // It has left the board; nothing brings it back.
    void LeaveBoard() { exit_ = BlockExit::Gone; }
    bool HasLeftBoard() const { return exit_ == BlockExit::Gone; }
    void UpdateSidePointsPosition();

    // The board side a rotation faces (None: Bottom, Rotate90: Right, Rotate180: Top,
    // Rotate270: Left; anything else: Top).
    static GateDirection ConvertToGateDirection(ColorBlockRotate rotate);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ConfigureSpriteRenderers();
    void InitializeSidePoints();
    Transform* CreateSidePoint(const char* pointName);
    void CheckForCollisions();
    void HandleCollision();
    void SpringBack();
    bool IsValidGateHit(const RaycastHit2D& hit) const;
    // Whether `other` lies ahead of `own`, one of this block's colliders, on the way out.
    bool IsAhead(const BoxCollider2D& own, const BoxCollider2D& other) const;

    BlockExit exit_ = BlockExit::OnBoard;
    Vector2 outward_{};  // the way the exit slide goes
    bool springingBack_ = false;
    TweenId springBack_{};  // the running spring-back
};

}  // namespace hg
