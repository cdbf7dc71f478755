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

#include "board/BoardData.h"
#include "board/BoardHost.h"
#include "board/Catalogues.h"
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

// A game around the board that answers fixed values and records what the board asks of it.
// It installs itself as the current host while it lives.
class FakeBoardHost final : public BoardHost {
  public:
    FakeBoardHost() { Install(this); }
    ~FakeBoardHost() override { Uninstall(this); }
    FakeBoardHost(const FakeBoardHost&) = delete;
    FakeBoardHost& operator=(const FakeBoardHost&) = delete;

    GameState state = GameState::Playing;
    int level = 1;
    BoardManager* board = nullptr;
    bool vibration = false;

    // What the board asked for, in order.
    int wins = 0;
    std::vector<bool> tutorialShown;
    std::vector<std::string> sounds;  // the clip field names
    std::vector<PropType> boostersSpent;
    int boosterPanelsClosed = 0;

    GameState CurrentState() const override { return state; }
    int CurrentLevel() const override { return level; }
    void WinLevel() override { ++wins; }
    BoardManager* Board() const override { return board; }
    void SetTutorialVisible(bool visible) override { tutorialShown.push_back(visible); }
    void PlaySoundEffect(std::string_view clipField, float) override {
        sounds.emplace_back(clipField);
    }
    bool VibrationOn() const override { return vibration; }
    void SpendBooster(PropType type) override { boostersSpent.push_back(type); }
    void CloseBoosterPanel() override { ++boosterPanelsClosed; }
};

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
