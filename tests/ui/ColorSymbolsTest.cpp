// The colour symbols switch: off on a fresh install, saved when flipped, and, while on, each
// colour's own symbol on its blocks and gates, drawn or taken away at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/Catalogues.h"
#include "board/Gate.h"
#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SpriteRenderer.h"
#include "support/ScratchFolder.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

class ColorSymbolsTest : public GameSceneTest {
  protected:
    // Level 3 of tests/data/boosters: blocks and gates of two colours.
    void StartLevel() { ASSERT_NO_FATAL_FAILURE(PlayLevelOf("../boosters", 3)); }
    // The symbol drawn on a block or gate now; none when none is drawn.
    static const SpriteRenderer* SymbolOn(const Component& owner) {
        const Transform* symbol = owner.transform().Find("ColorSymbol");
        if (!symbol || !symbol->gameObject().activeInHierarchy()) return nullptr;
        return symbol->gameObject().GetComponent<SpriteRenderer>();
    }
    // Whether every block and gate shows its colour's symbol (`shown`) or none does.
    void ExpectSymbols(bool shown) {
        const ColorConfigSO& colors = *Board().colorConfig;
        std::map<int32_t, const Sprite*> byColor;
        const auto check = [&](const Component& owner, int32_t colorId) {
            const SpriteRenderer* symbol = SymbolOn(owner);
            if (!shown) {
                EXPECT_EQ(symbol, nullptr) << owner.gameObject().name();
                return;
            }
            ASSERT_NE(symbol, nullptr) << owner.gameObject().name();
            EXPECT_EQ(symbol->sprite, colors.GetConfigForColorId(colorId)->symbol);
            byColor[colorId] = symbol->sprite.get();
        };
        ASSERT_FALSE(Blocks().empty());
        for (const Block* block : Blocks()) check(*block, block->colorId);
        ASSERT_FALSE(Board().gateList.empty());
        for (const Ref<Gate>& gate : Board().gateList) check(*gate, gate->colorId);
        if (!shown) return;
        std::set<const Sprite*> distinct;
        for (const auto& [color, sprite] : byColor) distinct.insert(sprite);
        EXPECT_GE(byColor.size(), 2u) << "the level has two colours";
        EXPECT_EQ(distinct.size(), byColor.size()) << "each colour its own symbol";
    }
};

TEST_F(ColorSymbolsTest, OffOnAFreshInstallAndSavedWhenFlipped) {
    const std::filesystem::path folder = testing_support::ScratchFolder("color_symbols");
    std::filesystem::create_directories(folder);
    const std::filesystem::path saves = folder / "prefs.json";
    ASSERT_EQ(PreferenceStore::Open(saves), std::nullopt);
    const auto onDisk = [&] {
        PreferenceStore disk(saves);
        disk.Load();
        return disk.GetInt(GameManager::kColorSymbolsKey, -1);
    };
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    EXPECT_FALSE(Game().IsColorSymbolsOn());
    EXPECT_FALSE(PreferenceStore::Instance().HasKey(GameManager::kColorSymbolsKey));
    ExpectSymbols(false);

    UISetting& settings = *Screens().uiSetting;
    Screens().uiGame->OnSetting();
    Frames(20);
    EXPECT_FALSE(settings.symbolsOn->activeSelf());
    EXPECT_TRUE(settings.symbolsOff->activeSelf());
    EXPECT_EQ(ClicksOfATapOn(settings.btnSymbols), 1);
    EXPECT_EQ(onDisk(), 1) << "saved at once";
    EXPECT_TRUE(settings.symbolsOn->activeSelf());
    EXPECT_FALSE(settings.symbolsOff->activeSelf());
    ExpectSymbols(true);  // on the board under the dialog, at once

    settings.ToggleColorSymbols();
    EXPECT_EQ(onDisk(), 0);
    ExpectSymbols(false);
    PreferenceStore::UseInMemory();
    std::filesystem::remove_all(folder);
}

TEST_F(ColorSymbolsTest, ABoardBuiltWithTheSwitchOnShowsTheSymbolsAndTheyMoveWithTheirBlock) {
    PreferenceStore::Instance().SetInt(GameManager::kColorSymbolsKey, 1);
    ASSERT_NO_FATAL_FAILURE(StartLevel());
    ExpectSymbols(true);
    Block& block = *Blocks().front();
    const SpriteRenderer* symbol = SymbolOn(block);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->maskInteraction, block.mainSprite->maskInteraction)
        << "hidden behind the wall with its block";
    EXPECT_EQ(&symbol->transform().parent()->gameObject(), &block.gameObject());

    // The next level is built with them too.
    Game().RePlay();
    Frames(1);
    ExpectSymbols(true);
}

}  // namespace
}  // namespace hg::test
