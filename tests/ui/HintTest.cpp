// The Hint booster: pressed through its button, it shows by the tutorial's hand the first drag
// of a shortest way to clear the board from where the blocks rest now, and takes its use then.
// What "shortest" means is the model's: the drag shown must bring the board one drag closer to
// the win than it was, as the breadth-first solver counts, from any position.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/model/BoardGeometry.h"
#include "board/model/Puzzle.h"
#include "board/model/Rules.h"
#include "board/solver/Solver.h"
#include "game/GameManager.h"
#include "game/PropManager.h"
#include "game/support/GameScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/MyShopButton.h"
#include "ui/UIBuyItem.h"
#include "ui/UIGame.h"
#include "ui/UIManager.h"
#include "ui/UIShop.h"
#include "ui/UIToast.h"
#include "ui/UITutorial.h"

namespace hg::test {
namespace {

// tests/data/hint: levels 1 to 3 keep the hint locked; 4 is a shipped level of five blocks
// (two of one shape, turn and colour that drag along different axes); 5 has no solution.
constexpr int kOpenLevel = 4;
constexpr int kNoSolutionLevel = 5;

class HintTest : public GameSceneTest {
  protected:
    void StartLevel(int level) {
        PreferenceStore::Instance().SetInt("CurrentLevel", level);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../hint"));
        Game().LoadGame();
        Frames(1);
        const model::PuzzleBuild built = model::MakePuzzle(*Board().levelData);
        ASSERT_TRUE(built.Ok()) << built.error;
        puzzle_ = *built.data;
        placement_ = model::StartPlacement(puzzle_);
    }

    UIGame& InGame() const { return *Screens().uiGame; }
    int Hints() const { return PropManager::Instance()->GetPropUses(PropType::Hint); }
    int PressHint() { return ClicksOfATapOn(InGame().btnHint->GetComponent<Button>()); }

    Vector2 CentreOf(int cell) const {
        return CellCentre(puzzle_.ColumnOf(cell), puzzle_.RowOf(cell), puzzle_.width,
                          puzzle_.height);
    }
    int CellAt(Vector2 point) const {
        for (size_t cell = 0; cell < puzzle_.floor.size(); ++cell) {
            if (Vector2::Distance(CentreOf(static_cast<int>(cell)), point) < 0.01f)
                return static_cast<int>(cell);
        }
        return -1;
    }

    // Drags in the fewest from the placement, as the breadth-first solver counts; -1 for none.
    int Shortest(const model::Placement& placement) const {
        const solver::Solution solution = solver::SolveFrom(puzzle_, placement);
        return solution.solved ? static_cast<int>(solution.moves.size()) : -1;
    }

    // A straight drag of a block along its axis, by the model's cells, made through the pointer.
    model::DragOutcome Play(int block, int to) {
        const int from = placement_.cells[static_cast<size_t>(block)];
        model::Drag drag{block, StraightCells(from, to)};
        const model::DragOutcome outcome = model::ApplyDrag(puzzle_, placement_, drag);
        Drag(CentreOf(from), CentreOf(to));
        placement_ = outcome.placement;
        return outcome;
    }

    std::vector<int> StraightCells(int from, int to) const {
        std::vector<int> cells{from};
        int column = puzzle_.ColumnOf(from);
        int row = puzzle_.RowOf(from);
        while (cells.back() != to) {
            column += (puzzle_.ColumnOf(to) > column) - (puzzle_.ColumnOf(to) < column);
            row += (puzzle_.RowOf(to) > row) - (puzzle_.RowOf(to) < row);
            cells.push_back(puzzle_.CellIndex(column, row));
        }
        return cells;
    }

    // A resting drag that brings the board no nearer the win, the first in block and reach
    // order: the player has left the solution the hint would have shown.
    std::optional<std::pair<int, int>> DragAwayFromTheWin() const {
        const int now = Shortest(placement_);
        const std::vector<int8_t> occupancy = model::Occupancy(puzzle_, placement_);
        for (size_t b = 0; b < puzzle_.blocks.size(); ++b) {
            if (placement_.cells[b] == model::kGone) continue;
            const int block = static_cast<int>(b);
            for (const int cell : model::Reachable(puzzle_, occupancy, block).cells) {
                if (cell == placement_.cells[b] ||
                    model::ReleaseAt(puzzle_, occupancy, block, cell).result !=
                        model::Release::Rests) {
                    continue;
                }
                model::Placement after = placement_;
                after.cells[b] = static_cast<uint8_t>(cell);
                if (Shortest(after) >= now) return std::pair{block, cell};
            }
        }
        return std::nullopt;
    }

    // The hint shown is the first drag of a shortest way from the board as it is: its hand
    // presses on the block it names and, followed, leaves the board one drag nearer the win.
    void ExpectAShortestFirstDrag() const {
        const std::optional<UIGame::ShownHint>& hint = InGame().Hint();
        ASSERT_TRUE(hint.has_value());
        ASSERT_GE(hint->way.size(), 2u);
        EXPECT_TRUE(Screens().uiTutorial->IsShown());
        const std::vector<Block*> blocks = Blocks();
        ASSERT_LT(static_cast<size_t>(hint->block), blocks.size());
        const Vector3 at = blocks[static_cast<size_t>(hint->block)]->transform().position();
        EXPECT_LT(Vector2::Distance({at.x, at.y}, hint->way.front()), 0.01f)
            << "the hand presses on the block it names";
        const int from = CellAt(hint->way.front());
        const int to = CellAt(hint->way.back());
        int block = -1;
        for (size_t b = 0; b < puzzle_.blocks.size(); ++b) {
            if (from >= 0 && placement_.cells[b] == from) block = static_cast<int>(b);
        }
        ASSERT_GE(block, 0) << "the hand presses where no block rests";
        const model::DragOutcome followed =
            model::ApplyDrag(puzzle_, placement_, {block, StraightCells(from, to)});
        const int now = Shortest(placement_);
        ASSERT_GT(now, 0);
        EXPECT_EQ(followed.releasedAt, to) << "the drag can be made as the hand shows it";
        if (now == 1) {
            EXPECT_TRUE(model::IsCleared(puzzle_, followed.placement));
        } else {
            EXPECT_EQ(Shortest(followed.placement), now - 1);
        }
    }

    model::Puzzle puzzle_;
    model::Placement placement_;
};

TEST_F(HintTest, TheHintIsTheFirstDragOfAShortestWayFromTheBoardAsItRests) {
    enum class Setup { Start, MovedAway, BlockLeft, StillSliding };
    const struct {
        const char* name;
        Setup setup;
    } cases[] = {
        {"from the start", Setup::Start},
        {"after a block was moved away from the solution", Setup::MovedAway},
        {"after a block left", Setup::BlockLeft},
        {"pressed while a block slides out", Setup::StillSliding},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartLevel(kOpenLevel));
        const solver::Solution solution = solver::SolveFrom(puzzle_, placement_);
        ASSERT_TRUE(solution.solved);
        const solver::Move& first = solution.moves.front();
        ASSERT_EQ(first.release, model::Release::Leaves);
        if (c.setup == Setup::MovedAway) {
            const auto away = DragAwayFromTheWin();
            ASSERT_TRUE(away.has_value());
            Play(away->first, away->second);
        } else if (c.setup != Setup::Start) {
            Play(first.block, first.to);
        }
        if (c.setup == Setup::BlockLeft) RunFor(0.5);
        EXPECT_EQ(PressHint(), 1);
        if (c.setup == Setup::StillSliding) {
            EXPECT_FALSE(InGame().Hint().has_value()) << "the hint waits for the block to rest";
            EXPECT_EQ(Hints(), 3);
            RunFor(0.5);
            EXPECT_EQ(static_cast<int>(Blocks().size()), 4);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAShortestFirstDrag());
        EXPECT_EQ(Hints(), 2) << "one use, taken when the hint shows";
        EXPECT_EQ(PreferenceStore::Instance().GetInt("Prop_Hint", -1), 2);
        EXPECT_EQ(PressHint(), 1);
        EXPECT_EQ(Hints(), 2) << "a second press while it shows takes nothing";
        TearDown();
        SetUp();
    }
}

TEST_F(HintTest, TheHandGoesWhenTheBlockIsPressedOrADialogOpens) {
    for (const bool byDialog : {false, true}) {
        SCOPED_TRACE(byDialog ? "the settings dialog" : "a block pressed");
        ASSERT_NO_FATAL_FAILURE(StartLevel(kOpenLevel));
        EXPECT_EQ(PressHint(), 1);
        ASSERT_TRUE(InGame().Hint().has_value());
        const Vector2 press = InGame().Hint()->way.front();
        if (byDialog) {
            InGame().OnSetting();
        } else {
            Drag(press, press, 1);
        }
        Frames(1);
        EXPECT_FALSE(InGame().Hint().has_value());
        EXPECT_FALSE(Screens().uiTutorial->IsShown());
        TearDown();
        SetUp();
    }
}

// No hint shown takes no use: a board with no way to the win says so; with none left the
// purchase dialog opens for the hint, as for every booster; below level 4 the button is locked.
TEST_F(HintTest, NoHintShownTakesNothing) {
    enum class Expect { NoWayNotice, PurchaseDialog, Locked };
    const struct {
        const char* name;
        int level;
        int stock;
        Expect expect;
    } cases[] = {
        {"no solution", kNoSolutionLevel, 3, Expect::NoWayNotice},
        {"no hint left", kOpenLevel, 0, Expect::PurchaseDialog},
        {"locked below level 4", 3, 3, Expect::Locked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreferenceStore::Instance().SetInt("Prop_Hint", c.stock);
        ASSERT_NO_FATAL_FAILURE(StartLevel(c.level));
        ASSERT_EQ(Hints(), c.stock);
        EXPECT_EQ(PressHint(), c.expect == Expect::Locked ? 0 : 1);
        Frames(1);
        EXPECT_FALSE(InGame().Hint().has_value());
        EXPECT_FALSE(Screens().uiTutorial->IsShown());
        EXPECT_EQ(Hints(), c.stock);
        const UIBuyItem& dialog = *Screens().uiBuyItem;
        EXPECT_EQ(dialog.IsOpen(), c.expect == Expect::PurchaseDialog);
        if (c.expect == Expect::PurchaseDialog) {
            EXPECT_EQ(dialog.currentBoosterType, PropType::Hint);
            EXPECT_EQ(Game().currentState, GameState::InPause);
        } else {
            EXPECT_EQ(Game().currentState, GameState::Playing);
        }
        const UIToast& toast = *Screens().uiToast;
        EXPECT_EQ(toast.isShowing, c.expect == Expect::NoWayNotice);
        if (c.expect == Expect::NoWayNotice) {
            EXPECT_EQ(toast.uiTxt->text, "从这里无法过关");
        }
        TearDown();
        SetUp();
    }
}

// The shop's Hint row, pressed as a finger presses it: 1000 coins for one hint.
TEST_F(HintTest, TheShopsHintRowSellsAHint) {
    PreferenceStore::Instance().SetInt("player_coins", 1500);
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../hint"));
    Screens().uiShop->Show();
    Frames(30);
    MyShopButton* row = nullptr;
    for (MyShopButton* button : Engine::Get().FindComponents<MyShopButton>()) {
        if (button->operation == MyShopButton::Operation::BuyHint) row = button;
    }
    ASSERT_NE(row, nullptr) << "the shop has a Hint row";
    EXPECT_EQ(ClicksOfATapOn(row->GetComponent<Button>()), 1);
    EXPECT_EQ(Hints(), 4);
    EXPECT_EQ(Game().CurrentCoins, 500);
    EXPECT_EQ(PreferenceStore::Instance().GetInt("Prop_Hint", -1), 4);
}

}  // namespace
}  // namespace hg::test
