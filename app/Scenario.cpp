/*
 * Turns script text into typed commands without running any of them. ParseScenario cuts the source
 * into lines, Tokenize splits each line into words, and ParseCommand uses the first word to choose
 * a reader that checks the argument count and the values. A reader returns either a command or a
 * problem in words, and ParseScenario adds the line number and text to a problem and carries on,
 * so one pass reports every malformed line. Words keep their offsets in the line, because an
 * expected value is cut from the original text and not rebuilt from words.
 */
#include "app/Scenario.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include "platform/core/CharConv.h"
#include "platform/core/Loaded.h"

#include "platform/json/JsonText.h"

namespace hg {
namespace {

// Both directions of the spelling read this one table: EnumName for messages, CompareOpFromText
// for scripts. An operator left out of it could not be written in a script and would show as `?`.
// The array size is spelled out, so a new row needs a new count.
constexpr std::array<std::pair<CompareOp, std::string_view>, 7> kOps{{
    {CompareOp::Equal, "=="},
    {CompareOp::NotEqual, "!="},
    {CompareOp::Less, "<"},
    {CompareOp::LessEqual, "<="},
    {CompareOp::Greater, ">"},
    {CompareOp::GreaterEqual, ">="},
    {CompareOp::Contains, "contains"},
}};

// The carriage return matters here: ParseScenario cuts lines at the newline alone, so a file with
// CRLF line ends leaves a `\r` at the end of each line, and it has to count as a space.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

// The result is a view into the caller's text and lives no longer than that text. A text of spaces
// alone gives an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// A word of a line. `start` is its offset in the line, so "the rest of the line" can be cut
// from the original text with its inner spacing intact.
struct Token {
    std::string text;
    // Quotes change what a word means, not just where it ends: `pref k 5` stores an integer and
    // `pref k "5"` a text, and a quoted command name or path is refused.
    bool quoted = false;
    // For a quoted word this is the offset of the opening quote, not of the first character inside
    // it.
    size_t start = 0;
};

// A line split into words. `content` is the line up to its comment, untrimmed, so word offsets
// stay valid in it.
struct Words {
    std::vector<Token> tokens;
    std::string_view content;
};

// Splits a line into words and drops its comment. Double quotes make one word of what they
// hold, with \" and \\ as escapes; a `#` outside quotes at the start of a word starts the
// comment.
Loaded<Words> Tokenize(std::string_view line) {
    size_t i = 0;
    Words words{{}, line};
    while (true) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        if (line[i] == '#') {
            words.content = line.substr(0, i);
            break;
        }
        Token token;
        token.start = i;
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // `i` is already past the backslash here. A backslash before any other character
                // stays in the text, so `"a\n"` holds the three characters a, backslash and n.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    token.text.push_back(line[i++]);
                } else {
                    token.text.push_back(c);
                }
            }
            // An escaped quote does not close the word, so a line ending in `"abc\"` arrives here
            // too.
            if (!closed) return Loaded<Words>::Failure("a double quote is not closed");
            // Without this check `"a"b` would read as two words with no space between them. A
            // quote in the middle of an unquoted word is an ordinary character, so `a"b` is one
            // word.
            if (i < line.size() && !IsSpace(line[i])) {
                return Loaded<Words>::Failure("text after a closing quote");
            }
        } else {
            while (i < line.size() && !IsSpace(line[i])) token.text.push_back(line[i++]);
        }
        words.tokens.push_back(std::move(token));
    }
    return Loaded<Words>{std::move(words), {}};
}

// A word of the script in a message: in backquotes, and at most kMaxQuotedBytes of it.
std::string Quote(std::string_view word) {
    return "`" + Excerpt(word) + "`";
}

// The whole word must be the number: `1.5x` is refused because reading stops before its end.
// Infinity and NaN are refused as well, which lets callers test ranges with plain comparisons.
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FromChars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Takes a minus sign but no plus sign. `1.0` fails because reading stops at the dot, and a number
// beyond 64 bits fails through `ec`.
std::optional<int64_t> ReadInteger(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A bound as the messages show it: whole numbers without a fraction.
std::string Shown(double bound) {
    // The cast goes through 64 bits because the largest bound, kMaxClockSeconds, is 3162240000 and
    // would not fit in 32.
    return std::to_string(static_cast<int64_t>(bound));
}

// The characters are cast to unsigned char because the <cctype> functions are undefined for
// negative values, which the bytes of non-ASCII text can be.
bool IsIdentifier(std::string_view text) {
    if (text.empty()) return false;
    const auto first = static_cast<unsigned char>(text.front());
    if (!(std::isalpha(first) || first == '_')) return false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || u == '_')) return false;
    }
    return true;
}

// Splits at the first dot, so a second one lands in the field and fails as an identifier: `A.b.c`
// gives the field `b.c`. `A.` fails on its empty field, while `A` alone is a target without a
// field.
std::optional<Target> ReadTarget(std::string_view text) {
    const size_t dot = text.find('.');
    Target target;
    target.type = std::string(text.substr(0, dot));
    if (!IsIdentifier(target.type)) return std::nullopt;
    if (dot != std::string_view::npos) {
        const std::string_view field = text.substr(dot + 1);
        if (!IsIdentifier(field)) return std::nullopt;
        target.field = std::string(field);
    }
    return target;
}

// Dot-separated keys and indexes, none of them empty.
bool IsPath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        // With no dot left, `dot - start` is still at least the length of the remainder, and
        // substr cuts it to the end of the path.
        const std::string_view part = path.substr(start, dot - start);
        // Catches `.a`, `a..b` and `a.`. In the last, the dot at 1 moves `start` to 2, the end of
        // the path, and the part there is empty.
        if (part.empty()) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

// Everything a command's reader needs: its words and the line they came from.
struct LineReader {
    std::string_view content;
    // A reference, like the view above, so a reader must not outlive the Words it was built from.
    // ParseScenario keeps those for one turn of its loop.
    const std::vector<Token>& tokens;

    // Needs at least one token, or the subtraction wraps round. ParseScenario skips lines without
    // words before it builds a reader.
    size_t ArgCount() const { return tokens.size() - 1; }
    // Does not check the index, so each reader tests ArgCount first. Argument `i` is token `i +
    // 1`, whereas RestFrom and ReadExpected count tokens from the command name.
    const Token& Arg(size_t i) const { return tokens[i + 1]; }
    // The line from the start of word `i` to its end, trimmed.
    std::string_view RestFrom(size_t tokenIndex) const {
        return Trim(content.substr(tokens[tokenIndex].start));
    }
};

using Parsed = Loaded<ScenarioCommand>;

Parsed Accept(ScenarioCommand command) {
    return Parsed{std::move(command), {}};
}

Parsed Fail(std::string problem) {
    return Parsed::Failure(std::move(problem));
}

// The form is put in backquotes here, so a caller with two forms closes and reopens them inside
// its own text, as ParsePref does.
Parsed Arity(std::string_view form) {
    return Fail("expected `" + std::string(form) + "`");
}

Loaded<float> ReadCoordinate(const Token& word) {
    const auto value = ReadNumber(word.text);
    if (!value) return Loaded<float>::Failure(Quote(word.text) + " is not a number");
    // The range is tested on the double, before the narrowing to float, and both limits are
    // allowed.
    if (std::abs(*value) > kMaxScriptCoordinate) {
        return Loaded<float>::Failure(Quote(word.text) + " is not a world coordinate (-" +
                                      Shown(kMaxScriptCoordinate) + " to " +
                                      Shown(kMaxScriptCoordinate) + ")");
    }
    return Loaded<float>{static_cast<float>(*value), {}};
}

// Reads arguments `first` and `first + 1`. The caller must already have checked that both exist.
// If both are wrong, the message names x.
Loaded<Vector2> ReadPoint(const LineReader& r, size_t first) {
    const Loaded<float> x = ReadCoordinate(r.Arg(first));
    if (!x.Ok()) return Loaded<Vector2>::Failure(x.error);
    const Loaded<float> y = ReadCoordinate(r.Arg(first + 1));
    if (!y.Ok()) return Loaded<Vector2>::Failure(y.error);
    return Loaded<Vector2>{Vector2{*x.data, *y.data}, {}};
}

// A frame count of at least `least` and at most kMaxScriptFrames.
std::optional<int64_t> ReadFrameCount(const Token& word, int64_t least) {
    const auto count = ReadInteger(word.text);
    if (!count || *count < least || *count > kMaxScriptFrames) return std::nullopt;
    return count;
}

// Must get the same `least` as the ReadFrameCount call that failed, or the message states the
// wrong range. With 1 it reads "1 to 216000".
std::string FrameCountProblem(const Token& word, int64_t least) {
    return Quote(word.text) + " is not a frame count (" + std::to_string(least) + " to " +
           std::to_string(kMaxScriptFrames) + ")";
}

Parsed ParsePref(const LineReader& r) {
    if (r.ArgCount() != 2) return Arity("pref KEY INT` or `pref KEY \"TEXT\"");
    PrefCommand pref;
    pref.key = r.Arg(0).text;
    if (pref.key.empty()) return Fail("the key is empty");
    const Token& value = r.Arg(1);
    // The quotes decide the stored type, so a quoted number stays text and an unquoted word has to
    // be a whole number.
    if (value.quoted) {
        pref.value = value.text;
    } else {
        const auto number = ReadInteger(value.text);
        if (!number)
            return Fail(Quote(value.text) + " is not a whole number; put a text in double quotes");
        // Reading as 64 bits first gives 3000000000 the message about 32 bits instead of being
        // told that it is not a whole number.
        if (*number < std::numeric_limits<int32_t>::min() ||
            *number > std::numeric_limits<int32_t>::max()) {
            return Fail(Quote(value.text) + " does not fit a 32-bit integer");
        }
        pref.value = static_cast<int32_t>(*number);
    }
    return Accept(std::move(pref));
}

Parsed ParseFrames(const LineReader& r) {
    if (r.ArgCount() != 1) return Arity("frames N");
    const auto count = ReadFrameCount(r.Arg(0), 0);
    if (!count) return Fail(FrameCountProblem(r.Arg(0), 0));
    return Accept(FramesCommand{*count});
}

Parsed ParseSeconds(const LineReader& r, bool isClock) {
    if (r.ArgCount() != 1) return Arity(isClock ? "clock +SECONDS" : "wait SECONDS");
    std::string_view text = r.Arg(0).text;
    // The plus sign is optional: `clock +5` and `clock 5` mean the same. `clock +` leaves an empty
    // text, which is refused below.
    if (isClock && !text.empty() && text.front() == '+') text.remove_prefix(1);
    const double most = isClock ? kMaxClockSeconds : kMaxWaitSeconds;
    const auto seconds = ReadNumber(text);
    // The test for a leading minus sign is there for `-0`, which reads as a negative zero and is
    // not less than 0.
    if (!seconds || *seconds < 0 || *seconds > most || text.empty() || text.front() == '-') {
        return Fail(Quote(r.Arg(0).text) + " is not a number of seconds (0 to " + Shown(most) +
                    ")");
    }
    if (isClock) return Accept(ClockCommand{*seconds});
    return Accept(WaitCommand{*seconds});
}

Parsed ParsePointer(const LineReader& r, PointerAction action) {
    PointerCommand pointer{action, {}};
    // A release takes no point, so `world` keeps its default and must not be read for this action.
    if (action == PointerAction::Release) {
        if (r.ArgCount() != 0) return Arity("release");
        return Accept(pointer);
    }
    if (r.ArgCount() != 2) return Arity(action == PointerAction::Press ? "press X Y" : "move X Y");
    const Loaded<Vector2> world = ReadPoint(r, 0);
    if (!world.Ok()) return Fail(world.error);
    pointer.world = *world.data;
    return Accept(pointer);
}

Parsed ParseDrag(const LineReader& r) {
    if (r.ArgCount() != 4 && r.ArgCount() != 5) return Arity("drag X1 Y1 X2 Y2 [FRAMES]");
    DragCommand drag;
    const Loaded<Vector2> from = ReadPoint(r, 0);
    if (!from.Ok()) return Fail(from.error);
    const Loaded<Vector2> to = ReadPoint(r, 2);
    if (!to.Ok()) return Fail(to.error);
    drag.from = *from.data;
    drag.to = *to.data;
    // Without a fifth argument the drag keeps kDefaultFrames. A given count must be at least 1,
    // and its upper limit of 216000 means the cast to int loses nothing.
    if (r.ArgCount() == 5) {
        const auto frames = ReadFrameCount(r.Arg(4), 1);
        if (!frames) return Fail(FrameCountProblem(r.Arg(4), 1));
        drag.frames = static_cast<int>(*frames);
    }
    return Accept(drag);
}

Parsed ParseTap(const LineReader& r) {
    if (r.ArgCount() != 1) return Arity("tap TARGET");
    auto target = ReadTarget(r.Arg(0).text);
    if (!target) return Fail(Quote(r.Arg(0).text) + " is not a target (`Type` or `Type.field`)");
    return Accept(TapCommand{std::move(*target)});
}

Parsed ParseKey(const LineReader& r) {
    if (r.ArgCount() != 1) return Arity("key NAME");
    const auto key = KeyFromName(r.Arg(0).text);
    if (!key) return Fail(Quote(r.Arg(0).text) + " is not a key name");
    return Accept(KeyCommand{*key});
}

// The value after the operator: the rest of the line, or exactly what one pair of quotes holds.
Loaded<ExpectedValue> ReadExpected(const LineReader& r, size_t valueToken) {
    if (valueToken >= r.tokens.size()) {
        return Loaded<ExpectedValue>::Failure("the value to compare with is missing");
    }
    ExpectedValue value;
    const Token& first = r.tokens[valueToken];
    // A single quoted word that ends the line gives its unescaped contents and can never be null.
    // Otherwise the raw text is kept, quotes included: `expect a == "x" y` compares with `"x" y`.
    if (first.quoted && valueToken + 1 == r.tokens.size()) {
        value.text = first.text;
    } else {
        value.text = std::string(r.RestFrom(valueToken));
        value.isNull = value.text == "null";
    }
    return Loaded<ExpectedValue>{std::move(value), {}};
}

// Ordering and null each allow only some comparisons; knowing that from the text alone lets a
// typo fail before the script runs.
std::optional<std::string> CheckValueUse(CompareOp op, const ExpectedValue& value) {
    const bool equality = op == CompareOp::Equal || op == CompareOp::NotEqual;
    if (value.isNull && !equality) return "null can only be compared with == or !=";
    // What remains is <, <=, > and >=, which need a number on the right: `expect a > lots` fails
    // here, while `expect a contains lots` passes.
    const bool ordering = !equality && op != CompareOp::Contains;
    if (ordering && !ReadNumber(value.text)) {
        return Quote(EnumName(op)) + " compares numbers; " + Quote(value.text) + " is not one";
    }
    return std::nullopt;
}

Parsed ParseExpectActive(const LineReader& r) {
    if (r.ArgCount() != 4) return Arity("expect active TARGET == true|false");
    auto target = ReadTarget(r.Arg(1).text);
    if (!target) return Fail(Quote(r.Arg(1).text) + " is not a target (`Type` or `Type.field`)");
    const auto op = CompareOpFromText(r.Arg(2).text);
    // `op` is optional, and an empty one equals neither operator, so an unknown spelling fails
    // here as well.
    if (op != CompareOp::Equal && op != CompareOp::NotEqual) {
        return Fail(Quote(r.Arg(2).text) + " is not == or !=");
    }
    const std::string& value = r.Arg(3).text;
    if (value != "true" && value != "false") return Fail(Quote(value) + " is not true or false");
    // Folds operator and value into one wanted state. For `!= false` both comparisons are false,
    // so they agree and the object must be active.
    const bool active = (value == "true") == (op == CompareOp::Equal);
    return Accept(ExpectActiveCommand{std::move(*target), active});
}

Parsed ParseExpectText(const LineReader& r) {
    // A lower limit and not an exact count, because an unquoted value may run over several words.
    if (r.ArgCount() < 4) return Arity("expect text TARGET OP VALUE");
    auto target = ReadTarget(r.Arg(1).text);
    if (!target) return Fail(Quote(r.Arg(1).text) + " is not a target (`Type` or `Type.field`)");
    const auto op = CompareOpFromText(r.Arg(2).text);
    if (!op) {
        return Fail(Quote(r.Arg(2).text) + " is not a comparison (==, !=, <, <=, >, >=, contains)");
    }
    // Tokens 0 to 3 are `expect`, `text`, the target and the operator, so the value starts at
    // token 4.
    Loaded<ExpectedValue> value = ReadExpected(r, 4);
    if (!value.Ok()) return Fail(std::move(value.error));
    ExpectTextCommand expect{std::move(*target), *op, std::move(*value.data)};
    if (auto problem = CheckValueUse(expect.op, expect.value)) return Fail(std::move(*problem));
    return Accept(std::move(expect));
}

Parsed ParseExpect(const LineReader& r) {
    // An unquoted `active` or `text` selects another form, so neither can be a whole path here,
    // though `text.a` still can. Quoted, they fall through and are refused below as paths.
    if (r.ArgCount() >= 1 && !r.Arg(0).quoted) {
        if (r.Arg(0).text == "active") return ParseExpectActive(r);
        if (r.Arg(0).text == "text") return ParseExpectText(r);
    }
    if (r.ArgCount() < 3) return Arity("expect PATH OP VALUE");
    ExpectCommand expect;
    expect.path = r.Arg(0).text;
    if (r.Arg(0).quoted || !IsPath(expect.path)) {
        return Fail(Quote(expect.path) + " is not a path (keys and indexes joined by dots)");
    }
    const auto op = CompareOpFromText(r.Arg(1).text);
    if (!op) {
        return Fail(Quote(r.Arg(1).text) + " is not a comparison (==, !=, <, <=, >, >=, contains)");
    }
    expect.op = *op;
    Loaded<ExpectedValue> value = ReadExpected(r, 3);
    if (!value.Ok()) return Fail(std::move(value.error));
    expect.value = std::move(*value.data);
    if (auto problem = CheckValueUse(expect.op, expect.value)) return Fail(std::move(*problem));
    return Accept(std::move(expect));
}

Parsed ParseCall(const LineReader& r) {
    if (r.ArgCount() < 1) return Arity("call OPERATION [ARG...]");
    CallCommand call;
    call.operation = r.Arg(0).text;
    // As in ReadTarget, a second dot ends up in the latter half and fails as an identifier. The
    // test for a missing dot has to come before the substr calls that use it.
    const size_t dot = call.operation.find('.');
    if (r.Arg(0).quoted || dot == std::string::npos ||
        !IsIdentifier(call.operation.substr(0, dot)) ||
        !IsIdentifier(call.operation.substr(dot + 1))) {
        return Fail(Quote(call.operation) + " is not an operation (`Type.Operation`)");
    }
    // Arguments are kept as plain text and their quotes forgotten. Whether the operation exists
    // and takes these arguments is for ScenarioOperations::Check, which needs the registered
    // operations.
    for (size_t i = 1; i < r.ArgCount(); ++i) call.arguments.push_back(r.Arg(i).text);
    return Accept(std::move(call));
}

Parsed ParseScreenshot(const LineReader& r) {
    if (r.ArgCount() != 1) return Arity("screenshot NAME");
    const std::string& name = r.Arg(0).text;
    // The name must be a single path component. Both kinds of slash are refused on every platform,
    // so a script reads the same everywhere.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return Fail(Quote(name) + " is not a file name (no folders)");
    }
    return Accept(ScreenshotCommand{name});
}

// Needs at least one word. Names match exactly, including case, and a new command needs a branch
// here as well as its type in the variant.
Parsed ParseCommand(const LineReader& r) {
    const Token& word = r.tokens.front();
    const std::string& name = word.text;
    if (word.quoted) return Fail("a command name is not quoted");
    if (name == "pref") return ParsePref(r);
    if (name == "frames") return ParseFrames(r);
    if (name == "wait") return ParseSeconds(r, false);
    if (name == "clock") return ParseSeconds(r, true);
    if (name == "press") return ParsePointer(r, PointerAction::Press);
    if (name == "move") return ParsePointer(r, PointerAction::Move);
    if (name == "release") return ParsePointer(r, PointerAction::Release);
    if (name == "drag") return ParseDrag(r);
    if (name == "tap") return ParseTap(r);
    if (name == "key") return ParseKey(r);
    if (name == "expect") return ParseExpect(r);
    if (name == "call") return ParseCall(r);
    if (name == "dump") {
        if (r.ArgCount() != 0) return Arity("dump");
        return Accept(DumpCommand{});
    }
    if (name == "screenshot") return ParseScreenshot(r);
    return Fail("unknown command " + Quote(name));
}

}  // namespace

std::string_view EnumName(CompareOp op) {
    for (const auto& [o, text] : kOps) {
        if (o == op) return text;
    }
    return "?";
}

std::optional<CompareOp> CompareOpFromText(std::string_view text) {
    for (const auto& [op, spelling] : kOps) {
        if (spelling == text) return op;
    }
    return std::nullopt;
}

// Names the exceptions, so a command type added later counts as starting the game unless it is
// listed here. ParseScenario relies on this for its rule about late prefs.
bool StartsGame(const ScenarioCommand& command) {
    return !std::holds_alternative<PrefCommand>(command) &&
           !std::holds_alternative<ClockCommand>(command);
}

ScenarioParse ParseScenario(std::string_view source) {
    ScenarioParse result;
    // A file saved with a byte-order mark still starts with its first command.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    // The line that starts the game, for the message about a late pref.
    std::optional<ScenarioError> gameStart;
    int number = 0;
    size_t start = 0;
    // `<=` lets a last line without a newline be read, and `size() + 1` ends the loop. For "a\n"
    // the starts are 0, 2 and then 3, and the empty line at 2 is skipped.
    while (start <= source.size()) {
        const size_t end = source.find('\n', start);
        const std::string_view raw = source.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? source.size() + 1 : end + 1;
        ++number;

        Loaded<Words> words = Tokenize(raw);
        if (!words.Ok()) {
            // Shows the raw line, comment included, because a line that failed to split has no
            // content to show.
            result.errors.push_back({number, Excerpt(Trim(raw)), std::move(words.error)});
            continue;
        }
        const std::vector<Token>& tokens = words.data->tokens;
        const std::string_view content = words.data->content;
        if (tokens.empty()) continue;
        Parsed parsed = ParseCommand(LineReader{content, tokens});
        if (!parsed.Ok()) {
            result.errors.push_back({number, Excerpt(Trim(content)), std::move(parsed.error)});
            continue;
        }
        ScenarioLine line{number, std::string(Trim(content)), std::move(*parsed.data)};
        // A late pref is reported and left out of the scenario, though it is well formed by
        // itself.
        if (std::holds_alternative<PrefCommand>(line.command) && gameStart) {
            result.errors.push_back({number, line.text,
                                     "pref must come before the game starts; line " +
                                         std::to_string(gameStart->line) + " (`" + gameStart->text +
                                         "`) starts it"});
            continue;
        }
        // Malformed lines never get this far, so a broken `frames x` does not count as the start
        // and causes no second error on a pref below it.
        if (!gameStart && StartsGame(line.command))
            gameStart = ScenarioError{number, line.text, {}};
        result.scenario.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace hg
