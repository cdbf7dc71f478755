// The game and the level model agree: the same hand-made positions played through the board
// (pointer, physics bodies, ray casts and the exit slide's overlap checks) and through the
// model's grid rules end the same way. `huegates levels check` does the same for every
// shipped level by replaying the solver's solutions through the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/Rules.h"
#include "board/support/BoardManagerFixture.h"
#include "support/ReleaseCases.h"

namespace hg::test {
namespace {

struct Played {
    model::Release result = model::Release::Rests;
    Vector2 restsAt{};  // where it was let go; for a block that left, where it set off from
};

class ModelAgreementTest : public BoardManagerFixture, public testing::WithParamInterface<size_t> {
  protected:
    // Presses block a at its anchor, carries the pointer through `path` (a cell at a time, long
    // enough for the smoothed follow to arrive), lets go at its end and waits for the exit to
    // finish or spring back.
    Played PlayInTheGame(const BoardData& level, const std::vector<std::pair<int, int>>& path) {
        Build(level);
        const int width = level.Width();
        const int height = level.Height();
        const Ref<Block> block = Blocks().at(0);
        const int exitsBefore = host.Count("Sound blockBreak 1");
        Press(Cell(path.front().first, path.front().second, width, height));
        for (size_t i = 1; i < path.size(); ++i) {
            MoveTo(Cell(path[i].first, path[i].second, width, height), 20);
        }
        Release(Cell(path.back().first, path.back().second, width, height));
        Played played;
        played.restsAt =
            block->isMovingToGate() ? block->LastSnapPosition().xy() : PositionOf(*block);
        const bool exitStarted = host.Count("Sound blockBreak 1") > exitsBefore;
        RunFor(1.0f);
        if (!block) {
            played.result = model::Release::Leaves;
        } else if (exitStarted) {
            played.result = model::Release::Bounces;
            EXPECT_EQ(PositionOf(*block), played.restsAt) << "springs back to where it was let go";
        }
        return played;
    }

    static model::Puzzle ModelOf(const BoardData& level) {
        model::PuzzleBuild built = model::MakePuzzle(level);
        EXPECT_TRUE(built.data) << built.error;
        return built.data ? *built.data : model::Puzzle{};
    }
};

class ReleaseAgreementTest : public ModelAgreementTest {};

TEST_P(ReleaseAgreementTest, TheGameEndsAReleaseAsTheModelDoes) {
    const ReleaseCase c = HandMadeReleases().at(GetParam());
    SCOPED_TRACE(c.what);
    const BoardData level = Draw(c.level);
    const model::Puzzle puzzle = ModelOf(level);
    ASSERT_FALSE(puzzle.blocks.empty());
    const int start = puzzle.blocks[0].startCell;
    const model::DragOutcome modelled =
        model::ApplyDrag(puzzle, model::StartPlacement(puzzle), {0, {start}});
    const Played played = PlayInTheGame(level, {{puzzle.ColumnOf(start), puzzle.RowOf(start)}});
    EXPECT_EQ(modelled.release.result, c.expected);
    EXPECT_EQ(played.result, modelled.release.result);
}

INSTANTIATE_TEST_SUITE_P(HandMade, ReleaseAgreementTest,
                         testing::Range(size_t{0}, HandMadeReleases().size()));

class DragAgreementTest : public ModelAgreementTest {};

TEST_P(DragAgreementTest, TheGameEndsADragAsTheModelDoes) {
    const DragCase c = HandMadeDrags().at(GetParam());
    SCOPED_TRACE(c.what);
    const BoardData level = Draw(c.level);
    const model::Puzzle puzzle = ModelOf(level);
    ASSERT_FALSE(puzzle.blocks.empty());
    model::Drag drag{0, {}};
    for (const auto& [column, row] : c.path) drag.cells.push_back(puzzle.CellIndex(column, row));
    const model::DragOutcome modelled =
        model::ApplyDrag(puzzle, model::StartPlacement(puzzle), drag);
    const Played played = PlayInTheGame(level, c.path);
    EXPECT_EQ(modelled.release.result, c.expected);
    EXPECT_EQ(played.result, modelled.release.result);
    const Vector2 modelledAt =
        Cell(puzzle.ColumnOf(modelled.releasedAt), puzzle.RowOf(modelled.releasedAt), level.Width(),
             level.Height());
    EXPECT_EQ(played.restsAt, modelledAt);
}

INSTANTIATE_TEST_SUITE_P(HandMade, DragAgreementTest,
                         testing::Range(size_t{0}, HandMadeDrags().size()));

}  // namespace
}  // namespace hg::test
