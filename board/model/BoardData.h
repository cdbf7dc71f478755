#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The level record and the board enumerations. Pure data: nothing here knows about the engine,
// so the level loader, the board builder and the level tools all share one definition.

namespace hg {

enum class BlockGroupName : int32_t {
    O1 = 0,
    I2 = 1,
    I3 = 2,
    V3 = 3,
    O4 = 4,
    L4 = 5,
    X5 = 6,
    T4 = 7,
    L4_Flip = 8
};

enum class ColorBlockRotate : int32_t { None = 0, Rotate90 = 1, Rotate180 = 2, Rotate270 = 3 };

// The drag axis of a block. None lets both coordinates follow the pointer.
enum class BlockGroupMoveType : int32_t { None = 0, Horizontal = 1, Vertical = 2 };

enum class ColorGateName : int32_t { Gate1 = 0, Gate2 = 1, Gate3 = 2 };

enum class MovingDoorDirection : int32_t { None = 0, Clockwise = 1, CounterClockwise = 2 };

enum class GateDirection : int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

// The kind of a wall piece (`Brick::BrickType`): where on the board's ring it sits, or one of
// the two pieces inside the ring, a free-standing wall (-1) and a hole in the floor (below -1),
// both as solid to a dragged block as the ring.
enum class BrickType : int32_t {
    TopLeftCorner = 0,
    TopSide = 1,
    TopRightCorner = 2,
    RightSide = 3,
    BottomRightCorner = 4,
    BottomSide = 5,
    BottomLeftCorner = 6,
    LeftSide = 7,
    Inner = 8,
    Hole = 9,
};

// Enumerator names indexed by value. Every board enumeration runs from 0 without gaps, which
// is what lets one table serve both the name lookup and the range check.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<BlockGroupName> {
    static constexpr std::array<std::string_view, 9> names{"O1", "I2", "I3", "V3",     "O4",
                                                           "L4", "X5", "T4", "L4_Flip"};
};
template <>
struct EnumNames<ColorBlockRotate> {
    static constexpr std::array<std::string_view, 4> names{"None", "Rotate90", "Rotate180",
                                                           "Rotate270"};
};
template <>
struct EnumNames<BlockGroupMoveType> {
    static constexpr std::array<std::string_view, 3> names{"None", "Horizontal", "Vertical"};
};
template <>
struct EnumNames<ColorGateName> {
    static constexpr std::array<std::string_view, 3> names{"Gate1", "Gate2", "Gate3"};
};
template <>
struct EnumNames<MovingDoorDirection> {
    static constexpr std::array<std::string_view, 3> names{"None", "Clockwise", "CounterClockwise"};
};
template <>
struct EnumNames<GateDirection> {
    static constexpr std::array<std::string_view, 4> names{"Top", "Bottom", "Left", "Right"};
};
template <>
struct EnumNames<BrickType> {
    static constexpr std::array<std::string_view, 10> names{
        "TopLeftCorner", "TopSide",          "TopRightCorner", "RightSide", "BottomRightCorner",
        "BottomSide",    "BottomLeftCorner", "LeftSide",       "Inner",     "Hole"};
};

// The checked conversion from a stored integer: none for a value the enumeration does not have.
template <typename E>
constexpr std::optional<E> ParseEnum(int32_t value) {
    if (value < 0 || static_cast<std::size_t>(value) >= EnumNames<E>::names.size()) {
        return std::nullopt;
    }
    return static_cast<E>(value);
}

template <typename E>
constexpr bool IsKnownEnumValue(E value) {
    return ParseEnum<E>(static_cast<int32_t>(value)).has_value();
}

// The enumerator's name ("Rotate90", "L4_Flip"), or the decimal text of a value the
// enumeration does not have, so log messages always print something meaningful. The view
// stays valid for the life of the program, whatever the value.
std::string_view EnumName(BlockGroupName value);
std::string_view EnumName(ColorBlockRotate value);
std::string_view EnumName(BlockGroupMoveType value);
std::string_view EnumName(ColorGateName value);
std::string_view EnumName(MovingDoorDirection value);
std::string_view EnumName(GateDirection value);
std::string_view EnumName(BrickType value);

struct MyArray final {
    std::vector<int32_t> ints;

    bool operator==(const MyArray&) const = default;
};

// An integer map: rows from the top, each row's index 0 at the left.
struct MyArray2D final {
    std::vector<MyArray> arrays;

    // The length of row 0; 0 for a map without rows.
    int32_t Width() const;
    int32_t Height() const;
    // True when (col, row) names an existing value, also in a map whose rows differ in length.
    bool Contains(int32_t col, int32_t row) const;
    // The value at (col, row); none outside the map.
    std::optional<int32_t> At(int32_t col, int32_t row) const;

    bool operator==(const MyArray2D&) const = default;
};

struct RopeBlockObjectData final {
    std::vector<int32_t> colorIds;
    BlockGroupMoveType startType = BlockGroupMoveType::None;

    bool operator==(const RopeBlockObjectData&) const = default;
};

struct ColorBlockObject final {
    BlockGroupMoveType moveType = BlockGroupMoveType::None;
    int32_t layerColorId = 0;
    int32_t iceBlockRequire = 0;
    bool star = false;
    int32_t chain = 0;
    bool key = false;
    int32_t bombLimitTime = 0;
    int32_t scissorColorId = 0;
    RopeBlockObjectData ropeBlockObject;
    bool screw = false;

    bool operator==(const ColorBlockObject&) const = default;
};

struct ColorBlockGroup final {
    BlockGroupName name = BlockGroupName::O1;
    ColorBlockRotate colorBlockRotate = ColorBlockRotate::None;
    int32_t colorId = 0;
    ColorBlockObject colorBlockObject;

    bool operator==(const ColorBlockGroup&) const = default;
};

struct GateBlockObject final {
    bool star = false;
    bool door = false;
    bool initOpenDoor = false;
    int32_t iceBlockRequire = 0;
    MovingDoorDirection movingDoorDirection = MovingDoorDirection::None;
    std::vector<int32_t> moreColorIds;

    bool operator==(const GateBlockObject&) const = default;
};

struct ColorGate final {
    ColorGateName name = ColorGateName::Gate1;
    int32_t colorId = 0;
    ColorBlockRotate colorBlockRotate = ColorBlockRotate::None;
    GateBlockObject gateBlockObject;

    bool operator==(const ColorGate&) const = default;
};

// Part of the format; no level field holds one.
struct ColorGateData final {
    ColorGateName name = ColorGateName::Gate1;
    ColorBlockRotate colorBlockRotate = ColorBlockRotate::None;

    bool operator==(const ColorGateData&) const = default;
};

struct BlockPair final {
    int32_t id1 = 0;
    int32_t id2 = 0;
    std::vector<int32_t> moreIds;

    bool operator==(const BlockPair&) const = default;
};

struct BlockArray final {
    std::vector<int32_t> ids;
    int32_t blockRequire = 0;

    bool operator==(const BlockArray&) const = default;
};

// One level. Layout-map value n >= 1 is gate colorGates[n - 1]; object-map value n >= 1 is a
// block made from colorBlockGroups[n - 1], anchored at that cell.
struct BoardData final {
    int32_t limitTime = 0;
    MyArray2D map;
    std::vector<ColorBlockGroup> colorBlockGroups;
    std::vector<ColorGate> colorGates;
    MyArray2D objectMap;
    MyArray2D colorFullPathMap;
    std::vector<BlockPair> blockPairs;
    std::vector<BlockArray> woodBlockArray;

    // The board's size is the layout map's.
    int32_t Width() const { return map.Width(); }
    int32_t Height() const { return map.Height(); }

    bool operator==(const BoardData&) const = default;
};

}  // namespace hg
