/*
 * Gives game states and boosters their names as text. State names are looked up by number, so the
 * array must keep the order of the enum.
 */
#include "board/GameState.h"

#include <array>

namespace hg {

std::string_view EnumName(GameState state) {
    static constexpr std::array<std::string_view, 9> kNames{
        "InHome",  "InPause",    "Preparing", "Playing",      "InHammer",
        "InMagic", "OutOfTimer", "GameOver",  "LevelComplete"};
    // A negative state becomes a huge index here, so the one comparison below catches both ends.
    const auto index = static_cast<size_t>(state);
    return index < kNames.size() ? kNames[index] : "Unknown";
}

}  // namespace hg

#include "board/PropType.h"

namespace hg {

std::string_view EnumName(PropType type) {
    switch (type) {
        case PropType::Freezing:
            return "Freezing";
        case PropType::Hammer:
            return "Hammer";
        case PropType::Magic:
            return "Magic";
        case PropType::Hint:
            return "Hint";
    }
    return "Unknown";
}

}  // namespace hg
