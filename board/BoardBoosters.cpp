// The board boosters: the hammer takes one block, the magic every block of its colour.

#include "board/BoardManager.h"

#include <algorithm>

#include "board/Block.h"
#include "board/BoardHostCalls.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace hg {

using board_host::CloseBoosterPanel;
using board_host::PlaySoundEffect;
using board_host::SpendBooster;

void BoardManager::DestroyOneBlock() {
    Block* target = targetDestroyBlock.Get();
    if (!target || target->HasLeftBoard()) {
        targetDestroyBlock.Reset();
        return;
    }
    SpendBooster(PropType::Hammer);
    PlaySoundEffect("useHammer");
    RemoveBlockObject(*target);
    targetDestroyBlock.Reset();
    --currentBlockCount;
    CheckGameWin();
    // The win check comes first, so the game knows the level is won when the panel closes.
    CloseBoosterPanel();
}

void BoardManager::DestroyBlocksWithSameColor() {
    Block* target = targetDestroyBlock.Get();
    if (!target || target->HasLeftBoard()) return;
    SpendBooster(PropType::Magic);
    PlaySoundEffect("useHammer");
    const int32_t colorId = target->colorId;

    std::vector<Block*> matching;
    if (blocksParent) {
        for (Transform* child : blocksParent->children()) {
            Block* block = child->GetComponent<Block>();
            if (block && block->colorId == colorId && !block->HasLeftBoard())
                matching.push_back(block);
        }
    }
    // The target is always among them, also on a board whose blocks have no common parent.
    if (std::find(matching.begin(), matching.end(), target) == matching.end()) {
        matching.push_back(target);
    }
    for (Block* block : matching) {
        RemoveBlockObject(*block);
        --currentBlockCount;
    }
    targetDestroyBlock.Reset();
    CheckGameWin();
    CloseBoosterPanel();
}

}  // namespace hg
