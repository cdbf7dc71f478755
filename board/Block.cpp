#include "board/Block.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "board/BlockBody.h"
#include "board/Catalogues.h"
#include "board/Gate.h"
#include "board/model/BoardGeometry.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace hg {
namespace {

constexpr const char* kBlockTag = "Block";
// How far beyond a sliding collider's centre, along the way out, another block's collider must
// lie to be in the way: more than a touch from the side.
constexpr float kAheadMargin = 0.05f;
// Half a cell: a collider whose centre is further to the side is in the next lane.
constexpr float kLaneHalfWidth = 0.5f;

}  // namespace

// The references missing from this table, such as rb, the centre, the side points and the arrows,
// are found or made in Awake and SetArrow.
void Block::Describe(FieldTable<Block>& fields) {
    fields.Add("name", &Block::name);
    fields.Add("colorBlockRotate", &Block::colorBlockRotate);
    fields.Add("colorId", &Block::colorId);
    fields.Add("moveType", &Block::moveType);
    fields.Add("mainSprite", &Block::mainSprite);
    fields.Add("shadowSprite", &Block::shadowSprite);
    fields.Add("draggingObj", &Block::draggingObj);
    fields.Add("showCenterPoint", &Block::showCenterPoint);
    fields.Add("showSidePoints", &Block::showSidePoints);
    fields.Add("centerPointSize", &Block::centerPointSize);
    fields.Add("sidePointSize", &Block::sidePointSize);
    fields.Add("width", &Block::width);
    fields.Add("height", &Block::height);
    fields.Add("collisionCheckInterval", &Block::collisionCheckInterval);
}

void Block::Awake() {
    gameObject().SetTag(kBlockTag);

    // A body that the template brings is reused; one is added only where there is none.
    Rigidbody2D* body = GetComponent<Rigidbody2D>();
    if (!body) body = gameObject().AddComponent<Rigidbody2D>();
    rb = body;
    // The same resting settings as in MakeResting, without touching the velocities.
    body->bodyType = RigidbodyType2D::Static;
    body->gravityScale = 0;
    body->freezeRotation = true;

    // The centre is looked up before the side points are made, because they are placed around it.
    centerPoint = transform().Find("Center");
    if (!centerPoint) {
        Log::Error("Block " + gameObject().name() + " is missing Center object!");
    }

    InitializeSidePoints();
    ConfigureSpriteRenderers();
}

void Block::InitializeSidePoints() {
    centerLeftPoint = CreateSidePoint("CenterLeft");
    centerTopPoint = CreateSidePoint("CenterTop");
    centerRightPoint = CreateSidePoint("CenterRight");
    centerBottomPoint = CreateSidePoint("CenterBottom");
    // Comes last, since it returns without moving anything unless all four points exist.
    UpdateSidePointsPosition();
}

// The point is a child of the block, so it follows every later move of the block without being
// placed again.
Transform* Block::CreateSidePoint(const char* pointName) {
    GameObject* point = GameObject::Create(pointName, &transform());
    point->transform().localPosition = {};
    return &point->transform();
}

// Puts each point half a size from the centre along the world's axes. A block of width 2 and
// height 3 centred on (1, 4) gets its left and right points at x 0 and 2, its top and bottom
// points at y 5.5 and 2.5. A change of width or height has no effect on the points until this runs
// again.
void Block::UpdateSidePointsPosition() {
    if (!centerLeftPoint || !centerTopPoint || !centerRightPoint || !centerBottomPoint) return;
    // Without a centre there is nothing to measure from; the points stay on the root, and
    // the block cannot leave through a gate (its exit ends at once for want of a centre).
    if (!centerPoint) return;
    const Vector3 c = centerPoint->position();
    const float w = static_cast<float>(width) * 0.5f;
    const float h = static_cast<float>(height) * 0.5f;
    centerLeftPoint->SetPosition(c - Vector3{w, 0, 0});
    centerRightPoint->SetPosition(c + Vector3{w, 0, 0});
    centerTopPoint->SetPosition(c + Vector3{0, h, 0});
    centerBottomPoint->SetPosition(c - Vector3{0, h, 0});
}

void Block::ConfigureSpriteRenderers() {
    gameObject().ForEachComponentInChildren<SpriteRenderer>([](SpriteRenderer* sprite) {
        sprite->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    });
}

// Null until Awake has made the point; SidePoint passes such a null on, and the ray test then
// answers false.
Transform* Block::CenterLeftPoint() const {
    return centerLeftPoint.Get();
}
Transform* Block::CenterTopPoint() const {
    return centerTopPoint.Get();
}
Transform* Block::CenterRightPoint() const {
    return centerRightPoint.Get();
}
Transform* Block::CenterBottomPoint() const {
    return centerBottomPoint.Get();
}

void Block::SetArrow() {
    if (moveType != BlockGroupMoveType::None) {
        // The arrows belong to the template as drawn and turn with it, so the choice is made
        // on the template's own axis, before that axis is turned into the world's below.
        Transform* horizontal = transform().Find("HorizontalArrow");
        Transform* vertical = transform().Find("VerticalArrow");
        horizontalArrow = horizontal ? &horizontal->gameObject() : nullptr;
        verticalArrow = vertical ? &vertical->gameObject() : nullptr;
        // A missing arrow is logged, and the other one is still switched on or off.
        if (!horizontal)
            Log::Error("Block " + gameObject().name() + " is missing HorizontalArrow!");
        if (!vertical) Log::Error("Block " + gameObject().name() + " is missing VerticalArrow!");
        // None was ruled out above, so whatever is not Horizontal shows the vertical arrow.
        const bool showHorizontal = moveType == BlockGroupMoveType::Horizontal;
        if (horizontalArrow) horizontalArrow->SetActive(showHorizontal);
        if (verticalArrow) verticalArrow->SetActive(!showHorizontal);
    }
    // A second call of SetArrow would choose the arrows from this turned value instead of the
    // template's own.
    moveType = WorldMoveType(moveType, colorBlockRotate);
}

// Changes the two materials only; colorId, which the gate test compares, stays as it is. With no
// catalogue or an unknown colour the current materials remain.
void Block::SetColor(int32_t colorID, const ColorConfigSO* colorConfig) {
    if (!colorConfig) return;
    const ColorConfigSO::ColorConfig* entry = colorConfig->GetConfigForColorId(colorID);
    if (!entry) return;
    if (mainSprite) mainSprite->material = entry->material;
    if (shadowSprite) shadowSprite->material = entry->shadowMaterial;
}

void Block::ShowDragging(bool show) {
    if (draggingObj) draggingObj->SetActive(show);
}

GateDirection Block::ConvertToGateDirection(ColorBlockRotate rotate) {
    return SideFacing(rotate).side;
}

Transform* Block::SidePoint(GateDirection side) const {
    switch (side) {
        case GateDirection::Bottom:
            return CenterBottomPoint();
        case GateDirection::Right:
            return CenterRightPoint();
        case GateDirection::Left:
            return CenterLeftPoint();
        case GateDirection::Top:
            break;
    }
    // Top is answered after the switch, so a value outside the four sides also gives a point
    // instead of running off the end of the function.
    return CenterTopPoint();
}

bool Block::CanBeAbsorbedByRaycast(const Gate& gate) const {
    return CanBeAbsorbedByRaycast(gate, Gate::OpeningLayerMask());
}

// The gate passed in only supplies the direction to look in; what the rays strike is judged by
// colour in IsValidGateHit. Sizes in cells equal world units here, so with RAY_DISTANCE at 0.25 an
// opening must lie within a quarter of a cell of each ray's start.
bool Block::CanBeAbsorbedByRaycast(const Gate& gate, int gateMask) const {
    const FacingSide side = SideFacing(gate.colorBlockRotate);
    const Transform* origin = SidePoint(side.side);
    if (!origin) return false;
    const float length = side.LengthOf(static_cast<float>(width), static_cast<float>(height));
    const std::array<Vector2, 3> from = SideRayOrigins(side, origin->position().xy(), length);
    // Every ray is cast each time, so the test costs the same whichever ray misses. The third
    // ray looks at the gates' own layer whatever the board's mask says: that is how the game's
    // rules cast it. The board's designer-set mask must select that layer alone, and then the
    // three rays see the same colliders; a board with another mask gets the rules' mixed test
    // rather than one mended here, so the game and the rules never disagree.
    const std::array<RaycastHit2D, 3> hits{
        Physics2D::Raycast(from[0], side.outward, RAY_DISTANCE, gateMask),
        Physics2D::Raycast(from[1], side.outward, RAY_DISTANCE, gateMask),
        Physics2D::Raycast(from[2], side.outward, RAY_DISTANCE, Gate::OpeningLayerMask()),
    };
    bool allCount = true;
    // The call stands to the left of &&, so each hit is examined even after an earlier one has
    // failed.
    for (const RaycastHit2D& hit : hits) allCount = IsValidGateHit(hit) && allCount;
    return allCount;
}

// A hit counts when the collider's object has the gate tag, its parent carries a Gate, and that
// gate has the block's colour. A ray that met nothing has no collider and fails at the first test.
bool Block::IsValidGateHit(const RaycastHit2D& hit) const {
    if (!hit.collider) return false;
    const GameObject& struck = hit.collider->gameObject();
    if (!struck.CompareTag(GATE_TAG)) return false;
    // The opening's colliders sit on children of the gate's root; a "Gate" collider whose
    // parent carries no gate is a content error and must not let a block out.
    const Transform* parent = struck.transform().parent();
    if (!parent) return false;
    const Gate* gate = parent->gameObject().GetComponent<Gate>();
    return gate && gate->colorId == colorId;
}

void Block::StartMovingToGate(Vector2 outward) {
    exit_ = BlockExit::Sliding;
    outward_ = outward;
    lastCollisionCheckTime = Time::time();
}

// SpringBack calls this when its sequence ends, and by then the exit may already have been ended.
// The state test makes the later call do nothing, and keeps a block that became Gone in between
// from returning to the board.
void Block::EndCancelledExit() {
    if (exit_ == BlockExit::SpringingBack) exit_ = BlockExit::OnBoard;
}

void Block::Update() {
    if (exit_ != BlockExit::Sliding) return;
    // Overlap queries are the costly part of the slide, so they run at a fixed pace rather
    // than every frame.
    if (Time::time() - lastCollisionCheckTime < collisionCheckInterval) return;
    CheckForCollisions();
    // Stamped with the current time, not moved on by one interval, so a long frame is not followed
    // by a run of catch-up checks.
    lastCollisionCheckTime = Time::time();
}

void Block::CheckForCollisions() {
    const int defaultLayer = LayerMask::NameToLayer("Default");
    if (defaultLayer < 0) return;
    const int mask = 1 << defaultLayer;
    std::vector<BoxCollider2D*> found;
    for (BoxCollider2D* own : gameObject().GetComponents<BoxCollider2D>()) {
        found.clear();
        Physics2D::OverlapCollider(*own, mask, found);
        for (BoxCollider2D* other : found) {
            const GameObject& otherObject = other->gameObject();
            if (&otherObject == &gameObject() || !otherObject.CompareTag(kBlockTag)) continue;
            if (!IsAhead(*own, *other)) continue;
            Log::Info("Collision detected with Block " + otherObject.name());
            HandleCollision();
            return;
        }
    }
}

bool Block::IsAhead(const BoxCollider2D& own, const BoxCollider2D& other) const {
    if (outward_ == Vector2{}) return true;
    const auto centre = [](const BoxCollider2D& box) {
        Vector2 sum{};
        for (const Vector2 corner : box.WorldCorners()) sum = sum + corner * 0.25f;
        return sum;
    };
    // A collider in the cell the slide has just left lies behind this one's centre, one in a
    // lane beside it (a block dragged past the slide) off to the side; one in the way lies
    // beyond it, in its lane.
    const Vector2 apart = centre(other) - centre(own);
    const Vector2 across{-outward_.y, outward_.x};
    return Vector2::Dot(apart, outward_) > kAheadMargin &&
           std::abs(Vector2::Dot(apart, across)) < kLaneHalfWidth;
}

void Block::HandleCollision() {
    // Set before the event is raised, since EndCancelledExit has an effect only in this state.
    exit_ = BlockExit::SpringingBack;
    // Stopping the slide without completing it keeps its removal from ever running.
    Tweens::Kill(transform(), false);
    if (rb) MakeResting(*rb);
    // Must follow the kill, as the slide and the spring-back move the same transform and would
    // pull it two ways.
    SpringBack();
    absorptionCancelled.Invoke(*this);
}

void Block::SpringBack() {
    Transform& t = transform();
    const Ref<Block> self = this;
    springingBack_ = true;
    // The sequence has no target of its own, so a kill of the tweens made on this transform
    // leaves the spring-back running.
    springBack_ = Sequence::Create()
                      .Append(DOScale(t, {0.95f, 0.95f, 0.95f}, 0.1f).SetEase(Ease::OutQuad))
                      .Append(DOMove(t, lastSnapPosition, 0.3f).SetEase(Ease::OutBack, 1.5f))
                      .Append(DOScale(t, Vector3::One(), 0.1f).SetEase(Ease::OutQuad))
                      .OnComplete([self] {
                          Block* block = self.Get();
                          if (!block) return;
                          block->transform().SetPosition(block->lastSnapPosition);
                          block->springingBack_ = false;
                          block->EndCancelledExit();
                      })
                      .Id();
}

void Block::StopSpringBack() {
    if (!springingBack_) return;
    Tween(springBack_).Kill(false);
    springingBack_ = false;
    transform().localScale = Vector3::One();
    EndCancelledExit();
}

}  // namespace hg
