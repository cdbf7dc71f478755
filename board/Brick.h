#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// A wall piece. Its kind says where on the board's ring it sits.
class Brick final : public Component {
  public:
    enum class BrickType : int32_t {
        TopLeftCorner = 0,
        TopSide = 1,
        TopRightCorner = 2,
        RightSide = 3,
        BottomRightCorner = 4,
        BottomSide = 5,
        BottomLeftCorner = 6,
        LeftSide = 7,
    };
    friend std::string_view EnumName(BrickType type);

    BrickType type = BrickType::TopLeftCorner;
    // True for pieces laid along a floor cell's edges rather than on a wall cell.
    bool isNewGeneration = false;

    static void Describe(FieldTable<Brick>& fields);
};

}  // namespace hg
