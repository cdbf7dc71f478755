#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace hg {

// Bounds on texts that come from outside the program and may end up on screen (the text
// table, the settings). Real lines are a few hundred bytes at most; a line of megabytes is a
// broken or hostile file, and the font library would copy it onto the stack to draw it.
inline constexpr std::size_t kMaxTextLineBytes = 4096;

// The number of bytes of `text` that hold whole UTF-8 characters and come to at most `limit`.
std::size_t CharacterBoundary(std::string_view text, std::size_t limit);

struct LongLine {
    std::size_t number = 0;  // counted from 1, lines split at line feeds
    std::size_t bytes = 0;
};

// The first line of `text` longer than `limit` bytes, or none.
std::optional<LongLine> FirstLineLongerThan(std::string_view text,
                                            std::size_t limit = kMaxTextLineBytes);

}  // namespace hg
