#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {

// A scenario script, read whole before anything runs: one command per line, `#` starting a
// comment (at the start of a line or after a space, and never inside double quotes, so
// `"#ff0000"` and `a#b` stay text). The commands and their meaning are described with the
// `huegates script` command; this file only turns text into commands and says precisely
// what is wrong with a line that does not read as one.

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

std::string_view EnumName(CompareOp op);  // the script's spelling: "==", "contains", ...
std::optional<CompareOp> CompareOpFromText(std::string_view text);

// The right-hand side of an expect. `null` (unquoted) stands for a missing value; a value in
// double quotes is exactly the text between them (so `"null"` is the four letters and `" a "`
// keeps its spaces); anything else is the rest of the line, trimmed.
struct ExpectedValue {
    bool isNull = false;
    std::string text;
    bool operator==(const ExpectedValue&) const = default;
};

// `Type.field` (the field of the first component of that type in the scene) or `Type` (the
// component's own object).
struct Target {
    std::string type;
    std::optional<std::string> field;
    std::string ToString() const { return field ? type + "." + *field : type; }
    bool operator==(const Target&) const = default;
};

// Bounds on the numbers a script takes, so that a typo cannot run for ever or overflow the
// clock: at most an hour of frames in one `frames`, `wait` or `drag`, a century in one `clock`,
// and world points within a million units of the origin.
inline constexpr int64_t kMaxScriptFrames = 60 * 60 * 60;
inline constexpr double kMaxWaitSeconds = 60 * 60;
inline constexpr double kMaxClockSeconds = 100.0 * 366 * 24 * 60 * 60;
inline constexpr double kMaxScriptCoordinate = 1e6;

struct PrefCommand {
    std::string key;
    PreferenceStore::Value value;
};
struct FramesCommand {
    int64_t count = 0;
};
struct WaitCommand {
    double seconds = 0;
};
struct ClockCommand {
    double seconds = 0;
};
enum class PointerAction { Press, Move, Release };
struct PointerCommand {
    PointerAction action = PointerAction::Press;
    Vector2 world;  // unused by Release, which lets go where the pointer is
};
struct DragCommand {
    static constexpr int kDefaultFrames = 30;
    static constexpr int kHoldFrames = 10;
    Vector2 from;
    Vector2 to;
    int frames = kDefaultFrames;
};
struct TapCommand {
    Target target;
};
struct KeyCommand {
    Key key = Key::Space;
};
struct ExpectCommand {
    std::string path;
    CompareOp op = CompareOp::Equal;
    ExpectedValue value;
};
struct ExpectTextCommand {
    Target target;
    CompareOp op = CompareOp::Equal;
    ExpectedValue value;
};
struct ExpectActiveCommand {
    Target target;
    bool active = true;  // `!= true` is read as `== false`
};
struct CallCommand {
    std::string operation;
    std::vector<std::string> arguments;
};
struct DumpCommand {};
struct ScreenshotCommand {
    std::string name;
};

using ScenarioCommand =
    std::variant<PrefCommand, FramesCommand, WaitCommand, ClockCommand, PointerCommand, DragCommand,
                 TapCommand, KeyCommand, ExpectCommand, ExpectTextCommand, ExpectActiveCommand,
                 CallCommand, DumpCommand, ScreenshotCommand>;

struct ScenarioLine {
    int number = 0;    // 1-based line in the file
    std::string text;  // the line without its comment, trimmed, for messages
    ScenarioCommand command;
};

struct ScenarioError {
    int line = 0;
    std::string text;
    std::string message;
};

struct Scenario {
    std::vector<ScenarioLine> lines;
};

struct ScenarioParse {
    Scenario scenario;
    // Every malformed line, in file order; the scenario must not run unless this is empty.
    std::vector<ScenarioError> errors;
    bool ok() const { return errors.empty(); }
};

// Reads a whole script. Beyond each line's own form it checks the one rule about order: `pref`
// puts values in the store before the game reads them, so it must come before the first
// command that starts the game (anything but `pref` and `clock`).
ScenarioParse ParseScenario(std::string_view source);

// Whether running this command needs the game to be up (scene loaded).
bool StartsGame(const ScenarioCommand& command);

}  // namespace hg
