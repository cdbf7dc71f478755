#pragma once

// A whole board in a headless scene, for the tests of BoardManager: the board pieces'
// fixture (engine, registered types, catalogues, factory), plus a main camera, the four
// parents, a BoardManager wired to them, a recording host and a recorder for haptics. Levels
// are small BoardData records written in the test; the pointer is driven through Input's
// queue with screen points of the main camera.

#include <memory>
#include <vector>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/Gate.h"
#include "board/ObjectFactory.h"
#include "board/model/BoardData.h"
#include "board/support/BoardPieces.h"
#include "board/support/FakeBoardHost.h"
#include "platform/backend/headless/HeadlessRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

namespace hg::test {

using Rows = std::vector<std::vector<int32_t>>;

inline MyArray2D MapOf(const Rows& rows) {
    MyArray2D map;
    for (const auto& row : rows) map.arrays.push_back(MyArray{row});
    return map;
}

inline ColorBlockGroup BlockDef(BlockGroupName name, int32_t colorId,
                                BlockGroupMoveType moveType = BlockGroupMoveType::None,
                                ColorBlockRotate rotate = ColorBlockRotate::None) {
    ColorBlockGroup group;
    group.name = name;
    group.colorBlockRotate = rotate;
    group.colorId = colorId;
    group.colorBlockObject.moveType = moveType;
    return group;
}

inline ColorGate GateDef(ColorGateName name, int32_t colorId, ColorBlockRotate rotate) {
    ColorGate gate;
    gate.name = name;
    gate.colorId = colorId;
    gate.colorBlockRotate = rotate;
    return gate;
}

// A level from its two maps; an empty object map means "no blocks" of the layout's size.
inline BoardData LevelOf(const Rows& map, Rows objects = {},
                         std::vector<ColorBlockGroup> blocks = {},
                         std::vector<ColorGate> gates = {}) {
    if (objects.empty()) {
        for (const auto& row : map) objects.emplace_back(row.size(), 0);
    }
    BoardData data;
    data.limitTime = 60;
    data.map = MapOf(map);
    data.objectMap = MapOf(objects);
    data.colorBlockGroups = std::move(blocks);
    data.colorGates = std::move(gates);
    return data;
}

class BoardManagerFixture : public BoardPiecesTest {
  protected:
    void SetUp() override {
        BoardPiecesTest::SetUp();
        PreferenceStore::UseInMemory();
        recorder_ = std::make_unique<HeadlessRecorder>();

        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag(Camera::kMainCameraTag);
        camera = eye->AddComponent<Camera>();

        GameObject* root = GameObject::Create("Board");
        blocksParent = &GameObject::Create("Blocks", &root->transform())->transform();
        gatesParent = &GameObject::Create("Gates", &root->transform())->transform();
        bricksParent = &GameObject::Create("Bricks", &root->transform())->transform();
        planesParent = &GameObject::Create("Planes", &root->transform())->transform();

        board = GameObject::Create("BoardManager")->AddComponent<BoardManager>();
        board->boardParent = &root->transform();
        board->blocksParent = blocksParent;
        board->gatesParent = gatesParent;
        board->bricksParent = bricksParent;
        board->planesParent = planesParent;
        board->objectFactory = &Factory();
    }

    void TearDown() override {
        BoardPiecesTest::TearDown();
        recorder_.reset();
        Time::timeScale = 1;
    }

    void Build(const BoardData& level) {
        board->SetLevelData(level);
        board->GenerateLevel();
    }

    // The blocks on the board now, in child order.
    std::vector<Block*> Blocks() const { return ComponentsUnder<Block>(blocksParent); }
    std::vector<Gate*> Gates() const { return ComponentsUnder<Gate>(gatesParent); }

    template <class T>
    static std::vector<T*> ComponentsUnder(Transform* parent) {
        std::vector<T*> found;
        for (Transform* child : parent->children()) {
            if (T* c = child->GetComponent<T>()) found.push_back(c);
        }
        return found;
    }

    Vector2 ScreenPoint(Vector2 world) const {
        return camera->WorldToScreenPoint(Vector3(world)).xy();
    }
    // Each queues the pointer event and runs the frame that sees it.
    void Press(Vector2 world) {
        Input::QueuePointerDown(ScreenPoint(world));
        Frames(1);
    }
    void MoveTo(Vector2 world, int frames = 1) {
        Input::QueuePointerMove(ScreenPoint(world));
        Frames(frames);
    }
    void Release(Vector2 world) {
        Input::QueuePointerUp(ScreenPoint(world));
        Frames(1);
    }
    // A tap: down in one frame, up in the next, the block left where it was.
    void Tap(Vector2 world) {
        Press(world);
        Release(world);
    }

    static Vector2 PositionOf(const Block& block) { return block.transform().position().xy(); }

    std::vector<std::string> HapticImpacts() const { return recorder_->HapticImpacts(); }

    // The board's own recording host (not the pieces' fixture's simpler one).
    ::hg::FakeBoardHost host;
    Camera* camera = nullptr;
    BoardManager* board = nullptr;
    Transform* blocksParent = nullptr;
    Transform* gatesParent = nullptr;
    Transform* bricksParent = nullptr;
    Transform* planesParent = nullptr;

  private:
    std::unique_ptr<HeadlessRecorder> recorder_;
};

}  // namespace hg::test
