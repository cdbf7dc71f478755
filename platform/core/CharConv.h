#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace hg {

// std::from_chars's contract for a double, kept over strtod: no leading space or '+', no
// hexadecimal ("0x1" reads as 0), the longest number at the start read, out of range reported,
// `value` untouched on failure.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last,
                                                double& value) {
    const std::string text(first, last);
    const char* start = text.c_str();
    const bool negative = *start == '-';
    const char* digits = start + (negative ? 1 : 0);
    const bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (text.empty() || *start == '+' || *start == ' ' || (*start >= '\t' && *start <= '\r') ||
        *digits == '+' || *digits == '-') {
        return {first, std::errc::invalid_argument};
    }
    if (hexadecimal) {  // from_chars reads the "0" and stops at the 'x'
        value = negative ? -0.0 : 0.0;
        return {digits + 1 - start + first, std::errc()};
    }
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(start, &end);
    if (end == start) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - start);
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = read;
    return {stop, std::errc()};
}

// std::from_chars for a double. LLVM 13's libc++ (emscripten's, for the web build) has
// from_chars for integers only.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    return std::from_chars(first, last, value);
#else
    return FromCharsByStrtod(first, last, value);
#endif
}

}  // namespace hg
