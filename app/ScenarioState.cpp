/*
 * Answers what a scenario script asks about the running game, as JSON values compared with what
 * the script expects. A read starts in KeyValue, which takes the value from the engine, the
 * preferences, the log, the recorder or a registered provider, then passes through RoundNumbers
 * and LookUpPath on its way to Compare. The later half turns a script's target into a live object
 * and reads its text. Providers, named targets and text readers sit in function-local statics
 * shared by the whole process, so each must be registered before a script line relies on it.
 */
#include "app/ScenarioState.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>

#include "platform/assets/ComponentRegistry.h"
#include "platform/backend/headless/HeadlessRecorder.h"
#include "platform/core/CharConv.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

using nlohmann::json;

// The keys every state has, in print order. The engine's are built in; the game's come from
// providers.
constexpr std::array<std::string_view, 23> kStandardKeys{
    "frame",   "time",       "unscaledTime",   "timeScale", "scene",  "state",    "level", "coins",
    "hearts",  "heartTimer", "infiniteHearts", "props",     "timer",  "freezing", "hint",  "board",
    "screens", "lang",       "prefs",          "log",       "sounds", "haptics",  "host"};

// Each key here has its own branch in KeyValue, and RegisterProvider refuses to override it. The
// other thirteen standard keys read as null until a provider is registered for them.
constexpr std::array<std::string_view, 10> kBuiltInKeys{
    "frame", "time", "unscaledTime", "timeScale", "scene",
    "prefs", "log",  "sounds",       "haptics",   "host"};

bool IsBuiltIn(std::string_view key) {
    return std::find(kBuiltInKeys.begin(), kBuiltInKeys.end(), key) != kBuiltInKeys.end();
}

bool IsStandard(std::string_view key) {
    return std::find(kStandardKeys.begin(), kStandardKeys.end(), key) != kStandardKeys.end();
}

// A function-local static exists from its first use, so registration does not depend on the order
// in which globals are initialised. `std::less<>` allows lookups by string_view without building a
// string.
std::map<std::string, ScenarioState::Provider, std::less<>>& Providers() {
    static std::map<std::string, ScenarioState::Provider, std::less<>> providers;
    return providers;
}

// Rounds to three decimals. The comparison with 0 also catches negative zero: -0.0004 rounds to
// -0.0, which would otherwise print with its sign.
double Round3(double value) {
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0 ? 0.0 : rounded;
}

// The whole text must be one finite number: "12" reads as 12, while "12s" and an empty text give
// nothing.
std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FromChars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A string holding a number counts as that number, so a value stored as "5" can be compared with
// 5. Booleans are not numbers here and compare as text.
std::optional<double> AsNumber(const json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return ReadNumber(value.get_ref<const std::string&>());
    return std::nullopt;
}

std::string AsText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    return Show(value);
}

// The tolerance is 1e-9 for values up to 1 in size and grows with larger ones: at 1000000 it is
// 0.001.
bool NumbersEqual(double a, double b) {
    const double scale = std::max({1.0, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= 1e-9 * scale;
}

// Tries the loosest sensible reading first: as numbers, so 5 equals "5.0"; then, for an array or
// object, as parsed JSON; and last as exact text. JSON elements are compared by the library's own
// equality, without the tolerance of NumbersEqual.
bool ValuesEqual(const json& actual, const ExpectedValue& expected) {
    if (actual.is_null()) return false;
    const auto a = AsNumber(actual);
    const auto b = ReadNumber(expected.text);
    if (a && b) return NumbersEqual(*a, *b);
    if (actual.is_structured()) {
        // The `false` turns parse exceptions off, so text that is not JSON gives a discarded value
        // and falls through to the text comparison.
        const json parsed = json::parse(expected.text, nullptr, false);
        if (!parsed.is_discarded()) return parsed == actual;
    }
    return AsText(actual) == expected.text;
}

// The meaning depends on the value: an array needs a matching element, an object needs a key of
// that name, and anything else is searched as text. With `partOfLines` a string element matches on
// a part of it, so "15" matches 5; without it the element must equal the expected value.
bool Contains(const json& actual, const ExpectedValue& expected, bool partOfLines) {
    if (actual.is_array()) {
        return std::any_of(actual.begin(), actual.end(), [&](const json& element) {
            if (partOfLines && element.is_string()) {
                return element.get_ref<const std::string&>().find(expected.text) !=
                       std::string::npos;
            }
            return ValuesEqual(element, expected);
        });
    }
    if (actual.is_object()) return actual.contains(expected.text);
    if (actual.is_null()) return false;
    return AsText(actual).find(expected.text) != std::string::npos;
}

// Nearly equal numbers are treated as equal before they are ordered, so 0.1 + 0.2 is not greater
// than 0.3 but does pass `>=`.
bool Ordered(double a, CompareOp op, double b) {
    switch (op) {
        case CompareOp::Less:
            return a < b && !NumbersEqual(a, b);
        case CompareOp::LessEqual:
            return a < b || NumbersEqual(a, b);
        case CompareOp::Greater:
            return a > b && !NumbersEqual(a, b);
        case CompareOp::GreaterEqual:
            return a > b || NumbersEqual(a, b);
        default:
            return false;
    }
}

json ToJson(const std::vector<std::string>& lines) {
    // Starting from an explicit array makes an empty list read as [] and not as null, which
    // Compare would take for a missing value.
    json array = json::array();
    for (const auto& line : lines) array.push_back(line);
    return array;
}

std::string DumpJson(const json& value) {
    // Game text may hold bytes that are not UTF-8 (a damaged file's name, say); print a
    // replacement character rather than refuse the whole dump.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void ScenarioState::RegisterProvider(std::string key, Provider provider) {
    if (IsBuiltIn(key)) {
        Log::Error("The state key " + key + " is built in; its provider is ignored");
        return;
    }
    Providers().insert_or_assign(std::move(key), std::move(provider));
}

void ScenarioState::UnregisterProvider(std::string_view key) {
    auto& providers = Providers();
    if (auto it = providers.find(key); it != providers.end()) providers.erase(it);
}

// Standard keys come first in their fixed order, then the extra provider keys in the map's
// alphabetical order.
std::vector<std::string> ScenarioState::Keys() {
    std::vector<std::string> keys(kStandardKeys.begin(), kStandardKeys.end());
    for (const auto& [key, provider] : Providers()) {
        if (!IsStandard(key)) keys.push_back(key);
    }
    return keys;
}

// A standard key is valid even with no provider behind it; its value is then null.
bool ScenarioState::IsKey(std::string_view key) {
    return IsStandard(key) || Providers().contains(key);
}

ScenarioState::ScenarioState(HeadlessRecorder& recorder) : recorder_(recorder) {}

// An unknown key, a key without a provider and a provider that throws a std::exception all give
// null, so one failing provider does not stop the rest of a dump.
json ScenarioState::KeyValue(std::string_view key) const {
    if (key == "frame") return Time::frameCount();
    if (key == "time") return Time::time();
    if (key == "unscaledTime") return Time::unscaledTime();
    if (key == "timeScale") return static_cast<double>(Time::timeScale);
    if (key == "scene") {
        const std::string& scene = Engine::Get().ActiveScene();
        return scene.empty() ? json() : json(scene);
    }
    if (key == "prefs") return PreferenceStore::Instance().ToJson();
    if (key == "log") return ToJson(log_.Lines());
    if (key == "sounds") return ToJson(recorder_.Sounds());
    if (key == "haptics") return ToJson(recorder_.HapticImpacts());
    if (key == "host") return ToJson(recorder_.HostCalls());
    auto& providers = Providers();
    auto it = providers.find(key);
    if (it == providers.end() || !it->second) return nullptr;
    // Copy the provider: it may register others while it runs.
    const Provider provider = it->second;
    try {
        return provider();
    } catch (const std::exception& e) {
        Log::Error("The state provider of " + std::string(key) + " failed: " + e.what());
        return nullptr;
    }
}

// Unlike Dump, this leaves the log and the recorder as they are, so it can be taken at any point
// without losing entries.
json ScenarioState::Snapshot() const {
    json state = json::object();
    for (const std::string& key : Keys()) state[key] = RoundNumbers(KeyValue(key));
    return state;
}

// The part before the first dot picks the key and the rest walks into its value: "sounds.0" reads
// the sounds list, then its first element.
json ScenarioState::Value(std::string_view path) const {
    const size_t dot = path.find('.');
    const json top = RoundNumbers(KeyValue(path.substr(0, dot)));
    if (dot == std::string_view::npos) return top;
    return LookUpPath(top, path.substr(dot + 1));
}

std::string ScenarioState::Dump() {
    // Printed key by key so the order is the documented one, not the alphabetical order a
    // JSON object keeps.
    std::string line = "{";
    bool first = true;
    for (const std::string& key : Keys()) {
        if (!first) line += ",";
        first = false;
        line += DumpJson(json(key)) + ":" + DumpJson(RoundNumbers(KeyValue(key)));
    }
    line += "}";
    // Cleared after the line is built, so each dump holds the log lines and recorded calls since
    // the previous one. An expectation on them must therefore come before the dump.
    log_.Clear();
    recorder_.Clear();
    return line;
}

// Rounds floats at any depth and leaves integers exact. Infinities and NaN become null, as JSON
// cannot spell them. The expected side is not rounded: 1.23456 becomes 1.235 here, so a script
// must expect 1.235.
json RoundNumbers(json value) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        return std::isfinite(number) ? json(Round3(number)) : json();
    }
    if (value.is_structured()) {
        for (auto& element : value) element = RoundNumbers(std::move(element));
    }
    return value;
}

json LookUpPath(const json& root, std::string_view path) {
    const json* current = &root;
    size_t start = 0;
    // The `<=` lets an empty path or a trailing dot yield one last empty step, and the `size() +
    // 1` below ends the loop. For "0.x" the starts are 0, 2 and 4, and 4 is past the size of 3.
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string_view step = path.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        start = dot == std::string_view::npos ? path.size() + 1 : dot + 1;
        if (current->is_object()) {
            auto it = current->find(step);
            if (it == current->end()) return nullptr;
            current = &*it;
        } else if (current->is_array()) {
            size_t index = 0;
            // An index must be plain digits within the array: "-1", "1x" and an index equal to the
            // size all give null.
            auto [ptr, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
            if (step.empty() || ec != std::errc() || ptr != step.data() + step.size() ||
                index >= current->size()) {
                return nullptr;
            }
            current = &(*current)[index];
        } else {
            return nullptr;
        }
    }
    return *current;
}

// Null is settled before any other comparison: against an expected null just `==` and `!=` can
// hold, so `!= null` is how to test that a value is present. The ordering operators need a number
// on both sides and otherwise fail.
bool Compare(const json& actual, CompareOp op, const ExpectedValue& expected, bool partOfLines) {
    if (expected.isNull) {
        if (op == CompareOp::Equal) return actual.is_null();
        if (op == CompareOp::NotEqual) return !actual.is_null();
        return false;
    }
    // A missing value is not "different from 5": a script that reads a key the game has not
    // got yet must fail, not pass by accident.
    if (actual.is_null()) return false;
    switch (op) {
        case CompareOp::Equal:
            return ValuesEqual(actual, expected);
        case CompareOp::NotEqual:
            return !ValuesEqual(actual, expected);
        case CompareOp::Contains:
            return Contains(actual, expected, partOfLines);
        default: {
            const auto a = AsNumber(actual);
            const auto b = ReadNumber(expected.text);
            return a && b && Ordered(*a, op, *b);
        }
    }
}

std::string Show(const json& value) {
    return DumpJson(value);
}

namespace {

std::vector<TextReader>& TextReaders() {
    static std::vector<TextReader> readers;
    return readers;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

// The first component of the type in creation order, active or not.
Component* FirstComponentOf(const ComponentDescriptor& type) {
    for (const auto& object : Engine::Get().Objects()) {
        // An object marked for destruction may still be in the engine's list; skipping it lets a
        // live one of the same type be found.
        if (object->IsBeingDestroyed()) continue;
        for (const auto& component : object->components()) {
            if (type.IsInstance(*component)) return component.get();
        }
    }
    return nullptr;
}

std::map<std::string, NamedTargets, std::less<>>& NamedTargetTypes() {
    static std::map<std::string, NamedTargets, std::less<>> types;
    return types;
}

// Gives the entry only when the field is one of the names registered for the type; otherwise the
// field is treated as a designer-set one. A registered name therefore wins over a field spelled
// the same.
const NamedTargets* NamedTargetsFor(const Target& target) {
    if (!target.field) return nullptr;
    const auto found = NamedTargetTypes().find(target.type);
    if (found == NamedTargetTypes().end()) return nullptr;
    const auto& names = found->second.names;
    return std::find(names.begin(), names.end(), *target.field) != names.end() ? &found->second
                                                                               : nullptr;
}

}  // namespace

void RegisterNamedTargets(std::string type, NamedTargets targets) {
    NamedTargetTypes().insert_or_assign(std::move(type), std::move(targets));
}

// Returns the problem, or nothing when the target is well formed. It consults the registries and
// not the scene, so it can run before a scene is loaded.
std::optional<std::string> CheckTarget(const Target& target) {
    const ComponentDescriptor* type = ComponentRegistry::Get().Find(target.type);
    if (!type) return "no component type `" + target.type + "` is registered in this build";
    if (!target.field || NamedTargetsFor(target)) return std::nullopt;
    const int index = type->FieldIndex(*target.field);
    if (index < 0) {
        return "`" + target.type + "` has no designer-set field `" + *target.field +
               "` (its fields: " + JoinNames(type->FieldNames()) + ")";
    }
    if (!type->Fields()[static_cast<size_t>(index)].HoldsReference()) {
        return "the field `" + target.ToString() + "` holds no object or component";
    }
    return std::nullopt;
}

// Repeats CheckTarget first, which is what makes the unchecked dereference of Find below valid.
// What remains to fail depends on the scene: no such component, no object of that name, or an
// empty reference.
TargetLookup ResolveTarget(const Target& target) {
    const auto none = [](std::string why) { return TargetLookup::Failure(std::move(why)); };
    if (auto problem = CheckTarget(target)) return none(std::move(*problem));
    if (const NamedTargets* named = NamedTargetsFor(target)) {
        if (Object* object = named->find(*target.field)) return {object, {}};
        return none("the scene has no " + target.type + " " + *target.field);
    }
    const ComponentDescriptor& type = *ComponentRegistry::Get().Find(target.type);
    Component* component = FirstComponentOf(type);
    if (!component) return none("the scene has no " + target.type);
    if (!target.field) return {static_cast<Object*>(&component->gameObject()), {}};
    // Two levels of absence: an empty optional means the field is not an object reference, while a
    // null pointer inside it means the reference has nothing to point to.
    const std::optional<Object*> value = type.ReadObjectField(*component, *target.field);
    if (!value) return none("the field `" + target.ToString() + "` holds no object or component");
    if (!*value) return none("`" + target.ToString() + "` is empty, or its object was destroyed");
    return {*value, {}};
}

void RegisterTextReader(TextReader reader) {
    TextReaders().push_back(std::move(reader));
}

// Readers are asked in the order they were registered and the first to return a text wins, even an
// empty one. A null target reads as no text.
std::optional<std::string> ReadTargetText(Object* target) {
    if (!target) return std::nullopt;
    // Copied: a reader may register another while it runs.
    const auto readers = TextReaders();
    for (const TextReader& reader : readers) {
        if (!reader) continue;
        if (auto text = reader(*target)) return text;
    }
    return std::nullopt;
}

}  // namespace hg
