#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Loaded.h"

namespace hg {

// Reading JSON that comes from outside the program (level files, scenes, templates, saves,
// settings) and quoting that input in messages. Every reader goes through here, so every file
// gets the same limits and every message the same shape.

// Arrays and objects nested deeper than this are refused before anything walks them: the
// readers and the JSON writer recurse, and a file 70,000 levels deep would overflow the stack.
// Real files nest fewer than 20 levels.
inline constexpr int kMaxJsonDepth = 64;

// A message quotes at most this much of the input, so a 15 MB value cannot make a 15 MB line.
inline constexpr std::size_t kMaxQuotedBytes = 100;

// `text` when it is short; otherwise its first kMaxQuotedBytes (cut between UTF-8 characters)
// followed by "...".
std::string Excerpt(std::string_view text);

// A JSON value written compactly for a message, at most about kMaxQuotedBytes long. It never
// writes more of the value than it shows, so a huge or deeply nested value costs nothing.
std::string ExcerptJson(const nlohmann::json& value);

struct JsonReadOptions {
    bool comments = false;  // `//` and `/* */` comments, as designers write in assets
    int maxDepth = kMaxJsonDepth;
};

// Why `text` nests arrays and objects deeper than the limit ("nests deeper than 64 levels
// (line 1, column 65)"), or none. Strings, and comments when allowed, are skipped. The scan
// is linear and does not recurse.
std::optional<std::string> JsonDepthProblem(std::string_view text,
                                            const JsonReadOptions& options = {});

// A parser exception in our words with the place it happened: "malformed JSON (line 2,
// column 5, byte 17): syntax error while parsing object key". The library's exception id and its
// quote of the input are left out.
std::string JsonErrorText(const nlohmann::json::exception& error, std::string_view text);

// Checks the depth, then parses.
Loaded<nlohmann::json> ParseJsonText(std::string_view text, const JsonReadOptions& options = {});

}  // namespace hg
