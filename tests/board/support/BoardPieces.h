#pragma once

// A fixture for tests of the board's pieces, built from the real designer data under
// assets/: the engine reset and headless, the board types registered, the four catalogues
// and the floor template loaded, an ObjectFactory wired to them, and helpers that place
// blocks and gates on the grid the way the board builder does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/Catalogues.h"
#include "board/model/BoardData.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace hg {

class Block;
class Gate;
class GameObject;
class ObjectFactory;
class Template;
class Transform;

namespace test {

class BoardPiecesTest : public testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Destroys every object at once, for tests that build several boards in turn.
    void ClearScene();

    // Runs whole frames of the headless engine at 1/60 s.
    static void Frames(int count);
    // Runs frames until at least `seconds` of game time have passed.
    static void RunFor(float seconds);

    // The shipped catalogues (loading fails the test when one is refused).
    static std::shared_ptr<const BlockConfigSO> BlockCatalogue();
    static std::shared_ptr<const BrickConfigSO> BrickCatalogue();
    static std::shared_ptr<const GateConfigSO> GateCatalogue();
    static std::shared_ptr<const ColorConfigSO> ColorCatalogue();
    static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    // A template read from JSON written in the test, as if it were the file `path`.json.
    static std::shared_ptr<const Template> TemplateFromJson(const nlohmann::json& json,
                                                            std::string path = "test/Made");

    // An object "ObjectFactory" carrying the factory, with the shipped floor template and
    // catalogues; made on first use.
    ObjectFactory& Factory();

    // A block or gate made by the factory with its anchor at `anchor` (world units).
    Block* MakeBlock(BlockGroupName name, ColorBlockRotate rotate, BlockGroupMoveType moveType,
                     int32_t colorId, Vector2 anchor, Transform* parent = nullptr);
    Gate* MakeGate(ColorGateName name, ColorBlockRotate rotate, int32_t colorId, Vector2 anchor,
                   Transform* parent = nullptr);

    // Every line logged since the test began, as "I ..." / "E ...".
    const std::vector<std::string>& LogLines() const { return log_->Lines(); }
    bool Logged(std::string_view line) const;
    // The lines logged at error level.
    std::vector<std::string> Errors() const;
    void ClearLog() { log_->Clear(); }

  private:
    std::unique_ptr<LogCapture> log_;
    ObjectFactory* factory_ = nullptr;
};

// Cell (column, row) of a width x height map, as the board lays it out.
Vector2 Cell(int32_t column, int32_t row, int32_t width, int32_t height);

}  // namespace test
}  // namespace hg
