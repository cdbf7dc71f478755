#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Block.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/support/BoardPieces.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

using test::BoardPiecesTest;

using GateTest = BoardPiecesTest;

TEST_F(GateTest, AbsorptionDirectionFollowsTheOrientationAlone) {
    struct Case {
        ColorBlockRotate rotate;
        Vector2 direction;
    };
    GameObject* object = GameObject::Create("Gate");
    object->transform().SetRotation(45);  // the gate's own turn in the scene plays no part
    Gate* gate = object->AddComponent<Gate>();
    for (const Case& c :
         {Case{ColorBlockRotate::None, {0, -1}}, Case{ColorBlockRotate::Rotate90, {1, 0}},
          Case{ColorBlockRotate::Rotate180, {0, 1}}, Case{ColorBlockRotate::Rotate270, {-1, 0}},
          Case{static_cast<ColorBlockRotate>(4), {0, 0}}}) {
        gate->colorBlockRotate = c.rotate;
        EXPECT_EQ(gate->GetAbsorptionDirection(), c.direction) << EnumName(c.rotate);
    }
}

TEST_F(GateTest, AGateWithoutCenterIsLogged) {
    GameObject* object = GameObject::Create("Lonely");
    Gate* gate = object->AddComponent<Gate>();
    EXPECT_FALSE(gate->centerPoint);
    EXPECT_EQ(Errors(), std::vector<std::string>{"E Gate Lonely is missing Center object!"});
}

TEST_F(GateTest, SetColorTakesTheMaterialsOfItsOwnColour) {
    Gate* gate = MakeGate(ColorGateName::Gate2, ColorBlockRotate::None, 1, {0, 0});
    ASSERT_TRUE(gate && gate->mainSprite && gate->shadowSprite);
    const auto colours = ColorCatalogue();
    gate->colorId = 6;
    gate->SetColor(colours.get());
    EXPECT_EQ(gate->mainSprite->material, colours->GetMaterialForColorId(6));
    EXPECT_EQ(gate->shadowSprite->material, colours->GetShadowMaterialForColorId(6));

    gate->colorId = 77;  // no entry: the materials stay
    gate->SetColor(colours.get());
    EXPECT_EQ(gate->mainSprite->material, colours->GetMaterialForColorId(6));
    gate->SetColor(nullptr);
    EXPECT_EQ(gate->mainSprite->material, colours->GetMaterialForColorId(6));
}

// Every gate template against the level format: "Center" in the middle of the opening, which
// runs right (top and bottom walls) or down (side walls) from the anchor cell, and the
// opening's "Gate" colliders on layer 12, on direct children of the root, lying 0.02 to 0.2
// beyond the wall edge that faces the floor, so a ray from a block edge resting there meets
// them within its reach all along the opening and nowhere past it.
struct GateCase {
    ColorGateName name;
    ColorBlockRotate rotate;
};

class GateTemplateTest : public BoardPiecesTest, public testing::WithParamInterface<GateCase> {};

TEST_P(GateTemplateTest, OpensWhereTheLevelFormatSays) {
    const auto [name, rotate] = GetParam();
    const int length = static_cast<int>(name) + 1;
    const Vector2 anchor{1, 2};
    Gate* gate = MakeGate(name, rotate, 3, anchor);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->gateLength, length);
    ASSERT_TRUE(gate->centerPoint);

    const bool sideWall =
        rotate == ColorBlockRotate::Rotate90 || rotate == ColorBlockRotate::Rotate270;
    const Vector2 along = sideWall ? Vector2{0, -1} : Vector2{1, 0};
    // From the floor towards the wall: the direction a block leaves in.
    const Vector2 out = gate->GetAbsorptionDirection();
    const Vector2 centre = gate->centerPoint->position().xy();
    const Vector2 expectedCentre = anchor + along * ((length - 1) * 0.5f);
    EXPECT_NEAR(centre.x, expectedCentre.x, 1e-4f);
    EXPECT_NEAR(centre.y, expectedCentre.y, 1e-4f);

    for (BoxCollider2D* box : gate->gameObject().GetComponentsInChildren<BoxCollider2D>()) {
        EXPECT_EQ(box->transform().parent(), &gate->transform());
        EXPECT_EQ(box->gameObject().tag(), "Gate");
        EXPECT_EQ(box->gameObject().layer(), Gate::OpeningLayer());
    }
    // The wall edge facing the floor lies half a cell from the anchor, back towards the floor.
    const Vector2 edge = anchor - out * 0.5f;
    for (float t = -0.45f; t <= length - 0.55f + 1e-3f; t += 0.05f) {
        const RaycastHit2D hit = Physics2D::Raycast(edge + along * t, out, Block::RAY_DISTANCE,
                                                    Gate::OpeningLayerMask());
        ASSERT_TRUE(hit) << "at " << t;
        EXPECT_NEAR(hit.distance, 0.02f, 1e-3f);
        EXPECT_EQ(hit.collider->transform().parent(), &gate->transform());
    }
    // One cell past either end of the opening (where a neighbouring block's outer ray would
    // start, 0.05 inside its own edge) nothing is hit.
    for (float t : {-0.55f, length - 0.45f}) {
        EXPECT_FALSE(Physics2D::Raycast(edge + along * t, out, Block::RAY_DISTANCE,
                                        Gate::OpeningLayerMask()))
            << "at " << t;
    }
    EXPECT_TRUE(Errors().empty());
}

std::vector<GateCase> AllGates() {
    std::vector<GateCase> cases;
    for (int name = 0; name < 3; ++name) {
        for (int rotate = 0; rotate < 4; ++rotate) {
            cases.push_back(
                {static_cast<ColorGateName>(name), static_cast<ColorBlockRotate>(rotate)});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, GateTemplateTest, testing::ValuesIn(AllGates()),
                         [](const testing::TestParamInfo<GateCase>& param) {
                             return std::string(EnumName(param.param.name)) + "_" +
                                    std::string(EnumName(param.param.rotate));
                         });

}  // namespace
}  // namespace hg
