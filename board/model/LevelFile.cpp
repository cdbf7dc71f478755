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
    return path.empty() ? Excerpt(key) : path + "." + Excerpt(key);
}

std::string Item(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string CellPath(const std::string& mapPath, std::size_t col, std::size_t row) {
    return Item(Child(Item(Child(mapPath, "arrays"), row), "ints"), col) + " (column " +
           std::to_string(col) + ", row " + std::to_string(row) + ")";
}

// Thrown and caught only inside this file: it carries the first fault out of the recursive
// reader without threading a status through every call.
struct Fault final {
    std::string where;
    std::string problem;
};

[[noreturn]] void Fail(std::string where, std::string problem) {
    throw Fault{std::move(where), std::move(problem)};
}

std::string Label(std::string_view label) {
    return label.empty() ? std::string("<level>") : std::string(label);
}

std::string FaultText(std::string_view label, const Fault& fault) {
    const std::string where = fault.where.empty() ? "(top level)" : fault.where;
    return Label(label) + ": " + where + ": " + fault.problem;
}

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

[[noreturn]] void FailType(const std::string& where, std::string_view expected, const json& v) {
    Fail(where, "expected " + std::string(expected) + ", found " + Describe(v));
}

// ---------------------------------------------------------------------------------------------
// JSON text

// Parses text and reports a repeated key in one object: the parser would silently keep only
// the last value, which loses what the designer wrote first.
Loaded<json> ParseJson(std::string_view text) {
    struct Frame {
        bool isObject = false;
        std::set<std::string> keys;
        std::string key;
        std::size_t index = 0;
    };
    std::vector<Frame> stack;
    std::optional<std::string> duplicate;

    auto currentPath = [&stack] {
        std::string path;
        for (const Frame& frame : stack) {
            path = frame.isObject ? Child(path, frame.key) : Item(path, frame.index);
        }
        return path;
    };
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
                if (!frame.keys.insert(frame.key).second && !duplicate) duplicate = currentPath();
                break;
            }
            case json::parse_event_t::value:
                elementDone();
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                stack.pop_back();
                elementDone();
                break;
        }
        return true;
    };

    if (auto tooDeep = JsonDepthProblem(text)) return Loaded<json>::Failure(std::move(*tooDeep));
    try {
        json value = json::parse(text.begin(), text.end(), callback);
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

template <class T>
concept LevelRecord = requires(T& record) {
    EachField(record, NoVisit{});
};

// A list of records (a type without `value_type` is none).
template <class T>
concept RecordList = LevelRecord<typename T::value_type>;

template <LevelRecord R>
bool HasField(const R& record, std::string_view key) {
    bool found = false;
    EachField(record,
              [&](std::string_view name, Need, const auto&) { found = found || name == key; });
    return found;
}

// ---------------------------------------------------------------------------------------------
// Reading records. Every reader takes the JSON value and its path, and fails with that path.

void ExpectObject(const json& value, const std::string& path,
                  std::initializer_list<std::string_view> fields) {
    if (!value.is_object()) FailType(path, "an object", value);
    for (const auto& [key, unused] : value.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
            Fail(Child(path, key), "unknown field");
        }
    }
}

template <LevelRecord R>
void ExpectObjectOf(const json& value, const std::string& path, const R& record) {
    if (!value.is_object()) FailType(path, "an object", value);
    for (const auto& [key, unused] : value.items()) {
        if (!HasField(record, key)) Fail(Child(path, key), "unknown field");
    }
}

const json& ExpectArray(const json& value, const std::string& path) {
    if (!value.is_array()) FailType(path, "an array", value);
    return value;
}

int32_t ReadInt(const json& value, const std::string& where) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax)) {
            Fail(where, "the integer " + value.dump() + " does not fit in 32 bits");
        }
        return static_cast<int32_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < kMin || v > kMax) {
            Fail(where, "the integer " + value.dump() + " does not fit in 32 bits");
        }
        return static_cast<int32_t>(v);
    }
    FailType(where, "a 32-bit integer", value);
}

template <typename E>
std::string UnknownEnumProblem(int32_t raw) {
    const auto& names = EnumNames<E>::names;
    return "unknown enumeration value " + std::to_string(raw) + " (0 to " +
           std::to_string(names.size() - 1) + ": " + std::string(names.front()) + " ... " +
           std::string(names.back()) + ")";
}

void Read(const json& value, const std::string& path, int32_t& out) {
    out = ReadInt(value, path);
}

void Read(const json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) FailType(path, "true or false", value);
    out = value.get<bool>();
}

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

template <LevelRecord R>
void Read(const json& value, const std::string& path, R& out);

template <typename T>
void Read(const json& value, const std::string& path, std::vector<T>& out) {
    const json& array = ExpectArray(value, path);
    out.clear();
    out.resize(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) Read(array[i], Item(path, i), out[i]);
}

// Maps name their cells by column and row as well as by JSON path, since that is how a
// designer finds them.
void ReadMap(const json& value, const std::string& path, Need need, MyArray2D& out) {
    ExpectObject(value, path, {"arrays"});
    const auto arraysIt = value.find("arrays");
    const std::string arraysPath = Child(path, "arrays");
    if (arraysIt == value.end()) {
        if (need == Need::Required) Fail(arraysPath, "required field is missing");
        return;
    }
    const json& rows = ExpectArray(*arraysIt, arraysPath);
    out.arrays.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rowPath = Item(arraysPath, r);
        ExpectObject(rows[r], rowPath, {"ints"});
        const auto intsIt = rows[r].find("ints");
        const std::string intsPath = Child(rowPath, "ints");
        if (intsIt == rows[r].end()) {
            if (need == Need::Required) Fail(intsPath, "required field is missing");
            continue;
        }
        const json& cells = ExpectArray(*intsIt, intsPath);
        std::vector<int32_t>& ints = out.arrays[r].ints;
        ints.resize(cells.size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            ints[c] = ReadInt(cells[c], CellPath(path, c, r));
        }
    }
}

// Reads object field `key` into out; a missing optional field leaves out at its default.
template <typename T>
void Field(const json& object, const std::string& path, std::string_view key, Need need, T& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
        if (need == Need::Required) Fail(Child(path, key), "required field is missing");
        return;
    }
    const std::string where = Child(path, key);
    if constexpr (std::is_same_v<T, MyArray2D>) {
        ReadMap(*it, where, need, out);
    } else if constexpr (std::is_enum_v<T>) {
        if (need == Need::Carried) {
            out = static_cast<T>(ReadInt(*it, where));
        } else {
            Read(*it, where, out);
        }
    } else {
        Read(*it, where, out);
    }
}

template <LevelRecord R>
void Read(const json& value, const std::string& path, R& out) {
    ExpectObjectOf(value, path, out);
    EachField(out, [&](std::string_view key, Need need, auto& field) {
        Field(value, path, key, need, field);
    });
}

BoardData ReadBoardData(const json& value) {
    BoardData data;
    Read(value, "", data);
    return data;
}

// ---------------------------------------------------------------------------------------------
// Limits of the level model, checked on the record so that records built in code get the same
// verdict as loaded ones.

void CheckBoardMapShape(const MyArray2D& map) {
    if (map.arrays.empty()) Fail("map.arrays", "the layout map has no rows");
    if (map.arrays.size() > kMaxBoardSide) {
        Fail("map.arrays", "the layout map has " + std::to_string(map.arrays.size()) +
                               " rows; a board has at most " + std::to_string(kMaxBoardSide));
    }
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

void CheckObjectMapShape(const MyArray2D& objectMap, const MyArray2D& map) {
    const std::size_t height = map.arrays.size();
    const std::size_t width = map.arrays[0].ints.size();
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
    const auto tooMany = [](std::size_t count, std::string_view what) {
        return "the level " + std::string(what) + " " + std::to_string(count) +
               " blocks; a board has at most " + std::to_string(kMaxBoardBlocks);
    };
    if (data.colorBlockGroups.size() > kMaxBoardBlocks) {
        Fail("colorBlockGroups", tooMany(data.colorBlockGroups.size(), "defines"));
    }
    std::size_t placed = 0;
    for (const MyArray& row : data.objectMap.arrays) {
        placed += static_cast<std::size_t>(
            std::count_if(row.ints.begin(), row.ints.end(), [](int32_t v) { return v >= 1; }));
    }
    if (placed > kMaxBoardBlocks) Fail("objectMap", tooMany(placed, "places"));
}

// The win is checked when a block leaves, so a board without blocks could only run out of time.
void CheckHasBlocks(const MyArray2D& objectMap) {
    for (const MyArray& row : objectMap.arrays) {
        if (std::any_of(row.ints.begin(), row.ints.end(), [](int32_t v) { return v >= 1; })) {
            return;
        }
    }
    Fail("objectMap", "the level has no blocks, so it can never be won");
}

void CheckLimits(const BoardData& data) {
    CheckBoardMapShape(data.map);
    CheckObjectMapShape(data.objectMap, data.map);
    CheckBlockCount(data);
    CheckReferences(data.map, "map", data.colorGates.size(), "gate", "colorGates");
    CheckReferences(data.objectMap, "objectMap", data.colorBlockGroups.size(), "block",
                    "colorBlockGroups");
    CheckEnums(data);
    CheckHasBlocks(data.objectMap);
}

// ---------------------------------------------------------------------------------------------
// Writing

template <typename E>
int32_t Stored(E value) {
    return static_cast<int32_t>(value);
}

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

template <typename Json, LevelRecord R>
Json RecordToJson(const R& record);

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
        return Json(field);
    }
}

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
        out += "{\"arrays\": []}";
        return;
    }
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
            out.append(cellWidth - text.size(), ' ');
            out += text;
        }
        out += r + 1 < map.arrays.size() ? "]},\n" : "]}\n";
    }
    out += "  ]}";
}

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
    if (entry.find_first_of(std::string_view("\\:\0", 3)) != std::string::npos) {
        return quoted + " holds a backslash, colon or NUL; use plain names and '/'";
    }
    const fs::path path(entry);
    if (path.is_absolute() || path.has_root_path()) {
        return quoted + " is an absolute path; entries are relative to the index's folder";
    }
    // Split the text itself: path iteration would hide an empty part ("a//b", "a/").
    std::size_t start = 0;
    while (start <= entry.size()) {
        const std::size_t end = std::min(entry.find('/', start), entry.size());
        const std::string_view part = std::string_view(entry).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return quoted +
                   " has an empty, \".\" or \"..\" part; entries stay inside the levels folder";
        }
        start = end + 1;
    }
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
    const fs::path real = fs::weakly_canonical(file, error);
    const std::string quoted = "\"" + Excerpt(entry) + "\"";
    if (error) return quoted + " cannot be followed: " + error.message();
    const auto [folderEnd, realEnd] =
        std::mismatch(realFolder.begin(), realFolder.end(), real.begin(), real.end());
    if (folderEnd != realFolder.end() || realEnd == real.end()) {
        return quoted + " is a link to a place outside the levels folder";
    }
    return std::nullopt;
}

std::vector<fs::path> ReadIndexEntries(const json& value, const fs::path& folder) {
    ExpectObject(value, "", {"levels"});
    if (!value.contains("levels")) Fail("levels", "required field is missing");
    const json& levels = ExpectArray(value["levels"], "levels");
    std::vector<fs::path> files;
    files.reserve(levels.size());
    std::error_code error;
    const fs::path realFolder = fs::weakly_canonical(folder, error);
    if (error) Fail("", "its folder cannot be followed: " + error.message());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string where = Item("levels", i);
        if (!levels[i].is_string()) FailType(where, "a file name string", levels[i]);
        const std::string entry = levels[i].get<std::string>();
        if (const auto problem = IndexEntryProblem(entry)) Fail(where, *problem);
        files.push_back(folder / fs::path(entry));
        if (const auto problem = IndexLinkProblem(entry, realFolder, files.back())) {
            Fail(where, *problem);
        }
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
        result.data = std::move(data);
    } catch (const Fault& fault) {
        result.error = FaultText(fileLabel, fault);
    } catch (const std::exception& e) {
        result.error = FaultText(fileLabel, Fault{"", "cannot load: " + Excerpt(e.what())});
    }
    return result;
}

LevelLoadResult ParseLevelText(std::string_view text, std::string_view fileLabel) {
    const Loaded<json> value = ParseJson(text);
    if (!value.Ok()) return LevelLoadResult::Failure(Label(fileLabel) + ": " + value.error);
    return ParseLevel(*value.data, fileLabel);
}

LevelLoadResult LoadLevelFile(const fs::path& file) {
    const Loaded<std::string> text = ReadWholeLevelFile(file);
    if (!text.Ok()) return LevelLoadResult::Failure(text.error);
    return ParseLevelText(*text.data, file.string());
}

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
    return RecordToJson<json>(data);
}

std::string LevelToText(const BoardData& data) {
    std::string out = "{";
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
            AppendList(FieldToJson<ordered_json>(field), out);
        }
        separator = ",\n";
    });
    out += "\n}\n";
    return out;
}

std::optional<std::string> SaveLevelFile(const fs::path& file, const BoardData& data) {
    std::optional<std::string> problem;
    if (const auto fault = FindLevelFault(data)) {
        problem = "not saved, the record is invalid: " + *fault;
    } else {
        try {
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

Loaded<std::vector<fs::path>> ReadLevelIndex(const fs::path& indexFile) {
    using Files = Loaded<std::vector<fs::path>>;
    const Loaded<std::string> text = ReadWholeLevelFile(indexFile);
    if (!text.Ok()) return Files::Failure(text.error);
    const Loaded<json> value = ParseJson(*text.data);
    if (!value.Ok()) return Files::Failure(indexFile.string() + ": " + value.error);
    try {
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
    fs::directory_iterator it(dir, ec);
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    while (it != fs::directory_iterator()) {
        const fs::path& path = it->path();
        std::error_code typeError;
        if (path.extension() == ".json" && path.filename() != "index.json" &&
            path.filename() != kLevelTipsFile && it->is_regular_file(typeError)) {
            files.push_back(path);
        }
        it.increment(ec);
        if (ec) break;
    }
    if (ec) return Files::Failure(dir.string() + ": cannot list the folder: " + ec.message());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return {std::move(files), {}};
}

}  // namespace hg
