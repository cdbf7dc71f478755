#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Scenario.h"
#include "platform/core/Loaded.h"
#include "platform/core/Log.h"

namespace hg {

class HeadlessRecorder;
class Object;

// The object a scenario's `dump` prints and its `expect` lines read.
//
// The engine's own keys (frame, time, unscaledTime, timeScale, scene, prefs) and the four
// windows (log, sounds, haptics, host) are built in. Every other key belongs to a game layer,
// which registers a provider for it at start-up; until it does, the key reads as null, as a
// missing value does. Keys print in a fixed order: the standard keys first, then any other
// registered key in name order.
//
// Windows: log, sounds, haptics and host hold what happened since the previous dump. Reading
// them (an expect) does not consume them; only dump starts new windows, so several expects in
// a row see the same lines.
//
// Numbers: every non-integral number is rounded to 3 decimals (positions, times, the time
// scale), so a script can write `expect time == 0.05` and a dump stays readable. Providers
// print enumerations as their names.
class ScenarioState final {
  public:
    using Provider = std::function<nlohmann::json()>;

    // Replaces an earlier provider of the key. The built-in keys cannot be taken over.
    static void RegisterProvider(std::string key, Provider provider);
    static void UnregisterProvider(std::string_view key);
    // The keys of the state, in print order.
    static std::vector<std::string> Keys();
    static bool IsKey(std::string_view key);

    explicit ScenarioState(HeadlessRecorder& recorder);

    // The whole object, windows as they stand.
    nlohmann::json Snapshot() const;
    // The value at a path such as "board.blocks.0.x"; null when any step is missing. Only the
    // first key's provider runs.
    nlohmann::json Value(std::string_view path) const;
    // One line of JSON in key order, then new windows begin.
    std::string Dump();

    const LogCapture& log() const { return log_; }

  private:
    nlohmann::json KeyValue(std::string_view key) const;

    HeadlessRecorder& recorder_;
    LogCapture log_;
};

// Rounds every non-integral number in the value to 3 decimals; NaN and infinities become null
// and -0 becomes 0.
nlohmann::json RoundNumbers(nlohmann::json value);

// The value at a dotted path inside `root`; null when a step is missing. A step into an array
// is an index.
nlohmann::json LookUpPath(const nlohmann::json& root, std::string_view path);

// Whether `actual OP expected` holds, by the script's rules: two values that both read as
// numbers compare as numbers (a text holding a number counts); `null` matches only a missing
// value, and a missing value compares only with `null`; ordering needs two numbers; other
// values compare by their text, and an array or object by its JSON when the expected text is
// JSON. `contains` looks for an element of an array, a part of a text or a key of an object;
// with `partOfLines` (the log) an array of texts contains a part of any of its lines.
bool Compare(const nlohmann::json& actual, CompareOp op, const ExpectedValue& expected,
             bool partOfLines = false);

// A value as a message shows it: JSON, so a text is in quotes and a missing value is null.
std::string Show(const nlohmann::json& value);

// A scene object or component named by a script's TARGET (see Target), or why there is none.
using TargetLookup = Loaded<Object*>;
TargetLookup ResolveTarget(const Target& target);
// Why a TARGET can never resolve in this build (its type is not registered, or has no such
// field), checked before a script runs; nothing when it can.
std::optional<std::string> CheckTarget(const Target& target);

// A component type whose instances a script tells apart by a name of their own rather than by
// a field: `ButtonMgr.AGE` is the object of the ButtonMgr whose name is AGE. `find` answers
// that object, or none when the scene has no such instance.
struct NamedTargets {
    std::vector<std::string> names;
    std::function<Object*(std::string_view name)> find;
};
void RegisterNamedTargets(std::string type, NamedTargets targets);

// Reads the text a widget shows, for `expect text`: the UI layer registers a reader for its
// text widget (the target may be the widget component or the object that carries it); a
// reader answers none for a target it does not know. Readers are asked in registration order.
using TextReader = std::function<std::optional<std::string>(Object& target)>;
void RegisterTextReader(TextReader reader);
// The first answer of a reader; none when no reader knows the target.
std::optional<std::string> ReadTargetText(Object* target);

}  // namespace hg
