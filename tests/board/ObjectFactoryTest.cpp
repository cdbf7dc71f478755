/*
 * Checks that the factory turns catalogue entries into placed, configured board objects, and that
 * the catalogues behind it look up, load and refuse entries as expected. Factory tests use the
 * shipped catalogues or put a hand-built one into the factory's config field, then call a create
 * method and inspect the object and the captured log. The factory is cached by the fixture, so a
 * replaced catalogue stays in force for the rest of that test. The last tests query or load
 * catalogues directly, and those that move the asset root to a temporary folder put the shipped
 * root back at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "board/Block.h"
#include "board/Brick.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/Plane.h"
#include "board/support/BoardPieces.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

using test::BoardPiecesTest;

constexpr float kNear = 1e-4f;

// The checks are non-fatal and separate, so a wrong x still lets y and z report. Depth is included
// because a catalogue offset can move a piece along z.
void ExpectAt(const Transform& t, Vector3 expected) {
    const Vector3 p = t.position();
    EXPECT_NEAR(p.x, expected.x, kNear);
    EXPECT_NEAR(p.y, expected.y, kNear);
    EXPECT_NEAR(p.z, expected.z, kNear);
}

// Adds one hand-built wall catalogue to the pieces fixture. Every wall type other than TopSide has
// no entry in it, which also gives the missing-entry test its failing lookups.
class ObjectFactoryTest : public BoardPiecesTest {
  protected:
    // A wall catalogue with one entry, TopSide, placed with an offset and a half turn.
    void UseTurnedTopSide() {
        auto catalogue = std::make_shared<BrickConfigSO>();
        BrickConfigSO::BrickTemplateConfig entry;
        entry.type = Brick::BrickType::TopSide;
        entry.template_ = LoadTemplate("templates/bricks/TopSide");
        // Both offset and turn differ from zero, so a create method that applies them can be told
        // from one that ignores them.
        entry.transform.offset = {0, 0.1f, -1};
        entry.transform.rotation = {0, 0, 180};
        catalogue->brickConfigs.push_back(entry);
        // Factory() first fills itself with the shipped catalogues and then keeps returning the
        // same object, so this assignment has to come after that first call, and later calls in
        // the test see it.
        Factory().brickConfig = catalogue;
    }
};

TEST_F(ObjectFactoryTest, CreateBrickAddsTheEntryOffsetAndTurnToTheCell) {
    UseTurnedTopSide();
    GameObject* parent = GameObject::Create("Bricks");
    GameObject* piece =
        Factory().CreateBrick(Brick::BrickType::TopSide, {2, -3}, &parent->transform());
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(piece, nullptr);
    // Cell (2, -3) plus offset (0, 0.1, -1) gives (2, -2.9, -1).
    ExpectAt(piece->transform(), {2, -2.9f, -1});
    EXPECT_FLOAT_EQ(piece->transform().rotation(), 180);
    EXPECT_EQ(piece->transform().parent(), &parent->transform());
    const Brick* brick = piece->GetComponent<Brick>();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->type, Brick::BrickType::TopSide);
    EXPECT_FALSE(brick->isNewGeneration);
}

TEST_F(ObjectFactoryTest, CreateNewBrickIgnoresTheEntryPlacementAndMarksThePiece) {
    UseTurnedTopSide();
    // The angle passed here, 90, must win over the entry's 180, and the cell must stay (2, -3, 0)
    // without the entry's offset.
    GameObject* piece = Factory().CreateNewBrick(Brick::BrickType::TopSide, {2, -3}, nullptr, 90);
    ASSERT_NE(piece, nullptr);
    ExpectAt(piece->transform(), {2, -3, 0});
    EXPECT_FLOAT_EQ(piece->transform().rotation(), 90);
    const Brick* brick = piece->GetComponent<Brick>();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->type, Brick::BrickType::TopSide);
    EXPECT_TRUE(brick->isNewGeneration);
}

// Board objects turn only about z; a catalogue's x or y turn is said once, when it is read.
TEST_F(ObjectFactoryTest, ACatalogueTurnAboutXOrYIsReportedOnceWhenRead) {
    ObjectFactory& factory = Factory();  // made from the shipped assets first
    // The process id in the folder name keeps test processes that run side by side from sharing
    // files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("hg-catalogue-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "catalogues");
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "templates" / "Wall.json") << R"({"name": "Wall"})";
    // The three walls cover the cases: entry 0 turns only about z and must not be reported, entry
    // 1 mixes an unused x turn with a z turn of 90, and entry 2 has only a y turn.
    std::ofstream(root / "catalogues" / "Tilted.json") << R"({"brickConfigs": [
        {"type": "TopSide", "template": "templates/Wall",
         "transform": {"rotation": [0, 0, 180], "offset": [0, 0, 0]}},
        {"type": "LeftSide", "template": "templates/Wall",
         "transform": {"rotation": [15, 0, 90], "offset": [0, 0, 0]}},
        {"type": "RightSide", "template": "templates/Wall",
         "transform": {"rotation": [0, -30, 0], "offset": [0, 0, 0]}}]})";
    // Drops what was loaded under the shipped root before the root moves to the temporary folder.
    Resources::Clear();
    Assets::SetRoot(root);
    const auto catalogue = Resources::TryLoad<BrickConfigSO>("catalogues/Tilted");
    ASSERT_TRUE(catalogue.Ok()) << catalogue.error;
    // Two entries are tilted, yet one line must name both. The count covers the log since the test
    // began, so making the factory from the shipped catalogues must have logged nothing either.
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0],
              "E catalogues/Tilted.json: a board object turns only about z; the x and y turns of "
              "/brickConfigs/1/transform/rotation (15, 0, 90), /brickConfigs/2/transform/rotation "
              "(0, -30, 0) are not used");
    // Emptied so that the second load of the same path can be checked for silence.
    ClearLog();
    ASSERT_TRUE(Resources::TryLoad<BrickConfigSO>("catalogues/Tilted").Ok());
    EXPECT_TRUE(LogLines().empty()) << "said once";

    // Dereferencing data relies on the Ok() check above. The factory made earlier now reads the
    // tilted catalogue.
    factory.brickConfig = *catalogue.data;
    GameObject* piece = factory.CreateBrick(Brick::BrickType::LeftSide, {0, 0}, nullptr);
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(piece->transform().rotation(), 90) << "the z turn is used";
    // The test's cached assets go first, then the shipped root returns, and only then is the
    // folder deleted.
    Resources::Clear();
    Assets::SetRoot(HG_TEST_ASSETS);
    std::filesystem::remove_all(root);
}

TEST_F(ObjectFactoryTest, MissingEntriesAreLoggedByNameAndMakeNothing) {
    UseTurnedTopSide();
    auto blocks = std::make_shared<BlockConfigSO>();
    // Copies the shipped L4 entry for rotation None. The temporary catalogue pointer lives until
    // the end of this statement, so the entry is still valid while it is copied.
    blocks->blockConfigs.push_back(
        *BlockCatalogue()->GetConfigForType(BlockGroupName::L4, ColorBlockRotate::None));
    Factory().blockConfig = blocks;
    auto gates = std::make_shared<GateConfigSO>();
    Factory().gateConfig = gates;
    // Counted after the factory exists, since its first use creates an object of its own that
    // would upset the comparison below.
    const size_t objectsBefore = Engine::Get().Objects().size();

    EXPECT_EQ(Factory().CreateBrick(Brick::BrickType::LeftSide, {0, 0}, nullptr), nullptr);
    EXPECT_EQ(Factory().CreateNewBrick(Brick::BrickType::BottomSide, {0, 0}, nullptr, 0), nullptr);
    // L4 is in the catalogue, but only unrotated. Name and rotation together form the key, so
    // Rotate180 finds nothing.
    EXPECT_EQ(Factory().CreateBlock(BlockGroupName::L4, ColorBlockRotate::Rotate180,
                                    BlockGroupMoveType::Vertical, 1, {0, 0}, nullptr),
              nullptr);
    EXPECT_EQ(
        Factory().CreateGate(ColorGateName::Gate2, ColorBlockRotate::Rotate90, 1, {0, 0}, nullptr),
        nullptr);

    // Comparing the whole list fixes the wording, the order and the count: one error for each
    // failed call.
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "E No configuration found for brick type: LeftSide",
                            "E No configuration found for brick type: BottomSide",
                            "E No configuration found for block name: L4, rotate: Rotate180",
                            "E No configuration found for gate name: Gate2, rotate: Rotate90",
                        }));
    // A failed call must not leave a half-made object in the scene.
    EXPECT_EQ(Engine::Get().Objects().size(), objectsBefore);
}

// With no catalogue at all, the create call returns null and logs an error that names the empty
// field, which differs from the message for a missing entry.
TEST_F(ObjectFactoryTest, AMissingCatalogueIsReportedInsteadOfFollowed) {
    Factory().gateConfig = nullptr;
    EXPECT_EQ(
        Factory().CreateGate(ColorGateName::Gate1, ColorBlockRotate::None, 1, {0, 0}, nullptr),
        nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{"E ObjectFactory has no gateConfig"});
}

TEST_F(ObjectFactoryTest, CreateBlockSetsTheBlockUpAndColoursIt) {
    GameObject* parent = GameObject::Create("Blocks");
    GameObject* object = Factory().CreateBlock(BlockGroupName::I2, ColorBlockRotate::Rotate90,
                                               BlockGroupMoveType::Horizontal, 3, {1.5f, -0.5f},
                                               &parent->transform());
    ASSERT_NE(object, nullptr);
    ExpectAt(object->transform(), {1.5f, -0.5f, 0});
    EXPECT_EQ(object->transform().parent(), &parent->transform());
    const Block* block = object->GetComponent<Block>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->name, BlockGroupName::I2);
    EXPECT_EQ(block->colorBlockRotate, ColorBlockRotate::Rotate90);
    EXPECT_EQ(block->colorId, 3);
    // The factory is given Horizontal together with Rotate90 and must store Vertical. The stored
    // move type is therefore the one after rotation, not the argument.
    EXPECT_EQ(block->moveType, BlockGroupMoveType::Vertical) << "a quarter turn swaps the axis";
    const auto colours = ColorCatalogue();
    // Both sprites must be set before their materials are read below.
    ASSERT_TRUE(block->mainSprite && block->shadowSprite);
    EXPECT_EQ(block->mainSprite->material, colours->GetMaterialForColorId(3));
    EXPECT_EQ(block->shadowSprite->material, colours->GetShadowMaterialForColorId(3));
    EXPECT_TRUE(Errors().empty());
}

// Colour 99 has no entry. The pieces are still made and no error is logged; the gate keeps the id
// 99, and the materials stay null.
TEST_F(ObjectFactoryTest, AColourWithoutEntryKeepsTheTemplateMaterials) {
    Block* block =
        MakeBlock(BlockGroupName::O1, ColorBlockRotate::None, BlockGroupMoveType::None, 99, {0, 0});
    Gate* gate = MakeGate(ColorGateName::Gate1, ColorBlockRotate::None, 99, {0, -1});
    ASSERT_TRUE(block && gate);
    EXPECT_EQ(block->mainSprite->material, nullptr);
    EXPECT_EQ(block->shadowSprite->material, nullptr);
    EXPECT_EQ(gate->mainSprite->material, nullptr);
    EXPECT_EQ(gate->colorId, 99);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ObjectFactoryTest, CreateGateSetsColourAndOrientation) {
    GameObject* object = Factory().CreateGate(ColorGateName::Gate3, ColorBlockRotate::Rotate270, 5,
                                              {-2, 1}, nullptr);
    ASSERT_NE(object, nullptr);
    ExpectAt(object->transform(), {-2, 1, 0});
    const Gate* gate = object->GetComponent<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->colorId, 5);
    EXPECT_EQ(gate->colorBlockRotate, ColorBlockRotate::Rotate270);
    // The call passes no length, so the 3 has to come from the gate that was chosen.
    EXPECT_EQ(gate->gateLength, 3);
    EXPECT_EQ(gate->mainSprite->material, ColorCatalogue()->GetMaterialForColorId(5));
    EXPECT_EQ(gate->shadowSprite->material, ColorCatalogue()->GetShadowMaterialForColorId(5));
}

TEST_F(ObjectFactoryTest, CreatePlanePlacesTheFloorCellAsItIs) {
    GameObject* parent = GameObject::Create("Planes");
    GameObject* cell = Factory().CreatePlane({1.5f, -2}, &parent->transform());
    ASSERT_NE(cell, nullptr);
    ExpectAt(cell->transform(), {1.5f, -2, 0});
    EXPECT_EQ(cell->transform().parent(), &parent->transform());
    const Plane* plane = cell->GetComponent<Plane>();
    ASSERT_NE(plane, nullptr);
    // The plane's reference must point at the renderer on the created cell itself, not at one
    // belonging to another object.
    EXPECT_EQ(plane->spriteRenderer.Get(), cell->GetComponent<SpriteRenderer>());
}

// Templates that carry no game component: the factory adds one and sets it up as usual.
class TemplateWithoutComponentTest : public ObjectFactoryTest {
  protected:
    // The nested braces build a JSON object whose "children" is an array holding one object, named
    // "Center". No component is listed, so a piece made from it gets its Block or Gate from the
    // factory.
    static nlohmann::json Bare(const char* name) {
        return {{"name", name}, {"children", {{{"name", "Center"}}}}};
    }
};

TEST_F(TemplateWithoutComponentTest, ABlockIsAddedAndSetUp) {
    auto blocks = std::make_shared<BlockConfigSO>();
    BlockConfigSO::BlockTemplateConfig entry;
    entry.name = BlockGroupName::I3;
    // The key must match the rotation in the call below, or the lookup finds no entry.
    entry.rotate = ColorBlockRotate::Rotate270;
    entry.template_ = TemplateFromJson(Bare("Plain"));
    blocks->blockConfigs.push_back(entry);
    Factory().blockConfig = blocks;

    GameObject* object = Factory().CreateBlock(BlockGroupName::I3, ColorBlockRotate::Rotate270,
                                               BlockGroupMoveType::Vertical, 2, {0, 0}, nullptr);
    ASSERT_NE(object, nullptr);
    const Block* block = object->GetComponent<Block>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->name, BlockGroupName::I3);
    EXPECT_EQ(block->colorBlockRotate, ColorBlockRotate::Rotate270);
    EXPECT_EQ(block->colorId, 2);
    // Rotate270 is also an odd number of quarter turns, so Vertical becomes Horizontal.
    EXPECT_EQ(block->moveType, BlockGroupMoveType::Horizontal);
    // The template sets neither a tag nor a body, so these checks show that the setup of an added
    // block supplies the tag, rigidbody and points by itself.
    EXPECT_EQ(object->tag(), "Block");
    EXPECT_TRUE(block->rb);
    EXPECT_TRUE(block->centerPoint);
    EXPECT_TRUE(block->CenterLeftPoint());
}

TEST_F(TemplateWithoutComponentTest, AGateIsAddedAndSetUp) {
    auto gates = std::make_shared<GateConfigSO>();
    GateConfigSO::GateTemplateConfig entry;
    entry.name = ColorGateName::Gate2;
    entry.rotate = ColorBlockRotate::Rotate180;
    entry.template_ = TemplateFromJson(Bare("Plain"));
    gates->gateConfigs.push_back(entry);
    Factory().gateConfig = gates;

    GameObject* object =
        Factory().CreateGate(ColorGateName::Gate2, ColorBlockRotate::Rotate180, 4, {0, 0}, nullptr);
    ASSERT_NE(object, nullptr);
    const Gate* gate = object->GetComponent<Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->colorId, 4);
    EXPECT_EQ(gate->colorBlockRotate, ColorBlockRotate::Rotate180);
    // The reference can be filled because the bare template has a child named "Center".
    EXPECT_TRUE(gate->centerPoint);
}

TEST_F(TemplateWithoutComponentTest, ABrickIsAddedAndSetUp) {
    auto bricks = std::make_shared<BrickConfigSO>();
    BrickConfigSO::BrickTemplateConfig entry;
    entry.type = Brick::BrickType::BottomRightCorner;
    // A wall needs no "Center" child here; a template with just a name is enough.
    entry.template_ = TemplateFromJson({{"name", "Plain"}});
    bricks->brickConfigs.push_back(entry);
    Factory().brickConfig = bricks;

    GameObject* object =
        Factory().CreateBrick(Brick::BrickType::BottomRightCorner, {0, 0}, nullptr);
    ASSERT_NE(object, nullptr);
    const Brick* brick = object->GetComponent<Brick>();
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->type, Brick::BrickType::BottomRightCorner);
}

// Ids 0 and 42 have no entry, and each lookup answers null without a failure. Id 1 shows that the
// material lookup returns the very object held by its entry.
TEST_F(ObjectFactoryTest, ColourLookupsAnswerNoneForAMissingId) {
    const auto colours = ColorCatalogue();
    EXPECT_EQ(colours->GetConfigForColorId(0), nullptr);
    EXPECT_EQ(colours->GetMaterialForColorId(0), nullptr);
    EXPECT_EQ(colours->GetShadowMaterialForColorId(42), nullptr);
    const auto material = colours->GetMaterialForColorId(1);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, colours->GetConfigForColorId(1)->material);
}

// Lookups take the first match, so the order of entries matters when a key is repeated: for id 7
// the second material is never returned.
TEST_F(ObjectFactoryTest, ARepeatedKeyAlwaysYieldsTheFirstEntry) {
    ColorConfigSO colours;
    auto first = std::make_shared<Material>();
    auto second = std::make_shared<Material>();
    colours.colorConfigs = {{7, first, nullptr}, {7, second, nullptr}};
    EXPECT_EQ(colours.GetMaterialForColorId(7), first);

    BlockConfigSO blocks;
    blocks.blockConfigs.resize(2);
    blocks.blockConfigs[0].name = blocks.blockConfigs[1].name = BlockGroupName::T4;
    // Comparing addresses shows that the result points into the catalogue's own vector. It stays
    // valid only while that vector is neither resized nor destroyed.
    EXPECT_EQ(blocks.GetConfigForType(BlockGroupName::T4, ColorBlockRotate::None),
              &blocks.blockConfigs[0]);
    EXPECT_EQ(blocks.GetConfigForType(BlockGroupName::T4, ColorBlockRotate::Rotate90), nullptr);
}

TEST_F(ObjectFactoryTest, TheShippedCataloguesHaveEveryKey) {
    const auto blocks = BlockCatalogue();
    const auto gates = GateCatalogue();
    const auto bricks = BrickCatalogue();
    // The casts rely on enum values running from 0 without gaps. Four rotations times nine blocks
    // and three gates make 48 keys. These bounds are literals, so a new enum value needs them
    // raised, while the wall loop below takes its bound from the name table.
    for (int rotate = 0; rotate < 4; ++rotate) {
        const auto r = static_cast<ColorBlockRotate>(rotate);
        for (int name = 0; name < 9; ++name) {
            EXPECT_NE(blocks->GetConfigForType(static_cast<BlockGroupName>(name), r), nullptr);
        }
        for (int name = 0; name < 3; ++name) {
            EXPECT_NE(gates->GetConfigForType(static_cast<ColorGateName>(name), r), nullptr);
        }
    }
    for (size_t kind = 0; kind < EnumNames<Brick::BrickType>::names.size(); ++kind) {
        EXPECT_NE(bricks->GetConfigForType(static_cast<Brick::BrickType>(kind)), nullptr);
    }
}

// A catalogue is refused when an entry has no template or a colour no material, naming the
// entry, so a gap in the designer's data shows when it is loaded and not on some later board.
TEST_F(ObjectFactoryTest, CatalogueEntriesWithoutTheirAssetAreRefused) {
    const auto folder = std::filesystem::temp_directory_path() / "hg_factory_catalogues";
    std::filesystem::create_directories(folder / "catalogues");
    std::ofstream(folder / "catalogues/Blocks.json")
        << R"({"blockConfigs": [{"name": "O1", "rotate": "None", "template": null}]})";
    std::ofstream(folder / "catalogues/Colors.json")
        << R"({"colorConfigs": [{"colorId": 1, "material": null, "shadowMaterial": null}]})";
    Assets::SetRoot(folder);

    const auto blocks = Resources::TryLoad<BlockConfigSO>("catalogues/Blocks");
    EXPECT_FALSE(blocks.Ok());
    // The error must hold the path to the faulty field, index included, so the entry can be found
    // in the file.
    EXPECT_NE(blocks.error.find("/blockConfigs/0/template"), std::string::npos) << blocks.error;
    const auto colors = Resources::TryLoad<ColorConfigSO>("catalogues/Colors");
    EXPECT_FALSE(colors.Ok());
    EXPECT_NE(colors.error.find("/colorConfigs/0/material"), std::string::npos) << colors.error;

    Assets::SetRoot(HG_TEST_ASSETS);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace hg
