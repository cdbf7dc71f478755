/*
 * Expands composite format strings against arguments already reduced to integer, real or text.
 * FormatArgs scans the format once, copies literal text, and turns a placeholder into PlainText
 * or, when PaddingWidth recognises the pattern after the colon, PaddedText. Malformed input raises
 * no error: it is copied through or falls back to plain text.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace hg {
namespace {

std::string RealText(double v) {
    // Whole values print without a decimal point: 3.0 gives "3", 2.5 gives "2.5". The finite test
    // and the 1e15 bound keep the cast within int64_t.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        return std::to_string(static_cast<int64_t>(v));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", v);
    return buffer;
}

std::string PlainText(const FormatArg& arg) {
    switch (arg.kind) {
        case FormatArg::Kind::Integer:
            return std::to_string(arg.integer);
        case FormatArg::Kind::Real:
            return RealText(arg.real);
        case FormatArg::Kind::Text:
            break;
    }
    return arg.text;
}

// Width of a zero-padding pattern: "00" -> 2, "D2" -> 2; 0 when the pattern is not one of these.
int PaddingWidth(std::string_view pattern) {
    if (pattern.size() >= 2 && (pattern[0] == 'D' || pattern[0] == 'd')) {
        int width = 0;
        auto [ptr, ec] =
            std::from_chars(pattern.data() + 1, pattern.data() + pattern.size(), width);
        // The number must reach the end of the pattern: "D2x" yields 0, which FormatArgs takes as
        // no padding.
        return ec == std::errc() && ptr == pattern.data() + pattern.size() ? width : 0;
    }
    if (!pattern.empty() && pattern.find_first_not_of('0') == std::string_view::npos) {
        return static_cast<int>(pattern.size());
    }
    return 0;
}

std::string PaddedText(const FormatArg& arg, int width) {
    int64_t value = arg.integer;
    // Halves round away from zero, so 2.5 pads as 3.
    if (arg.kind == FormatArg::Kind::Real) value = static_cast<int64_t>(std::llround(arg.real));
    if (arg.kind == FormatArg::Kind::Text) return arg.text;
    // The sign is added after padding and does not count towards the width: -5 at width 2 becomes
    // "-05".
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    // Not reserved ahead: a short text (the clock's) then stays inside the string itself.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested first, or "{{" would be read as the start of a placeholder.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        const size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view body = format.substr(i + 1, close - i - 1);
        const size_t colon = body.find(':');
        const std::string_view indexText = body.substr(0, colon);
        size_t index = 0;
        auto [ptr, ec] =
            std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // An empty, non-numeric or out-of-range index copies the placeholder with its braces.
        if (ec != std::errc() || ptr != indexText.data() + indexText.size() ||
            index >= args.size()) {
            out.append(format.substr(i, close - i + 1));
        } else if (colon == std::string_view::npos) {
            out.append(PlainText(args[index]));
        } else {
            const int width = PaddingWidth(body.substr(colon + 1));
            out.append(width > 0 ? PaddedText(args[index], width) : PlainText(args[index]));
        }
        // Continue after the closing brace. For "{0:00}" with 7, close is 5, the width 2 and the
        // output "07".
        i = close;
    }
    return out;
}

}  // namespace hg
