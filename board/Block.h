#pragma once

#include <cstdint>

#include "board/BoardData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class ColorConfigSO;
class Gate;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
struct RaycastHit2D;

// A movable coloured block on the board: its size in cells, its centre and side points, its
// arrows and dragging marker, its physics body, the three-ray test against a gate, and the
// watch for other blocks while it slides out through a gate, with the spring-back when one
// is hit. The board drags it, starts and finishes its exit.
class Block final : public Component {
  public:
    static constexpr float RAY_DISTANCE = 0.25f;
    static constexpr const char* GATE_TAG = "Gate";
    static constexpr int GATE_LAYER = 12;
    static constexpr int GATE_LAYER_MASK = 1 << GATE_LAYER;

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
    bool isMoving = false;
    bool isAbsorbing = false;
    Ref<Transform> centerLeftPoint;
    Ref<Transform> centerTopPoint;
    Ref<Transform> centerRightPoint;
    Ref<Transform> centerBottomPoint;
    Vector3 lastSnapPosition{};
    bool isMovingToGate = false;
    float collisionCheckInterval = 0.1f;
    double lastCollisionCheckTime = 0;

    static void Describe(FieldTable<Block>& fields);

    void SetArrow();
    void SetColor(int32_t colorID, const ColorConfigSO* colorConfig);
    void ShowDragging(bool show);
    bool CanBeAbsorbedByRaycast(const Gate& gate) const;
    bool CanBeAbsorbedByGate(const Gate& gate) const { return CanBeAbsorbedByRaycast(gate); }

    Vector3 LastSnapPosition() const { return lastSnapPosition; }
    void SetLastSnapPosition(Vector3 position) { lastSnapPosition = position; }
    Transform* CenterLeftPoint() const;
    Transform* CenterTopPoint() const;
    Transform* CenterRightPoint() const;
    Transform* CenterBottomPoint() const;

    void StartMovingToGate();
    void StopMovingToGate() { isMovingToGate = false; }
    void StartMoving() { isMoving = true; }
    void StopMoving() { isMoving = false; }
    void StartAbsorbing() { isAbsorbing = true; }
    void StopAbsorbing() { isAbsorbing = false; }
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
    bool IsValidGateHit(const RaycastHit2D& hit) const;
};

}  // namespace hg
