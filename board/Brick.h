#pragma once

#include "board/model/BoardData.h"
#include "platform/core/Component.h"

namespace hg {

template <class T>
class FieldTable;

// A wall piece. Its kind says where on the board's ring it sits, or that it stands inside the
// ring: a wall, or a hole in the floor that blocks a drag as a wall does.
class Brick final : public Component {
  public:
    using BrickType = hg::BrickType;

    BrickType type = BrickType::TopLeftCorner;
    // True for pieces laid along a floor cell's edges rather than on a wall cell.
    bool isNewGeneration = false;

    static void Describe(FieldTable<Brick>& fields);
};

}  // namespace hg
