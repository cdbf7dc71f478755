/*
 * Sets up and clears the global state that board tests share, and supplies the catalogues,
 * templates and factory they build pieces from. SetUp starts the log capture, resets the engine
 * and points assets at the test data; the loaders then read from there, and Factory() wires their
 * results into one lazily made factory. That factory belongs to an engine object, so each engine
 * reset must also drop the cached pointer.
 */
#include "board/support/BoardPieces.h"

#include "board/Block.h"
#include "board/BoardRegistration.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsSettings.h"

namespace hg::test {
namespace {

// A refused asset records a non-fatal failure with the loader's message and yields null, so the
// test continues and callers may receive a null pointer.
template <class T>
std::shared_ptr<const T> LoadOrFail(std::string_view path) {
    Loaded<std::shared_ptr<const T>> asset = Resources::TryLoad<T>(path);
    EXPECT_TRUE(asset.Ok()) << asset.error;
    return asset.data.value_or(nullptr);
}

}  // namespace

// The capture starts first so that it also receives lines logged during setup. The time scale and
// random seed are set again because they are global and could carry over from an earlier test.
void BoardPiecesTest::SetUp() {
    log_ = std::make_unique<LogCapture>();
    Log::SetStderrEnabled(false);
    Engine::Get().ResetForTest();
    Time::timeScale = 1;
    Random::Seed(1);
    Assets::SetRoot(HG_TEST_ASSETS);
    RegisterBoardTypes();
    ASSERT_EQ(LoadPhysicsSettingsFile(std::string(HG_TEST_ASSETS) + "/physics.json"), std::nullopt);
}

// The engine is reset while the capture still exists, so lines logged during destruction have
// somewhere to go.
void BoardPiecesTest::TearDown() {
    Engine::Get().ResetForTest();
    factory_ = nullptr;
    Log::SetStderrEnabled(true);
    log_.reset();
}

void BoardPiecesTest::ClearScene() {
    Engine::Get().ResetForTest();
    // Without this, the next Factory() call would return a pointer to a destroyed component.
    factory_ = nullptr;
}

void BoardPiecesTest::Frames(int count) {
    for (int i = 0; i < count; ++i) Engine::Get().Frame(kFrame);
}

// Time moves in whole frames, so the end can be overshot: at normal time scale 0.04 s takes three
// frames and stops near 0.05 s.
void BoardPiecesTest::RunFor(float seconds) {
    const double end = Time::time() + seconds;
    while (Time::time() < end) Engine::Get().Frame(kFrame);
}

std::shared_ptr<const BlockConfigSO> BoardPiecesTest::BlockCatalogue() {
    return LoadOrFail<BlockConfigSO>("catalogues/BlockConfig");
}
std::shared_ptr<const BrickConfigSO> BoardPiecesTest::BrickCatalogue() {
    return LoadOrFail<BrickConfigSO>("catalogues/BrickConfig");
}
std::shared_ptr<const GateConfigSO> BoardPiecesTest::GateCatalogue() {
    return LoadOrFail<GateConfigSO>("catalogues/GateConfig");
}
std::shared_ptr<const ColorConfigSO> BoardPiecesTest::ColorCatalogue() {
    return LoadOrFail<ColorConfigSO>("catalogues/ColorConfig");
}
std::shared_ptr<const Template> BoardPiecesTest::LoadTemplate(std::string_view path) {
    return LoadOrFail<Template>(path);
}

std::shared_ptr<const Template> BoardPiecesTest::TemplateFromJson(const nlohmann::json& json,
                                                                  std::string path) {
    // The same context is given to the loader and then asked for its error, so a failed parse
    // explains itself. This path does not go through Resources.
    const AssetContext context(path, path + ".json", path + ".json");
    std::shared_ptr<const Template> made = Template::Load(json, context);
    EXPECT_TRUE(made) << context.Error();
    return made;
}

ObjectFactory& BoardPiecesTest::Factory() {
    // Later calls skip the loading below, so catalogues a test has replaced are kept.
    if (factory_) return *factory_;
    GameObject* object = GameObject::Create("ObjectFactory");
    factory_ = object->AddComponent<ObjectFactory>();
    factory_->planeTemplate = LoadTemplate("templates/Plane");
    factory_->brickConfig = BrickCatalogue();
    factory_->gateConfig = GateCatalogue();
    factory_->blockConfig = BlockCatalogue();
    factory_->colorConfig = ColorCatalogue();
    return *factory_;
}

Block* BoardPiecesTest::MakeBlock(BlockGroupName name, ColorBlockRotate rotate,
                                  BlockGroupMoveType moveType, int32_t colorId, Vector2 anchor,
                                  Transform* parent) {
    GameObject* object = Factory().CreateBlock(name, rotate, moveType, colorId, anchor, parent);
    // Null when the factory made nothing, so callers must check before use.
    return object ? object->GetComponent<Block>() : nullptr;
}

Gate* BoardPiecesTest::MakeGate(ColorGateName name, ColorBlockRotate rotate, int32_t colorId,
                                Vector2 anchor, Transform* parent) {
    GameObject* object = Factory().CreateGate(name, rotate, colorId, anchor, parent);
    return object ? object->GetComponent<Gate>() : nullptr;
}

bool BoardPiecesTest::Logged(std::string_view line) const {
    for (const std::string& logged : log_->Lines()) {
        if (logged == line) return true;
    }
    return false;
}

std::vector<std::string> BoardPiecesTest::Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : log_->Lines()) {
        if (line.starts_with("E ")) errors.push_back(line);
    }
    return errors;
}

// Centres the map on the origin, with rows running downwards. For a 4 x 3 map, cell (0, 0) is at
// (-1.5, 1) and cell (3, 2) at (1.5, -1).
Vector2 Cell(int32_t column, int32_t row, int32_t width, int32_t height) {
    return {static_cast<float>(1 - width) * 0.5f + static_cast<float>(column),
            static_cast<float>(height - 1) * 0.5f - static_cast<float>(row)};
}

}  // namespace hg::test
