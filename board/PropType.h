#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hg {

// The boosters. Hint shows the next drag of a shortest way to clear the board from where it is.
enum class PropType : int32_t { Freezing = 0, Hammer = 1, Magic = 2, Hint = 3 };

// Every booster, in the order the shop and the saves list them.
inline constexpr std::array<PropType, 4> kPropTypes{PropType::Freezing, PropType::Hammer,
                                                    PropType::Magic, PropType::Hint};

std::string_view EnumName(PropType type);

}  // namespace hg
