// Each colour's symbol on its blocks and gates, so the board can be played without telling
// colours apart. A symbol is a child of its block or gate, made the first time it is shown: it
// moves, slides out and goes with its owner.

#include "board/BoardManager.h"

#include "board/Block.h"
#include "board/Catalogues.h"
#include "board/Gate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace hg {
namespace {

constexpr const char* kSymbolName = "ColorSymbol";
// Over the block's picture and its arrows.
constexpr int32_t kSymbolSortingOrder = 6;
// The top left corner of the block's first cell, clear of the arrows at the block's centre.
constexpr Vector2 kBlockCorner{-0.25f, 0.25f};

Vector3 BlockSymbolPlace(const Block& block) {
    const BoxCollider2D* cell = block.GetComponent<BoxCollider2D>();
    const Vector2 centre = cell ? cell->offset : Vector2{};
    return {centre.x + kBlockCorner.x, centre.y + kBlockCorner.y, 0};
}

Vector3 GateSymbolPlace(const Gate& gate) {
    return gate.centerPoint ? gate.centerPoint->localPosition : Vector3{};
}

// The owner's symbol shown or hidden; without a symbol for its colour nothing is drawn.
void ShowSymbolOn(Component& owner, int32_t colorId, Vector3 place, const SpriteRenderer* picture,
                  const ColorConfigSO* colors, bool shown) {
    Transform* symbol = owner.transform().Find(kSymbolName);
    if (!symbol && shown) {
        const ColorConfigSO::ColorConfig* entry =
            colors ? colors->GetConfigForColorId(colorId) : nullptr;
        if (!entry || !entry->symbol) return;
        GameObject* made = GameObject::Create(kSymbolName, &owner.transform());
        made->transform().localPosition = place;
        // Upright whichever way its owner is turned.
        made->transform().SetRotation(0);
        SpriteRenderer* drawn = made->AddComponent<SpriteRenderer>();
        drawn->sprite = entry->symbol;
        drawn->sortingOrder = kSymbolSortingOrder;
        // Hidden where its owner is: a block sliding out goes behind the wall with its symbol.
        if (picture) drawn->maskInteraction = picture->maskInteraction;
        symbol = &made->transform();
    }
    if (symbol) symbol->gameObject().SetActive(shown);
}

}  // namespace

void BoardManager::ShowColorSymbols(bool shown) {
    const ColorConfigSO* colors = colorConfig.get();
    if (Transform* parent = blocksParent.Get()) {
        for (Transform* child : parent->children()) {
            if (child->gameObject().IsBeingDestroyed()) continue;
            Block* block = child->gameObject().GetComponent<Block>();
            if (!block || block->HasLeftBoard()) continue;
            ShowSymbolOn(*block, block->colorId, BlockSymbolPlace(*block), block->mainSprite.Get(),
                         colors, shown);
        }
    }
    for (const Ref<Gate>& gate : gateList) {
        if (!gate) continue;
        ShowSymbolOn(*gate, gate->colorId, GateSymbolPlace(*gate), gate->mainSprite.Get(), colors,
                     shown);
    }
}

}  // namespace hg
