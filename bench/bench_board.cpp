// The board at the size of the game's largest levels: a 12 x 14 map (a wall ring around 10 x 12
// floor cells, four gates) with 40 blocks, built from the shipped templates and catalogues.
//   BM_BuildAndClearBoard: GenerateLevel, ClearBoard and the frame that destroys the old board.
//   BM_FrameWhileDragging: one whole engine frame with a block being dragged on that board.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/BoardRegistration.h"
#include "board/Catalogues.h"
#include "board/ObjectFactory.h"
#include "board/model/BoardData.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/render/Camera.h"

namespace hg {
namespace {

constexpr int kWidth = 12;
constexpr int kHeight = 14;
constexpr double kFrame = 1.0 / 60;

BoardData LargeLevel() {
    BoardData level;
    level.limitTime = 120;
    for (int r = 0; r < kHeight; ++r) {
        MyArray row;
        MyArray objects;
        for (int c = 0; c < kWidth; ++c) {
            const bool wall = r == 0 || c == 0 || r == kHeight - 1 || c == kWidth - 1;
            row.ints.push_back(wall ? -1 : 0);
            // Four rows of ten one-cell blocks, colours 1..4 by column, leaving the lower
            // eight floor rows free to drag in.
            const bool block = r >= 1 && r <= 4 && !wall;
            objects.ints.push_back(block ? 1 + c % 4 : 0);
        }
        level.map.arrays.push_back(row);
        level.objectMap.arrays.push_back(objects);
    }
    level.map.arrays[0].ints[2] = 1;
    level.map.arrays[0].ints[6] = 2;
    level.map.arrays[kHeight - 1].ints[3] = 3;
    level.map.arrays[kHeight - 1].ints[8] = 4;
    for (int colour = 1; colour <= 4; ++colour) {
        ColorBlockGroup group;
        group.name = BlockGroupName::O1;
        group.colorId = colour;
        level.colorBlockGroups.push_back(group);
        ColorGate gate;
        gate.name = ColorGateName::Gate2;
        gate.colorId = colour;
        gate.colorBlockRotate = colour <= 2 ? ColorBlockRotate::Rotate180 : ColorBlockRotate::None;
        level.colorGates.push_back(gate);
    }
    return level;
}

// A game scene reduced to what the board needs: camera, factory, parents and the board.
BoardManager& MakeScene() {
    Log::SetStderrEnabled(false);
    Engine::Get().ResetForTest();
    Assets::SetRoot(HG_BENCH_ASSETS);
    RegisterBoardTypes();
    LoadPhysicsSettingsFile(std::string(HG_BENCH_ASSETS) + "/physics.json");

    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    eye->AddComponent<Camera>();

    auto* factory = GameObject::Create("ObjectFactory")->AddComponent<ObjectFactory>();
    factory->planeTemplate = Resources::Load<Template>("templates/Plane");
    factory->brickConfig = Resources::Load<BrickConfigSO>("catalogues/BrickConfig");
    factory->gateConfig = Resources::Load<GateConfigSO>("catalogues/GateConfig");
    factory->blockConfig = Resources::Load<BlockConfigSO>("catalogues/BlockConfig");
    factory->colorConfig = Resources::Load<ColorConfigSO>("catalogues/ColorConfig");

    GameObject* root = GameObject::Create("Board");
    auto* board = GameObject::Create("BoardManager")->AddComponent<BoardManager>();
    board->blocksParent = &GameObject::Create("Blocks", &root->transform())->transform();
    board->gatesParent = &GameObject::Create("Gates", &root->transform())->transform();
    board->bricksParent = &GameObject::Create("Bricks", &root->transform())->transform();
    board->planesParent = &GameObject::Create("Planes", &root->transform())->transform();
    board->objectFactory = factory;
    board->SetLevelData(LargeLevel());
    return *board;
}

void EndScene() {
    Engine::Get().ResetForTest();
    Log::SetStderrEnabled(true);
}

void BM_BuildAndClearBoard(benchmark::State& state) {
    BoardManager& board = MakeScene();
    Engine::Get().Frame(kFrame);
    for (auto _ : state) {
        board.GenerateLevel();
        board.ClearBoard();
        Engine::Get().Frame(kFrame);
    }
    if (board.currentBlockCount != 0) state.SkipWithError("the board was not cleared");
    EndScene();
}
BENCHMARK(BM_BuildAndClearBoard)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileDragging(benchmark::State& state) {
    BoardManager& board = MakeScene();
    board.GenerateLevel();
    if (board.currentBlockCount != 40) state.SkipWithError("the board has not 40 blocks");
    Engine::Get().Frame(kFrame);

    // Pick the block at row 4, column 5 and swing it across the free floor below.
    const Camera& camera = *Camera::main();
    const auto screen = [&](float x, float y) {
        return camera.WorldToScreenPoint(Vector3{x, y, 0}).xy();
    };
    const float x = static_cast<float>(1 - kWidth) * 0.5f + 5;
    const float y = static_cast<float>(kHeight - 1) * 0.5f - 4;
    Input::QueuePointerDown(screen(x, y));
    Engine::Get().Frame(kFrame);
    if (!board.isDragging) state.SkipWithError("no drag started");

    int frame = 0;
    for (auto _ : state) {
        const float swing = (frame++ / 30) % 2 == 0 ? -3.0f : -6.0f;
        Input::QueuePointerMove(screen(x, y + swing));
        Engine::Get().Frame(kFrame);
    }
    if (!board.isDragging) state.SkipWithError("the drag ended");
    EndScene();
}
BENCHMARK(BM_FrameWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hg
