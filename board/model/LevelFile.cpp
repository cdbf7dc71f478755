/*
 * Turns level files into checked board records and back, and lists the level files named by an
 * index or found in a folder. Loading is a chain: a size-limited read, a JSON parse that refuses
 * repeated keys, a table-driven walk into BoardData, then CheckLimits on the finished record. The
 * first fault stops the chain and comes back as one message naming the file and the JSON path. The
 * EachField tables describe the format once for the reader, the unknown-field check and both
 * writers, so a change there alters what is accepted and what is saved together. Saving runs the
 * same CheckLimits before it touches the file. No state is kept between calls.
 */
#include "board/model/LevelFile.h"

#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "board/model/LevelTips.h"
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
    // At the top level the path is empty and the key stands alone, without a leading dot.
    return path.empty() ? Excerpt(key) : path + "." + Excerpt(key);
}

std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Takes the column first, although the JSON path has the row first: column 3 of row 1 ends in "[3]
// (column 3, row 1)" and has "[1]" after the arrays key. Swapping the arguments still compiles, so
// check the order at each call.
std::string CellPath(const std::string& mapPath, std::size_t col, std::size_t row) {
    return Item(Child(Item(Child(mapPath, "arrays"), row), "ints"), col) + " (column " +
           std::to_string(col) + ", row " + std::to_string(row) + ")";
}

// The first broken rule found, as "PATH: PROBLEM", or none: every reader and check below
// answers one, and the first fault ends the walk.
using Fault = std::optional<std::string>;

// The fault at `where`; the empty path is the file's top-level value.
Fault FaultAt(const std::string& where, std::string_view problem) {
    // The answer holds a text in every case, which is why callers that need a plain string may
    // dereference it without a test.
    return (where.empty() ? std::string("(top level)") : where) + ": " + std::string(problem);
}

// Stands in for a missing file name, so that a message about JSON with no file does not start with
// a bare colon.
std::string Label(std::string_view label) {
    return label.empty() ? std::string("<level>") : std::string(label);
}

// Scalars are quoted with their value, while strings, arrays and objects are named by kind alone,
// so a message cannot grow with the content of the file. The default covers the library's
// remaining kinds, such as binary.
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
        default:
            return "an unexpected value";
    }
}

Fault TypeFault(const std::string& where, std::string_view expected, const json& v) {
    return FaultAt(where, "expected " + std::string(expected) + ", found " + Describe(v));
}

// ---------------------------------------------------------------------------------------------
// JSON text

// Parses text and reports a repeated key in one object: the parser would silently keep only
// the last value, which loses what the designer wrote first.
Loaded<json> ParseJson(std::string_view text) {
    // One open object or array during the parse. An object uses keys (those seen so far) and key
    // (the one being read); an array uses index, the position of the element being read. The stack
    // of frames is therefore the path to the parser's current place.
    struct Frame {
        bool isObject = false;
        std::set<std::string> keys;
        std::string key;
        std::size_t index = 0;
    };
    std::vector<Frame> stack;
    std::optional<std::string> duplicate;

    // Joins the frames from the outermost inwards. For {"map": {"arrays": [{}, {"ints": [],
    // "ints": []}]}} the second "ints" finds the keys map and arrays, index 1 and the key ints,
    // which gives map.arrays[1].ints.
    auto currentPath = [&stack] {
        std::string path;
        for (const Frame& frame : stack) {
            path = frame.isObject ? Child(path, frame.key) : Item(path, frame.index);
        }
        return path;
    };
    // Moves an enclosing array on to its next element. A member of an object has no index to move,
    // and after the top-level value the stack is empty, so both cases do nothing.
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
                // A key is reported after the object_start of its object, so the top frame exists
                // and is that object's.
                Frame& frame = stack.back();
                frame.key = parsed.get<std::string>();
                // The key is stored in the frame before this line because currentPath ends with
                // it. Only the first repeat is kept, so the message points at the earliest one in
                // the file.
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = currentPath();
                break;
            }
            case json::parse_event_t::value:
                elementDone();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The finished container's own frame must go first: elementDone then counts it as
                // one element of its parent, rather than advancing the index of the container that
                // just closed.
                stack.pop_back();
                elementDone();
                break;
        }
        // A callback that answers false makes the parser drop the value. Answering true throughout
        // means the callback only watches and the parsed result is unchanged.
        return true;
    };

    // Depth is checked on the raw text, before the parser and the recursive code that walks its
    // result see any nesting.
    if (auto tooDeep = JsonDepthProblem(text)) return Loaded<json>::Failure(std::move(*tooDeep));
    try {
        json value = json::parse(text.begin(), text.end(), callback);
        // A repeat is reported after the whole text has parsed, so a syntax error anywhere in the
        // file takes precedence over it.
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
    // Meant for a failed read: a Loaded status has no problem to word and gives an empty text. The
    // switch has no default, which lets a compiler point out a status added later without a
    // message.
    switch (read.status) {
        case FileReadStatus::Loaded:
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
    FileRead read = ReadWholeFile(file, {.maxBytes = kMaxFileBytes});
    // The file name is already in this message, so callers pass it on as it is. Faults found later
    // in the text get their name from ParseLevel, ParseLevelText or ReadLevelIndex instead.
    if (!read) return Loaded<std::string>::Failure(file.string() + ": " + ReadProblem(read));
    return {std::move(read.text), {}};
}

// Whether a file must hold a field. A carried field is optional and keeps whatever 32-bit
// integer the file holds: no rule reads it, and a value written by a newer editor must survive
// a load and a save.
enum class Need { Required, Optional, Carried };

// ---------------------------------------------------------------------------------------------
// The fields of each level record, in the order files hold them: the reader and the writer
// both walk these tables, so a field is named once. `visit(key, need, field)`.

template <class T, class Record>
concept RecordOf = std::same_as<std::remove_const_t<T>, Record>;

// Each overload accepts its record both const and non-const: the reader visits mutable fields to
// fill them, and the writers visit the same fields of a const record. Adding a member to a record
// without adding it here means it is neither read nor saved, and its key is refused as unknown.
template <RecordOf<RopeBlockObjectData> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("colorIds", Need::Optional, r.colorIds);
    visit("startType", Need::Carried, r.startType);
}

template <RecordOf<ColorBlockObject> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("moveType", Need::Required, r.moveType);
    visit("layerColorId", Need::Optional, r.layerColorId);
    visit("iceBlockRequire", Need::Optional, r.iceBlockRequire);
    visit("star", Need::Optional, r.star);
    visit("chain", Need::Optional, r.chain);
    visit("key", Need::Optional, r.key);
    visit("bombLimitTime", Need::Optional, r.bombLimitTime);
    visit("scissorColorId", Need::Optional, r.scissorColorId);
    visit("ropeBlockObject", Need::Optional, r.ropeBlockObject);
    visit("screw", Need::Optional, r.screw);
}

template <RecordOf<ColorBlockGroup> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("name", Need::Required, r.name);
    visit("colorBlockRotate", Need::Required, r.colorBlockRotate);
    visit("colorId", Need::Required, r.colorId);
    // Required because the board reads its moveType: a block without it has no drag axis.
    visit("colorBlockObject", Need::Required, r.colorBlockObject);
}

template <RecordOf<GateBlockObject> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("star", Need::Optional, r.star);
    visit("door", Need::Optional, r.door);
    visit("initOpenDoor", Need::Optional, r.initOpenDoor);
    visit("iceBlockRequire", Need::Optional, r.iceBlockRequire);
    // Kept as a raw number: Field converts it without a check against the known values, and
    // CheckGateEnums leaves it out for the same reason.
    visit("movingDoorDirection", Need::Carried, r.movingDoorDirection);
    visit("moreColorIds", Need::Optional, r.moreColorIds);
}

template <RecordOf<ColorGate> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("name", Need::Required, r.name);
    visit("colorId", Need::Required, r.colorId);
    visit("colorBlockRotate", Need::Required, r.colorBlockRotate);
    visit("gateBlockObject", Need::Optional, r.gateBlockObject);
}

template <RecordOf<BlockPair> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("id1", Need::Optional, r.id1);
    visit("id2", Need::Optional, r.id2);
    visit("moreIds", Need::Optional, r.moreIds);
}

template <RecordOf<BlockArray> R, class Visit>
void EachField(R& r, Visit&& visit) {
    visit("ids", Need::Optional, r.ids);
    visit("blockRequire", Need::Optional, r.blockRequire);
}

// A map's need covers its "arrays" and each row's "ints" too: the board maps must have them,
// the carried colour path map may leave them out.
template <RecordOf<BoardData> R, class Visit>
void EachField(R& r, Visit&& visit) {
    // This order decides both the layout of the text from LevelToText and which fault is reported
    // when several fields are wrong, since the fields are read in visiting order.
    visit("limitTime", Need::Required, r.limitTime);
    visit("map", Need::Required, r.map);
    visit("colorBlockGroups", Need::Required, r.colorBlockGroups);
    visit("colorGates", Need::Required, r.colorGates);
    visit("objectMap", Need::Required, r.objectMap);
    visit("colorFullPathMap", Need::Optional, r.colorFullPathMap);
    visit("blockPairs", Need::Optional, r.blockPairs);
    visit("woodBlockArray", Need::Optional, r.woodBlockArray);
}

// A visit that does nothing: what a type must take to be a record with a table.
struct NoVisit {
    template <class T>
    void operator()(std::string_view, Need, T&) const {}
};

// True for a type that has an EachField table. The tables must be declared above this point,
// because the overloads live in an unnamed namespace and a later one would not be found here. A
// record without a visible table would silently stop counting as a record.
template <class T>
concept LevelRecord = requires(T& record) {
    EachField(record, NoVisit{});
};

// A list of records (a type without `value_type` is none).
template <class T>
concept RecordList = LevelRecord<typename T::value_type>;

// Walks the whole table, as a visit cannot stop it early; the flag keeps a match found before the
// last field. The record's values are not looked at, just its type's field names.
template <LevelRecord R>
bool HasField(const R& record, std::string_view key) {
    bool found = false;
    EachField(record,
              [&](std::string_view name, Need, const auto&) { found = found || name == key; });
    return found;
}

// ---------------------------------------------------------------------------------------------
// Reading records. Every reader takes the JSON value and its path, and answers the fault it
// finds there, named by that path.

Fault ExpectObject(const json& value, const std::string& path,
                   std::initializer_list<std::string_view> fields) {
    if (!value.is_object()) return TypeFault(path, "an object", value);
    // Unknown fields are refused rather than skipped, so a misspelt name is not lost without a
    // word. The library's object keeps its keys sorted, so with several unknown fields the
    // alphabetically first is named, not the first in the file.
    for (const auto& [key, unused] : value.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
            return FaultAt(Child(path, key), "unknown field");
        }
    }
    return std::nullopt;
}

// As ExpectObject, with the accepted names taken from the record's table. It runs before the
// fields are read, so a misspelt required field is reported under the name that stands in the
// file, not as a missing one.
template <LevelRecord R>
Fault ExpectObjectOf(const json& value, const std::string& path, const R& record) {
    if (!value.is_object()) return TypeFault(path, "an object", value);
    for (const auto& [key, unused] : value.items()) {
        if (!HasField(record, key)) return FaultAt(Child(path, key), "unknown field");
    }
    return std::nullopt;
}

Fault ExpectArray(const json& value, const std::string& path) {
    if (!value.is_array()) return TypeFault(path, "an array", value);
    return std::nullopt;
}

// Accepts integers from -2147483648 to 2147483647. A number written as 3.0 is a float to the
// parser and is refused, not rounded. The output is written only on success.
Fault Read(const json& value, const std::string& where, int32_t& out) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    const auto tooLarge = [&] {
        return FaultAt(where, "the integer " + value.dump() + " does not fit in 32 bits");
    };
    // Unsigned must be tested first, because is_number_integer is true for unsigned values too.
    // Read as a signed 64-bit number, 18446744073709551615 would become -1 and pass the range
    // check below; here it is refused as too large.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax)) return tooLarge();
        out = static_cast<int32_t>(v);
        return std::nullopt;
    }
    // What reaches this branch is a signed value, which is how the parser stores negatives.
    // Comparing in 64 bits before the cast keeps -2147483649 from being cut down to a valid
    // number.
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < kMin || v > kMax) return tooLarge();
        out = static_cast<int32_t>(v);
        return std::nullopt;
    }
    return TypeFault(where, "a 32-bit integer", value);
}

// Names the valid range from the enumeration's name table: four names give "0 to 3" with the first
// and last name. This relies on a table that is not empty and whose values count up from 0 without
// gaps.
template <typename E>
std::string UnknownEnumProblem(int32_t raw) {
    const auto& names = EnumNames<E>::names;
    return "unknown enumeration value " + std::to_string(raw) + " (0 to " +
           std::to_string(names.size() - 1) + ": " + std::string(names.front()) + " ... " +
           std::string(names.back()) + ")";
}

Fault Read(const json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) return TypeFault(path, "true or false", value);
    out = value.get<bool>();
    return std::nullopt;
}

// Chosen for enumerations that have a name table. The number goes through the integer reader
// first, so a string or an oversized integer gets that reader's message, and only a 32-bit integer
// outside the enumeration gets the list of valid values.
template <typename E>
requires requires {
    EnumNames<E>::names;
}
Fault Read(const json& value, const std::string& path, E& out) {
    int32_t raw = 0;
    if (Fault fault = Read(value, path, raw)) return fault;
    const std::optional<E> parsed = ParseEnum<E>(raw);
    if (!parsed) return FaultAt(path, UnknownEnumProblem<E>(raw));
    out = *parsed;
    return std::nullopt;
}

// Declared ahead because the list reader below calls it for lists of records, while its definition
// needs Field, which in turn calls the list reader.
template <LevelRecord R>
Fault Read(const json& value, const std::string& path, R& out);

// Reads a list of integers, enumerations or records, picking the element reader by type. It stops
// at the first bad element, leaving the elements after it at their defaults.
template <typename T>
Fault Read(const json& value, const std::string& path, std::vector<T>& out) {
    if (Fault fault = ExpectArray(value, path)) return fault;
    // Clearing before resizing makes fresh elements. Without it an old element would survive the
    // resize and show through wherever the file leaves out an optional field.
    out.clear();
    out.resize(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (Fault fault = Read(value[i], Item(path, i), out[i])) return fault;
    }
    return std::nullopt;
}

// Maps name their cells by column and row as well as by JSON path, since that is how a
// designer finds them.
// A missing field is a fault only when the file must hold it.
Fault MissingField(const std::string& where, Need need) {
    if (need != Need::Required) return std::nullopt;
    return FaultAt(where, "required field is missing");
}

// One map row's cells, named by column and row.
Fault ReadMapRow(const json& row, const std::string& mapPath, std::size_t r, Need need,
                 std::vector<int32_t>& ints) {
    const std::string rowPath = Item(Child(mapPath, "arrays"), r);
    if (Fault fault = ExpectObject(row, rowPath, {"ints"})) return fault;
    const auto intsIt = row.find("ints");
    const std::string intsPath = Child(rowPath, "ints");
    // In an optional map a row without "ints" is accepted and stays empty. A value that is present
    // must still be an array of integers, whatever the need.
    if (intsIt == row.end()) return MissingField(intsPath, need);
    if (Fault fault = ExpectArray(*intsIt, intsPath)) return fault;
    // Takes the row's length from the file. Rows of unequal length pass here and are caught for
    // the two board maps by CheckLimits; colorFullPathMap has no shape check.
    ints.resize(intsIt->size());
    for (std::size_t c = 0; c < ints.size(); ++c) {
        if (Fault fault = Read((*intsIt)[c], CellPath(mapPath, c, r), ints[c])) return fault;
    }
    return std::nullopt;
}

// Maps name their cells by column and row as well as by JSON path, since that is how a
// designer finds them.
Fault ReadMap(const json& value, const std::string& path, Need need, MyArray2D& out) {
    if (Fault fault = ExpectObject(value, path, {"arrays"})) return fault;
    const auto arraysIt = value.find("arrays");
    const std::string arraysPath = Child(path, "arrays");
    if (arraysIt == value.end()) return MissingField(arraysPath, need);
    if (Fault fault = ExpectArray(*arraysIt, arraysPath)) return fault;
    out.arrays.resize(arraysIt->size());
    for (std::size_t r = 0; r < out.arrays.size(); ++r) {
        // The map's own path is passed, not the row's, because ReadMapRow and CellPath build the
        // row and column parts themselves. The need is passed on so that "ints" is as mandatory as
        // the map.
        if (Fault fault = ReadMapRow((*arraysIt)[r], path, r, need, out.arrays[r].ints)) {
            return fault;
        }
    }
    return std::nullopt;
}

// Reads object field `key` into out; a missing optional field leaves out at its default.
template <typename T>
Fault Field(const json& object, const std::string& path, std::string_view key, Need need, T& out) {
    const auto it = object.find(key);
    const std::string where = Child(path, key);
    if (it == object.end()) return MissingField(where, need);
    // Maps take their own branch because their reader needs to know the need, which the Read
    // overloads do not carry.
    if constexpr (std::is_same_v<T, MyArray2D>) {
        return ReadMap(*it, where, need, out);
    } else if constexpr (std::is_enum_v<T>) {
        // A carried enumeration skips ParseEnum: a number with no name, say 99, is stored by a
        // plain cast and is written back as 99. It must still be a 32-bit integer, so text or a
        // fraction is a fault here too.
        if (need != Need::Carried) return Read(*it, where, out);
        int32_t raw = 0;
        if (Fault fault = Read(*it, where, raw)) return fault;
        out = static_cast<T>(raw);
        return std::nullopt;
    } else {
        return Read(*it, where, out);
    }
}

// Checks the names present first, then fills the fields in table order. After a fault the record
// is partly filled, so callers must drop it, as ReadBoardData does.
template <LevelRecord R>
Fault Read(const json& value, const std::string& path, R& out) {
    if (Fault fault = ExpectObjectOf(value, path, out)) return fault;
    Fault fault;
    EachField(out, [&](std::string_view key, Need need, auto& field) {
        // EachField cannot be stopped from inside a visit, so after the first fault the remaining
        // visits do nothing. Without the test a later field could overwrite the fault or clear it.
        if (!fault) fault = Field(value, path, key, need, field);
    });
    return fault;
}

// The walk starts with an empty path, so faults name fields from the top, such as limitTime. This
// checks types, names and presence; counts, shapes and references are left to CheckLimits.
Loaded<BoardData> ReadBoardData(const json& value) {
    BoardData data;
    if (Fault fault = Read(value, "", data)) return Loaded<BoardData>::Failure(std::move(*fault));
    return {std::move(data), {}};
}

// ---------------------------------------------------------------------------------------------
// Limits of the level model, checked on the record so that records built in code get the same
// verdict as loaded ones.

Fault CheckBoardMapShape(const MyArray2D& map) {
    // Establishes what the later checks build on: at least one row, at least one column, equal row
    // lengths, and neither side above kMaxBoardSide. The empty test must come first, since the
    // width is read from row 0.
    if (map.arrays.empty()) return FaultAt("map.arrays", "the layout map has no rows");
    if (map.arrays.size() > kMaxBoardSide) {
        return FaultAt("map.arrays", "the layout map has " + std::to_string(map.arrays.size()) +
                                         " rows; a board has at most " +
                                         std::to_string(kMaxBoardSide));
    }
    const std::size_t width = map.arrays[0].ints.size();
    if (width == 0) return FaultAt("map.arrays[0].ints", "row 0 of the layout map is empty");
    if (width > kMaxBoardSide) {
        return FaultAt("map.arrays[0].ints", "the layout map has " + std::to_string(width) +
                                                 " columns; a board has at most " +
                                                 std::to_string(kMaxBoardSide));
    }
    // Starts at row 1 because row 0 set the width. A first row of 8 cells and a third of 7 gives
    // "row 2 has 7 columns but row 0 has 8".
    for (std::size_t r = 1; r < map.arrays.size(); ++r) {
        const std::size_t size = map.arrays[r].ints.size();
        if (size != width) {
            return FaultAt(Item("map.arrays", r) + ".ints",
                           "row " + std::to_string(r) + " has " + std::to_string(size) +
                               " columns but row 0 has " + std::to_string(width) +
                               " (maps are rectangular)");
        }
    }
    return std::nullopt;
}

// Requires a layout map that has passed CheckBoardMapShape, since it reads row 0 without a test.
// The row counts are compared before the loop, which indexes the object map by the layout map's
// height.
Fault CheckObjectMapShape(const MyArray2D& objectMap, const MyArray2D& map) {
    const std::size_t height = map.arrays.size();
    const std::size_t width = map.arrays[0].ints.size();
    if (objectMap.arrays.size() != height) {
        return FaultAt("objectMap.arrays",
                       "the object map has " + std::to_string(objectMap.arrays.size()) +
                           " rows but the layout map has " + std::to_string(height));
    }
    for (std::size_t r = 0; r < height; ++r) {
        const std::size_t size = objectMap.arrays[r].ints.size();
        if (size != width) {
            return FaultAt(Item("objectMap.arrays", r) + ".ints",
                           "row " + std::to_string(r) + " has " + std::to_string(size) +
                               " columns but the layout map has " + std::to_string(width));
        }
    }
    return std::nullopt;
}

// Map cells refer to list entries counting from 1, so with 2 entries the numbers 1 and 2 pass and
// 3 is a fault. Zero and negative numbers refer to no entry and are let through.
Fault CheckReferences(const MyArray2D& map, const std::string& mapPath, std::size_t count,
                      std::string_view what, std::string_view arrayName) {
    for (std::size_t r = 0; r < map.arrays.size(); ++r) {
        const std::vector<int32_t>& ints = map.arrays[r].ints;
        for (std::size_t c = 0; c < ints.size(); ++c) {
            // The sign test comes first: a negative number cast to an unsigned size would be huge
            // and would be reported as a missing entry.
            if (ints[c] >= 1 && static_cast<std::size_t>(ints[c]) > count) {
                return FaultAt(CellPath(mapPath, c, r), std::string(what) + " number " +
                                                            std::to_string(ints[c]) + " but " +
                                                            std::string(arrayName) + " has " +
                                                            std::to_string(count) + " entries");
            }
        }
    }
    return std::nullopt;
}

// Reading from a file already refuses unknown values, so this matters for records built or edited
// in code, which reach CheckLimits through FindLevelFault and SaveLevelFile.
template <typename E>
Fault CheckEnum(E value, const std::string& where) {
    if (IsKnownEnumValue(value)) return std::nullopt;
    return FaultAt(where, UnknownEnumProblem<E>(static_cast<int32_t>(value)));
}

// Covers the enumerations of a block that are required in a file. The carried startType is left
// out, as a check here would refuse values that loading accepts on purpose.
Fault CheckBlockEnums(const ColorBlockGroup& group, const std::string& path) {
    if (Fault fault = CheckEnum(group.name, Child(path, "name"))) return fault;
    if (Fault fault = CheckEnum(group.colorBlockRotate, Child(path, "colorBlockRotate"))) {
        return fault;
    }
    return CheckEnum(group.colorBlockObject.moveType, path + ".colorBlockObject.moveType");
}

Fault CheckGateEnums(const ColorGate& gate, const std::string& path) {
    if (Fault fault = CheckEnum(gate.name, Child(path, "name"))) return fault;
    return CheckEnum(gate.colorBlockRotate, Child(path, "colorBlockRotate"));
}

Fault CheckEnums(const BoardData& data) {
    for (std::size_t i = 0; i < data.colorBlockGroups.size(); ++i) {
        if (Fault fault = CheckBlockEnums(data.colorBlockGroups[i], Item("colorBlockGroups", i))) {
            return fault;
        }
    }
    for (std::size_t i = 0; i < data.colorGates.size(); ++i) {
        if (Fault fault = CheckGateEnums(data.colorGates[i], Item("colorGates", i))) return fault;
    }
    return std::nullopt;
}

// Counts cells holding a number of 1 or more, not distinct blocks: a map with the cells 0, 3, 3
// and -1 gives 2, because the repeated 3 counts twice.
std::size_t PlacedBlocks(const MyArray2D& objectMap) {
    std::size_t placed = 0;
    for (const MyArray& row : objectMap.arrays) {
        placed += static_cast<std::size_t>(
            std::count_if(row.ints.begin(), row.ints.end(), [](int32_t v) { return v >= 1; }));
    }
    return placed;
}

// Limits two separate counts. Entries that are defined but not placed count towards the first, and
// one entry placed in many cells counts many times towards the second, so neither count implies
// the other.
Fault CheckBlockCount(const BoardData& data) {
    const auto tooMany = [](std::size_t count, std::string_view what) {
        return "the level " + std::string(what) + " " + std::to_string(count) +
               " blocks; a board has at most " + std::to_string(kMaxBoardBlocks);
    };
    if (data.colorBlockGroups.size() > kMaxBoardBlocks) {
        return FaultAt("colorBlockGroups", tooMany(data.colorBlockGroups.size(), "defines"));
    }
    const std::size_t placed = PlacedBlocks(data.objectMap);
    if (placed > kMaxBoardBlocks) return FaultAt("objectMap", tooMany(placed, "places"));
    return std::nullopt;
}

// The win is checked when a block leaves, so a board without blocks could only run out of time.
Fault CheckHasBlocks(const MyArray2D& objectMap) {
    // Looks at placed blocks, not defined ones: a level whose colorBlockGroups is full but whose
    // object map holds no number above 0 is refused.
    if (PlacedBlocks(objectMap) > 0) return std::nullopt;
    return FaultAt("objectMap", "the level has no blocks, so it can never be won");
}

// In this order: the shapes first, since every later check indexes the maps by them.
Fault CheckLimits(const BoardData& data) {
    if (Fault fault = CheckBoardMapShape(data.map)) return fault;
    if (Fault fault = CheckObjectMapShape(data.objectMap, data.map)) return fault;
    if (Fault fault = CheckBlockCount(data)) return fault;
    if (Fault fault =
            CheckReferences(data.map, "map", data.colorGates.size(), "gate", "colorGates")) {
        return fault;
    }
    if (Fault fault = CheckReferences(data.objectMap, "objectMap", data.colorBlockGroups.size(),
                                      "block", "colorBlockGroups")) {
        return fault;
    }
    if (Fault fault = CheckEnums(data)) return fault;
    // Comes last, so a level under construction hears about its concrete mistakes before being
    // told that it has no blocks.
    return CheckHasBlocks(data.objectMap);
}

// ---------------------------------------------------------------------------------------------
// Writing

template <typename E>
int32_t Stored(E value) {
    return static_cast<int32_t>(value);
}

// The row object with its single "ints" key repeats the nesting that ReadMap expects. The Json
// type decides the key order of the result, which does not matter for objects with one key.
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

// Declared ahead because FieldToJson and RecordToJson call each other for nested records.
template <typename Json, LevelRecord R>
Json RecordToJson(const R& record);

// Picks the form by type at compile time. A plain integer has no value_type and a list of integers
// has no record elements, so both fail RecordList and fall to the last branch, where the library
// converts them itself.
template <typename Json, typename T>
Json FieldToJson(const T& field) {
    if constexpr (std::is_enum_v<T>) {
        return Stored(field);
    } else if constexpr (std::is_same_v<T, MyArray2D>) {
        return MapToJson<Json>(field);
    } else if constexpr (LevelRecord<T>) {
        return RecordToJson<Json>(field);
    } else if constexpr (RecordList<T>) {
        Json result = Json::array();
        for (const auto& item : field) result.push_back(RecordToJson<Json>(item));
        return result;
    } else {
        // Parentheses matter here: with braces the library can take the value as a one-element
        // list and wrap it in an array.
        return Json(field);
    }
}

// Writes each field of the table whatever its need or value, so optional fields that a loaded file
// left out appear with their defaults after a save. Reading ignores none of them, so the result
// loads again.
template <typename Json, LevelRecord R>
Json RecordToJson(const R& record) {
    Json result = Json::object();
    EachField(record, [&result](std::string_view key, Need, const auto& field) {
        result[std::string(key)] = FieldToJson<Json>(field);
    });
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
            // Dumping the key as a JSON string adds the quotes and escapes whatever needs it.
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
    if (map.arrays.empty()) {
        // Keeps the "arrays" key even without rows, since a required map that lacks it would not
        // load.
        out += "{\"arrays\": []}";
        return;
    }
    // One width serves the whole map, so columns line up across rows. The minus sign counts: cells
    // 0, 12 and -1 give a width of 2 and print as " 0, 12, -1".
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
            // Cannot underflow, as the loop above measured these same numbers. The added spaces
            // are plain JSON whitespace and vanish on loading.
            out.append(cellWidth - text.size(), ' ');
            out += text;
        }
        // JSON allows no comma after the last element, so the last row closes without one.
        out += r + 1 < map.arrays.size() ? "]},\n" : "]}\n";
    }
    out += "  ]}";
}

// Puts one element on each line, however long, so a changed block or gate shows as one changed
// line. An empty list stays on the line of its key.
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
    // The length 3 is given explicitly because the set contains a NUL, at which a plain string
    // literal would end. A backslash or colon is a separator or drive mark on some platforms and
    // an ordinary character on others, so refusing them gives an index the same meaning
    // everywhere.
    if (entry.find_first_of(std::string_view("\\:\0", 3)) != std::string::npos) {
        return quoted + " holds a backslash, colon or NUL; use plain names and '/'";
    }
    const fs::path path(entry);
    // The second test adds paths that have a root but are not absolute, such as "/a.json" on
    // Windows, where an absolute path also needs a drive.
    if (path.is_absolute() || path.has_root_path()) {
        return quoted + " is an absolute path; entries are relative to the index's folder";
    }
    // Split the text itself: path iteration would hide an empty part ("a//b", "a/").
    std::size_t start = 0;
    // The bound includes the position just past the end so that a trailing slash is seen: "a/"
    // gives the part "a", then start is 2, equal to the size, and the empty last part is refused.
    // For "a.json" start becomes 7, past the size of 6, and the loop ends.
    while (start <= entry.size()) {
        // Without another slash find answers npos, and the minimum turns that into the end of the
        // text.
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        const std::string_view part = std::string_view(entry).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return quoted +
                   " has an empty, \".\" or \"..\" part; entries stay inside the levels folder";
        }
        start = end + 1;
    }
    // The comparison is exact, so "a.JSON" is refused. So is a bare ".json", which the library
    // treats as a name without an extension.
    if (path.extension() != ".json") {
        return quoted + " is not a .json file name";
    }
    return std::nullopt;
}

// Why an entry whose text stays in the folder still leads out of it, through a symbolic link
// to a file or to a folder on its way, or none. The folder is `realFolder` with its own links
// followed.
std::optional<std::string> IndexLinkProblem(const std::string& entry, const fs::path& realFolder,
                                            const fs::path& file) {
    std::error_code error;
    // Follows the links in the part of the path that exists and keeps the rest as text, so an
    // entry for a file that does not exist passes here and fails later, when it is loaded.
    const fs::path real = fs::weakly_canonical(file, error);
    const std::string quoted = "\"" + Excerpt(entry) + "\"";
    if (error) return quoted + " cannot be followed: " + error.message();
    // Compares whole path parts, not characters. With the folder /g/levels, /g/levels/a.json uses
    // up all the folder's parts and has one left, while /g/levels2/a.json differs at "levels2",
    // although its text starts the same.
    const auto [folderEnd, realEnd] =
        std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    // The second test refuses an entry that resolves to the folder itself, which leaves no part to
    // name a file.
    if (folderEnd != realFolder.end() || realEnd == real.end()) {
        return quoted + " is a link to a place outside the levels folder";
    }
    return std::nullopt;
}

// One entry of the list as the file it names, checked to stay inside the folder.
Loaded<fs::path> ReadIndexEntry(const json& value, const std::string& where, const fs::path& folder,
                                const fs::path& realFolder) {
    using File = Loaded<fs::path>;
    if (!value.is_string()) return File::Failure(*TypeFault(where, "a file name string", value));
    const std::string entry = value.get<std::string>();
    if (const auto problem = IndexEntryProblem(entry))
        return File::Failure(*FaultAt(where, *problem));
    // Joining comes after the text check on purpose: joining an absolute path would replace the
    // folder instead of extending it. The path handed back is this joined one, not the one with
    // its links followed.
    fs::path file = folder / fs::path(entry);
    if (const auto problem = IndexLinkProblem(entry, realFolder, file)) {
        return File::Failure(*FaultAt(where, *problem));
    }
    return {std::move(file), {}};
}

// The error is "PATH: PROBLEM", like a level record's.
Loaded<std::vector<fs::path>> ReadIndexEntries(const json& value, const fs::path& folder) {
    using Files = Loaded<std::vector<fs::path>>;
    if (Fault fault = ExpectObject(value, "", {"levels"})) return Files::Failure(std::move(*fault));
    // Must precede the lookup below, because reading a missing key from a const JSON value is
    // undefined.
    if (!value.contains("levels")) return Files::Failure(*MissingField("levels", Need::Required));
    const json& levels = value["levels"];
    if (Fault fault = ExpectArray(levels, "levels")) return Files::Failure(std::move(*fault));
    std::error_code error;
    // Resolved once for the whole list; the entries are compared with this form because their own
    // paths are resolved too. An unresolved folder that is reached through a link would not match
    // them.
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error) {
        return Files::Failure(*FaultAt("", "its folder cannot be followed: " + error.message()));
    }
    std::vector<fs::path> files;
    files.reserve(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        Loaded<fs::path> file = ReadIndexEntry(levels[i], Item("levels", i), folder, realFolder);
        // One bad entry refuses the whole index, so callers do not get a shortened list. Good
        // entries keep the order of the file, and repeated ones are kept.
        if (!file.Ok()) return Files::Failure(std::move(file.error));
        files.push_back(std::move(*file.data));
    }
    return {std::move(files), {}};
}

}  // namespace

// ---------------------------------------------------------------------------------------------

LevelLoadResult ParseLevel(const json& value, std::string_view fileLabel) {
    const auto refused = [fileLabel](const std::string& fault) {
        return LevelLoadResult::Failure(Label(fileLabel) + ": " + fault);
    };
    // The reader's faults are values; what can still throw is the library (out of memory).
    try {
        // Reading has to succeed before the limits are checked, since after a fault there is no
        // complete record to check.
        LevelLoadResult read = ReadBoardData(value);
        if (!read.Ok()) return refused(read.error);
        if (Fault fault = CheckLimits(*read.data)) return refused(*fault);
        return read;
    } catch (const std::exception& e) {
        return refused(*FaultAt("", "cannot load: " + Excerpt(e.what())));
    }
}

// Prefer this over ParseLevel when the text is at hand: repeated keys are found while parsing, and
// a JSON value that is already built no longer shows them.
LevelLoadResult ParseLevelText(std::string_view text, std::string_view fileLabel) {
    const Loaded<json> value = ParseJson(text);
    if (!value.Ok()) return LevelLoadResult::Failure(Label(fileLabel) + ": " + value.error);
    return ParseLevel(*value.data, fileLabel);
}

LevelLoadResult LoadLevelFile(const fs::path& file) {
    const Loaded<std::string> text = ReadWholeLevelFile(file);
    // Passed on unchanged because ReadWholeLevelFile has put the file name in front; adding a
    // label here would print it twice.
    if (!text.Ok()) return LevelLoadResult::Failure(text.error);
    return ParseLevelText(*text.data, file.string());
}

// Gives "PATH: PROBLEM" without a file name, or none for a record that keeps the limits.
// SaveLevelFile uses it as its gate.
std::optional<std::string> FindLevelFault(const BoardData& data) {
    return CheckLimits(data);
}

// The result's keys are sorted by the library, so a dump starts with blockPairs, not limitTime.
// For the table's order use LevelToText, which builds on ordered_json. The record is not checked
// here.
json LevelToJson(const BoardData& data) {
    return RecordToJson<json>(data);
}

// Lays out the file by hand: one top-level field after another, map rows aligned, list elements
// one per line. It does not check the record either; SaveLevelFile does that first.
std::string LevelToText(const BoardData& data) {
    std::string out = "{";
    // Goes before each field rather than after it: a line break for the first, a comma and a line
    // break from then on, so no comma follows the last field.
    const char* separator = "\n";
    EachField(data, [&](std::string_view key, Need, const auto& field) {
        using Field = std::decay_t<decltype(field)>;
        out += separator;
        out += "  \"" + std::string(key) + "\": ";
        if constexpr (std::is_same_v<Field, MyArray2D>) {
            AppendMap(field, out);
        } else if constexpr (std::is_same_v<Field, int32_t>) {
            out += FieldToJson<ordered_json>(field).dump();
        } else {
            // Takes it that what is neither a map nor an integer is a list. A new BoardData field
            // of another kind, such as a flag or a single record, needs its own branch above.
            AppendList(FieldToJson<ordered_json>(field), out);
        }
        separator = ",\n";
    });
    out += "\n}\n";
    return out;
}

std::optional<std::string> SaveLevelFile(const fs::path& file, const BoardData& data) {
    std::optional<std::string> problem;
    // Checked before anything is written, so an invalid record leaves the existing file as it was.
    if (const auto fault = FindLevelFault(data)) {
        problem = "not saved, the record is invalid: " + *fault;
    } else {
        // An exception from building the text or from the write becomes the same kind of message
        // as a reported problem, so callers have one result to test.
        try {
            problem = ReplaceFileAtomically(file, LevelToText(data));
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    // None means the file was saved. A failure is both logged and returned, so a caller that shows
    // the message need not log it again.
    if (!problem) return std::nullopt;
    std::string message = file.string() + ": " + *problem;
    Log::Error(message);
    return message;
}

Loaded<std::vector<fs::path>> ReadLevelIndex(const fs::path& indexFile) {
    using Files = Loaded<std::vector<fs::path>>;
    const Loaded<std::string> text = ReadWholeLevelFile(indexFile);
    if (!text.Ok()) return Files::Failure(text.error);
    const Loaded<json> value = ParseJson(*text.data);
    if (!value.Ok()) return Files::Failure(indexFile.string() + ": " + value.error);
    try {
        // Entries are relative to the folder that holds the index, not to the working directory.
        // The entries' files are not opened here.
        Files files = ReadIndexEntries(*value.data, indexFile.parent_path());
        if (!files.Ok()) return Files::Failure(indexFile.string() + ": " + files.error);
        return files;
    } catch (const std::exception& e) {
        return Files::Failure(indexFile.string() + ": " + Excerpt(e.what()));
    }
}

// Looks at the folder itself, not its subfolders, and answers the paths without reading the files.
// A folder without level files gives an empty list, not a failure.
Loaded<std::vector<fs::path>> ListLevelDirectory(const fs::path& dir) {
    using Files = Loaded<std::vector<fs::path>>;
    std::vector<fs::path> files;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    while (it != fs::directory_iterator()) {
        const fs::path& path = it->path();
        // Kept apart from ec: an entry whose type cannot be read is skipped, while an error in ec
        // fails the whole listing.
        std::error_code typeError;
        // Index and tips files share the extension but hold no level, so they are left out by
        // name. The extension is compared exactly, so "a.JSON" is not listed.
        if (path.extension() == ".json" && path.filename() != "index.json" &&
            path.filename() != kLevelTipsFile && it->is_regular_file(typeError)) {
            // Stores a copy, which is needed because path refers into the iterator and changes
            // when it moves on.
            files.push_back(path);
        }
        it.increment(ec);
        if (ec) break;
    }
    // Tested again after the loop because a failed step ends it early. The names gathered so far
    // are dropped, as an incomplete list would look like a complete one.
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    // The order of a directory listing is unspecified, so sorting makes it repeatable. Names
    // compare character by character, which puts "level10.json" before "level2.json"; numbers need
    // leading zeros to sort by value.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return {std::move(files), {}};
}

}  // namespace hg
