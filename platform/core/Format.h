#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace hg {

// One argument of a composite format, already reduced to what the formats need.
struct FormatArg {
    enum class Kind { Integer, Real, Text } kind = Kind::Text;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

template <typename T>
concept NamedEnum = std::is_enum_v<T> && requires(T v) {
    { EnumName(v) } -> std::convertible_to<std::string_view>;
};

template <typename T>
FormatArg MakeFormatArg(const T& value) {
    if constexpr (NamedEnum<T>) {
        return {FormatArg::Kind::Text, 0, 0, std::string(EnumName(value))};
    } else if constexpr (std::is_same_v<T, bool>) {
        return {FormatArg::Kind::Text, 0, 0, value ? "True" : "False"};
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return {FormatArg::Kind::Integer, static_cast<int64_t>(value), 0, {}};
    } else if constexpr (std::is_floating_point_v<T>) {
        return {FormatArg::Kind::Real, 0, static_cast<double>(value), {}};
    } else {
        return {FormatArg::Kind::Text, 0, 0, std::string(std::string_view(value))};
    }
}

// The composite formats the game's texts use: "{0}" is the value's text, "{0:00}" and
// "{0:D2}" pad a whole number with leading zeros to (at least) that many digits. "{{" and "}}"
// stand for braces. A placeholder whose index has no argument is left as written, so a
// designer's typo shows on screen instead of crashing.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    // On the stack: the clock formats its text every frame.
    const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
    return FormatArgs(format, list);
}

}  // namespace hg
