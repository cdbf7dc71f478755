#pragma once

#include <cstdint>
#include <string_view>

namespace hg {

// The three boosters.
enum class PropType : int32_t { Freezing = 0, Hammer = 1, Magic = 2 };

std::string_view EnumName(PropType type);

}  // namespace hg
