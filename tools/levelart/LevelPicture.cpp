/*
 * Paints the board back to front, so later layers cover earlier ones: the picture starts as solid
 * wall, DrawLevel lays holes and floor over it cell by cell, then the gates, then the blocks. The
 * helpers draw with Picture::Fill on the one picture DrawLevel creates and returns. Positions are
 * cell coordinates times kCellPixels, with row 0 at the top. Gate and block colours are looked up
 * by colour id in the caller's map.
 */
#include "tools/levelart/LevelPicture.h"

namespace hg::levelart {
namespace {

constexpr Rgb kFloor{226, 222, 214};
constexpr Rgb kWall{92, 86, 80};
constexpr Rgb kPit{28, 30, 38};
constexpr Rgb kPitWall{70, 74, 86};
constexpr Rgb kUnknown{255, 0, 255};
constexpr Rgb kMark{255, 255, 255};
constexpr int kInset = 2;
constexpr int kGateDepth = 6;
constexpr int kPitLip = 4;

// An id the map lacks gives kUnknown, a loud magenta, so the gap shows in the picture instead of
// stopping the drawing.
Rgb ColourOf(const std::map<int32_t, Rgb>& colours, int32_t id) {
    const auto it = colours.find(id);
    return it == colours.end() ? kUnknown : it->second;
}

// Three fifths of each channel. The product is an int, so 255 * 3 does not wrap before the
// division brings it to 153.
Rgb Darker(Rgb c) {
    return {static_cast<uint8_t>(c.r * 3 / 5), static_cast<uint8_t>(c.g * 3 / 5),
            static_cast<uint8_t>(c.b * 3 / 5)};
}

// A hole inside the ring: a dark pit in a rim of floor, its lower inner wall catching the
// light, so it reads apart from the walls around it.
void DrawHole(Picture& picture, int column, int row) {
    const int s = kCellPixels;
    const int x = column * s;
    const int y = row * s;
    picture.Fill(x + 1, y + 1, x + s - 1, y + s - 1, kFloor);
    picture.Fill(x + kPitLip, y + kPitLip, x + s - kPitLip, y + s - kPitLip, kPitWall);
    // Ends one lip higher than the fill before it, leaving a strip of kPitWall: in a 32-pixel cell
    // the pit covers pixel rows 4 to 23 and the strip 24 to 27.
    picture.Fill(x + kPitLip, y + kPitLip, x + s - kPitLip, y + s - 2 * kPitLip, kPit);
}

// The gate's column and row name its first cell; the opening runs right from there in a top or
// bottom wall and down in a side wall.
void DrawGate(Picture& picture, const model::PuzzleGate& gate, Rgb colour) {
    const int s = kCellPixels;
    const int along = gate.length * s;
    const int x = gate.column * s;
    const int y = gate.row * s;
    switch (gate.rotate) {
        case ColorBlockRotate::None:  // bottom wall: the bar on the cell's top edge
            picture.Fill(x, y, x + along, y + kGateDepth, colour);
            break;
        case ColorBlockRotate::Rotate180:
            picture.Fill(x, y + s - kGateDepth, x + along, y + s, colour);
            break;
        // Right wall: the bar lies on the cell's left edge, and the gate's length now stretches it
        // downwards.
        case ColorBlockRotate::Rotate90:
            picture.Fill(x, y, x + kGateDepth, y + along, colour);
            break;
        case ColorBlockRotate::Rotate270:
            picture.Fill(x + s - kGateDepth, y, x + s, y + along, colour);
            break;
    }
}

void DrawBlock(Picture& picture, const model::Puzzle& puzzle, const model::PuzzleBlock& block,
               Rgb colour) {
    const int s = kCellPixels;
    const int column = puzzle.ColumnOf(block.startCell);
    const int row = puzzle.RowOf(block.startCell);
    // Dark cells first, then each cell lighter and inset, joined to its neighbours in the
    // block, so one block reads as one piece.
    for (const model::CellOffset& cell : block.shape.cells) {
        const int x = (column + cell.column) * s;
        const int y = (row + cell.row) * s;
        picture.Fill(x + kInset, y + kInset, x + s - kInset, y + s - kInset, Darker(colour));
    }
    // Takes offsets from the anchor, like the shape's own cells, so a neighbour is asked for by
    // adding or taking 1.
    auto covers = [&](int dc, int dr) {
        for (const model::CellOffset& cell : block.shape.cells) {
            if (cell.column == dc && cell.row == dr) return true;
        }
        return false;
    };
    for (const model::CellOffset& cell : block.shape.cells) {
        const int x = (column + cell.column) * s;
        const int y = (row + cell.row) * s;
        // An outer side stays 5 pixels in, which leaves 3 pixels of the dark cell showing as a
        // rim; a shared side goes to the cell's edge. Two cells side by side are thus light from
        // pixel 5 to 58 without a break.
        const int left = covers(cell.column - 1, cell.row) ? 0 : 5;
        const int right = covers(cell.column + 1, cell.row) ? 0 : 5;
        const int top = covers(cell.column, cell.row - 1) ? 0 : 5;
        const int bottom = covers(cell.column, cell.row + 1) ? 0 : 5;
        picture.Fill(x + left, y + top, x + s - right, y + s - bottom, colour);
    }
    const int cx = column * s + s / 2;
    const int cy = row * s + s / 2;
    // Each test rules out just the opposite axis, so a free block passes both and its two strokes
    // form the cross.
    if (block.axis != model::MoveAxis::Vertical)
        picture.Fill(cx - 9, cy - 1, cx + 9, cy + 2, kMark);
    if (block.axis != model::MoveAxis::Horizontal)
        picture.Fill(cx - 1, cy - 9, cx + 2, cy + 9, kMark);
}

}  // namespace

Picture DrawLevel(const model::Puzzle& puzzle, const std::map<int32_t, Rgb>& colours) {
    const int s = kCellPixels;
    Picture picture(puzzle.width * s, puzzle.height * s, kWall);
    for (int row = 0; row < puzzle.height; ++row) {
        for (int column = 0; column < puzzle.width; ++column) {
            if (puzzle.IsHole(column, row)) DrawHole(picture, column, row);
            if (!puzzle.IsFloor(column, row)) continue;
            // One pixel short on each side, so a two-pixel line of wall colour separates
            // neighbouring floor cells.
            picture.Fill(column * s + 1, row * s + 1, (column + 1) * s - 1, (row + 1) * s - 1,
                         kFloor);
        }
    }
    for (const model::PuzzleGate& gate : puzzle.gates) {
        DrawGate(picture, gate, ColourOf(colours, gate.colorId));
    }
    for (const model::PuzzleBlock& block : puzzle.blocks) {
        DrawBlock(picture, puzzle, block, ColourOf(colours, block.colorId));
    }
    return picture;
}

}  // namespace hg::levelart
