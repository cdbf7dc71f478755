/*
 * Brings up the game's scene on a headless backend for each test and offers helpers that drive it
 * and look inside it. SetUp gives every test the same clean engine, empty store, time scale and
 * random seed; a load then prepares and starts the game, and frames run only when a test asks for
 * them. Pointer helpers queue input and run frames so that the game sees it, and the accessors
 * look their object up anew on each call. The engine, store and time scale are shared by the whole
 * process, so TearDown puts them back for the next test.
 */
#include "game/support/GameScene.h"

#include <cstdio>
#include <cstdlib>

#include "app/Launch.h"
#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/LevelManager.h"
#include "game/GameManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

// Turns a lookup that may fail into a reference. A reference cannot be null and a test failure
// would not stop the caller, so a missing object ends the whole process with a message.
template <class T>
T& Required(T* found, const char* what) {
    // Every test here needs the scene's pieces; without one there is nothing sound to do.
    if (!found) {
        std::fprintf(stderr, "the Game scene has no %s\n", what);
        std::abort();
    }
    return *found;
}

// Input is queued in screen coordinates while tests speak of world points. Without a camera the
// test is marked as failed and the point comes back unconverted.
Vector2 ScreenPoint(Vector2 world) {
    Camera* camera = Camera::main();
    if (!camera) {
        ADD_FAILURE() << "the scene has no main camera";
        return world;
    }
    return camera->WorldToScreenPoint(Vector3(world)).xy();
}

}  // namespace

void GameSceneTest::SetUp() {
    log = std::make_unique<LogCapture>();
    Log::SetStderrEnabled(false);
    Engine::Get().ResetForTest();
    PreferenceStore::UseInMemory();
    Time::timeScale = 1;
    // A fixed seed gives each test the same random sequence, whatever ran before it.
    Random::Seed(1);
}

void GameSceneTest::TearDown() {
    Engine::Get().ResetForTest();
    // Drops the level folder that a load has set, so it does not reach the next test.
    LevelManager::UseLevelDirectory(std::nullopt);
    PreferenceStore::UseInMemory();
    Time::timeScale = 1;
    Log::SetStderrEnabled(true);
    log.reset();
}

std::string GameSceneTest::DataPath(std::string_view relative) {
    return std::string(HG_TEST_DATA) + "/game/" + std::string(relative);
}

void GameSceneTest::LoadGameScene(std::optional<std::string_view> levelFolder) {
    LaunchOptions options;
    options.assets = HG_TEST_ASSETS;
    options.scene = "Game";
    // The game flow's tests are written against the ten levels the game first shipped with,
    // kept as a fixture so that new shipped levels do not move them.
    options.levels = DataPath(levelFolder.value_or("classic"));
    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(PrepareGame(options, "game_tests"));
    ASSERT_TRUE(StartGame(options));
    ASSERT_NE(GameManager::Instance(), nullptr);
}

void GameSceneTest::LoadAndStart(std::optional<std::string_view> levelFolder) {
    ASSERT_NO_FATAL_FAILURE(LoadGameScene(levelFolder));
    Frames(1);
}

void GameSceneTest::PlayLevelOf(std::string_view levelFolder, int32_t level) {
    PreferenceStore::Instance().SetInt("CurrentLevel", level);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart(levelFolder));
    Game().LoadGame();
    Frames(1);
}

void GameSceneTest::RunFor(double seconds) {
    // The small margin absorbs rounding: sixty steps of 1/60 may add up to slightly less than 1,
    // which would otherwise cost one frame more.
    const double end = Time::time() + seconds - 1e-6;
    while (Time::time() < end) backend.Frame();
}

GameManager& GameSceneTest::Game() const {
    return Required(GameManager::Instance(), "GameManager");
}
LevelManager& GameSceneTest::Levels() const {
    return Required(LevelManager::Instance(), "LevelManager");
}
BoardManager& GameSceneTest::Board() const {
    return Required(Game().boardManager.Get(), "BoardManager named by the GameManager");
}
UIManager& GameSceneTest::Screens() const {
    return Required(Engine::Get().FindComponent<UIManager>(), "UIManager");
}

std::vector<Block*> GameSceneTest::Blocks() const {
    std::vector<Block*> blocks;
    if (Transform* parent = Board().blocksParent.Get()) {
        for (Transform* child : parent->children()) {
            if (child->gameObject().IsBeingDestroyed()) continue;
            if (Block* block = child->gameObject().GetComponent<Block>()) blocks.push_back(block);
        }
    }
    return blocks;
}

void GameSceneTest::Drag(Vector2 from, Vector2 to, int moveFrames) {
    Input::QueuePointerDown(ScreenPoint(from));
    Frames(1);
    for (int i = 1; i <= moveFrames; ++i) {
        // Runs from 1/moveFrames to exactly 1, so the last move lands on the target: with 30
        // frames, step 15 is halfway. With 0 frames no move is sent, and the pointer jumps at
        // release.
        const float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        Input::QueuePointerMove(ScreenPoint(from + (to - from) * t));
        Frames(1);
    }
    Frames(10);
    Input::QueuePointerUp(ScreenPoint(to));
    Frames(1);
}

int GameSceneTest::ClicksOfATapOn(const Ref<Button>& button, bool quick) {
    if (!button) {
        ADD_FAILURE() << "no button to tap";
        return 0;
    }
    const Rect rect = CanvasLayout::RectOf(button->gameObject());
    const Vector2 screen =
        CanvasLayout::CanvasToScreen({rect.x + rect.width / 2, rect.y + rect.height / 2});
    int clicks = 0;
    // The listener writes to a local variable by reference, so it must be removed before this
    // function returns.
    const auto token = button->onClick.Subscribe([&clicks] { ++clicks; });
    Input::QueuePointerDown(screen);
    if (!quick) Frames(1);
    Input::QueuePointerUp(screen);
    Frames(1);
    // The click may have destroyed the button, for instance by changing the scene, so the
    // reference is tested again.
    if (button) button->onClick.Unsubscribe(token);
    return clicks;
}

bool GameSceneTest::Logged(std::string_view line) const {
    for (const std::string& logged : log->Lines()) {
        // The whole line has to match; a part of it is not enough.
        if (logged == line) return true;
    }
    return false;
}

}  // namespace hg::test
