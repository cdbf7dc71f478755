#include "board/model/BoardData.h"

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string>

namespace hg {

namespace {

int32_t ClampedSize(std::size_t size) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(size, kMax));
}

// Unknown values only come from records built in code (a loaded record never holds one), so
// the texts of the few that ever occur are kept for good: that is what lets EnumName hand out
// a view without a caller-owned buffer.
std::string_view InternedDecimal(int32_t value) {
    static std::mutex mutex;
    static std::map<int32_t, std::string> texts;
    std::lock_guard lock(mutex);
    auto [it, inserted] = texts.try_emplace(value);
    if (inserted) it->second = std::to_string(value);
    return it->second;
}

template <typename E>
std::string_view NameOf(E value) {
    const auto raw = static_cast<int32_t>(value);
    if (IsKnownEnumValue(value)) return EnumNames<E>::names[static_cast<std::size_t>(raw)];
    return InternedDecimal(raw);
}

}  // namespace

std::string_view EnumName(BlockGroupName value) {
    return NameOf(value);
}
std::string_view EnumName(ColorBlockRotate value) {
    return NameOf(value);
}
std::string_view EnumName(BlockGroupMoveType value) {
    return NameOf(value);
}
std::string_view EnumName(ColorGateName value) {
    return NameOf(value);
}
std::string_view EnumName(MovingDoorDirection value) {
    return NameOf(value);
}
std::string_view EnumName(GateDirection value) {
    return NameOf(value);
}
std::string_view EnumName(BrickType value) {
    return NameOf(value);
}

int32_t MyArray2D::Width() const {
    return arrays.empty() ? 0 : ClampedSize(arrays[0].ints.size());
}

int32_t MyArray2D::Height() const {
    return ClampedSize(arrays.size());
}

bool MyArray2D::Contains(int32_t col, int32_t row) const {
    if (row < 0 || col < 0 || static_cast<std::size_t>(row) >= arrays.size()) return false;
    return static_cast<std::size_t>(col) < arrays[static_cast<std::size_t>(row)].ints.size();
}

std::optional<int32_t> MyArray2D::At(int32_t col, int32_t row) const {
    if (!Contains(col, row)) return std::nullopt;
    return arrays[static_cast<std::size_t>(row)].ints[static_cast<std::size_t>(col)];
}

}  // namespace hg
