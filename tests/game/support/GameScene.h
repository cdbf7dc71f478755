#pragma once

// The shipped "Game" scene in a headless engine, prepared the way the game prepares itself
// (assets folder, physics settings, layer names, registrations, scene loader), with an
// in-memory preference store, a recorder for sounds and a capture of the log. Tests put
// values in the store before they load the scene, as a player's saves are there before the
// game starts, and drive the game through its managers, its screens and the pointer.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Block;
class Button;
class BoardManager;
class GameManager;
class LevelManager;
class UIManager;

namespace test {

class GameSceneTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads "Game" with the level files of a folder under tests/data/game: `levelFolder`, or
    // "classic" (the first ten levels the game shipped) when none is given. Fails the test when the scene is refused.
    void LoadGameScene(std::optional<std::string_view> levelFolder = std::nullopt);
    // Runs the first frame, so every component of the scene has started.
    void LoadAndStart(std::optional<std::string_view> levelFolder = std::nullopt);
    // Loads the scene with the levels of `levelFolder` and plays level `level` of them, one
    // frame in.
    void PlayLevelOf(std::string_view levelFolder, int32_t level);

    void Frames(int count) { backend.Frames(count); }
    // Runs frames until at least `seconds` of game time have passed (time scale above 0).
    void RunFor(double seconds);

    GameManager& Game() const;
    LevelManager& Levels() const;
    BoardManager& Board() const;
    UIManager& Screens() const;

    // The blocks on the board now, in child order.
    std::vector<Block*> Blocks() const;

    // A drag of the primary pointer between two world points, as a finger makes it: press,
    // move in steps, hold, release, and one frame for the release to be seen.
    void Drag(Vector2 from, Vector2 to, int moveFrames = 30);

    // A finger's tap at the centre of a button, through the UI's hit test: the press and the
    // release get a frame each, or come in one frame for a quick tap. Answers how often the
    // button was clicked by it.
    int ClicksOfATapOn(const Ref<Button>& button, bool quick = false);

    bool Logged(std::string_view line) const;
    // The sounds started since the previous call, by clip field name.
    std::vector<std::string> TakeSounds() { return backend.recorder().TakeSounds(); }

    static std::string DataPath(std::string_view relative);

    HeadlessBackend backend;
    std::unique_ptr<LogCapture> log;
};

}  // namespace test
}  // namespace hg
