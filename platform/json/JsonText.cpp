/*
 * Parses JSON text under a nesting limit and words whatever goes wrong, quoting only a bounded
 * piece of the input. ParseJsonText first runs a flat scan for depth and only then the library's
 * parser, so the recursive work never meets text that is too deep. Both kinds of failure come back
 * as a message with a line and column worked out by Place.
 */
#include "platform/json/JsonText.h"

#include <algorithm>

#include "platform/core/TextBounds.h"

namespace hg {
namespace {

using nlohmann::json;

std::string Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t line =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column =
        lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
    return "line " + std::to_string(line + 1) + ", column " + std::to_string(column + 1);
}

// Writes `value` compactly until `out` passes the budget, then stops without closing what is open.
// The size is tested before each piece, so the text can overshoot by a piece and the caller trims
// it. Each nested level adds at least one character, so the budget also bounds the recursion.
void AppendBounded(const json& value, std::string& out, std::size_t budget) {
    if (out.size() > budget) return;
    switch (value.type()) {
        case json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (out.size() > budget) return;
                if (!first) out += ',';
                first = false;
                // The cut may split a UTF-8 character. The `replace` handler writes a replacement
                // character for the broken bytes, where the default one would throw.
                out += json(std::string_view(key).substr(0, budget))
                           .dump(-1, ' ', false, json::error_handler_t::replace);
                out += ':';
                AppendBounded(item, out, budget);
            }
            out += '}';
            return;
        }
        case json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (out.size() > budget) return;
                if (i > 0) out += ',';
                AppendBounded(value[i], out, budget);
            }
            out += ']';
            return;
        }
        case json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            out += json(std::string_view(text).substr(0, budget))
                       .dump(-1, ' ', false, json::error_handler_t::replace);
            return;
        }
        default:
            out += value.dump();
            return;
    }
}

// The library's description of a parse problem without its id, its place (we give our own)
// and its quote of the input.
std::string LibraryReason(const json::exception& error) {
    // The library's text for this error quotes the whole number, which may be very long, so it
    // gets fixed words.
    if (error.id == 406) return "a number is too large";
    std::string_view what = error.what();
    if (const auto close = what.find("] ");
        what.starts_with("[json.exception") && close != std::string_view::npos) {
        what.remove_prefix(close + 2);
    }
    if (what.starts_with("parse error")) {
        if (const auto colon = what.find(": "); colon != std::string_view::npos) {
            what.remove_prefix(colon + 2);
        }
    }
    // From here on the library quotes the token it last read, so the rest of the text is dropped.
    if (const auto lastRead = what.find("; last read"); lastRead != std::string_view::npos) {
        what = what.substr(0, lastRead);
    }
    return Excerpt(what);
}

}  // namespace

std::string Excerpt(std::string_view text) {
    if (text.size() <= kMaxQuotedBytes) return std::string(text);
    return std::string(text.substr(0, CharacterBoundary(text, kMaxQuotedBytes))) + "...";
}

std::string ExcerptJson(const json& value) {
    std::string out;
    AppendBounded(value, out, kMaxQuotedBytes);
    return Excerpt(out);
}

std::optional<std::string> JsonDepthProblem(std::string_view text, const JsonReadOptions& options) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside a string are not nesting, so the scan jumps to the closing quote. An
        // unterminated string ends the scan and is left for the parser to report.
        if (c == '"') {
            // Skip the string; a backslash escapes the next byte.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
        } else if (options.comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            // Stops on the line break, or at the end of the text when there is none; the loop's
            // own step then moves past it.
            i = std::min(text.find('\n', i), text.size());
        } else if (options.comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th is reported.
            if (++depth > options.maxDepth) {
                return "nests arrays and objects deeper than " + std::to_string(options.maxDepth) +
                       " levels (" + Place(text, i) + ")";
            }
        } else if (c == ']' || c == '}') {
            // Kinds of bracket are not matched here; the parser refuses a stray or mismatched one.
            --depth;
        }
    }
    return std::nullopt;
}

std::string JsonErrorText(const json::exception& error, std::string_view text) {
    std::string place;
    // Only parse errors carry a byte position; other library exceptions get a message without a
    // place. Byte 17 is offset 16 for Place, while the message still says 17.
    if (const auto* parse = dynamic_cast<const json::parse_error*>(&error)) {
        // `byte` counts from 1 and points at the byte that could not be read.
        place = " (" + Place(text, parse->byte > 0 ? parse->byte - 1 : 0) + ", byte " +
                std::to_string(parse->byte) + ")";
    }
    return "malformed JSON" + place + ": " + LibraryReason(error);
}

Loaded<json> ParseJsonText(std::string_view text, const JsonReadOptions& options) {
    if (auto tooDeep = JsonDepthProblem(text, options)) {
        return Loaded<json>::Failure(std::move(*tooDeep));
    }
    try {
        // The parser gets the same `comments` option as the depth scan, so both agree on which
        // brackets count.
        return {json::parse(text.begin(), text.end(), nullptr, true, options.comments), {}};
    } catch (const json::exception& error) {
        return Loaded<json>::Failure(JsonErrorText(error, text));
    }
}

}  // namespace hg
