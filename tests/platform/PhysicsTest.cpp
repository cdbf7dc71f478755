#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody2D.h"

namespace hg {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kGateLayer = 12;
constexpr float kCell = 0.96f;  // a block's collider in its cell
constexpr float kHalfCell = kCell / 2;

// The board's drag step: critically damped smoothing towards the target, then the body gets a
// velocity towards the smoothed point and is moved there in the next physics step.
struct DragStep {
    Vector2 currentVelocity{};

    void Apply(Rigidbody2D& body, Vector2 target, float dt) {
        constexpr float kSmoothTime = 0.05f;
        constexpr float kDragSpeed = 30;
        constexpr float kDragVelocity = 20;
        const Vector2 c = body.position();
        const float omega = 2 / kSmoothTime;
        const float x = omega * dt;
        const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
        Vector2 d = c - target;
        const float maxLength = kDragSpeed * kSmoothTime;
        if (d.Magnitude() > maxLength) d = d.Normalized() * maxLength;
        const Vector2 g = (currentVelocity + d * omega) * dt;
        currentVelocity = (currentVelocity - g * omega) * e;
        Vector2 s = (c - d) + (d + g) * e;
        if (Vector2::Dot(target - c, s - target) > 0) {
            s = target;
            currentVelocity = {};
        }
        const Vector2 u = (s - c).Magnitude() > 1e-5f ? (s - c).Normalized() : Vector2{};
        body.SetVelocity(u * kDragVelocity);
        body.MovePosition(s);
    }
};

class PhysicsTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        ASSERT_EQ(LoadPhysicsSettingsFile(HG_TEST_ASSETS "/physics.json"), std::nullopt);
    }
    void TearDown() override { Engine::Get().ResetForTest(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame(kFrame);
    }

    // Drags the body towards the target for a number of frames, as the board does.
    void Drag(Rigidbody2D& body, Vector2 target, int frames) {
        DragStep drag;
        for (int i = 0; i < frames; ++i) {
            drag.Apply(body, target, static_cast<float>(kFrame) * Time::timeScale);
            Engine::Get().Frame(kFrame);
        }
    }

    static BoxCollider2D* Box(const std::string& name, Vector2 center, Vector2 size = {1, 1},
                              int layer = 0, Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        object->transform().SetPosition(center);
        object->SetLayer(layer);
        auto* collider = object->AddComponent<BoxCollider2D>();
        collider->size = size;
        return collider;
    }

    // A block's body as the board sets it up for a drag.
    static Rigidbody2D* DraggedBlock(Vector2 center) {
        GameObject* object = GameObject::Create("dragged");
        object->SetTag("Block");
        object->transform().SetPosition(center);
        object->AddComponent<BoxCollider2D>()->size = {kCell, kCell};
        auto* body = object->AddComponent<Rigidbody2D>();
        MakeDraggable(*body);
        return body;
    }

    static void MakeDraggable(Rigidbody2D& body) {
        body.bodyType = RigidbodyType2D::Dynamic;
        body.gravityScale = 0;
        body.linearDrag = 0;
        body.angularDrag = 0;
        body.freezeRotation = true;
        body.interpolation = RigidbodyInterpolation2D::Interpolate;
        body.collisionDetectionMode = CollisionDetectionMode2D::Continuous;
        body.sleepMode = RigidbodySleepMode2D::NeverSleep;
    }

    static void MakeResting(Rigidbody2D& body) {
        body.SetVelocity({});
        body.gravityScale = 0;
        body.linearDrag = 0.5f;
        body.angularDrag = 0.5f;
        body.bodyType = RigidbodyType2D::Static;
    }

    // A resting block: a static body with one 0.96 box per cell offset from its root.
    static Rigidbody2D* RestingBlock(Vector2 root, const std::vector<Vector2>& cells) {
        GameObject* object = GameObject::Create("resting");
        object->SetTag("Block");
        object->transform().SetPosition(root);
        auto* body = object->AddComponent<Rigidbody2D>();
        body->bodyType = RigidbodyType2D::Static;
        body->gravityScale = 0;
        body->freezeRotation = true;
        for (Vector2 cell : cells) {
            auto* collider = object->AddComponent<BoxCollider2D>();
            collider->size = {kCell, kCell};
            collider->offset = cell;
        }
        return body;
    }
};

// ---- ray casts ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastHitsTheNearestColliderWithinItsLength) {
    // The far box is created first so that "nearest" cannot pass as "first created".
    BoxCollider2D* far = Box("far", {4, 0});
    BoxCollider2D* near = Box("near", {2, 0});
    struct Case {
        Vector2 direction;
        float distance;
        BoxCollider2D* expected;
        float expectedDistance;
    };
    const Case cases[] = {
        {{1, 0}, 10, near, 1.5f},    {{1, 0}, std::numeric_limits<float>::infinity(), near, 1.5f},
        {{5, 0}, 1.5f, near, 1.5f},  // a direction of any length; reach exactly to the face
        {{1, 0}, 1.49f, nullptr, 0}, {{-1, 0}, 10, nullptr, 0},
        {{0, 1}, 10, nullptr, 0},
    };
    for (const Case& c : cases) {
        const RaycastHit2D hit = Physics2D::Raycast({0, 0}, c.direction, c.distance);
        EXPECT_EQ(hit.collider, c.expected)
            << c.direction.x << "," << c.direction.y << " len " << c.distance;
        if (!c.expected || !hit) continue;
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-5);
        EXPECT_NEAR(hit.point.x, 1.5f, 1e-5);
        EXPECT_NEAR(hit.normal.x, -1, 1e-5);
        EXPECT_NEAR(hit.normal.y, 0, 1e-5);
    }
    // With the near box gone from the ray's layers, the far one is the nearest.
    near->gameObject().SetLayer(2);  // "Ignore Raycast"
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).collider, far);
}

TEST_F(PhysicsTest, RaycastKeepsToTheLayersOfItsMask) {
    BoxCollider2D* gate = Box("gate", {0, -0.61f}, {1, 0.18f}, kGateLayer);
    BoxCollider2D* wall = Box("wall", {0, -1.5f}, {1, 1});
    const int gateMask = LayerMask::GetMask("Gate");
    EXPECT_EQ(gateMask, 4096);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, -1}, 5, gateMask).collider, gate);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, -1}, 5, LayerMask::GetMask("Default")).collider, wall);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, -1}, 5).collider, gate) << "default layers";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, -1}, 5, LayerMask::GetMask("Water")));
    // The gate ray of a block resting on the wall edge: it starts 0.02 short of the gate
    // collider and reaches it well within 0.25.
    const RaycastHit2D fromEdge = Physics2D::Raycast({0, -0.5f}, {0, -1}, 0.25f, gateMask);
    EXPECT_EQ(fromEdge.collider, gate);
    EXPECT_NEAR(fromEdge.distance, 0.02f, 1e-5);
}

TEST_F(PhysicsTest, RayStartingInsideAColliderHitsItAtDistanceZero) {
    BoxCollider2D* box = Box("box", {0, 0});
    Box("beyond", {3, 0});
    const RaycastHit2D hit = Physics2D::Raycast({0.2f, 0.1f}, {1, 0}, 10);
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-6);
    EXPECT_NEAR(hit.normal.x, -1, 1e-6) << "against the ray";
    // Leaving a box from its very edge does not hit the box it leaves.
    EXPECT_NE(Physics2D::Raycast({0.5f, 0}, {1, 0}, 10).collider, box);
    // Running along an edge is no hit either.
    EXPECT_FALSE(Physics2D::Raycast({-2, 0.5f}, {1, 0}, 1.9f));
}

TEST_F(PhysicsTest, ZeroDirectionIsAPointQuery) {
    BoxCollider2D* box = Box("box", {1, 1});
    const RaycastHit2D inside = Physics2D::Raycast({1.3f, 0.7f}, {0, 0});
    EXPECT_EQ(inside.collider, box);
    EXPECT_EQ(inside.distance, 0);
    EXPECT_FALSE(Physics2D::Raycast({2.6f, 1}, {0, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 1.4f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.6f, 1.4f}, LayerMask::GetMask("Gate")), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 1}), nullptr);
}

TEST_F(PhysicsTest, CollidersTurnAndScaleWithTheirObjects) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localRotation = 90;
    parent->transform().localScale = {2, 1, 1};
    BoxCollider2D* box = Box("child", {0, 0}, {1, 0.5f}, 0, &parent->transform());
    box->offset = {0.25f, 0};
    // Local x (scaled by 2) runs along world y: the box spans y -0.5..1.5, x -0.25..0.25.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.4f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, -0.4f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.5f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, -0.6f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.6f}), nullptr);
    parent->transform().localScale = {2.5f, 1, 1};  // a pulse: the box grows with it
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1.6f}), box);
}

// ---- overlap ------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapColliderFindsTrueOverlapsOnly) {
    BoxCollider2D* self = Box("self", {0, 0}, {kCell, kCell});
    BoxCollider2D* neighbour = Box("neighbour cell", {1, 0}, {kCell, kCell});  // 0.04 away
    BoxCollider2D* touching = Box("touching", {0, -kCell}, {kCell, kCell});    // edge to edge
    BoxCollider2D* overlapping = Box("overlapping", {-0.9f, 0}, {kCell, kCell});
    // Turned 45 degrees by a corner: its bounds overlap ours, its outline does not.
    BoxCollider2D* diamond = Box("diamond", {0.75f, 0.75f}, {0.5f, 0.5f});
    diamond->transform().localRotation = 45;
    BoxCollider2D* gateOverlap = Box("gate", {0, 0.5f}, {1, 0.2f}, kGateLayer);

    std::vector<BoxCollider2D*> found;
    EXPECT_EQ(Physics2D::OverlapCollider(*self, LayerMask::GetMask("Default"), found), 1);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{overlapping}));
    EXPECT_EQ(Physics2D::OverlapCollider(*self, LayerMask::GetMask("Gate"), found), 1);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{gateOverlap}));
    EXPECT_EQ(Physics2D::OverlapCollider(*self, Physics2D::AllLayers, found), 2);
    // Moved into its neighbour's cell, the box overlaps it (the transform moved this frame).
    self->transform().SetPosition({0.5f, 0});
    Physics2D::OverlapCollider(*self, LayerMask::GetMask("Default"), found);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{neighbour, diamond}));
    (void)touching;
}

// ---- queries through the broad phase --------------------------------------------------------

// Queries search the broad phase's tree, which offers boxes in its own order and stops short
// after a hit: each row of this scene holds a trap for an answer taken from the tree's order,
// a search cut too short, a box the tree still holds where it stood, or one it never held.
TEST_F(PhysicsTest, QueriesAnswerByDistanceThenCreationWhateverTheTreeOrder) {
    std::map<std::string, BoxCollider2D*> boxes;
    const auto add = [&](const std::string& name, Vector2 center, Vector2 size = {1, 1}) {
        boxes[name] = Box(name, center, size);
        return boxes[name];
    };
    // Rows 0 and 2: two faces at the same distance; rows 4 and 6: rays that start inside two
    // boxes at once. In rows 2 and 6 the box created first enters the tree last (it is moved
    // in after the first step), so neither the tree's first nor its last offer is the answer
    // in both rows of a pair.
    add("tie short", {2, 0});
    add("tie long", {2.5f, 0}, {2, 1});
    add("tie short 2", {2, 32});
    add("tie long 2", {2.5f, 2}, {2, 1});
    add("outer", {0, 4}, {3, 1});
    add("inner", {0, 4});
    add("outer 6", {0, 36}, {3, 1});
    add("beside 6", {1, 6});
    add("inner 6", {0, 6});
    // Row 8: in front of "behind", boxes every query must pass by without stopping there.
    add("gate", {1, 8})->gameObject().SetLayer(kGateLayer);
    add("trigger", {2, 8})->isTrigger = true;
    add("disabled", {3, 8})->SetEnabled(false);
    add("behind", {4, 8});
    // Row 10: a box moved away after the step, and one behind where it stood.
    add("moved", {2, 10});
    add("behind 10", {4, 10});
    // Row 14: a body the step moves along its row.
    Rigidbody2D* mover = DraggedBlock({0, 14});
    Frames(1);
    boxes["tie short 2"]->transform().SetPosition({2, 2});
    boxes["outer 6"]->transform().SetPosition({0, 6});
    boxes["moved"]->transform().SetPosition({2, 20});  // no step between this and the queries
    Physics2D::SetQueriesHitTriggers(false);
    mover->SetVelocity({6, 0});
    Frames(30);
    const float moverLeft = mover->position().x - kHalfCell;
    ASSERT_GT(moverLeft, 2) << "the step moved the body";

    const int defaultMask = LayerMask::GetMask("Default");
    const int gateMask = LayerMask::GetMask("Gate");
    const float far = std::numeric_limits<float>::infinity();
    struct Ray {
        Vector2 origin;
        Vector2 direction;
        float distance;
        int mask;
        std::string expected;  // empty: no hit
        float expectedDistance;
    };
    const Ray rays[] = {
        {{0, 0}, {1, 0}, far, defaultMask, "tie short", 1.5f},
        {{0, 2}, {1, 0}, far, defaultMask, "tie short 2", 1.5f},
        {{4, 0}, {-1, 0}, far, defaultMask, "tie long", 0.5f},  // from this side the long one is
                                                                // nearer
        {{0.2f, 4}, {1, 0}, far, defaultMask, "outer", 0},
        {{0.2f, 6}, {1, 0}, far, defaultMask, "outer 6", 0},
        {{0, 8}, {1, 0}, far, defaultMask, "behind", 3.5f},
        {{0, 8}, {1, 0}, 3.5f, defaultMask, "behind", 3.5f},  // the ray just reaches its face
        {{0, 8}, {1, 0}, 3.49f, defaultMask, "", 0},
        {{0, 8}, {1, 0}, far, gateMask, "gate", 0.5f},
        {{8, 8}, {-1, 0}, far, gateMask, "gate", 6.5f},  // from the far side, past "behind"
        {{0, 10}, {1, 0}, far, defaultMask, "behind 10", 3.5f},
        {{0, 20}, {1, 0}, far, defaultMask, "moved", 1.5f},
        {{-5, 14}, {1, 0}, far, defaultMask, "dragged", moverLeft + 5},
        {{-5, 14}, {1, 0}, 5.4f, defaultMask, "", 0},  // where the body started
    };
    const auto nameOf = [](const BoxCollider2D* collider) {
        return collider ? collider->gameObject().name() : std::string();
    };
    for (const Ray& ray : rays) {
        const RaycastHit2D hit =
            Physics2D::Raycast(ray.origin, ray.direction, ray.distance, ray.mask);
        const std::string where = std::to_string(ray.origin.x) + "," +
                                  std::to_string(ray.origin.y) + " reach " +
                                  std::to_string(ray.distance);
        EXPECT_EQ(nameOf(hit.collider), ray.expected) << where;
        if (hit && !ray.expected.empty()) {
            EXPECT_NEAR(hit.distance, ray.expectedDistance, 1e-4) << where;
        }
    }

    struct Point {
        Vector2 at;
        std::string expected;
    };
    const Point points[] = {
        {{0.2f, 4}, "outer"}, {{0.2f, 6}, "outer 6"}, {{1.5f, 0}, "tie short"},
        {{2, 8}, ""},         {{3, 8}, ""},           {{2, 10}, ""},
        {{2, 20}, "moved"},   {{0, 14}, ""},          {{moverLeft + 0.1f, 14}, "dragged"},
    };
    for (const Point& point : points) {
        EXPECT_EQ(nameOf(Physics2D::OverlapPoint(point.at)), point.expected)
            << point.at.x << "," << point.at.y;
    }

    std::vector<BoxCollider2D*> found;
    Physics2D::OverlapCollider(*boxes["outer 6"], Physics2D::AllLayers, found);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{boxes["beside 6"], boxes["inner 6"]}))
        << "in creation order, not itself";
    Physics2D::OverlapCollider(*boxes["tie long"], Physics2D::AllLayers, found);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{boxes["tie short"]}));
    boxes["moved"]->transform().SetPosition({3.6f, 8});  // across "disabled" and "behind"
    Physics2D::OverlapCollider(*boxes["behind"], Physics2D::AllLayers, found);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{boxes["moved"]}));
    Physics2D::OverlapCollider(*boxes["moved"], Physics2D::AllLayers, found);
    EXPECT_EQ(found, (std::vector<BoxCollider2D*>{boxes["behind"]})) << "not the disabled one";
}

// ---- static bodies follow their transforms -------------------------------------------------

TEST_F(PhysicsTest, StaticCollidersAreWhereTheirTransformsAreAtEachQuery) {
    BoxCollider2D* loose = Box("loose", {0, 0});
    Rigidbody2D* block = RestingBlock({5, 0}, {{0, 0}, {1, 0}});
    GameObject* board = GameObject::Create("board");
    block->transform().SetParent(&board->transform());
    Frames(1);

    loose->transform().SetPosition({0, 3});  // moved mid-frame, no step in between
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3.2f}), loose);

    board->transform().localPosition = {0, -2};  // the block moves with its parent
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
    const RaycastHit2D hit = Physics2D::Raycast({8, -2}, {-1, 0}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->attachedRigidbody(), block);
    EXPECT_NEAR(hit.point.x, 6 + kHalfCell, 1e-5);
    EXPECT_EQ(block->position(), (Vector2{5, -2}));

    Frames(3);
    EXPECT_EQ(block->transform().position(), (Vector3{5, -2, 0})) << "static bodies never move it";
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoStep) {
    GameObject* object = GameObject::Create("falling");
    object->AddComponent<BoxCollider2D>();
    Rigidbody2D* body = object->AddComponent<Rigidbody2D>();  // dynamic, gravity 1
    Time::timeScale = 0;
    Frames(30);
    EXPECT_EQ(object->transform().position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(body->velocity(), (Vector2{0, 0}));
    Time::timeScale = 1;
    Frames(30);
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_LT(object->transform().position().y, -1);
    EXPECT_EQ(object->transform().position().xy(), body->position());
}

TEST_F(PhysicsTest, HalfTimeScaleStepsEveryOtherFrame) {
    GameObject* object = GameObject::Create("mover");
    object->AddComponent<BoxCollider2D>();
    Rigidbody2D* body = object->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->SetVelocity({6, 0});
    Time::timeScale = 0.5f;
    Frames(1);
    EXPECT_EQ(object->transform().position().x, 0) << "half a step of time: no step yet";
    Frames(1);
    EXPECT_NEAR(object->transform().position().x, 0.1f, 1e-5);
    Frames(118);
    EXPECT_NEAR(object->transform().position().x, 6, 1e-3) << "60 steps in 120 frames";
}

// ---- dragging -----------------------------------------------------------------------------

TEST_F(PhysicsTest, DraggedBlockStopsAtWallsGatesAndRestingBlocks) {
    struct Case {
        const char* name;
        float obstacleFace;  // x of the face the block's right edge must stop at
    };
    const Case cases[] = {{"wall", 2.5f},
                          {"gate", 2.52f},
                          {"resting block", 3 - kHalfCell},
                          {"wall at the upper cell only", 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Get().ResetForTest();
        const std::string name = c.name;
        Rigidbody2D* block = DraggedBlock({0, 0});
        if (name == "wall") {
            Box("wall", {3, 0});
            Box("wall above", {3, 1});
        } else if (name == "gate") {
            // A gate in a right-hand wall at x = 2.5: its collider from 0.02 to 0.2 beyond.
            GameObject* gate = GameObject::Create("gate");
            gate->transform().SetPosition({3, 0});
            Box("opening", {2.61f, 0}, {0.18f, 1}, kGateLayer, &gate->transform())
                ->gameObject()
                .SetTag("Gate");
        } else if (name == "resting block") {
            RestingBlock({3, 0}, {{0, 0}});
        } else {
            // A two-cell block: its upper cell meets the wall, its lower cell runs free.
            auto* upper = block->gameObject().AddComponent<BoxCollider2D>();
            upper->size = {kCell, kCell};
            upper->offset = {0, 1};
            Box("wall", {3, 1});
        }
        Drag(*block, {10, 0}, 120);
        const float rightEdge = block->position().x + kHalfCell;
        EXPECT_NEAR(rightEdge, c.obstacleFace, 0.01f);
        EXPECT_LE(rightEdge, c.obstacleFace + 0.006f) << "no deeper than the contact slop";
        EXPECT_NEAR(block->position().y, 0, 1e-4);
        EXPECT_EQ(block->transform().position().xy(), block->position()) << "written back";
    }
}

TEST_F(PhysicsTest, DraggedBlockSlidesAlongARowOfSeparateBoxesWithoutSnagging) {
    // A block pushed into a row of separate static boxes at an angle must slide the row's
    // whole length: flush wall cells, resting blocks whose cells sit 0.04 apart, and a wall
    // with a gate opening, whose collider stands 0.02 back from the wall's face, so the block
    // dips into the opening and must climb out past the next wall cell's corner. The same
    // along a column.
    enum class Row { WallCells, BlockCells, GateOpening };
    struct Case {
        Row row;
        bool column;  // the row stands upright and the block slides up along it
        float depth;  // how far beyond the row the pointer is dragged, against 7 along it
    };
    const Case cases[] = {
        {Row::WallCells, false, 1},  {Row::WallCells, false, 7},   {Row::WallCells, false, 25},
        {Row::WallCells, true, 7},   {Row::BlockCells, false, 1},  {Row::BlockCells, false, 7},
        {Row::BlockCells, true, 25}, {Row::GateOpening, false, 1}, {Row::GateOpening, true, 1},
    };
    const char* const rowNames[] = {"wall", "block", "gate opening"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rowNames[static_cast<int>(c.row)] << " row, column "
                                        << c.column << ", depth " << c.depth);
        Engine::Get().ResetForTest();
        // Work in (along, across) and turn it into (x, y) for columns.
        auto place = [&](float along, float across) {
            return c.column ? Vector2{-across, along} : Vector2{along, across};
        };
        float surface = -0.5f;  // where the row's face lies across the row
        if (c.row == Row::WallCells) {
            for (int i = -1; i <= 8; ++i) Box("wall", place(static_cast<float>(i), -1));
        } else if (c.row == Row::GateOpening) {
            for (int i = -1; i <= 8; ++i) {
                if (i != 3 && i != 4) Box("wall", place(static_cast<float>(i), -1));
            }
            const Vector2 size = c.column ? Vector2{0.18f, 2} : Vector2{2, 0.18f};
            Box("gate", place(3.5f, -0.61f), size, kGateLayer);
        } else {
            surface = -1 + kHalfCell;
            for (int i = -1; i <= 8; i += 2) {
                const Vector2 second = place(1, 0) - place(0, 0);
                RestingBlock(place(static_cast<float>(i), -1), {{0, 0}, second});
            }
        }
        const float restingAcross = surface + kHalfCell;
        Rigidbody2D* block = DraggedBlock(place(0, restingAcross + 0.02f));
        Drag(*block, place(7, restingAcross - c.depth), 480);
        const Vector2 end = block->position();
        const float along = c.column ? end.y : end.x;
        const float across = c.column ? -end.x : end.y;
        EXPECT_NEAR(along, 7, 0.02f) << "slid the full length";
        EXPECT_NEAR(across, restingAcross, 0.01f) << "rode on the row's face";
        EXPECT_EQ(block->transform().position().xy(), end);
    }
}

TEST_F(PhysicsTest, MovedTransformTeleportsADynamicBody) {
    Rigidbody2D* block = DraggedBlock({0, 0});
    block->SetVelocity({6, 0});
    Frames(10);
    EXPECT_NEAR(block->transform().position().x, 1, 1e-4);
    block->transform().SetPosition({-5, 2});  // game code puts it somewhere else
    EXPECT_EQ(block->position(), (Vector2{-5, 2}));
    Frames(1);
    EXPECT_NEAR(block->transform().position().x, -4.9f, 1e-4) << "and it moves on from there";
    EXPECT_NEAR(block->transform().position().y, 2, 1e-5);
}

TEST_F(PhysicsTest, SwitchingBetweenStaticAndDynamicTakesEffectEachTime) {
    Rigidbody2D* block = DraggedBlock({0, 0});
    Box("wall", {4, 0});
    MakeResting(*block);
    Frames(1);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const float before = block->position().x;
        MakeDraggable(*block);
        Drag(*block, {10, 0}, 3);
        EXPECT_GT(block->position().x, before) << "dynamic: it moves";
        MakeResting(*block);
        EXPECT_EQ(block->velocity(), (Vector2{0, 0}));
        block->SetVelocity({5, 0});  // ignored by a static body
        block->MovePosition({9, 0});
        // Snapped to a grid cell while resting, as the board does on release.
        block->transform().SetPosition({std::round(block->position().x), 0});
        Frames(2);
        EXPECT_EQ(block->position().x, block->transform().position().x) << "static: it stays";
        EXPECT_EQ(Physics2D::OverlapPoint({block->position().x, 0}),
                  block->GetComponent<BoxCollider2D>());
    }
    EXPECT_NEAR(block->position().x, 3, 1e-4) << "the wall stopped it every time";
}

// ---- lifetime -----------------------------------------------------------------------------

TEST_F(PhysicsTest, DestroyingDuringAFrameLeavesNothingBehind) {
    struct Destroyer : Component {
        std::vector<Ref<GameObject>> objects;
        Ref<Component> component;
        bool foundBeforeTheEnd = false;
        void Update() override {
            if (objects.empty()) return;
            for (const Ref<GameObject>& object : objects) Destroy(object.Get());
            Destroy(component.Get());
            objects.clear();
            // Destroyed objects stay in the world until the frame ends.
            foundBeforeTheEnd = Physics2D::OverlapPoint({3, 0}) != nullptr;
        }
    };
    Rigidbody2D* block = DraggedBlock({0, 0});
    BoxCollider2D* wall = Box("wall", {3, 0});
    Rigidbody2D* resting = RestingBlock({0, 3}, {{0, 0}, {1, 0}});
    // A body whose collider sits on a child object.
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform().SetPosition({-3, 0});
    carrier->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
    Box("carried", {-3, 0}, {1, 1}, 0, &carrier->transform());
    Drag(*block, {10, 0}, 30);  // pressed against the wall: the two are in contact
    ASSERT_NEAR(block->position().x, 2.5f - kHalfCell, 0.01f);

    auto* destroyer = GameObject::Create("destroyer")->AddComponent<Destroyer>();
    destroyer->objects = {&wall->gameObject(), carrier};
    destroyer->component = resting;  // its colliders lose their body, not their place
    Ref<BoxCollider2D> wallRef = wall;
    Frames(1);
    EXPECT_TRUE(destroyer->foundBeforeTheEnd);
    EXPECT_FALSE(wallRef);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 0}), nullptr);
    BoxCollider2D* orphan = Physics2D::OverlapPoint({1, 3});
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->attachedRigidbody(), nullptr) << "now a static collider of its own";

    // The dragged block carries on through where the wall was, and meets the orphaned cells.
    Drag(*block, {10, 0}, 60);
    EXPECT_GT(block->position().x, 5);
    Drag(*block, {1, 0}, 60);
    Drag(*block, {1, 6}, 60);
    EXPECT_NEAR(block->position().y, 3 - kCell, 0.01f) << "stopped under the orphaned cells";

    Destroy(&block->gameObject());
    Destroy(&orphan->gameObject());
    Frames(2);
    EXPECT_FALSE(Physics2D::Raycast({-10, 3}, {1, 0}, 20));
}

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsTakeNoPart) {
    BoxCollider2D* wall = Box("wall", {3, 0});
    Rigidbody2D* block = DraggedBlock({0, 0});
    wall->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    std::vector<BoxCollider2D*> found;
    EXPECT_EQ(Physics2D::OverlapCollider(*wall, Physics2D::AllLayers, found), 0);
    wall->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), wall);
    block->gameObject().SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    block->gameObject().SetActive(true);
    Drag(*block, {10, 0}, 60);
    EXPECT_NEAR(block->position().x, 2.5f - kHalfCell, 0.01f) << "back in the world, stopped";
}

TEST_F(PhysicsTest, EngineResetEmptiesTheWorldAndRestoresSettings) {
    Box("wall", {0, 0});
    Physics2D::SetGravity({0, 0});
    Physics2D::IgnoreLayerCollision(0, kGateLayer);
    Engine::Get().ResetForTest();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, kGateLayer));
    EXPECT_EQ(LayerMask::NameToLayer("Gate"), kGateLayer) << "loaded names stay";
}

// ---- layers and triggers ------------------------------------------------------------------

TEST_F(PhysicsTest, LayerNamesComeFromTheEngineAndTheSettingsFile) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Gate"), kGateLayer);
    EXPECT_EQ(LayerMask::LayerToName(12), "Gate");
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask("Default", "Gate"), 1 | 4096);
    EXPECT_EQ(Physics2D::DefaultRaycastLayers & LayerMask::GetMask("Ignore Raycast"), 0);
    LogCapture log;
    EXPECT_EQ(LayerMask::GetMask("Gates"), 0);
    EXPECT_TRUE(log.Contains("Gates"));
}

TEST_F(PhysicsTest, InvalidSettingsAreRefusedWholeWithTheirPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"layers": [{"layer": 32, "name": "Far"}]})", "layers[0].layer"},
        {R"({"layers": [{"layer": 0, "name": "Floor"}]})", "engine's own \"Default\""},
        {R"({"layers": [{"layer": 9, "name": "A"}, {"layer": 10, "name": "A"}]})",
         "layers[1].name"},
        {R"({"layers": [{"layer": 9, "name": ""}]})", "layers[0].name"},
        {R"({"ignoredCollisions": [["Default", "Nowhere"]]})", "ignoredCollisions[0][1]"},
        {R"({"gravity": [0]})", "gravity"},
        {R"({"layer": []})", "layer: is not a physics setting"},
        {R"([1, 2])", "(root)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A valid new layer in the same file must not be applied either.
        nlohmann::json settings = nlohmann::json::parse(c.json);
        if (settings.is_object() && !settings.contains("layers")) {
            settings["layers"] = {{{"layer", 20}, {"name", "Half"}}};
        }
        const std::optional<std::string> refused = LoadPhysicsSettings(settings, "test.json");
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->starts_with("test.json: ")) << *refused;
        EXPECT_NE(refused->find(c.message), std::string::npos) << *refused;
        EXPECT_EQ(LayerMask::NameToLayer("Half"), -1);
        EXPECT_EQ(LayerMask::NameToLayer("Gate"), kGateLayer) << "the loaded settings stay";
    }
    const std::optional<std::string> missing =
        LoadPhysicsSettingsFile(HG_TEST_DATA "/no-such-physics.json");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("no-such-physics.json"), std::string::npos) << *missing;
}

TEST_F(PhysicsTest, IgnoredLayersAndTriggersDoNotStopADraggedBlock) {
    ASSERT_EQ(LoadPhysicsSettings(nlohmann::json::parse(R"({
        "layers": [{"layer": 12, "name": "Gate"}, {"layer": 8, "name": "Ghost"}],
        "ignoredCollisions": [["Default", "Ghost"]]})")),
              std::nullopt);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, 8));
    Box("ghost wall", {3, 0}, {1, 1}, 8);
    BoxCollider2D* trigger = Box("trigger", {6, 0});
    trigger->isTrigger = true;
    Box("real wall", {9, 0});
    Rigidbody2D* block = DraggedBlock({0, 0});
    Drag(*block, {20, 0}, 120);
    EXPECT_NEAR(block->position().x, 8.5f - kHalfCell, 0.01f) << "only the real wall stops it";
    // Queries still see the trigger unless told not to.
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), trigger);
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
    EXPECT_EQ(Physics2D::Raycast({4.5f, 0}, {1, 0}).collider, block->GetComponent<BoxCollider2D>());
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(Physics2D::Raycast({4.5f, 0}, {1, 0}).collider, trigger);
}

}  // namespace
}  // namespace hg
