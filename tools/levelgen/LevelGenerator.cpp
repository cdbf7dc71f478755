#include "tools/levelgen/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "board/BoardManager.h"
#include "board/model/Rules.h"
#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg::levelgen {
namespace {

using model::CellOffset;
using model::Puzzle;
using model::PuzzleBlock;
using model::PuzzleGate;

// A small generator of our own (splitmix64): the standard distributions differ between
// libraries, and a plan must give the same levels everywhere.
class Random final {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. For n of 1 or less it returns 0 without advancing the state, so picking
    // from a one-entry list uses up no number.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    // Below(100) gives 0 to 99, so 0 percent is never true and 100 always is.
    bool Chance(int percent) { return Below(100) < percent; }
    // The list must not be empty, since index 0 would be read anyway. ReadLevelPlan ensures this
    // for the palette and AddGateFor for its options. The reference is valid only as long as the
    // list is.
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

  private:
    uint64_t state_;
};

template <typename E>
std::optional<E> EnumByName(const std::string& name) {
    // The position in the name table is cast straight to the enum, so the table must list the
    // values in order from 0 without gaps.
    const auto& names = EnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

// Keeps the order of first appearance. A second entry for the same element would double its odds
// in Random::Pick.
template <typename E>
void AddOnce(std::vector<E>& list, E value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Puts an element name into the palette; false for a name that is none of the four kinds.
// Move axes are written "Horizontal", "Vertical" and "Free" (the record's None).
bool Introduce(const std::string& name, Palette& palette) {
    // The kinds are tried in this order and the first match wins, so a name that two enums share
    // goes to the earlier one.
    if (auto shape = EnumByName<BlockGroupName>(name)) {
        AddOnce(palette.shapes, *shape);
    } else if (auto rotate = EnumByName<ColorBlockRotate>(name)) {
        AddOnce(palette.rotations, *rotate);
    } else if (name == "Free") {
        AddOnce(palette.axes, BlockGroupMoveType::None);
    } else if (auto axis = EnumByName<BlockGroupMoveType>(name); axis && name != "None") {
        AddOnce(palette.axes, *axis);
    } else if (auto gate = EnumByName<ColorGateName>(name)) {
        AddOnce(palette.gates, *gate);
    } else {
        return false;
    }
    return true;
}

// The tip of an element the player meets for the first time; none for those every level has
// had from the start (the first shape, no turn, the horizontal axis, the two-cell gate).
std::string_view TipKeyOfElement(const std::string& name) {
    if (name == "Vertical") return "tip_vertical";
    if (name == "Free") return "tip_free";
    if (name == "Gate1") return "tip_gate_short";
    if (name == "Gate3") return "tip_gate_long";
    if (auto rotate = EnumByName<ColorBlockRotate>(name); rotate && name != "None") {
        return "tip_turned";
    }
    if (EnumByName<BlockGroupName>(name)) return "tip_shape";
    return {};
}

// The combinations a level can be planned around, and the tip of those that need one.
std::string_view TipKeyOfCombination(const std::string& name) {
    if (name == "MoveAside") return "tip_move_aside";
    if (name == "InnerWalls") return "tip_inner_walls";
    if (name == "Holes") return "tip_holes";
    if (name == "TwoGates") return "tip_two_gates";
    if (name == "ParkFree") return "tip_park_free";
    return {};
}

bool IsCombination(const std::string& name) {
    static const std::vector<std::string> silent{"TurnsTogether", "EveryWidthOneSide", "LongChain",
                                                 "LongerChain",   "BigBoard",          "WideBoard",
                                                 "TwoStuck",      "ThreeStuck"};
    return std::find(silent.begin(), silent.end(), name) != silent.end();
}

// One planned block before it is placed.
struct WantedBlock {
    BlockGroupName name = BlockGroupName::O1;
    ColorBlockRotate rotate = ColorBlockRotate::None;
    // The axis before rotation; PlaceBlock combines it with `rotate` to get the axis on the board.
    BlockGroupMoveType moveType = BlockGroupMoveType::Horizontal;
    int32_t colorId = 1;
};

// An opening in the wall ring. Column and row are its anchor, the end with the lowest column or
// row, and `rotate` tells which wall it is in.
struct GateSpec {
    ColorGateName name = ColorGateName::Gate1;
    ColorBlockRotate rotate = ColorBlockRotate::None;
    int32_t colorId = 1;
    int column = 0;
    int row = 0;
};

// What a cell inside the ring is, before any block is placed.
enum class Ground : int8_t { Floor, Wall, Hole };

// A board being made: the plan's size, its walls and hole inside the ring, the blocks placed
// so far and their gates.
class Draft final {
  public:
    Draft(const LevelPlan& plan, bool innerWalls, Random& random) : plan_(plan) {
        puzzle_.width = plan.width;
        puzzle_.height = plan.height;
        puzzle_.floor.assign(static_cast<size_t>(plan.width * plan.height), 0);
        ground_.assign(puzzle_.floor.size(), Ground::Wall);
        for (int r = 1; r + 1 < plan.height; ++r) {
            for (int c = 1; c + 1 < plan.width; ++c) SetGround(c, r, Ground::Floor);
        }
        if (innerWalls) {
            CutHole(random, plan.holes);
            RaiseWalls(random, plan.walls);
        }
        occupancy_.assign(puzzle_.floor.size(), -1);
        wall_.assign(puzzle_.floor.size(), -1);
    }

    bool PlaceBlock(Random& random, const WantedBlock& wanted) {
        PuzzleBlock block;
        block.name = wanted.name;
        block.rotate = wanted.rotate;
        block.colorId = wanted.colorId;
        block.axis = model::WorldAxis(wanted.moveType, wanted.rotate);
        block.shape = model::PlaceShape(wanted.name, wanted.rotate);
        const int id = static_cast<int>(puzzle_.blocks.size());
        puzzle_.blocks.push_back(block);
        for (int attempt = 0; attempt < 60; ++attempt) {
            const int column = 1 + random.Below(plan_.width - 2);
            const int row = 1 + random.Below(plan_.height - 2);
            if (!model::Fits(puzzle_, occupancy_, id, column, row)) continue;
            puzzle_.blocks.back().startCell = puzzle_.CellIndex(column, row);
            for (const CellOffset& cell : block.shape.cells) {
                occupancy_[static_cast<size_t>(puzzle_.CellIndex(
                    column + cell.column, row + cell.row))] = static_cast<int8_t>(id);
            }
            wanted_.push_back(wanted);
            return true;
        }
        puzzle_.blocks.pop_back();
        return false;
    }

    // Gives block `id` a gate it could leave through if it were alone on the board, with a
    // length from `lengths`, in the wall `onlySide` names (any wall for -1). An opening may
    // not touch one of another colour, where the seam would leave a ray to the physics' choice.
    bool AddGateFor(Random& random, int id, const std::vector<ColorGateName>& lengths,
                    int onlySide = -1) {
        std::vector<GateSpec> options;
        for (ColorGateName name : lengths) {
            for (int side = 0; side < 4; ++side) {
                if (onlySide >= 0 && side != onlySide) continue;
                const auto rotate = static_cast<ColorBlockRotate>(side);
                for (int at = 1; at + 1 < AlongSide(rotate); ++at) {
                    GateSpec gate = Placed(name, rotate, at, wanted_[static_cast<size_t>(id)]);
                    if (FitsInWall(gate) && Serves(gate, id)) options.push_back(gate);
                }
            }
        }
        if (options.empty()) return false;
        const GateSpec gate = random.Pick(options);
        const int length = model::GateLength(gate.name);
        for (int i = 0; i < length; ++i) {
            const int cell = OpeningCell(gate, i);
            if (cell >= 0) wall_[static_cast<size_t>(cell)] = gate.colorId;
        }
        gates_.push_back(gate);
        return true;
    }

    // Whether a gate already made lets block `id` out when it is alone.
    bool AlreadyServed(int id) const {
        // One gate can serve several blocks of its colour. The colour is compared first because
        // Serves copies the puzzle and searches it.
        for (const GateSpec& gate : gates_) {
            if (gate.colorId == wanted_[static_cast<size_t>(id)].colorId && Serves(gate, id)) {
                return true;
            }
        }
        return false;
    }

    BoardData ToRecord() const {
        BoardData data;
        data.limitTime = 60;
        const int w = plan_.width;
        const int h = plan_.height;
        data.map.arrays.assign(static_cast<size_t>(h),
                               MyArray{std::vector<int32_t>(static_cast<size_t>(w), -1)});
        data.objectMap.arrays.assign(static_cast<size_t>(h),
                                     MyArray{std::vector<int32_t>(static_cast<size_t>(w), 0)});
        for (int r = 1; r + 1 < h; ++r) {
            for (int c = 1; c + 1 < w; ++c) {
                data.map.arrays[r].ints[c] = MapValue(ground_[puzzle_.CellIndex(c, r)]);
            }
        }
        // Gates go into the record in reading order of their anchors, which is the order the
        // board tries them in anyway.
        std::vector<GateSpec> gates = gates_;
        std::sort(gates.begin(), gates.end(), [](const GateSpec& a, const GateSpec& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const GateSpec& gate : gates) {
            data.colorGates.push_back({gate.name, gate.colorId, gate.rotate, {}});
            const int length = model::GateLength(gate.name);
            for (int i = 0; i < length; ++i) {
                const int cell = OpeningCell(gate, i);
                data.map.arrays[static_cast<size_t>(puzzle_.RowOf(cell))]
                    .ints[static_cast<size_t>(puzzle_.ColumnOf(cell))] =
                    i == 0 ? static_cast<int32_t>(data.colorGates.size()) : -2;
            }
        }
        // Blocks in reading order of their anchors, one definition each.
        std::vector<size_t> order(wanted_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return puzzle_.blocks[a].startCell < puzzle_.blocks[b].startCell;
        });
        for (size_t i : order) {
            const WantedBlock& wanted = wanted_[i];
            ColorBlockGroup group;
            group.name = wanted.name;
            group.colorBlockRotate = wanted.rotate;
            group.colorId = wanted.colorId;
            group.colorBlockObject.moveType = wanted.moveType;
            data.colorBlockGroups.push_back(group);
            const int cell = puzzle_.blocks[i].startCell;
            data.objectMap.arrays[static_cast<size_t>(puzzle_.RowOf(cell))]
                .ints[static_cast<size_t>(puzzle_.ColumnOf(cell))] =
                static_cast<int32_t>(data.colorBlockGroups.size());
        }
        return data;
    }

    int BlockCount() const { return static_cast<int>(wanted_.size()); }

    // Takes block `id` off the board; the blocks after it move up one place.
    void RemoveBlock(int id) {
        for (int8_t& owner : occupancy_) {
            if (owner == id) {
                owner = -1;
            } else if (owner > id) {
                --owner;
            }
        }
        puzzle_.blocks.erase(puzzle_.blocks.begin() + id);
        wanted_.erase(wanted_.begin() + id);
    }

    // Whether some colour has two gates.
    bool HasTwoGatesOfOneColour() const {
        for (size_t i = 0; i < gates_.size(); ++i) {
            for (size_t j = i + 1; j < gates_.size(); ++j) {
                if (gates_[i].colorId == gates_[j].colorId) return true;
            }
        }
        return false;
    }

  private:
    // A wall is -1 in the map, as the ring's are; a hole any lower value, which builds nothing.
    static int32_t MapValue(Ground ground) {
        return ground == Ground::Floor ? 0 : ground == Ground::Wall ? -1 : -2;
    }

    void SetGround(int column, int row, Ground ground) {
        const size_t cell = static_cast<size_t>(puzzle_.CellIndex(column, row));
        ground_[cell] = ground;
        puzzle_.floor[cell] = ground == Ground::Floor ? 1 : 0;
    }

    // A hole of about `cells` cells, as near a square as it goes, against a corner or the
    // middle of a side of the floor, so the board's outline is no longer a rectangle. It
    // leaves at least two rows and columns of floor.
    void CutHole(Random& random, int cells) {
        if (cells <= 0) return;
        const int innerW = plan_.width - 2;
        const int innerH = plan_.height - 2;
        int w = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells)))));
        w = std::min(w, innerW - 2);
        int h = std::min((cells + w - 1) / std::max(w, 1), innerH - 2);
        if (w < 1 || h < 1) return;
        const bool right = random.Chance(50);
        const bool bottom = random.Chance(50);
        const bool middle = random.Chance(40);  // of the top or bottom side, not a corner
        const int left = middle ? 1 + (innerW - w) / 2 : right ? plan_.width - 1 - w : 1;
        const int top = bottom ? plan_.height - 1 - h : 1;
        for (int r = top; r < top + h; ++r) {
            for (int c = left; c < left + w; ++c) SetGround(c, r, Ground::Hole);
        }
    }

    // `count` single wall cells inside the ring, none beside another or a hole, so the
    // floor stays in one piece.
    void RaiseWalls(Random& random, int count) {
        for (int placed = 0, attempt = 0; placed < count && attempt < 200; ++attempt) {
            const int column = 2 + random.Below(plan_.width - 4);
            const int row = 2 + random.Below(plan_.height - 4);
            bool clear = true;
            for (int dr = -1; dr <= 1 && clear; ++dr) {
                for (int dc = -1; dc <= 1 && clear; ++dc) {
                    clear = puzzle_.IsFloor(column + dc, row + dr);
                }
            }
            if (!clear) continue;
            SetGround(column, row, Ground::Wall);
            ++placed;
        }
    }

    // The side's length in cells with both corners included, so openings may use 1 to the result
    // minus 2.
    int AlongSide(ColorBlockRotate rotate) const {
        const bool alongRow =
            rotate == ColorBlockRotate::None || rotate == ColorBlockRotate::Rotate180;
        return alongRow ? plan_.width : plan_.height;
    }

    // The rotation picks the wall: None is the bottom one, Rotate90 the right, Rotate180 the top
    // and Rotate270 the left. `at` counts along that wall, and the gate takes the block's colour.
    GateSpec Placed(ColorGateName name, ColorBlockRotate rotate, int at,
                    const WantedBlock& block) const {
        GateSpec gate{name, rotate, block.colorId, 0, 0};
        switch (rotate) {
            case ColorBlockRotate::None:
                gate.column = at, gate.row = plan_.height - 1;
                break;
            case ColorBlockRotate::Rotate90:
                gate.column = plan_.width - 1, gate.row = at;
                break;
            case ColorBlockRotate::Rotate180:
                gate.column = at, gate.row = 0;
                break;
            case ColorBlockRotate::Rotate270:
                gate.column = 0, gate.row = at;
                break;
        }
        return gate;
    }

    // The cell `i` steps along the opening from the anchor (-1 and the length reach just past
    // its ends); -1 when that is a corner or off the side.
    int OpeningCell(const GateSpec& gate, int i) const {
        const bool alongRow =
            gate.rotate == ColorBlockRotate::None || gate.rotate == ColorBlockRotate::Rotate180;
        const int column = alongRow ? gate.column + i : gate.column;
        const int row = alongRow ? gate.row : gate.row + i;
        const int along = alongRow ? column : row;
        // On a map 6 wide, columns 1 to 4 are allowed: a gate in the top wall anchored at 3 has
        // cell 4 for i = 1 and -1 for i = 2, the corner.
        if (along < 1 || along + 1 >= AlongSide(gate.rotate)) return -1;
        return puzzle_.CellIndex(column, row);
    }

    bool FitsInWall(const GateSpec& gate) const {
        const int length = model::GateLength(gate.name);
        for (int i = -1; i <= length; ++i) {
            const int cell = OpeningCell(gate, i);
            const bool inOpening = i >= 0 && i < length;
            if (cell < 0) {
                if (inOpening) return false;
                continue;
            }
            const int32_t there = wall_[static_cast<size_t>(cell)];
            if (inOpening && there >= 0) return false;
            if (!inOpening && there >= 0 && there != gate.colorId) return false;
        }
        return true;
    }

    bool Serves(const GateSpec& gate, int id) const {
        Puzzle alone = puzzle_;
        alone.blocks = {puzzle_.blocks[static_cast<size_t>(id)]};
        alone.gates = {{gate.colorId, gate.rotate, gate.column, gate.row,
                        model::GateLength(gate.name),
                        model::GateStrip(gate.rotate, gate.column, gate.row,
                                         model::GateLength(gate.name), plan_.width, plan_.height)}};
        const std::vector<int8_t> occupancy = model::Occupancy(alone, model::StartPlacement(alone));
        for (int cell : model::Reachable(alone, occupancy, 0).cells) {
            if (model::RaysReachGates(alone, 0, cell, gate.rotate)) return true;
        }
        return false;
    }

    const LevelPlan& plan_;
    Puzzle puzzle_;
    std::vector<Ground> ground_;  // by cell index; the ring is Wall
    // Runs parallel to puzzle_.blocks: the same index is the same block.
    std::vector<WantedBlock> wanted_;
    std::vector<GateSpec> gates_;
    // Index of the block on each cell, -1 where there is none.
    std::vector<int8_t> occupancy_;
    std::vector<int32_t> wall_;  // colour of the opening on each ring cell, -1 for plain wall
};

template <typename E>
bool Introduces(const LevelPlan& plan, E value) {
    std::string_view name = EnumName(value);
    // Free movement goes by "Free" in the plan, as in Introduce. Without this, a plan that
    // introduces the rotation "None" would seem to introduce free movement too.
    if constexpr (std::is_same_v<E, BlockGroupMoveType>) {
        if (value == BlockGroupMoveType::None) name = "Free";
    }
    return std::find(plan.introduces.begin(), plan.introduces.end(), name) != plan.introduces.end();
}

// Blocks a board may have fewer than planned, where their gates found no room.
constexpr int kBlocksSpared = 2;

// One turnable shape that the first three blocks share, each turned its own way.
struct TurnSet {
    BlockGroupName shape = BlockGroupName::L4;
    int firstRotation = 0;
};

std::optional<TurnSet> PickTurnSet(Random& random, const LevelPlan& plan) {
    const Palette& palette = plan.palette;
    if (!plan.demands.turnsTogether || palette.rotations.size() < 3) return std::nullopt;
    std::vector<BlockGroupName> turnable;
    for (BlockGroupName shape : palette.shapes) {
        if (shape == BlockGroupName::V3 || shape == BlockGroupName::L4 ||
            shape == BlockGroupName::T4 || shape == BlockGroupName::L4_Flip) {
            turnable.push_back(shape);
        }
    }
    if (turnable.empty()) return std::nullopt;
    return TurnSet{random.Pick(turnable), random.Below(static_cast<int>(palette.rotations.size()))};
}

// The first block shows off whatever the level brings in; the rest draw from the palette.
WantedBlock SpecFor(Random& random, const LevelPlan& plan, int index,
                    const std::vector<int32_t>& colors, const std::optional<TurnSet>& turns) {
    const Palette& palette = plan.palette;
    WantedBlock wanted{random.Pick(palette.shapes), random.Pick(palette.rotations),
                       random.Pick(palette.axes),
                       colors[static_cast<size_t>(index) % colors.size()]};
    if (turns && index < 3) {
        wanted.name = turns->shape;
        wanted.rotate = palette.rotations[static_cast<size_t>(turns->firstRotation + index) %
                                          palette.rotations.size()];
    }
    if (index == 0) {
        for (BlockGroupName shape : palette.shapes) {
            if (Introduces(plan, shape)) wanted.name = shape;
        }
        for (ColorBlockRotate rotate : palette.rotations) {
            if (Introduces(plan, rotate)) wanted.rotate = rotate;
        }
        for (BlockGroupMoveType axis : palette.axes) {
            if (Introduces(plan, axis)) wanted.moveType = axis;
        }
    }
    return wanted;
}

// Gates of all three widths in one wall, each for a block that could leave through it alone:
// the one-cell gate first, as the fewest blocks fit it.
bool GiveOneWallEveryWidth(Random& random, Draft& draft) {
    const int side = random.Below(4);
    std::vector<int> order(static_cast<size_t>(draft.BlockCount()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<size_t>(random.Below(static_cast<int>(i)))]);
    }
    std::vector<bool> given(order.size(), false);
    for (ColorGateName width : {ColorGateName::Gate1, ColorGateName::Gate3, ColorGateName::Gate2}) {
        bool placed = false;
        for (const int block : order) {
            if (given[static_cast<size_t>(block)]) continue;
            if (draft.AddGateFor(random, block, {width}, side)) {
                given[static_cast<size_t>(block)] = placed = true;
                break;
            }
        }
        if (!placed) return false;
    }
    return true;
}

std::optional<BoardData> Candidate(const LevelPlan& plan, const colour::BoardColours& palette,
                                   bool innerWalls, Random& random) {
    std::vector<int32_t> colors = palette.Ids();
    if (colors.empty()) return std::nullopt;
    for (size_t i = colors.size() - 1; i > 0; --i) {
        std::swap(colors[i], colors[static_cast<size_t>(random.Below(static_cast<int>(i) + 1))]);
    }
    // The first colours of the shuffle that players tell apart on the floor and from each
    // other; the draws stay the same, so a board whose first colours were apart is unchanged.
    const auto apart = palette.FirstFarApartSet(
        colors, static_cast<size_t>(std::clamp(plan.colors, 1, static_cast<int>(colors.size()))));
    if (!apart) return std::nullopt;
    colors = *apart;
    Draft draft(plan, innerWalls, random);
    const std::optional<TurnSet> turns = PickTurnSet(random, plan);
    for (int i = 0; i < plan.blocks; ++i) {
        if (!draft.PlaceBlock(random, SpecFor(random, plan, i, colors, turns))) {
            return std::nullopt;
        }
    }
    std::vector<ColorGateName> newGates;
    for (ColorGateName gate : plan.palette.gates) {
        if (Introduces(plan, gate)) newGates.push_back(gate);
    }
    if (plan.demands.everyWidthOneSide && !GiveOneWallEveryWidth(random, draft)) {
        return std::nullopt;
    }
    for (int i = 0; i < draft.BlockCount();) {
        // The level's new gate length goes to the first block's gate.
        const bool first = i == 0 && !newGates.empty();
        if (!first && draft.AlreadyServed(i) && random.Chance(60)) {
            ++i;
            continue;
        }
        if (draft.AddGateFor(random, i, first ? newGates : plan.palette.gates)) {
            ++i;
            continue;
        }
        if (draft.AlreadyServed(i)) {
            ++i;
            continue;
        }
        // On a crowded wall a block may find no room for its gate: the board does without it,
        // within a few blocks of the plan. The first blocks show what the level is about.
        const bool shows = i == 0 || (turns && i < 3);
        if (shows || draft.BlockCount() <= plan.blocks - kBlocksSpared) return std::nullopt;
        draft.RemoveBlock(i);
    }
    if (plan.demands.twoGatesOneColour && !draft.HasTwoGatesOfOneColour()) {
        // A second way out for some block, in its colour.
        const int id = random.Below(draft.BlockCount());
        if (!draft.AddGateFor(random, id, plan.palette.gates)) return std::nullopt;
    }
    return draft.ToRecord();
}

// Whether `block` can be dragged, in one drag, to a cell where its release lets it out.
bool ExitOpen(const Puzzle& puzzle, const std::vector<int8_t>& occupancy, int block) {
    for (int cell : model::Reachable(puzzle, occupancy, block).cells) {
        if (model::ReleaseAt(puzzle, occupancy, block, cell).result == model::Release::Leaves) {
            return true;
        }
    }
    return false;
}

// The blocks on the board whose exit is open from `placement`.
std::vector<int> OpenExits(const Puzzle& puzzle, const model::Placement& placement) {
    const std::vector<int8_t> occupancy = model::Occupancy(puzzle, placement);
    std::vector<int> open;
    for (size_t b = 0; b < puzzle.blocks.size(); ++b) {
        if (placement.cells[b] == model::kGone) continue;
        if (ExitOpen(puzzle, occupancy, static_cast<int>(b))) open.push_back(static_cast<int>(b));
    }
    return open;
}

int BlocksOn(const Puzzle& puzzle, const model::Placement& placement) {
    int count = 0;
    for (size_t b = 0; b < puzzle.blocks.size(); ++b) count += placement.cells[b] != model::kGone;
    return count;
}

// Blocks that cannot leave with the very first drag, and whether any could with a tap.
struct StartLook {
    int waiting = 0;
    bool tapWins = false;
};

StartLook LookAtStart(const Puzzle& puzzle) {
    StartLook look;
    const model::Placement start = model::StartPlacement(puzzle);
    const std::vector<int8_t> occupancy = model::Occupancy(puzzle, start);
    for (size_t b = 0; b < puzzle.blocks.size(); ++b) {
        const int block = static_cast<int>(b);
        if (model::ReleaseAt(puzzle, occupancy, block, puzzle.blocks[b].startCell).result ==
            model::Release::Leaves) {
            look.tapWins = true;
        }
        look.waiting += ExitOpen(puzzle, occupancy, block) ? 0 : 1;
    }
    return look;
}

// Lets out, round after round, every block whose exit is open, until none is; the rounds taken.
// Exits only open wider as blocks leave, so the order within a round is no matter.
int TakeOpenExits(const Puzzle& puzzle, model::Placement& placement) {
    int rounds = 0;
    for (std::vector<int> open = OpenExits(puzzle, placement); !open.empty();
         open = OpenExits(puzzle, placement)) {
        for (const int block : open) placement.cells[static_cast<size_t>(block)] = model::kGone;
        ++rounds;
    }
    return rounds;
}

// The blocks left on the board by a player who only takes open exits.
int GreedyLeaves(const Puzzle& puzzle) {
    model::Placement placement = model::StartPlacement(puzzle);
    TakeOpenExits(puzzle, placement);
    return BlocksOn(puzzle, placement);
}

// Placements a candidate's solution may search; past it the board is too big to be fair.
constexpr int64_t kSolveBudget = 50'000;
// One, two and three drags from the start, the breadth-first search (which the hints' check
// asks for the shortest way) settles within this many placements, and the hint's search
// within its budget.
constexpr int64_t kNearbyBudget = 150'000;
constexpr int kNearbyPositions = 8;
constexpr int kNearbyDrags = 3;

// The placement after a drag of a random block to a random cell where it rests; the same one
// when no block can move.
model::Placement RandomRestingDrag(const Puzzle& puzzle, const model::Placement& placement,
                                   Random& random) {
    const std::vector<model::Placement> next = RestingNeighbours(puzzle, placement);
    return next.empty() ? placement : random.Pick(next);
}

bool HintsSettleNearby(const Puzzle& puzzle, Random& random) {
    for (int run = 0; run < kNearbyPositions; ++run) {
        model::Placement placement = model::StartPlacement(puzzle);
        for (int drag = 0; drag < kNearbyDrags; ++drag) {
            placement = RandomRestingDrag(puzzle, placement, random);
            const solver::Solution wide =
                solver::SolveFrom(puzzle, placement, {kNearbyBudget, false});
            if (wide.gaveUp) return false;
            if (!wide.solved) break;  // a dead end, which the hint says
            const solver::Solution hint = solver::SolveFrom(
                puzzle, placement, {.maxStates = BoardManager::kHintBudget, .guided = true});
            if (!hint.solved) return false;
        }
    }
    return true;
}

// A free block that the solution moves without letting it out: it is parked out of the way.
bool ParksAFreeBlock(const Puzzle& puzzle, const solver::Solution& solution) {
    for (const solver::Move& move : solution.moves) {
        if (move.release != model::Release::Leaves &&
            puzzle.blocks[static_cast<size_t>(move.block)].axis == model::MoveAxis::Free) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ReadLevelPlan(const nlohmann::json& entry, Palette& palette,
                                         LevelPlan& level) {
    try {
        level.seed = entry.at("seed").get<uint64_t>();
        level.width = entry.at("board").at(0).get<int>();
        level.height = entry.at("board").at(1).get<int>();
        level.blocks = entry.at("blocks").get<int>();
        level.colors = entry.at("colors").get<int>();
        level.target = entry.at("target").get<double>();
        level.needsOrder = entry.value("needsOrder", false);
        level.walls = entry.value("walls", 0);
        level.holes = entry.value("holes", 0);
        level.demands.minStuck = entry.value("minStuck", 0);
        level.demands.minChain = entry.value("minChain", 0);
        level.demands.twoGatesOneColour = entry.value("twoGatesOneColour", false);
        level.demands.everyWidthOneSide = entry.value("everyWidthOneSide", false);
        level.demands.parkFree = entry.value("parkFree", false);
        level.demands.turnsTogether = entry.value("turnsTogether", false);
        level.introduces = entry.value("introduces", std::vector<std::string>{});
        level.brings = entry.value("brings", std::vector<std::string>{});
    } catch (const nlohmann::json::exception& e) {
        return std::string(e.what());
    }
    for (const std::string& name : level.introduces) {
        if (!Introduce(name, palette)) return "introduces an unknown element \"" + name + "\"";
    }
    for (const std::string& name : level.brings) {
        if (TipKeyOfCombination(name).empty() && !IsCombination(name)) {
            return "brings an unknown combination \"" + name + "\"";
        }
    }
    if (level.width < 4 || level.height < 4 || level.width * level.height > model::kMaxCells) {
        return "board must be at least 4 x 4 and at most 255 cells";
    }
    if (level.blocks < 1 || level.blocks > model::kMaxBlocks) {
        return "blocks must be 1 to " + std::to_string(model::kMaxBlocks);
    }
    if (level.walls < 0 || level.holes < 0) return "walls and holes cannot be negative";
    if (palette.shapes.empty() || palette.rotations.empty() || palette.axes.empty() ||
        palette.gates.empty()) {
        return "by now a shape, a rotation, an axis and a gate length must have been introduced";
    }
    level.palette = palette;
    return std::nullopt;
}

}  // namespace

std::string TipKeyOf(const Plan& plan, size_t index) {
    if (index == 0 || index >= plan.levels.size()) return {};
    for (const std::string& name : plan.levels[index].introduces) {
        if (const std::string_view key = TipKeyOfElement(name); !key.empty()) {
            return std::string(key);
        }
    }
    // A combination's tip comes with the first level that brings it, not with those that
    // bring it again alongside another.
    for (const std::string& name : plan.levels[index].brings) {
        const std::string_view key = TipKeyOfCombination(name);
        const bool onBoard = plan.innerWalls || (name != "InnerWalls" && name != "Holes");
        if (key.empty() || !onBoard) continue;
        const auto brought = [&](const LevelPlan& earlier) {
            return std::find(earlier.brings.begin(), earlier.brings.end(), name) !=
                   earlier.brings.end();
        };
        if (std::none_of(plan.levels.begin(), plan.levels.begin() + static_cast<long>(index),
                         brought)) {
            return std::string(key);
        }
    }
    return {};
}

std::string TipsFileText(const Plan& plan) {
    std::string text = "{\n  \"tips\": [";
    bool first = true;
    for (size_t i = 0; i < plan.levels.size(); ++i) {
        const std::string key = TipKeyOf(plan, i);
        if (key.empty()) continue;
        text += first ? "\n" : ",\n";
        text += "    {\"level\": " + std::to_string(i + 1) + ", \"text\": \"" + key + "\"}";
        first = false;
    }
    return text + (first ? "]\n}\n" : "\n  ]\n}\n");
}

double DifficultyScore(int drags, int blocks, const Measures& m) {
    // Drags that only clear the way count double; a block that must wait teaches order; one
    // that a player taking open exits leaves stuck makes them think.
    return drags + 2.0 * (drags - blocks) + 1.5 * m.waiting + 3.0 * m.stuck + 1.5 * m.chain +
           std::log2(static_cast<double>(std::max<int64_t>(m.states, 1)));
}

std::vector<model::Placement> RestingNeighbours(const Puzzle& puzzle,
                                                const model::Placement& placement) {
    const std::vector<int8_t> occupancy = model::Occupancy(puzzle, placement);
    std::vector<model::Placement> next;
    for (size_t b = 0; b < puzzle.blocks.size(); ++b) {
        if (placement.cells[b] == model::kGone) continue;
        const int block = static_cast<int>(b);
        for (const int cell : model::Reachable(puzzle, occupancy, block).cells) {
            if (cell == placement.cells[b] ||
                model::ReleaseAt(puzzle, occupancy, block, cell).result != model::Release::Rests) {
                continue;
            }
            next.push_back(placement);
            next.back().cells[b] = static_cast<uint8_t>(cell);
        }
    }
    return next;
}

ExitRounds PlayExitRounds(const Puzzle& puzzle, int64_t maxStates) {
    ExitRounds play;
    model::Placement placement = model::StartPlacement(puzzle);
    for (;;) {
        play.rounds += TakeOpenExits(puzzle, placement);
        if (model::IsCleared(puzzle, placement)) break;
        if (play.stuck == 0) play.stuck = BlocksOn(puzzle, placement);
        const solver::Solution way = solver::SolveFrom(puzzle, placement, {maxStates, false});
        if (!way.solved) return play;
        for (const solver::Move& move : way.moves) {
            if (move.release == model::Release::Leaves) break;
            placement.cells[static_cast<size_t>(move.block)] = static_cast<uint8_t>(move.to);
        }
    }
    play.finished = true;
    return play;
}

int TimeLimit(const Plan& plan, size_t index, int drags) {
    const double progress = plan.levels.size() > 1 ? static_cast<double>(index) /
                                                         static_cast<double>(plan.levels.size() - 1)
                                                   : 0;
    const double spare = plan.spareFirst + (plan.spareLast - plan.spareFirst) * progress;
    const double played = plan.paceSeconds * std::max(drags, 1);
    const double least = played / (1 - spare);
    const int rounded = static_cast<int>(std::ceil(least / plan.roundTo - 1e-9)) * plan.roundTo;
    const int limit = SpareShare(plan, drags, rounded) <= plan.spareMost + 1e-9
                          ? rounded
                          : static_cast<int>(std::ceil(least - 1e-9));
    return std::max(limit, plan.leastSeconds);
}

double SpareShare(const Plan& plan, int drags, int limit) {
    return limit > 0 ? 1 - plan.paceSeconds * drags / limit : 0;
}

Loaded<Plan> ReadPlan(const std::string& file) {
    const FileRead read = ReadWholeFile(file);
    if (!read) return Loaded<Plan>::Failure(file + ": cannot open it");
    const Loaded<nlohmann::json> parsed = ParseJsonText(read.text);
    if (!parsed.Ok()) return Loaded<Plan>::Failure(file + ": " + parsed.error);
    const nlohmann::json& json = *parsed.data;
    if (!json.is_object() || !json.contains("levels") || !json["levels"].is_array()) {
        return Loaded<Plan>::Failure(file + ": not a plan: an object with a \"levels\" array");
    }
    Plan plan;
    plan.candidates = json.value("candidates", plan.candidates);
    try {
        plan.paceSeconds = json.value("paceSeconds", plan.paceSeconds);
        plan.spareFirst = json.value("spareFirst", plan.spareFirst);
        plan.spareLast = json.value("spareLast", plan.spareLast);
        plan.spareMost = json.value("spareMost", plan.spareMost);
        plan.roundTo = std::max(1, json.value("roundTo", plan.roundTo));
        plan.leastSeconds = std::max(0, json.value("leastSeconds", plan.leastSeconds));
        plan.innerWalls = json.value("innerWalls", plan.innerWalls);
    } catch (const nlohmann::json::exception& e) {
        return Loaded<Plan>::Failure(file + ": " + e.what());
    }
    const auto share = [](double x) { return x >= 0 && x < 1; };
    if (plan.paceSeconds <= 0 || !share(plan.spareFirst) || !share(plan.spareLast) ||
        !share(plan.spareMost)) {
        return Loaded<Plan>::Failure(file +
                                     ": paceSeconds must be positive and each spare share "
                                     "at least 0 and under 1");
    }
    Palette palette;
    for (size_t i = 0; i < json["levels"].size(); ++i) {
        LevelPlan level;
        if (auto problem = ReadLevelPlan(json["levels"][i], palette, level)) {
            return Loaded<Plan>::Failure(file + ": levels[" + std::to_string(i) + "]: " + *problem);
        }
        plan.levels.push_back(std::move(level));
    }
    return {std::move(plan), {}};
}

std::string Rejections::Describe() const {
    return std::to_string(unbuilt) + " not built, " + std::to_string(refused) +
           " refused by the model, " + std::to_string(tooEasy) + " won by a tap or no order, " +
           std::to_string(notStuck) + " cleared by open exits alone, " + std::to_string(unsolved) +
           " unsolved within the budget, " + std::to_string(noHint) +
           " without a hint in budget, " + std::to_string(missed) + " missing a demand, " +
           std::to_string(tooWide) + " opening onto too many placements";
}

std::optional<MadeLevel> MakeLevel(const Plan& plan, size_t index, Rejections* rejections) {
    const LevelPlan& level = plan.levels[index];
    std::vector<MadeLevel> passed;
    const Demands& demands = level.demands;
    Rejections rejected;
    for (int attempt = 0; attempt < plan.candidates; ++attempt) {
        Random random(level.seed * 1000003ull + static_cast<uint64_t>(attempt));
        std::optional<BoardData> data = Candidate(level, plan.colours, plan.innerWalls, random);
        if (!data) {
            ++rejected.unbuilt;
            continue;
        }
        model::PuzzleBuild built = model::MakePuzzle(*data);
        if (!built.data) {
            ++rejected.refused;
            continue;
        }
        const Puzzle& puzzle = *built.data;
        const StartLook look = LookAtStart(puzzle);
        if (look.tapWins || (level.needsOrder && look.waiting == 0)) {
            ++rejected.tooEasy;
            continue;
        }
        // The cheap look first: where a block must be moved aside, a board that a player
        // taking open exits clears is no use.
        if (demands.minStuck > 0 && GreedyLeaves(puzzle) < demands.minStuck) {
            ++rejected.notStuck;
            continue;
        }
        solver::Solution solution = solver::Solve(puzzle, {kSolveBudget, false});
        if (!solution.solved) {
            ++rejected.unsolved;
            continue;
        }
        // The game's Hint booster searches from the start within its own budget.
        if (!solver::Solve(puzzle, {.maxStates = BoardManager::kHintBudget, .guided = true})
                 .solved) {
            ++rejected.noHint;
            continue;
        }
        const ExitRounds rounds = PlayExitRounds(puzzle, kSolveBudget);
        if ((demands.parkFree && !ParksAFreeBlock(puzzle, solution)) || !rounds.finished ||
            rounds.stuck < demands.minStuck || rounds.rounds - 1 < demands.minChain) {
            ++rejected.missed;
            continue;
        }
        Measures measures;
        measures.blocks = static_cast<int>(puzzle.blocks.size());
        measures.drags = static_cast<int>(solution.moves.size());
        measures.states = solution.statesSearched;
        measures.waiting = look.waiting;
        measures.stuck = rounds.stuck;
        measures.chain = rounds.rounds - 1;
        measures.score = DifficultyScore(measures.drags, measures.blocks, measures);
        data->limitTime = TimeLimit(plan, index, measures.drags);
        passed.push_back(MadeLevel{std::move(*data), std::move(solution), measures, attempt});
    }
    // Nearest the plan's difficulty first, the earlier attempt on a tie. Packed tight, a board
    // can start with few placements and open onto a great many after a few drags; there a
    // hint from where the player left it, and its check, would search too long. That search
    // costs most, so it is made of the nearest boards alone, until one passes.
    const auto distance = [&](const MadeLevel& made) {
        return std::abs(made.measures.score - level.target);
    };
    std::stable_sort(passed.begin(), passed.end(), [&](const MadeLevel& a, const MadeLevel& b) {
        return distance(a) < distance(b);
    });
    for (MadeLevel& made : passed) {
        Random random(level.seed * 1000003ull + static_cast<uint64_t>(made.attempt) + 1);
        if (HintsSettleNearby(*model::MakePuzzle(made.data).data, random)) {
            if (rejections) *rejections = rejected;
            return std::move(made);
        }
        ++rejected.tooWide;
    }
    if (rejections) *rejections = rejected;
    return std::nullopt;
}

}  // namespace hg::levelgen
