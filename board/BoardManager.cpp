/*
 * Ties the board to the engine: named fields, the start-up and per-frame hooks, and helpers the
 * drag and exit code call. Each frame Update runs the pointer handling, which gets its camera from
 * MainCamera and its board points from WorldPointOf. A block that has finished its slide goes out
 * through RemoveBlockObject.
 */
#include "board/BoardManager.h"

#include "board/Block.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardGeometry.h"
#include "board/ObjectFactory.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace hg {

// The keys are plain strings, so renaming a member leaves its key as it was. Play state such as
// the drag and the block count is not listed.
void BoardManager::Describe(FieldTable<BoardManager>& fields) {
    fields.Add("boardParent", &BoardManager::boardParent);
    fields.Add("blocksParent", &BoardManager::blocksParent);
    fields.Add("gatesParent", &BoardManager::gatesParent);
    fields.Add("bricksParent", &BoardManager::bricksParent);
    fields.Add("planesParent", &BoardManager::planesParent);
    fields.Add("objectFactory", &BoardManager::objectFactory);
    fields.Add("colorConfig", &BoardManager::colorConfig);
    fields.Add("useNewBrickGeneration", &BoardManager::useNewBrickGeneration);
    fields.Add("useSimpleBrickGeneration", &BoardManager::useSimpleBrickGeneration);
    fields.Add("dragSpeed", &BoardManager::dragSpeed);
    fields.Add("smoothTime", &BoardManager::smoothTime);
    fields.Add("dragVelocity", &BoardManager::dragVelocity);
    fields.Add("snapThreshold", &BoardManager::snapThreshold);
    fields.Add("gateDetectionRadius", &BoardManager::gateDetectionRadius);
    fields.Add("absorptionSpeed", &BoardManager::absorptionSpeed);
    fields.Add("minBlockSizeForAbsorption", &BoardManager::minBlockSizeForAbsorption);
    fields.Add("gateLength", &BoardManager::gateLength);
    fields.Add("gateLayer", &BoardManager::gateLayer);
    fields.Add("blockBreakVfx", &BoardManager::blockBreakVfx);
}

float BoardManager::CameraSizeFor(int32_t width, int32_t height) {
    return BoardCameraSize(width, height);
}

void BoardManager::Awake() {
    Application::targetFrameRate = 60;
    mainCamera = Camera::main();
}

void BoardManager::Update() {
    HandleBlockDrag();
}

Camera* BoardManager::MainCamera() {
    // The result can still be null: HandlePress then logs and gives up, and StepDrag skips its
    // move.
    if (!mainCamera) mainCamera = Camera::main();
    return mainCamera.Get();
}

Vector2 BoardManager::WorldPointOf(Camera& camera, Vector2 screen) {
    return camera.ScreenToWorldPoint(Vector3(screen)).xy();
}

void BoardManager::RemoveBlockObject(Block& block) {
    // Marked first, since the object outlives Destroy until the frame ends: HasLeftBoard then
    // stops it being picked, holding cells or finishing a slide. Lowering currentBlockCount is
    // left to the caller.
    block.LeaveBoard();
    Destroy(&block.gameObject());
}

}  // namespace hg
