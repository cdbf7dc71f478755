/*
 * Sets up and tears down the process-wide engine state around one board benchmark. A caller fills
 * the maps of a BoardData, lets AddFourColours append the matching groups and gates, and hands it
 * to MakeBoardScene. The board that comes back has its level data but no blocks yet, so the caller
 * runs GenerateLevel itself and can time it. EndBoardScene comes last, once the board is no longer
 * needed.
 */
#pragma once
// The game scene reduced to what a board needs, for the board benchmarks: camera, factory,
// parents and the board, built from the shipped templates and catalogues.

#include <string>

#include "board/model/BoardData.h"
#include "board/BoardManager.h"
#include "board/BoardRegistration.h"
#include "board/Catalogues.h"
#include "board/ObjectFactory.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/render/Camera.h"

namespace hg::bench {

// One colour group of one-cell blocks for each of the colours 1 to 4, and a gate of each.
inline void AddFourColours(BoardData& level) {
    // Appends without clearing, so call it once per level. The ids match the object map's 1 + c %
    // 4: column 5 holds colour 2.
    for (int colour = 1; colour <= 4; ++colour) {
        ColorBlockGroup group;
        group.name = BlockGroupName::O1;
        group.colorId = colour;
        level.colorBlockGroups.push_back(group);
        ColorGate gate;
        gate.name = ColorGateName::Gate2;
        gate.colorId = colour;
        // Gates 1 and 2 sit in the map's top row and are turned to face the opposite way from 3
        // and 4 in the bottom row.
        gate.colorBlockRotate = colour <= 2 ? ColorBlockRotate::Rotate180 : ColorBlockRotate::None;
        level.colorGates.push_back(gate);
    }
}

inline BoardManager& MakeBoardScene(const BoardData& level) {
    Log::SetStderrEnabled(false);
    Engine::Get().ResetForTest();
    // Must precede the Resources::Load calls below, whose paths are relative.
    Assets::SetRoot(HG_BENCH_ASSETS);
    RegisterBoardTypes();
    LoadPhysicsSettingsFile(std::string(HG_BENCH_ASSETS) + "/physics.json");

    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(Camera::kMainCameraTag);
    // The drag benchmarks dereference Camera::main() to turn board positions into pointer
    // positions.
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
    board->SetLevelData(level);
    return *board;
}

inline void EndBoardScene() {
    Engine::Get().ResetForTest();
    // Undoes the silencing in MakeBoardScene, which otherwise lasts for the rest of the process.
    Log::SetStderrEnabled(true);
}

}  // namespace hg::bench
