#pragma once

#include <optional>
#include <string>
#include <utility>

namespace hg {

// What every loader answers: the value it loaded, or the message saying why there is none.
// Checks answer the other shape, `std::optional<std::string>`: the problem found, or none.
template <class T>
struct Loaded final {
    std::optional<T> data;
    // Empty when `data` holds the value.
    std::string error;

    bool Ok() const { return data.has_value(); }

    static Loaded Failure(std::string message) { return Loaded{std::nullopt, std::move(message)}; }
};

}  // namespace hg
