/*
 * Ties each board component class to the text name it is registered under, then has the catalogue
 * asset types registered as well. It has to run before the first scene, template or catalogue is
 * read.
 */
#include "board/BoardRegistration.h"

#include "board/Block.h"
#include "board/BlockBreakVfx.h"
#include "board/BoardManager.h"
#include "board/Brick.h"
#include "board/Catalogues.h"
#include "board/Gate.h"
#include "board/LevelManager.h"
#include "board/ObjectFactory.h"
#include "board/Plane.h"
#include "platform/assets/ComponentRegistry.h"

namespace hg {

void RegisterBoardTypes() {
    ComponentRegistry& registry = ComponentRegistry::Get();
    registry.Register<LevelManager>("LevelManager");
    registry.Register<Brick>("Brick");
    registry.Register<Plane>("Plane");
    registry.Register<Gate>("Gate");
    registry.Register<Block>("Block");
    registry.Register<ObjectFactory>("ObjectFactory");
    registry.Register<BlockBreakVfx>("BlockBreakVfx");
    registry.Register<BoardManager>("BoardManager");
    // Catalogues are assets, not components, so they go to Resources instead of this registry.
    RegisterCatalogueAssets();
}

}  // namespace hg
