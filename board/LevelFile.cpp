/*
 * Reads level files and level lists into records and writes records back as text that designers
 * can edit. A load goes from file to text, to a JSON value, to a BoardData and through
 * CheckLimits; LoadLevelFile, ParseLevelText and ParseLevel enter that chain one step later each.
 * Readers and checks stop at the first fault by throwing it, and the functions at the end turn it
 * into a message that tells where it lies. SaveLevelFile runs the same CheckLimits before it
 * writes, so a record that breaks a limit is refused in both directions.
 */
#include "board/LevelFile.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// Level and index files are a few kilobytes; anything near this size is not one of them.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

// ---------------------------------------------------------------------------------------------
// Paths and faults

// Keys come from the file, so a path quotes only the start of a long one.
std::string Child(const std::string& path, std::string_view key) {
    // The top level has an empty path and adds no dot: "map" under it is "map", and "arrays" under
    // that is "map.arrays".
    return path.empty() ? Excerpt(key) : path + "." + Excerpt(key);
}

std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Takes the column first, while the JSON path has the row first: column 3 of row 1 in "map" gives
// "map.arrays[1].ints[3] (column 3, row 1)". Both count from zero.
std::string CellPath(const std::string& mapPath, std::size_t col, std::size_t row) {
    return Item(Child(Item(Child(mapPath, "arrays"), row), "ints"), col) + " (column " +
           std::to_string(col) + ", row " + std::to_string(row) + ")";
}

// Thrown and caught only inside this file: it carries the first fault out of the recursive
// reader without threading a status through every call.
struct Fault final {
    // The path of the faulty value, built by Child, Item and CellPath; empty when the fault lies
    // in the top level itself.
    std::string where;
    std::string problem;
};

[[noreturn]] void Fail(std::string where, std::string problem) {
    throw Fault{std::move(where), std::move(problem)};
}

// Text that came without a file name still gets a label, so messages begin the same way.
std::string Label(std::string_view label) {
    return label.empty() ? std::string("<level>") : std::string(label);
}

std::string FaultText(std::string_view label, const Fault& fault) {
    const std::string where = fault.where.empty() ? "(top level)" : fault.where;
    return Label(label) + ": " + where + ": " + fault.problem;
}

// Says what was found in place of the expected value. Numbers and booleans are quoted; strings,
// arrays and objects are named by kind alone, since their contents can be of any length.
std::string Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "the boolean " + value.dump();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "the integer " + value.dump();
        case json::value_t::number_float:
            return "the non-integer number " + value.dump();
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        // Covers binary and discarded values, which JSON text does not produce but a value built
        // in code can hold.
        default:
            return "an unexpected value";
    }
}

[[noreturn]] void FailType(const std::string& where, std::string_view expected, const json& v) {
    Fail(where, "expected " + std::string(expected) + ", found " + Describe(v));
}

// ---------------------------------------------------------------------------------------------
// JSON text

// Parses text and reports a repeated key in one object: the parser would silently keep only
// the last value, which loses what the designer wrote first.
Loaded<json> ParseJson(std::string_view text) {
    // One object or array that is still open while the parser runs. Objects use keys and key,
    // arrays use index.
    struct Frame {
        bool isObject = false;
        std::set<std::string> keys;
        // The key read last, which names the field whose value is being parsed now.
        std::string key;
        // The number of elements finished so far, which is also the index of the one being read.
        std::size_t index = 0;
    };
    // The outermost container comes first, so walking the stack from the front spells out the
    // path.
    std::vector<Frame> stack;
    // Holds the path of the first repeat; later ones do not replace it.
    std::optional<std::string> duplicate;

    // Each open container adds one step. An object at key "colorGates", an array at index 2 and an
    // object at key "name" give "colorGates[2].name".
    auto currentPath = [&stack] {
        std::string path;
        for (const Frame& frame : stack) {
            path = frame.isObject ? Child(path, frame.key) : Item(path, frame.index);
        }
        return path;
    };
    // An array moves on once an element is complete, so while the element is read the index still
    // names it. An object needs no step, as its next key replaces the last.
    auto elementDone = [&stack] {
        if (!stack.empty() && !stack.back().isObject) ++stack.back().index;
    };
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                stack.push_back({true});
                break;
            case json::parse_event_t::array_start:
                stack.push_back({false});
                break;
            case json::parse_event_t::key: {
                Frame& frame = stack.back();
                frame.key = parsed.get<std::string>();
                // The set belongs to one object, so "name" in two different gates is no repeat.
                // The key is stored in the frame first because currentPath reads it from there.
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = currentPath();
                break;
            }
            case json::parse_event_t::value:
                elementDone();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The container is taken off before the count, because it is itself an element of
                // the one around it. Counting first would advance the index of the array that is
                // just closing.
                stack.pop_back();
                elementDone();
                break;
        }
        // Returning false would make the parser drop the value from the result.
        return true;
    };

    // Nesting is checked on the raw text, before the parser and the stack above follow it down.
    if (auto tooDeep = JsonDepthProblem(text)) return Loaded<json>::Failure(std::move(*tooDeep));
    try {
        json value = json::parse(text.begin(), text.end(), callback);
        // Looked at after the whole text has parsed, so text that is also malformed further on is
        // reported for its syntax and not for the repeat.
        if (duplicate) {
            return Loaded<json>::Failure(*duplicate +
                                         ": the field appears more than once in its object");
        }
        return {std::move(value), {}};
    } catch (const json::exception& e) {
        return Loaded<json>::Failure(JsonErrorText(e, text));
    }
}

// Why a file could not be read, worded for a level file's messages.
std::string ReadProblem(const FileRead& read) {
    switch (read.status) {
        case FileReadStatus::Loaded:
            // A file that was read has no problem to word and gets the empty text below. The
            // switch has no default, so a status added later needs its own case to get a message.
            break;
        case FileReadStatus::Missing:
            return "cannot read the file: it does not exist";
        case FileReadStatus::SymbolicLink:
        case FileReadStatus::NotRegular:
            return "cannot read the file: it is not a regular file";
        case FileReadStatus::TooLarge:
            return "cannot read the file: " + std::to_string(read.size) + " bytes is too large";
        case FileReadStatus::CannotOpen:
        case FileReadStatus::CannotRead:
            return "cannot read the file: " + ErrnoText(read.error);
    }
    return {};
}

// The file's whole text, or why it cannot be read, with the file named in the message.
Loaded<std::string> ReadWholeLevelFile(const fs::path& file) {
    // The size limit goes to the read itself, which reports a larger file as TooLarge with its
    // size.
    FileRead read = ReadWholeFile(file, {.maxBytes = kMaxFileBytes});
    if (!read) return Loaded<std::string>::Failure(file.string() + ": " + ReadProblem(read));
    return {std::move(read.text), {}};
}

// ---------------------------------------------------------------------------------------------
// Reading records. Every reader takes the JSON value and its path, and fails with that path.

enum class Need { Required, Optional };

// Refuses fields outside the list, so a misspelt optional field is reported instead of silently
// leaving its default. A new field therefore has to be added in three places: this list at the
// caller, the Field call that reads it, and the function that writes it.
void ExpectObject(const json& value, const std::string& path,
                  std::initializer_list<std::string_view> fields) {
    if (!value.is_object()) FailType(path, "an object", value);
    for (const auto& [key, unused] : value.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
            Fail(Child(path, key), "unknown field");
        }
    }
}

// Hands back the same value, so that a caller can check and loop in one step. The reference lives
// no longer than the value passed in.
const json& ExpectArray(const json& value, const std::string& path) {
    if (!value.is_array()) FailType(path, "an array", value);
    return value;
}

// Accepts whole numbers as JSON writes them. 3.0 and 1e3 are floating-point values to the parser
// and are refused, as is a whole number too large for 64 bits.
int32_t ReadInt(const json& value, const std::string& where) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    // Asked first, because the parser keeps non-negative numbers as unsigned and is_number_integer
    // is true of those too. Read as signed, 18446744073709551615 would turn into -1 and pass the
    // range test.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax)) {
            Fail(where, "the integer " + value.dump() + " does not fit in 32 bits");
        }
        return static_cast<int32_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        // Parsed text brings negative numbers here, but a value built in code can hold a positive
        // number as signed, so both ends are tested.
        if (v < kMin || v > kMax) {
            Fail(where, "the integer " + value.dump() + " does not fit in 32 bits");
        }
        return static_cast<int32_t>(v);
    }
    FailType(where, "a 32-bit integer", value);
}

// The range in the message comes from the table of names, whose places are the enum's numbers:
// four names give "0 to 3", followed by the first and the last name.
template <typename E>
std::string UnknownEnumProblem(int32_t raw) {
    const auto& names = EnumNames<E>::names;
    return "unknown enumeration value " + std::to_string(raw) + " (0 to " +
           std::to_string(names.size() - 1) + ": " + std::string(names.front()) + " ... " +
           std::string(names.back()) + ")";
}

// The Read overloads are picked by the type of out, which lets Field and the list reader below
// work for numbers, enums, records and lists alike.
void Read(const json& value, const std::string& path, int32_t& out) {
    out = ReadInt(value, path);
}

void Read(const json& value, const std::string& path, bool& out) {
    // The numbers 0 and 1 do not count as booleans and fail here.
    if (!value.is_boolean()) FailType(path, "true or false", value);
    out = value.get<bool>();
}

// The requirement keeps this overload to enums that have a table of names. An enum without one
// does not compile here instead of being read unchecked.
template <typename E>
requires requires {
    EnumNames<E>::names;
}
void Read(const json& value, const std::string& path, E& out) {
    const int32_t raw = ReadInt(value, path);
    const std::optional<E> parsed = ParseEnum<E>(raw);
    if (!parsed) Fail(path, UnknownEnumProblem<E>(raw));
    out = *parsed;
}

// Declared ahead of the templates that call Read: when a template is used later, lookup does not
// come back to this unnamed namespace for overloads that were declared after it.
void Read(const json& value, const std::string& path, RopeBlockObjectData& out);
void Read(const json& value, const std::string& path, ColorBlockObject& out);
void Read(const json& value, const std::string& path, ColorBlockGroup& out);
void Read(const json& value, const std::string& path, GateBlockObject& out);
void Read(const json& value, const std::string& path, ColorGate& out);
void Read(const json& value, const std::string& path, BlockPair& out);
void Read(const json& value, const std::string& path, BlockArray& out);

template <typename T>
void Read(const json& value, const std::string& path, std::vector<T>& out) {
    const json& array = ExpectArray(value, path);
    out.clear();
    // The elements start at their defaults, so optional fields that an element leaves out have a
    // defined value. If an element fails, out stays partly filled; ParseLevel then drops the whole
    // record.
    out.resize(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) Read(array[i], Item(path, i), out[i]);
}

// Reads object field `key` into out; a missing optional field leaves out at its default.
template <typename T>
void Field(const json& object, const std::string& path, std::string_view key, Need need, T& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (need == Need::Required) Fail(Child(path, key), "required field is missing");
        return;
    }
    // A field written as null is present, so it is read and fails as the wrong type even when it
    // is optional.
    Read(*it, Child(path, key), out);
}

// Maps name their cells by column and row as well as by JSON path, since that is how a
// designer finds them. `need` covers both "arrays" and each row's "ints": the board maps must
// have them, the carried colour path map may leave them out.
void ReadMap(const json& value, const std::string& path, Need need, MyArray2D& out) {
    ExpectObject(value, path, {"arrays"});
    const auto arraysIt = value.find("arrays");
    const std::string arraysPath = Child(path, "arrays");
    if (arraysIt == value.end()) {
        if (need == Need::Required) Fail(arraysPath, "required field is missing");
        return;
    }
    const json& rows = ExpectArray(*arraysIt, arraysPath);
    // Row lengths are stored as the file has them. That the board maps are rectangular and agree
    // with each other is tested later by CheckLimits.
    out.arrays.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rowPath = Item(arraysPath, r);
        ExpectObject(rows[r], rowPath, {"ints"});
        const auto intsIt = rows[r].find("ints");
        const std::string intsPath = Child(rowPath, "ints");
        if (intsIt == rows[r].end()) {
            if (need == Need::Required) Fail(intsPath, "required field is missing");
            // The row stays in place as an empty one, so the rows after it keep their numbers.
            continue;
        }
        const json& cells = ExpectArray(*intsIt, intsPath);
        std::vector<int32_t>& ints = out.arrays[r].ints;
        ints.resize(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Cells are read one by one and not through the list reader, because the path must
            // name the column and row as well.
            ints[c] = ReadInt(cells[c], CellPath(path, c, r));
        }
    }
}

// An enumeration that only carried data uses keeps whatever 32-bit integer the file holds: no
// rule reads it, and a value written by a newer editor must survive a load and a save.
template <typename E>
void CarriedEnumField(const json& object, const std::string& path, std::string_view key, E& out) {
    // Starts from the value already in the record, so a missing field writes back the default
    // unchanged.
    auto raw = static_cast<int32_t>(out);
    Field(object, path, key, Need::Optional, raw);
    // No table of names is asked: a 7 that the enum does not name is kept as 7, and Stored writes
    // it out as 7 again.
    out = static_cast<E>(raw);
}

void Read(const json& value, const std::string& path, RopeBlockObjectData& out) {
    ExpectObject(value, path, {"colorIds", "startType"});
    Field(value, path, "colorIds", Need::Optional, out.colorIds);
    // Read without a check of its name, unlike moveType, so an unknown number here does not stop
    // the level from loading.
    CarriedEnumField(value, path, "startType", out.startType);
}

void Read(const json& value, const std::string& path, ColorBlockObject& out) {
    ExpectObject(value, path,
                 {"moveType", "layerColorId", "iceBlockRequire", "star", "chain", "key",
                  "bombLimitTime", "scissorColorId", "ropeBlockObject", "screw"});
    // The one field a block's object must have, and one whose number must be known. The others may
    // be missing and then keep the record's defaults.
    Field(value, path, "moveType", Need::Required, out.moveType);
    Field(value, path, "layerColorId", Need::Optional, out.layerColorId);
    Field(value, path, "iceBlockRequire", Need::Optional, out.iceBlockRequire);
    Field(value, path, "star", Need::Optional, out.star);
    Field(value, path, "chain", Need::Optional, out.chain);
    Field(value, path, "key", Need::Optional, out.key);
    Field(value, path, "bombLimitTime", Need::Optional, out.bombLimitTime);
    Field(value, path, "scissorColorId", Need::Optional, out.scissorColorId);
    Field(value, path, "ropeBlockObject", Need::Optional, out.ropeBlockObject);
    Field(value, path, "screw", Need::Optional, out.screw);
}

void Read(const json& value, const std::string& path, ColorBlockGroup& out) {
    ExpectObject(value, path, {"name", "colorBlockRotate", "colorId", "colorBlockObject"});
    Field(value, path, "name", Need::Required, out.name);
    Field(value, path, "colorBlockRotate", Need::Required, out.colorBlockRotate);
    Field(value, path, "colorId", Need::Required, out.colorId);
    // Required because the board reads its moveType: a block without it has no drag axis.
    Field(value, path, "colorBlockObject", Need::Required, out.colorBlockObject);
}

void Read(const json& value, const std::string& path, GateBlockObject& out) {
    ExpectObject(
        value, path,
        {"star", "door", "initOpenDoor", "iceBlockRequire", "movingDoorDirection", "moreColorIds"});
    Field(value, path, "star", Need::Optional, out.star);
    Field(value, path, "door", Need::Optional, out.door);
    Field(value, path, "initOpenDoor", Need::Optional, out.initOpenDoor);
    Field(value, path, "iceBlockRequire", Need::Optional, out.iceBlockRequire);
    CarriedEnumField(value, path, "movingDoorDirection", out.movingDoorDirection);
    Field(value, path, "moreColorIds", Need::Optional, out.moreColorIds);
}

void Read(const json& value, const std::string& path, ColorGate& out) {
    ExpectObject(value, path, {"name", "colorId", "colorBlockRotate", "gateBlockObject"});
    Field(value, path, "name", Need::Required, out.name);
    Field(value, path, "colorId", Need::Required, out.colorId);
    Field(value, path, "colorBlockRotate", Need::Required, out.colorBlockRotate);
    // A gate may leave out its whole object, while a block may not: there is no required field
    // inside this one.
    Field(value, path, "gateBlockObject", Need::Optional, out.gateBlockObject);
}

void Read(const json& value, const std::string& path, BlockPair& out) {
    ExpectObject(value, path, {"id1", "id2", "moreIds"});
    // None of the three ids is required, so an empty object is read as a pair with default values.
    Field(value, path, "id1", Need::Optional, out.id1);
    Field(value, path, "id2", Need::Optional, out.id2);
    Field(value, path, "moreIds", Need::Optional, out.moreIds);
}

void Read(const json& value, const std::string& path, BlockArray& out) {
    ExpectObject(value, path, {"ids", "blockRequire"});
    Field(value, path, "ids", Need::Optional, out.ids);
    Field(value, path, "blockRequire", Need::Optional, out.blockRequire);
}

// Reads the fields in the order below, whatever their order in the file. With several faults, the
// first in this order is the one reported.
BoardData ReadBoardData(const json& value) {
    // The empty path stands for the top level; Child then gives plain field names.
    const std::string root;
    ExpectObject(value, root,
                 {"limitTime", "map", "colorBlockGroups", "colorGates", "objectMap",
                  "colorFullPathMap", "blockPairs", "woodBlockArray"});
    BoardData data;
    Field(value, root, "limitTime", Need::Required, data.limitTime);
    // MyArray2D has no Read overload, so maps do not go through Field and their presence is tested
    // by hand. The test must come first: the [] operator on a constant JSON object requires that
    // the key exists.
    if (!value.contains("map")) Fail("map", "required field is missing");
    ReadMap(value["map"], "map", Need::Required, data.map);
    Field(value, root, "colorBlockGroups", Need::Required, data.colorBlockGroups);
    Field(value, root, "colorGates", Need::Required, data.colorGates);
    if (!value.contains("objectMap")) Fail("objectMap", "required field is missing");
    ReadMap(value["objectMap"], "objectMap", Need::Required, data.objectMap);
    if (value.contains("colorFullPathMap")) {
        // Optional here covers the missing "arrays" and "ints" inside the map; the test above
        // covers the missing map itself.
        ReadMap(value["colorFullPathMap"], "colorFullPathMap", Need::Optional,
                data.colorFullPathMap);
    }
    Field(value, root, "blockPairs", Need::Optional, data.blockPairs);
    Field(value, root, "woodBlockArray", Need::Optional, data.woodBlockArray);
    return data;
}

// ---------------------------------------------------------------------------------------------
// Limits of the level model, checked on the record so that records built in code get the same
// verdict as loaded ones.

void CheckBoardMapShape(const MyArray2D& map) {
    // Must come before the width is taken from row 0 below.
    if (map.arrays.empty()) Fail("map.arrays", "the layout map has no rows");
    if (map.arrays.size() > kMaxBoardSide) {
        Fail("map.arrays", "the layout map has " + std::to_string(map.arrays.size()) +
                               " rows; a board has at most " + std::to_string(kMaxBoardSide));
    }
    // Row 0 sets the width. The loop below holds the other rows to it, so testing this one against
    // the maximum is enough for all.
    const std::size_t width = map.arrays[0].ints.size();
    if (width == 0) Fail("map.arrays[0].ints", "row 0 of the layout map is empty");
    if (width > kMaxBoardSide) {
        Fail("map.arrays[0].ints", "the layout map has " + std::to_string(width) +
                                       " columns; a board has at most " +
                                       std::to_string(kMaxBoardSide));
    }
    for (std::size_t r = 1; r < map.arrays.size(); ++r) {
        const std::size_t size = map.arrays[r].ints.size();
        if (size != width) {
            Fail(Item("map.arrays", r) + ".ints",
                 "row " + std::to_string(r) + " has " + std::to_string(size) +
                     " columns but row 0 has " + std::to_string(width) + " (maps are rectangular)");
        }
    }
}

// Expects a layout map that has passed CheckBoardMapShape, since it reads row 0 of that map for
// the width.
void CheckObjectMapShape(const MyArray2D& objectMap, const MyArray2D& map) {
    const std::size_t height = map.arrays.size();
    const std::size_t width = map.arrays[0].ints.size();
    // The number of rows has to agree before the loop, which indexes the object map's rows by the
    // layout map's height.
    if (objectMap.arrays.size() != height) {
        Fail("objectMap.arrays", "the object map has " + std::to_string(objectMap.arrays.size()) +
                                     " rows but the layout map has " + std::to_string(height));
    }
    for (std::size_t r = 0; r < height; ++r) {
        const std::size_t size = objectMap.arrays[r].ints.size();
        if (size != width) {
            Fail(Item("objectMap.arrays", r) + ".ints",
                 "row " + std::to_string(r) + " has " + std::to_string(size) +
                     " columns but the layout map has " + std::to_string(width));
        }
    }
}

void CheckReferences(const MyArray2D& map, const std::string& mapPath, std::size_t count,
                     std::string_view what, std::string_view arrayName) {
    for (std::size_t r = 0; r < map.arrays.size(); ++r) {
        const std::vector<int32_t>& ints = map.arrays[r].ints;
        for (std::size_t c = 0; c < ints.size(); ++c) {
            // Cells count list entries from 1: with 3 gates, 1 to 3 are in order and 4 is a fault.
            // Zero and negative numbers refer to no entry and pass. Testing for 1 or more first
            // also keeps a negative number from becoming a huge unsigned one in the cast.
            if (ints[c] >= 1 && static_cast<std::size_t>(ints[c]) > count) {
                Fail(CellPath(mapPath, c, r),
                     std::string(what) + " number " + std::to_string(ints[c]) + " but " +
                         std::string(arrayName) + " has " + std::to_string(count) + " entries");
            }
        }
    }
}

template <typename E>
void CheckEnum(E value, const std::string& where) {
    if (!IsKnownEnumValue(value)) Fail(where, UnknownEnumProblem<E>(static_cast<int32_t>(value)));
}

// The enum reader has already checked these fields in a loaded level; here they are checked for
// records built in code. The rope's startType and the gate's movingDoorDirection are left out, as
// any number is allowed there.
void CheckEnums(const BoardData& data) {
    for (std::size_t i = 0; i < data.colorBlockGroups.size(); ++i) {
        const ColorBlockGroup& group = data.colorBlockGroups[i];
        const std::string path = Item("colorBlockGroups", i);
        CheckEnum(group.name, Child(path, "name"));
        CheckEnum(group.colorBlockRotate, Child(path, "colorBlockRotate"));
        CheckEnum(group.colorBlockObject.moveType, path + ".colorBlockObject.moveType");
    }
    for (std::size_t i = 0; i < data.colorGates.size(); ++i) {
        const ColorGate& gate = data.colorGates[i];
        const std::string path = Item("colorGates", i);
        CheckEnum(gate.name, Child(path, "name"));
        CheckEnum(gate.colorBlockRotate, Child(path, "colorBlockRotate"));
    }
}

void CheckBlockCount(const BoardData& data) {
    // Builds the message for both counts, with the verb telling whether the list or the map has
    // too many.
    const auto tooMany = [](std::size_t count, std::string_view what) {
        return "the level " + std::string(what) + " " + std::to_string(count) +
               " blocks; a board has at most " + std::to_string(kMaxBoardBlocks);
    };
    if (data.colorBlockGroups.size() > kMaxBoardBlocks) {
        Fail("colorBlockGroups", tooMany(data.colorBlockGroups.size(), "defines"));
    }
    // Placements are counted apart from the list, because several cells may name the same group:
    // one group named by many cells would pass the test above and still put too many blocks on the
    // board.
    std::size_t placed = 0;
    for (const MyArray& row : data.objectMap.arrays) {
        // Uses the same test as CheckReferences: a cell of 1 or more places a block.
        placed += static_cast<std::size_t>(
            std::count_if(row.ints.begin(), row.ints.end(), [](int32_t v) { return v >= 1; }));
    }
    if (placed > kMaxBoardBlocks) Fail("objectMap", tooMany(placed, "places"));
}

// The order matters at the start: the object map is compared with a layout map already known to
// have a row 0. After that the checks are independent, and their order decides which fault is
// reported first.
void CheckLimits(const BoardData& data) {
    CheckBoardMapShape(data.map);
    CheckObjectMapShape(data.objectMap, data.map);
    CheckBlockCount(data);
    CheckReferences(data.map, "map", data.colorGates.size(), "gate", "colorGates");
    CheckReferences(data.objectMap, "objectMap", data.colorBlockGroups.size(), "block",
                    "colorBlockGroups");
    CheckEnums(data);
}

// ---------------------------------------------------------------------------------------------
// Writing

template <typename E>
int32_t Stored(E value) {
    // Enums are written as their numbers, which is the form the readers expect.
    return static_cast<int32_t>(value);
}

// The writers are templates over the JSON type because the two types treat fields differently:
// ordered_json keeps them in the order they are set here, which the text needs, while plain json
// sorts them by name.
template <typename Json>
Json MapToJson(const MyArray2D& map) {
    Json rows = Json::array();
    for (const MyArray& row : map.arrays) {
        Json item = Json::object();
        item["ints"] = row.ints;
        rows.push_back(std::move(item));
    }
    Json result = Json::object();
    result["arrays"] = std::move(rows);
    return result;
}

template <typename Json>
Json GroupToJson(const ColorBlockGroup& group) {
    // All fields are written, those at their defaults included, so a level that left some out
    // gains them when it is saved. The names must be the ones the reader's ExpectObject lists, or
    // the saved file would be refused as having an unknown field.
    const ColorBlockObject& o = group.colorBlockObject;
    Json rope = Json::object();
    rope["colorIds"] = o.ropeBlockObject.colorIds;
    rope["startType"] = Stored(o.ropeBlockObject.startType);
    Json object = Json::object();
    object["moveType"] = Stored(o.moveType);
    object["layerColorId"] = o.layerColorId;
    object["iceBlockRequire"] = o.iceBlockRequire;
    object["star"] = o.star;
    object["chain"] = o.chain;
    object["key"] = o.key;
    object["bombLimitTime"] = o.bombLimitTime;
    object["scissorColorId"] = o.scissorColorId;
    object["ropeBlockObject"] = std::move(rope);
    object["screw"] = o.screw;
    Json result = Json::object();
    result["name"] = Stored(group.name);
    result["colorBlockRotate"] = Stored(group.colorBlockRotate);
    result["colorId"] = group.colorId;
    result["colorBlockObject"] = std::move(object);
    return result;
}

template <typename Json>
Json GateToJson(const ColorGate& gate) {
    const GateBlockObject& o = gate.gateBlockObject;
    Json object = Json::object();
    object["star"] = o.star;
    object["door"] = o.door;
    object["initOpenDoor"] = o.initOpenDoor;
    object["iceBlockRequire"] = o.iceBlockRequire;
    object["movingDoorDirection"] = Stored(o.movingDoorDirection);
    object["moreColorIds"] = o.moreColorIds;
    Json result = Json::object();
    result["name"] = Stored(gate.name);
    result["colorId"] = gate.colorId;
    result["colorBlockRotate"] = Stored(gate.colorBlockRotate);
    // Written even for a gate whose file had no such object; read back, it gives the same
    // defaults.
    result["gateBlockObject"] = std::move(object);
    return result;
}

template <typename Json>
Json PairToJson(const BlockPair& pair) {
    Json result = Json::object();
    result["id1"] = pair.id1;
    result["id2"] = pair.id2;
    result["moreIds"] = pair.moreIds;
    return result;
}

template <typename Json>
Json WoodToJson(const BlockArray& array) {
    Json result = Json::object();
    result["ids"] = array.ids;
    result["blockRequire"] = array.blockRequire;
    return result;
}

template <typename Json, typename T, typename Convert>
Json ListToJson(const std::vector<T>& items, Convert convert) {
    // Starts as an array, so an empty list is written as [] and not as null, which the reader
    // would refuse.
    Json result = Json::array();
    for (const T& item : items) result.push_back(convert(item));
    return result;
}

// The order of these lines is the order of the fields in ordered_json. LevelToText repeats that
// order by hand, so a field added here also has to be added there to reach the file.
template <typename Json>
Json BoardToJson(const BoardData& data) {
    Json result = Json::object();
    result["limitTime"] = data.limitTime;
    result["map"] = MapToJson<Json>(data.map);
    result["colorBlockGroups"] = ListToJson<Json>(data.colorBlockGroups, GroupToJson<Json>);
    result["colorGates"] = ListToJson<Json>(data.colorGates, GateToJson<Json>);
    result["objectMap"] = MapToJson<Json>(data.objectMap);
    result["colorFullPathMap"] = MapToJson<Json>(data.colorFullPathMap);
    result["blockPairs"] = ListToJson<Json>(data.blockPairs, PairToJson<Json>);
    result["woodBlockArray"] = ListToJson<Json>(data.woodBlockArray, WoodToJson<Json>);
    return result;
}

// One line per value, with a space after every colon and comma, as designers write by hand.
void AppendInline(const ordered_json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ", ";
            first = false;
            // Going through a JSON string gives the key its quotes and escapes.
            out += json(key).dump() + ": ";
            AppendInline(item, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out += ", ";
            AppendInline(value[i], out);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

// Map rows one per line with the numbers right-aligned, so the text reads as the board.
void AppendMap(const MyArray2D& map, std::string& out) {
    // A level without a colour path map takes this branch. The short form reads back as a map with
    // no rows.
    if (map.arrays.empty()) {
        out += "{\"arrays\": []}";
        return;
    }
    // The width of the widest number in the whole map, minus sign included, so that columns line
    // up across rows. With 0, 12 and -1 it is 2, and the row reads " 0, 12, -1".
    std::size_t cellWidth = 1;
    for (const MyArray& row : map.arrays) {
        for (int32_t v : row.ints) cellWidth = std::max(cellWidth, std::to_string(v).size());
    }
    out += "{\"arrays\": [\n";
    for (std::size_t r = 0; r < map.arrays.size(); ++r) {
        out += "    {\"ints\": [";
        const std::vector<int32_t>& ints = map.arrays[r].ints;
        for (std::size_t c = 0; c < ints.size(); ++c) {
            if (c > 0) out += ", ";
            const std::string text = std::to_string(ints[c]);
            // Cannot drop below zero, because cellWidth was taken over these same cells.
            out.append(cellWidth - text.size(), ' ');
            out += text;
        }
        // JSON allows no comma after the last element, so the last row ends without one.
        out += r + 1 < map.arrays.size() ? "]},\n" : "]}\n";
    }
    out += "  ]}";
}

// Puts each element on a line of its own, so a change to one block or gate shows up as one changed
// line.
void AppendList(const ordered_json& list, std::string& out) {
    if (list.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        out += "    ";
        AppendInline(list[i], out);
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out += "  ]";
}

// ---------------------------------------------------------------------------------------------
// The level list

// Entries are file paths from a designer's list; none may reach outside the levels folder.
std::optional<std::string> IndexEntryProblem(const std::string& entry) {
    if (entry.empty()) return "the entry is empty";
    const std::string quoted = "\"" + Excerpt(entry) + "\"";
    // The length is given because a plain literal would end at the NUL. Backslashes and colons
    // mean folders and drives on some systems and ordinary characters on others, so refusing them
    // gives an entry one meaning everywhere.
    if (entry.find_first_of(std::string_view("\\:\0", 3)) != std::string::npos) {
        return quoted + " holds a backslash, colon or NUL; use plain names and '/'";
    }
    const fs::path path(entry);
    if (path.is_absolute() || path.has_root_path()) {
        return quoted + " is an absolute path; entries are relative to the index's folder";
    }
    // Split the text itself: path iteration would hide an empty part ("a//b", "a/").
    std::size_t start = 0;
    // The loop also runs when start equals the size, which is how a trailing slash is caught: "a/"
    // leaves start at 2 with an empty part still to check. For "a.json" start becomes 7, past the
    // size of 6, and the loop ends.
    while (start <= entry.size()) {
        // The last part has no slash after it; find then returns npos, which min cuts down to the
        // end of the text.
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        const std::string_view part = std::string_view(entry).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return quoted +
                   " has an empty, \".\" or \"..\" part; entries stay inside the levels folder";
        }
        start = end + 1;
    }
    // The comparison is exact, so "a.JSON" is refused. A bare ".json" is refused too, since a
    // leading dot starts a name and not an extension.
    if (path.extension() != ".json") {
        return quoted + " is not a .json file name";
    }
    return std::nullopt;
}

// Keeps the list's order and any repeated entry. It does not look whether the files exist; that
// shows when a level is loaded.
std::vector<fs::path> ReadIndexEntries(const json& value, const fs::path& folder) {
    ExpectObject(value, "", {"levels"});
    if (!value.contains("levels")) Fail("levels", "required field is missing");
    const json& levels = ExpectArray(value["levels"], "levels");
    std::vector<fs::path> files;
    files.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string where = Item("levels", i);
        if (!levels[i].is_string()) FailType(where, "a file name string", levels[i]);
        const std::string entry = levels[i].get<std::string>();
        // One bad entry fails the whole list, so later levels do not silently move up a place.
        if (const auto problem = IndexEntryProblem(entry)) Fail(where, *problem);
        files.push_back(folder / fs::path(entry));
    }
    return files;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

LevelLoadResult ParseLevel(const json& value, std::string_view fileLabel) {
    LevelLoadResult result;
    try {
        BoardData data = ReadBoardData(value);
        CheckLimits(data);
        // Set after the checks have passed, so a result that carries an error has no data.
        result.data = std::move(data);
    } catch (const Fault& fault) {
        result.error = FaultText(fileLabel, fault);
    } catch (const std::exception& e) {
        // Catches what is not a Fault, such as running out of memory, so that a load ends in a
        // message. The empty path makes it read as a fault of the top level.
        result.error = FaultText(fileLabel, Fault{"", "cannot load: " + Excerpt(e.what())});
    }
    return result;
}

LevelLoadResult ParseLevelText(std::string_view text, std::string_view fileLabel) {
    const Loaded<json> value = ParseJson(text);
    // ParseJson does not know the file, so the label is added here.
    if (!value.Ok()) return LevelLoadResult::Failure(Label(fileLabel) + ": " + value.error);
    return ParseLevel(*value.data, fileLabel);
}

LevelLoadResult LoadLevelFile(const fs::path& file) {
    const Loaded<std::string> text = ReadWholeLevelFile(file);
    // The message already names the file, so no label is put in front of it.
    if (!text.Ok()) return LevelLoadResult::Failure(text.error);
    return ParseLevelText(*text.data, file.string());
}

// Gives a record built in code the verdict a loaded one would get, without a file label. Nothing
// returned means that the record is within the limits.
std::optional<std::string> FindLevelFault(const BoardData& data) {
    try {
        CheckLimits(data);
    } catch (const Fault& fault) {
        return (fault.where.empty() ? std::string("(top level)") : fault.where) + ": " +
               fault.problem;
    }
    return std::nullopt;
}

json LevelToJson(const BoardData& data) {
    // Fields come out sorted by name, and the record is written as it is, without a check of its
    // limits.
    return BoardToJson<json>(data);
}

std::string LevelToText(const BoardData& data) {
    // Supplies the time and the lists. The maps are laid out from the record itself, because
    // AppendMap needs the numbers to align them.
    const ordered_json fields = BoardToJson<ordered_json>(data);
    std::string out = "{\n";
    out += "  \"limitTime\": " + fields["limitTime"].dump() + ",\n";
    out += "  \"map\": ";
    AppendMap(data.map, out);
    out += ",\n  \"colorBlockGroups\": ";
    AppendList(fields["colorBlockGroups"], out);
    out += ",\n  \"colorGates\": ";
    AppendList(fields["colorGates"], out);
    out += ",\n  \"objectMap\": ";
    AppendMap(data.objectMap, out);
    out += ",\n  \"colorFullPathMap\": ";
    AppendMap(data.colorFullPathMap, out);
    out += ",\n  \"blockPairs\": ";
    AppendList(fields["blockPairs"], out);
    out += ",\n  \"woodBlockArray\": ";
    AppendList(fields["woodBlockArray"], out);
    out += "\n}\n";
    return out;
}

// Returns nothing on success. On failure the message that is returned has also been logged, so a
// caller need not log it again.
std::optional<std::string> SaveLevelFile(const fs::path& file, const BoardData& data) {
    std::optional<std::string> problem;
    // Checked before the file is touched, so an invalid record leaves the level already on disk as
    // it was.
    if (const auto fault = FindLevelFault(data)) {
        problem = "not saved, the record is invalid: " + *fault;
    } else {
        try {
            // The text is complete before the replacement starts, so a failure while building it
            // does not reach the file either.
            problem = ReplaceFileAtomically(file, LevelToText(data));
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (!problem) return std::nullopt;
    std::string message = file.string() + ": " + *problem;
    Log::Error(message);
    return message;
}

// Goes through the same file and JSON steps as a level, so size, nesting and repeated keys are
// treated alike for the list.
Loaded<std::vector<fs::path>> ReadLevelIndex(const fs::path& indexFile) {
    using Files = Loaded<std::vector<fs::path>>;
    const Loaded<std::string> text = ReadWholeLevelFile(indexFile);
    if (!text.Ok()) return Files::Failure(text.error);
    const Loaded<json> value = ParseJson(*text.data);
    if (!value.Ok()) return Files::Failure(indexFile.string() + ": " + value.error);
    try {
        // Entries are taken relative to the folder that holds the index, not to the working
        // directory.
        return {ReadIndexEntries(*value.data, indexFile.parent_path()), {}};
    } catch (const Fault& fault) {
        return Files::Failure(FaultText(indexFile.string(), fault));
    } catch (const std::exception& e) {
        return Files::Failure(indexFile.string() + ": " + Excerpt(e.what()));
    }
}

Loaded<std::vector<fs::path>> ListLevelDirectory(const fs::path& dir) {
    using Files = Loaded<std::vector<fs::path>>;
    std::vector<fs::path> files;
    std::error_code ec;
    // Passing an error code makes a missing or unreadable folder a returned message instead of an
    // exception.
    fs::directory_iterator it(dir, ec);
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    while (it != fs::directory_iterator()) {
        const fs::path& path = it->path();
        // Kept apart from ec: an entry whose type cannot be read is skipped, and the listing goes
        // on.
        std::error_code typeError;
        // The index is a .json file in the same folder but a list of levels and not a level.
        if (path.extension() == ".json" && path.filename() != "index.json" &&
            it->is_regular_file(typeError)) {
            files.push_back(path);
        }
        it.increment(ec);
        // A failed step also turns the iterator into the end one, so the error has to be kept and
        // tested after the loop; otherwise a listing cut short would pass for a complete one.
        if (ec) break;
    }
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    // A folder is listed in no set order, so sorting gives the same result on each run. Names are
    // compared as text: "level10.json" comes before "level2.json" unless numbers are padded with
    // zeros.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return {std::move(files), {}};
}

}  // namespace hg
