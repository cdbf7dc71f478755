/*
 * Lets a scenario script read the running game as JSON and change it by named calls. Reading goes
 * through providers: each is registered under a key and looks up its manager, board or screen at
 * the moment it is asked, so no pointer is kept from one scene to the next. Where that object is
 * absent the answer is null, except for the screens, which give an empty object. Writing goes
 * through operations, which declare their argument types and then pass the values on to a
 * manager's method. RegisterGameScenarioSupport enters both sets.
 */
#include "app/GameScenario.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ScenarioOperations.h"
#include "app/ScenarioState.h"
#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/Gate.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "ui/UIDialog.h"
#include "ui/UIGame.h"
#include "ui/UIPanel.h"

namespace hg {
namespace {

using nlohmann::json;

GameManager* Game() {
    return GameManager::Instance();
}

// Prefers the board the GameManager refers to and searches the scene only when there is no manager
// or its reference is unset. The result can still be null, so callers test it.
BoardManager* Board() {
    if (GameManager* game = Game(); game && game->boardManager) return game->boardManager.Get();
    return Engine::Get().FindComponent<BoardManager>();
}

// Both holds can be in force together, so "held" is an array: empty, one name, or Freeze followed
// by Prompt.
json TimerState() {
    const GameManager* game = Game();
    if (!game) return nullptr;
    json held = json::array();
    if (game->IsClockHeldBy(GameManager::ClockHold::Freeze)) held.push_back("Freeze");
    if (game->IsClockHeldBy(GameManager::ClockHold::Prompt)) held.push_back("Prompt");
    // Running as the player sees it: started for the level and held by nothing.
    return {{"running", game->IsClockRunning()},
            {"held", std::move(held)},
            {"left", game->currentGameTime},
            {"limit", game->gameTimeLimit},
            {"text", game->GetFormattedTime()}};
}

// The enums go out by name, so a script compares words and does not depend on their numeric order.
json BlockState(const Block& block) {
    const Vector3 p = block.transform().position();
    return {{"name", EnumName(block.name)},
            {"rotate", EnumName(block.colorBlockRotate)},
            {"colorId", block.colorId},
            {"moveType", EnumName(block.moveType)},
            {"x", p.x},
            {"y", p.y},
            {"moving", block.isMoving()}};
}

json GateState(const Gate& gate, const std::string& shape) {
    const Vector3 p = gate.transform().position();
    return {{"name", shape},
            {"rotate", EnumName(gate.colorBlockRotate)},
            {"colorId", gate.colorId},
            {"x", p.x},
            {"y", p.y}};
}

// The gate's shape is not kept on the component; its opening length names it.
std::string GateShape(const Gate& gate) {
    return "Gate" + std::to_string(gate.gateLength);
}

// The "count" is the board's own counter while "blocks" is gathered from the children of
// blocksParent, so the two come from separate sources and need not agree. Children without a Block
// are left out. A hint names its block by position in this list, so a change to the filter or the
// order also changes what that number refers to.
json BoardState() {
    const BoardManager* board = Board();
    if (!board) return nullptr;
    json blocks = json::array();
    if (const Transform* parent = board->blocksParent.Get()) {
        for (const Transform* child : parent->children()) {
            if (const Block* block = child->gameObject().GetComponent<Block>()) {
                blocks.push_back(BlockState(*block));
            }
        }
    }
    // Unset references are skipped, so a gate's position here can be lower than in board->gates:
    // with the second of three unset, the third appears at index 1.
    json gates = json::array();
    for (const Ref<Gate>& gate : board->gates) {
        if (gate) gates.push_back(GateState(*gate, GateShape(*gate)));
    }
    // The board's own camera comes first, then the main one; with neither, cameraSize is null.
    const Camera* camera = board->mainCamera ? board->mainCamera.Get() : Camera::main();
    // Both branches of each conditional are wrapped in json because a number and nullptr share no
    // common type.
    json state = {{"count", board->currentBlockCount},
                  {"width", board->levelData ? json(board->levelData->Width()) : json(nullptr)},
                  {"height", board->levelData ? json(board->levelData->Height()) : json(nullptr)},
                  {"cameraSize", camera ? json(camera->orthographicSize) : json(nullptr)},
                  {"blocks", blocks},
                  {"gates", gates}};
    return state;
}

// Keyed by the same enum names that PropManager.AddPropUses accepts, so a script can use one word
// for reading and adding.
json PropsState() {
    const PropManager* props = PropManager::Instance();
    if (!props) return nullptr;
    json state = json::object();
    for (PropType type : kPropTypes) {
        state[std::string(EnumName(type))] = props->GetPropUses(type);
    }
    return state;
}

// The drag the hint's hand shows: the block among board.blocks, where the hand presses and
// lets go, and its way with every turn; null while no hint shows.
json HintState() {
    // The empty way must be ruled out here, since front() and back() below are undefined on an
    // empty vector. A way of a single point passes and gives equal from and to.
    const UIGame* screen = Engine::Get().FindComponent<UIGame>();
    if (!screen || !screen->Hint() || screen->Hint()->way.empty()) return nullptr;
    const UIGame::ShownHint& hint = *screen->Hint();
    json way = json::array();
    // Two numbers in braces become an array, so a way through (1, 2) and (1, 4) is written as
    // [[1,2],[1,4]].
    for (const Vector2& point : hint.way) way.push_back({point.x, point.y});
    return {{"block", hint.block},         {"fromX", hint.way.front().x},
            {"fromY", hint.way.front().y}, {"toX", hint.way.back().x},
            {"toY", hint.way.back().y},    {"path", std::move(way)}};
}

// A panel inside another screen (the coin counter of the in-game screen) is part of it.
bool InsideAnotherScreen(const Component& screen) {
    // The walk starts at the parent, so the screen's own component does not count as an enclosing
    // one, and goes up to the root, so a screen nested several levels deep is still recognised.
    for (const Transform* at = screen.transform().parent(); at; at = at->parent()) {
        const GameObject& object = at->gameObject();
        if (object.GetComponent<UIPanel>() || object.GetComponent<UIDialog>()) return true;
    }
    return false;
}

// Every panel and dialog of the scene, by its type, the first of each type.
template <class Screen>
void AddScreens(json& screens) {
    // Both instantiations write into the same object, so the contains test also keeps a dialog
    // from replacing a panel of the same name. A component for which the registry has no name is
    // passed over.
    for (Screen* screen : Engine::Get().FindComponents<Screen>()) {
        if (InsideAnotherScreen(*screen)) continue;
        const std::string_view name = ComponentRegistry::Get().NameOf(*screen);
        if (!name.empty() && !screens.contains(name))
            screens[std::string(name)] = screen->IsShown();
    }
}

json ScreensState() {
    json screens = json::object();
    AddScreens<UIPanel>(screens);
    AddScreens<UIDialog>(screens);
    return screens;
}

// A value of the single HeartManager; null while there is none (before the "Game" scene).
void RegisterHeartProvider(const char* key, json (*read)(const HeartManager&)) {
    // The lambda copies the function pointer, so it stays valid after this call returns. As read
    // is a plain function pointer, the lambdas handed in below cannot capture anything.
    ScenarioState::RegisterProvider(key, [read] {
        const HeartManager* hearts = HeartManager::Instance();
        return hearts ? read(*hearts) : json(nullptr);
    });
}

void RegisterProviders() {
    ScenarioState::RegisterProvider("state", [] {
        const GameManager* game = Game();
        return game ? json(EnumName(game->currentState)) : json(nullptr);
    });
    ScenarioState::RegisterProvider("level", [] {
        const GameManager* game = Game();
        return game ? json(game->GetCurrentLevel()) : json(nullptr);
    });
    ScenarioState::RegisterProvider("coins", [] {
        const GameManager* game = Game();
        return game ? json(game->CurrentCoins) : json(nullptr);
    });
    RegisterHeartProvider("hearts", [](const HeartManager& h) { return json(h.GetHeart()); });
    RegisterHeartProvider("heartTimer",
                          [](const HeartManager& h) { return json(h.GetHeartTimer()); });
    RegisterHeartProvider("infiniteHearts",
                          [](const HeartManager& h) { return json(h.isInfiniteHeart); });
    ScenarioState::RegisterProvider("timer", TimerState);
    ScenarioState::RegisterProvider("board", BoardState);
    ScenarioState::RegisterProvider("props", PropsState);
    ScenarioState::RegisterProvider("screens", ScreensState);
    ScenarioState::RegisterProvider("hint", HintState);
    // This is the in-game screen's own flag, whereas "Freeze" in timer.held comes from the
    // GameManager's clock, so a script can check the two against each other.
    ScenarioState::RegisterProvider("freezing", [] {
        const UIGame* screen = Engine::Get().FindComponent<UIGame>();
        return screen ? json(screen->isFreezing) : json(nullptr);
    });
}

// The run function gets a reference and does no null check of its own. The declared list and the
// indexes it reads must match: a.Int(0) needs OperationArgument::Int as the first entry.
void RegisterGameOperation(const char* name, std::vector<OperationArgument> arguments,
                           std::function<void(GameManager&, const OperationArguments&)> run) {
    RegisterManagerOperation<GameManager>(name, "GameManager", std::move(arguments),
                                          std::move(run));
}

// For calls without arguments: the empty list declares none, and the wrapper drops the unused
// parameter to fit the general signature.
void RegisterFlowOperation(const char* name, void (*run)(GameManager&)) {
    RegisterGameOperation(name, {},
                          [run](GameManager& game, const OperationArguments&) { run(game); });
}

void RegisterHeartOperation(const char* name, std::vector<OperationArgument> arguments,
                            std::function<void(HeartManager&, const OperationArguments&)> run) {
    RegisterManagerOperation<HeartManager>(name, "HeartManager", std::move(arguments),
                                           std::move(run));
}

void RegisterOperations() {
    RegisterHeartOperation(
        "HeartManager.SetHeart", {OperationArgument::Int},
        [](HeartManager& h, const OperationArguments& a) { h.SetHeart(a.Int(0)); });
    RegisterHeartOperation("HeartManager.SpendHeart", {},
                           [](HeartManager& h, const OperationArguments&) { h.SpendHeart(); });
    RegisterHeartOperation(
        "HeartManager.ActivateInfiniteHeart", {OperationArgument::Int},
        [](HeartManager& h, const OperationArguments& a) { h.ActivateInfiniteHeart(a.Int(0)); });
    RegisterFlowOperation("GameManager.LoadGame", [](GameManager& g) { g.LoadGame(); });
    RegisterFlowOperation("GameManager.RePlay", [](GameManager& g) { g.RePlay(); });
    RegisterFlowOperation("GameManager.LoadNextLevel", [](GameManager& g) { g.LoadNextLevel(); });
    RegisterFlowOperation("GameManager.ReturnToHome", [](GameManager& g) { g.ReturnToHome(); });
    RegisterGameOperation(
        "GameManager.AddCoins", {OperationArgument::Int},
        [](GameManager& g, const OperationArguments& a) { g.AddCoins(a.Int(0)); });
    RegisterGameOperation(
        "GameManager.SaveCurrentLevel", {OperationArgument::Int},
        [](GameManager& g, const OperationArguments& a) { g.SaveCurrentLevel(a.Int(0)); });
    // Registered directly rather than through a manager helper, because it has a failure of its
    // own to report: a booster name that matches nothing. The name is argument 0 and the amount
    // argument 1.
    ScenarioOperations::Register(
        "PropManager.AddPropUses", {OperationArgument::Text, OperationArgument::Int},
        [](const OperationArguments& args) {
            PropManager* props = PropManager::Instance();
            if (!props) return OperationResult::Fail("there is no PropManager in this scene");
            // The comparison is exact, so "hammer" does not find Hammer. The first match adds the
            // uses and ends the search.
            for (PropType type : kPropTypes) {
                if (EnumName(type) == args.Text(0)) {
                    props->AddPropUses(type, args.Int(1));
                    return OperationResult::Ok();
                }
            }
            // The names in this message are written out by hand, so a new entry in kPropTypes
            // works at once but has to be added here to be mentioned.
            return OperationResult::Fail("unknown booster " + args.Text(0) +
                                         "; the boosters are Freezing, Hammer, Magic and Hint");
        });
}

}  // namespace

// Stores functions under names without touching a game object, so no GameManager or scene has to
// exist yet.
void RegisterGameScenarioSupport() {
    RegisterProviders();
    RegisterOperations();
}

}  // namespace hg
