#pragma once

// Small levels drawn in characters for the tests of the level model, the solver and the
// game's agreement with the model.

#include <string>
#include <vector>

#include "board/model/BoardData.h"

namespace hg::test {

// A level drawn in characters, one string per row. '#' wall, '.' floor, '-' empty (-2): in the
// ring, the wall under a long gate's opening, inside it a hole; a digit is a gate anchor
// (gates[digit - 1]); a letter stands on a floor cell and is the anchor of
// blocks[letter - 'a'].
struct Drawn {
    std::vector<std::string> rows;
    std::vector<ColorGate> gates;
    std::vector<ColorBlockGroup> blocks;
};

inline BoardData Draw(const Drawn& drawn) {
    BoardData data;
    data.limitTime = 60;
    for (const std::string& row : drawn.rows) {
        MyArray map, objects;
        for (char c : row) {
            int32_t value = 0;
            int32_t object = 0;
            if (c == '#') value = -1;
            if (c == '-') value = -2;
            if (c >= '1' && c <= '9') value = c - '0';
            if (c >= 'a' && c <= 'z') object = c - 'a' + 1;
            map.ints.push_back(value);
            objects.ints.push_back(object);
        }
        data.map.arrays.push_back(map);
        data.objectMap.arrays.push_back(objects);
    }
    data.colorGates = drawn.gates;
    data.colorBlockGroups = drawn.blocks;
    return data;
}

inline ColorBlockGroup BlockOf(BlockGroupName name, ColorBlockRotate rotate, int32_t color,
                               BlockGroupMoveType move = BlockGroupMoveType::Horizontal) {
    ColorBlockGroup group;
    group.name = name;
    group.colorBlockRotate = rotate;
    group.colorId = color;
    group.colorBlockObject.moveType = move;
    return group;
}

inline ColorGate GateOf(ColorGateName name, int32_t color, ColorBlockRotate rotate) {
    return {name, color, rotate, {}};
}

}  // namespace hg::test
