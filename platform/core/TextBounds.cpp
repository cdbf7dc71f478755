#include "platform/core/TextBounds.h"

#include <algorithm>

namespace hg {

std::size_t CharacterBoundary(std::string_view text, std::size_t limit) {
    std::size_t end = std::min(limit, text.size());
    // Step back over continuation bytes so a character is never cut in two.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

std::optional<LongLine> FirstLineLongerThan(std::string_view text, std::size_t limit) {
    std::size_t number = 1;
    for (std::size_t start = 0;; ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end - start > limit) return LongLine{number, end - start};
        if (end == text.size()) return std::nullopt;
        start = end + 1;
    }
}

}  // namespace hg
