#include "board/Brick.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "platform/assets/FieldTable.h"

namespace hg {

std::string_view EnumName(Brick::BrickType type) {
    static constexpr std::array<std::string_view, 8> kNames{
        "TopLeftCorner",     "TopSide",    "TopRightCorner",   "RightSide",
        "BottomRightCorner", "BottomSide", "BottomLeftCorner", "LeftSide"};
    const auto index = static_cast<int32_t>(type);
    if (index >= 0 && static_cast<size_t>(index) < kNames.size()) {
        return kNames[static_cast<size_t>(index)];
    }
    // A value no piece has prints as its number, so a log line still says what was asked
    // for. The texts are kept for good, which lets the view outlive the call.
    static std::mutex mutex;
    static std::map<int32_t, std::string> decimals;
    std::lock_guard lock(mutex);
    auto [it, inserted] = decimals.try_emplace(index);
    if (inserted) it->second = std::to_string(index);
    return it->second;
}

void Brick::Describe(FieldTable<Brick>& fields) {
    fields.Add("type", &Brick::type);
    fields.Add("isNewGeneration", &Brick::isNewGeneration);
}

}  // namespace hg
