/*
 * Checks that level files turn into board records and back without loss, and that a bad file is
 * refused with a short message naming the file and the place of the fault. The refusal cases take
 * the tutorial level as JSON, break one thing and hand it to ParseLevel; other tests go through
 * text or through files in a folder of their own. A load gives either data or an error, so a test
 * looks at Ok() before it reads the data, while a save gives back a reason only when it failed.
 * Level lists are tested the same way, and the closing tests run the loader over the levels that
 * ship with the game.
 */
#include "board/model/LevelFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace hg {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The one-block tutorial level, every carried field written out.
constexpr const char* kTutorialText = R"({
  "limitTime": 60,
  "map": { "arrays": [ { "ints": [-1, -1, 1, -1, -1] },
                       { "ints": [-1,  0, 0,  0, -1] },
                       { "ints": [-1,  0, 0,  0, -1] },
                       { "ints": [-1, -1, -1, -1, -1] } ] },
  "colorBlockGroups": [
    { "name": 1, "colorBlockRotate": 0, "colorId": 3,
      "colorBlockObject": { "moveType": 1, "layerColorId": 0, "iceBlockRequire": 0, "star": false,
                            "chain": 0, "key": false, "bombLimitTime": 0, "scissorColorId": 0,
                            "ropeBlockObject": { "colorIds": [], "startType": 0 }, "screw": false } } ],
  "colorGates": [
    { "name": 1, "colorId": 3, "colorBlockRotate": 2,
      "gateBlockObject": { "star": false, "door": false, "initOpenDoor": false, "iceBlockRequire": 0,
                           "movingDoorDirection": 0, "moreColorIds": [] } } ],
  "objectMap": { "arrays": [ { "ints": [0, 0, 0, 0, 0] },
                             { "ints": [0, 0, 1, 0, 0] },
                             { "ints": [0, 0, 0, 0, 0] },
                             { "ints": [0, 0, 0, 0, 0] } ] },
  "colorFullPathMap": { "arrays": [] },
  "blockPairs": [],
  "woodBlockArray": []
})";

// Only the required fields; every carried one left out.
constexpr const char* kMinimalText = R"({
  "limitTime": 60,
  "map": {"arrays": [{"ints": [-1, -1, 1, -1, -1]}, {"ints": [-1, 0, 0, 0, -1]},
                     {"ints": [-1, 0, 0, 0, -1]}, {"ints": [-1, -1, -1, -1, -1]}]},
  "colorBlockGroups": [{"name": 1, "colorBlockRotate": 0, "colorId": 3,
                        "colorBlockObject": {"moveType": 1}}],
  "colorGates": [{"name": 1, "colorId": 3, "colorBlockRotate": 2}],
  "objectMap": {"arrays": [{"ints": [0, 0, 0, 0, 0]}, {"ints": [0, 0, 1, 0, 0]},
                           {"ints": [0, 0, 0, 0, 0]}, {"ints": [0, 0, 0, 0, 0]}]}
})";

// Every carried field away from its default, arrays of several elements in an order that no
// sorting would produce, and a value at each end of the 32-bit range.
constexpr const char* kCarriedText = R"({
  "limitTime": 2147483647,
  "map": {"arrays": [{"ints": [-1, 2, -1, -1]}, {"ints": [-3, 0, 0, 1]},
                     {"ints": [-1, 0, 0, -1]}, {"ints": [-1, -1, -1, -1]}]},
  "colorBlockGroups": [
    {"name": 8, "colorBlockRotate": 3, "colorId": 7,
     "colorBlockObject": {"moveType": 2, "layerColorId": 5, "iceBlockRequire": 3, "star": true,
                          "chain": -2147483648, "key": true, "bombLimitTime": 30,
                          "scissorColorId": 4,
                          "ropeBlockObject": {"colorIds": [9, 1, 5], "startType": 1},
                          "screw": true}},
    {"name": 0, "colorBlockRotate": 1, "colorId": 2,
     "colorBlockObject": {"moveType": 0, "layerColorId": 0, "iceBlockRequire": 0, "star": false,
                          "chain": 0, "key": false, "bombLimitTime": 0, "scissorColorId": 0,
                          "ropeBlockObject": {"colorIds": [], "startType": 2}, "screw": false}}],
  "colorGates": [
    {"name": 2, "colorId": 7, "colorBlockRotate": 1,
     "gateBlockObject": {"star": true, "door": true, "initOpenDoor": true, "iceBlockRequire": 6,
                         "movingDoorDirection": 2, "moreColorIds": [3, 1, 2]}},
    {"name": 0, "colorId": 2, "colorBlockRotate": 2,
     "gateBlockObject": {"star": false, "door": false, "initOpenDoor": false,
                         "iceBlockRequire": 0, "movingDoorDirection": 1, "moreColorIds": []}}],
  "objectMap": {"arrays": [{"ints": [0, 0, 0, 0]}, {"ints": [0, 2, -5, 0]},
                           {"ints": [0, 1, 0, 0]}, {"ints": [0, 0, 0, 0]}]},
  "colorFullPathMap": {"arrays": [{"ints": [4, 3, 2]}, {"ints": [1]}, {"ints": []}]},
  "blockPairs": [{"id1": 2, "id2": 1, "moreIds": [7, 3]}, {"id1": 0, "id2": 0, "moreIds": []}],
  "woodBlockArray": [{"ids": [5, 4], "blockRequire": 2}, {"ids": [1], "blockRequire": 0}]
})";

// Parses the text again on each call and returns a separate value, so a case may change its copy
// without touching another's.
json Tutorial() {
    return json::parse(kTutorialText);
}

// A fresh folder per use, removed afterwards.
class TempFolder final {
  public:
    // The random number keeps test processes that run side by side apart, and the counter keeps
    // the folders of one process apart. Two folders in one test, as in the symbolic link test,
    // therefore never share a path.
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ =
            fs::temp_directory_path() / ("hg_level_test_" + std::to_string(std::random_device{}()) +
                                         "_" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    // Uses the overload that reports through an error code, because an exception leaving a
    // destructor would end the whole run. Links inside the folder are removed as links; what they
    // point to stays.
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

    // The name may contain folders, such as "pack/level001.json"; they are made first. Writing the
    // same name again replaces the file, which the loops over cases rely on.
    fs::path Write(const std::string& name, const std::string& text) const {
        const fs::path file = path_ / name;
        fs::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given on every system. The stream is a temporary, so it
        // is flushed and closed at the end of this statement and the file is complete when the
        // path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

  private:
    fs::path path_;
};

// Looks for each part from the start of the message, so their order is not checked. A missing part
// does not stop the loop, and one run reports all that are absent.
void ExpectContainsAll(const std::string& message, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        EXPECT_NE(message.find(part), std::string::npos)
            << "message \"" << message << "\" lacks \"" << part << "\"";
    }
}

// ---------------------------------------------------------------------------------------------
// Refusals: each case breaks the tutorial level in one way.

struct RefusalCase {
    // Becomes the last piece of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    std::string name;
    // Changes the tutorial level in place. It may also replace the whole value, as the case with
    // an array at the top level does.
    std::function<void(json&)> breakLevel;
    // Each of these must occur in the message: usually the path with its colon, then the words of
    // the reason.
    std::vector<std::string> parts;
};

// GoogleTest finds this through the type's namespace and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(LevelRefusal, NamesFilePathAndCell) {
    json level = Tutorial();
    GetParam().breakLevel(level);
    // The JSON is already in memory, so the path is only a label for the message and no such file
    // has to exist.
    const LevelLoadResult result = ParseLevel(level, "levels/broken.json");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line: " << result.error;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with the file name.
    EXPECT_EQ(result.error.rfind("levels/broken.json: ", 0), 0u) << result.error;
    ExpectContainsAll(result.error, GetParam().parts);
}

// Rows and columns count from 0, but gate and block numbers count from 1: a 2 in the map asks for
// the second gate and is refused when colorGates has one. A path gives the row first,
// arrays[1].ints[3], while the words in brackets give the column first, (column 3, row 1). The
// unbroken level is 5 columns by 4 rows with one gate and one block.
const RefusalCase kRefusals[] = {
    // Map shapes
    {"RaggedMapRow",
     [](json& j) {
         // Row 0 sets the width, so it is row 2, now one cell short, that gets the blame.
         j["map"]["arrays"][2]["ints"] = {-1, 0, 0, -1};
     },
     {"map.arrays[2].ints:", "row 2 has 4 columns but row 0 has 5"}},
    {"MapWithoutRows",
     [](json& j) { j["map"]["arrays"] = json::array(); },
     {"map.arrays:", "no rows"}},
    {"EmptyFirstRow",
     [](json& j) { j["map"]["arrays"][0]["ints"] = json::array(); },
     {"map.arrays[0].ints:", "row 0", "empty"}},
    {"MapRowWithoutInts",
     [](json& j) { j["map"]["arrays"][1].erase("ints"); },
     {"map.arrays[1].ints:", "missing"}},
    {"ObjectMapTooFewRows",
     [](json& j) { j["objectMap"]["arrays"].erase(3); },
     {"objectMap.arrays:", "3 rows but the layout map has 4"}},
    {"ObjectMapRowTooShort",
     [](json& j) {
         // The object map is measured against the layout map and not against its own first row,
         // hence the other wording.
         j["objectMap"]["arrays"][1]["ints"] = {0, 0, 1, 0};
     },
     {"objectMap.arrays[1].ints:", "row 1 has 4 columns but the layout map has 5"}},
    // References past the arrays
    {"GatePastColorGates",
     [](json& j) { j["map"]["arrays"][1]["ints"][3] = 2; },
     {"map.arrays[1].ints[3] (column 3, row 1):", "gate number 2", "colorGates has 1"}},
    {"GateWithoutAnyGates",
     [](json& j) { j["colorGates"] = json::array(); },
     {"map.arrays[0].ints[2] (column 2, row 0):", "colorGates has 0"}},
    {"BlockPastColorBlockGroups",
     [](json& j) { j["objectMap"]["arrays"][2]["ints"][1] = 2; },
     {"objectMap.arrays[2].ints[1] (column 1, row 2):", "block number 2",
      "colorBlockGroups has 1"}},
    // A board that can never be won: blocks defined, none placed, or none at all
    {"NoBlockPlaced",
     [](json& j) { j["objectMap"]["arrays"][1]["ints"][2] = 0; },
     {"objectMap: the level has no blocks, so it can never be won"}},
    {"NoBlocksAtAll",
     [](json& j) {
         // The cell has to change along with the definitions. If it stayed 1, the fault found
         // would be a block number past an empty list. A negative value places no block, just as 0
         // does.
         j["objectMap"]["arrays"][1]["ints"][2] = -3;
         j["colorBlockGroups"] = json::array();
     },
     {"objectMap: the level has no blocks, so it can never be won"}},
    // Required fields
    {"BlockWithoutColorBlockObject",
     [](json& j) { j["colorBlockGroups"][0].erase("colorBlockObject"); },
     {"colorBlockGroups[0].colorBlockObject:", "required field is missing"}},
    {"BlockWithoutMoveType",
     [](json& j) { j["colorBlockGroups"][0]["colorBlockObject"].erase("moveType"); },
     {"colorBlockGroups[0].colorBlockObject.moveType:", "required field is missing"}},
    {"NoLimitTime",
     [](json& j) { j.erase("limitTime"); },
     {"limitTime:", "required field is missing"}},
    {"NoObjectMap",
     [](json& j) { j.erase("objectMap"); },
     {"objectMap:", "required field is missing"}},
    {"GateWithoutColor",
     [](json& j) { j["colorGates"][0].erase("colorId"); },
     {"colorGates[0].colorId:", "required field is missing"}},
    // Wrong JSON types
    {"TopLevelArray",
     [](json& j) { j = json::array(); },
     {"(top level): expected an object, found an array"}},
    {"LimitTimeAsString",
     [](json& j) { j["limitTime"] = "60"; },
     {"limitTime: expected a 32-bit integer, found a string"}},
    {"LimitTimeWithFraction",
     [](json& j) { j["limitTime"] = 60.5; },
     {"limitTime:", "non-integer number 60.5"}},
    {"LimitTimeWholeFloat",
     [](json& j) { j["limitTime"] = 60.0; },
     {"limitTime:", "non-integer number 60.0"}},
    {"LimitTimeAbove32Bits",
     [](json& j) { j["limitTime"] = 2147483648u; },
     {"limitTime:", "2147483648 does not fit in 32 bits"}},
    {"ColorBelow32Bits",
     [](json& j) { j["colorBlockGroups"][0]["colorId"] = -2147483649LL; },
     {"colorBlockGroups[0].colorId:", "-2147483649 does not fit in 32 bits"}},
    {"MapCellBoolean",
     [](json& j) { j["map"]["arrays"][2]["ints"][2] = true; },
     {"map.arrays[2].ints[2] (column 2, row 2):", "found the boolean true"}},
    {"ObjectCellFloat",
     [](json& j) { j["objectMap"]["arrays"][3]["ints"][4] = 1.5; },
     {"objectMap.arrays[3].ints[4] (column 4, row 3):", "non-integer"}},
    {"CarriedMapCellString",
     [](json& j) {
         // This map is empty in the tutorial, so the case gives it one row, with a text in column
         // 1.
         j["colorFullPathMap"]["arrays"] =
             json::array({json::object({{"ints", json::array({1, "x"})}})});
     },
     {"colorFullPathMap.arrays[0].ints[1] (column 1, row 0):", "string"}},
    {"StarAsNumber",
     [](json& j) { j["colorBlockGroups"][0]["colorBlockObject"]["star"] = 1; },
     {"colorBlockGroups[0].colorBlockObject.star: expected true or false"}},
    {"NullCarriedField",
     [](json& j) { j["colorGates"][0]["gateBlockObject"]["door"] = nullptr; },
     {"colorGates[0].gateBlockObject.door:", "null"}},
    {"GroupsAsObject",
     [](json& j) { j["colorBlockGroups"] = json::object(); },
     {"colorBlockGroups: expected an array, found an object"}},
    {"MapAsBareArray",
     [](json& j) { j["map"] = json::array({json::array({0})}); },
     {"map: expected an object, found an array"}},
    {"CarriedArrayElement",
     [](json& j) {
         // The empty first pair raises no fault, as its fields may be left out. The second one
         // does, so both indexes in the path must be 1: the second pair and, within it, the second
         // number.
         j["blockPairs"] =
             json::array({json::object(), json::object({{"moreIds", json::array({4, 2.5})}})});
     },
     {"blockPairs[1].moreIds[1]:", "non-integer number 2.5"}},
    {"UnknownField",
     [](json& j) { j["colorGates"][0]["colour"] = 3; },
     {"colorGates[0].colour: unknown field"}},
    // Enumeration values
    {"UnknownShape",
     [](json& j) { j["colorBlockGroups"][0]["name"] = 9; },
     {"colorBlockGroups[0].name:", "unknown enumeration value 9"}},
    {"NegativeBlockRotate",
     [](json& j) { j["colorBlockGroups"][0]["colorBlockRotate"] = -1; },
     {"colorBlockGroups[0].colorBlockRotate:", "unknown enumeration value -1"}},
    {"UnknownMoveType",
     [](json& j) { j["colorBlockGroups"][0]["colorBlockObject"]["moveType"] = 3; },
     {"colorBlockGroups[0].colorBlockObject.moveType:", "unknown enumeration value 3"}},
    {"UnknownGateShape",
     [](json& j) { j["colorGates"][0]["name"] = 3; },
     {"colorGates[0].name:", "unknown enumeration value 3"}},
    {"UnknownGateRotate",
     [](json& j) { j["colorGates"][0]["colorBlockRotate"] = 4; },
     {"colorGates[0].colorBlockRotate:", "unknown enumeration value 4"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LevelRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& param) {
                             // Uses the case name in place of a running number, so a failing case
                             // can be read from the test's name and run alone.
                             return param.param.name;
                         });

// Enumerations that only carried data uses keep any value as written, through a load and a
// save, and the record stays valid.
struct CarriedEnumCase {
    std::string name;
    // Path of the field inside the tutorial level, written as a JSON pointer.
    json::json_pointer field;
    // Has to fit in 32 bits, since a wider number is refused for any integer field.
    int64_t value;
};

void PrintTo(const CarriedEnumCase& c, std::ostream* os) {
    *os << c.name;
}

class CarriedEnumKept : public testing::TestWithParam<CarriedEnumCase> {};

// These values have no enumerator, yet they must come through. That sets them apart from shape,
// rotation and move type, where an unknown number refuses the level.
TEST_P(CarriedEnumKept, AsWrittenThroughLoadAndSave) {
    json original = Tutorial();
    // Overwrites a field the tutorial already has. A mistyped pointer would add a new key instead,
    // and the load would then refuse it as unknown.
    original[GetParam().field] = GetParam().value;
    const LevelLoadResult loaded = ParseLevel(original, "carried.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    EXPECT_EQ(FindLevelFault(*loaded.data), std::nullopt);
    // The tutorial spells out every field, so the written JSON can be compared whole: the altered
    // number must be back and nothing else may differ.
    EXPECT_EQ(LevelToJson(*loaded.data), original);

    TempFolder folder;
    const fs::path file = folder.Path() / "carried.json";
    // The result holds the reason for a failure and is empty on success, so a false value is the
    // good outcome here.
    const auto notSaved = SaveLevelFile(file, *loaded.data);
    ASSERT_FALSE(notSaved) << *notSaved;
    const LevelLoadResult again = LoadLevelFile(file);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_EQ(LevelToJson(*again.data), original);
}

// Numbers on both sides of the named ones, -1 below and 7 or 3 above, and the largest 32-bit
// value, which a narrower type could not carry.
const CarriedEnumCase kCarriedEnums[] = {
    {"RopeStartTypePastTheNames",
     json::json_pointer("/colorBlockGroups/0/colorBlockObject/ropeBlockObject/startType"), 7},
    {"RopeStartTypeNegative",
     json::json_pointer("/colorBlockGroups/0/colorBlockObject/ropeBlockObject/startType"), -1},
    {"DoorDirectionPastTheNames",
     json::json_pointer("/colorGates/0/gateBlockObject/movingDoorDirection"), 3},
    {"DoorDirectionAtTheTopOfTheRange",
     json::json_pointer("/colorGates/0/gateBlockObject/movingDoorDirection"), 2147483647},
};

INSTANTIATE_TEST_SUITE_P(Cases, CarriedEnumKept, testing::ValuesIn(kCarriedEnums),
                         [](const testing::TestParamInfo<CarriedEnumCase>& param) {
                             return param.param.name;
                         });

TEST(LevelText, MalformedJsonGivesLineAndByte) {
    // The doubled comma is on the third line of this text, which is the line the message must
    // name. The byte position is only checked to be mentioned.
    const LevelLoadResult result =
        ParseLevelText("{\n  \"limitTime\": 60,\n  \"map\": [1,,\n", "broken.json");
    ASSERT_FALSE(result.Ok());
    ExpectContainsAll(result.error, {"broken.json: malformed JSON", "line 3", "byte"});
}

TEST(LevelText, RepeatedKeyIsRefusedWithItsPath) {
    // A JSON object in memory cannot hold a key twice, so the repetition has to be worked into the
    // text after it is written out.
    json level = Tutorial();
    level["colorGates"].push_back(level["colorGates"][0]);
    std::string text = level.dump();
    // Repeat the second gate's colour: the first value would otherwise be dropped unseen.
    const std::string gateColor = "\"colorId\":3,";
    // The block's colorId has the same text and comes earlier, since keys are written in
    // alphabetical order. The search therefore starts at colorGates and moves on to the "},{" that
    // parts the two gates.
    const std::size_t secondGate = text.find("\"colorGates\"");
    const std::size_t at = text.find(gateColor, text.find("},{", secondGate));
    ASSERT_NE(at, std::string::npos);
    // The second gate now reads "colorId":4,"colorId":3. Both numbers are valid by themselves, so
    // only the repetition can cause a refusal.
    text.insert(at, "\"colorId\":4,");
    const LevelLoadResult result = ParseLevelText(text, "twice.json");
    ASSERT_FALSE(result.Ok());
    ExpectContainsAll(result.error, {"twice.json: colorGates[1].colorId:", "more than once"});
}

TEST(LevelFile, RefusedFileFromDiskNamesTheFile) {
    // The macro is set by the build and names the folder with the test's own data files.
    const fs::path folder = fs::path(HG_TEST_DATA) / "levels";
    const LevelLoadResult ragged = LoadLevelFile(folder / "ragged_map.json");
    ASSERT_FALSE(ragged.Ok());
    ExpectContainsAll(
        ragged.error,
        {(folder / "ragged_map.json").string() + ": map.arrays[2].ints:", "row 2 has 4 columns"});

    // A file cut off in the middle is reported as malformed text with a line, before any field is
    // looked at.
    const LevelLoadResult truncated = LoadLevelFile(folder / "truncated.json");
    ASSERT_FALSE(truncated.Ok());
    ExpectContainsAll(truncated.error, {"truncated.json: malformed JSON", "line 6"});
}

TEST(LevelFile, UnreadableFilesAreRefused) {
    TempFolder folder;
    const LevelLoadResult missing = LoadLevelFile(folder.Path() / "absent.json");
    ASSERT_FALSE(missing.Ok());
    ExpectContainsAll(missing.error, {"absent.json: cannot read the file"});

    // A folder exists and can be named, but it is not a regular file. The message has to give that
    // reason on top of the general one.
    const LevelLoadResult directory = LoadLevelFile(folder.Path());
    ASSERT_FALSE(directory.Ok());
    ExpectContainsAll(directory.error, {"cannot read the file", "not a regular file"});
}

// ---------------------------------------------------------------------------------------------
// Valid files

TEST(LevelFile, TutorialLoadsAsWritten) {
    const LevelLoadResult result = ParseLevelText(kTutorialText, "tutorial.json");
    ASSERT_TRUE(result.Ok()) << result.error;
    const BoardData& data = *result.data;
    EXPECT_EQ(data.limitTime, 60);
    EXPECT_EQ(data.Width(), 5);
    EXPECT_EQ(data.Height(), 4);
    // At takes the column first and then the row, the reverse of the path order in messages. (2,
    // 0) is the third cell of the top row, which holds gate 1, and (2, 1) in the object map holds
    // block 1.
    EXPECT_EQ(data.map.At(2, 0), 1);
    EXPECT_EQ(data.objectMap.At(2, 1), 1);
    ASSERT_EQ(data.colorBlockGroups.size(), 1u);
    // The file stores plain numbers that become enumerators: name 1 is the shape I2, moveType 1 is
    // Horizontal, gate name 1 is Gate2 and rotation 2 is Rotate180.
    EXPECT_EQ(data.colorBlockGroups[0].name, BlockGroupName::I2);
    EXPECT_EQ(data.colorBlockGroups[0].colorId, 3);
    EXPECT_EQ(data.colorBlockGroups[0].colorBlockObject.moveType, BlockGroupMoveType::Horizontal);
    ASSERT_EQ(data.colorGates.size(), 1u);
    EXPECT_EQ(data.colorGates[0].name, ColorGateName::Gate2);
    EXPECT_EQ(data.colorGates[0].colorBlockRotate, ColorBlockRotate::Rotate180);
}

TEST(LevelFile, CarriedFieldsLeftOutLoadAsDefaults) {
    const LevelLoadResult minimal = ParseLevelText(kMinimalText, "minimal.json");
    ASSERT_TRUE(minimal.Ok()) << minimal.error;
    const BoardData& data = *minimal.data;
    // The records are compared whole, so a default that changes in any carried field is noticed.
    // moveType is the one member that the short file sets itself.
    EXPECT_EQ(data.colorBlockGroups[0].colorBlockObject,
              ColorBlockObject{.moveType = BlockGroupMoveType::Horizontal});
    EXPECT_EQ(data.colorGates[0].gateBlockObject, GateBlockObject{});
    EXPECT_TRUE(data.colorFullPathMap.arrays.empty());
    EXPECT_TRUE(data.blockPairs.empty());
    EXPECT_TRUE(data.woodBlockArray.empty());
    // Writing back writes every field: the fully spelled-out file comes out.
    EXPECT_EQ(LevelToJson(data), Tutorial());
}

TEST(LevelFile, CarriedValuesAndOrdersSurviveLoadAndSave) {
    const json original = json::parse(kCarriedText);
    const LevelLoadResult first = ParseLevel(original, "carried.json");
    ASSERT_TRUE(first.Ok()) << first.error;
    // Arrays are compared in order, so a list that had been sorted would fail: the colour ids 9,
    // 1, 5 must not come back as 1, 5, 9.
    EXPECT_EQ(LevelToJson(*first.data), original);

    TempFolder folder;
    const fs::path file = folder.Path() / "carried.json";
    const auto notSaved = SaveLevelFile(file, *first.data);
    ASSERT_FALSE(notSaved) << *notSaved;
    const LevelLoadResult second = LoadLevelFile(file);
    ASSERT_TRUE(second.Ok()) << second.error;
    EXPECT_EQ(*second.data, *first.data);
    // A finished save may leave nothing beside the level itself.
    EXPECT_FALSE(fs::exists(folder.Path() / "carried.json.tmp"));
}

TEST(LevelFile, SavedTextShowsMapsAsRows) {
    const BoardData data = *ParseLevelText(kTutorialText, "tutorial.json").data;
    const std::string text = LevelToText(data);
    // The 1 is padded to the width of -1, so the columns of a map line up under each other, and
    // each row ends its own line.
    EXPECT_NE(text.find("{\"ints\": [-1, -1,  1, -1, -1]},\n"), std::string::npos) << text;
    EXPECT_LT(text.find("\"limitTime\""), text.find("\"map\""));
    EXPECT_LT(text.find("\"colorGates\""), text.find("\"objectMap\""));
}

TEST(LevelFile, InvalidRecordIsNotSavedAndOldFileStays) {
    TempFolder folder;
    const fs::path file = folder.Write("level.json", kTutorialText);
    BoardData data = *LoadLevelFile(file).data;
    // Reading a file would refuse rotation 7, so the bad value is put straight into the loaded
    // record.
    data.colorGates[0].colorBlockRotate = static_cast<ColorBlockRotate>(7);

    // The record is checked before the file is touched: the save fails, and the load below still
    // finds the old rotation.
    const auto notSaved = SaveLevelFile(file, data);
    ASSERT_TRUE(notSaved);
    ExpectContainsAll(*notSaved, {"level.json", "colorGates[0].colorBlockRotate", "value 7"});
    const LevelLoadResult kept = LoadLevelFile(file);
    ASSERT_TRUE(kept.Ok()) << kept.error;
    EXPECT_EQ(kept.data->colorGates[0].colorBlockRotate, ColorBlockRotate::Rotate180);
}

TEST(LevelRecord, FaultsOfRecordsBuiltInCode) {
    BoardData data = *ParseLevelText(kTutorialText, "tutorial.json").data;
    // The starting record has no fault, so each fault below comes from the single change made to a
    // copy of it.
    EXPECT_EQ(FindLevelFault(data), std::nullopt);

    BoardData noRows = data;
    noRows.map.arrays.clear();
    EXPECT_EQ(FindLevelFault(noRows), "map.arrays: the layout map has no rows");

    BoardData pastBlocks = data;
    // Block number 5, where the level defines just one block.
    pastBlocks.objectMap.arrays[1].ints[3] = 5;
    // Stops the test when no fault is found, since the next line dereferences the result.
    ASSERT_TRUE(FindLevelFault(pastBlocks).has_value());
    ExpectContainsAll(*FindLevelFault(pastBlocks),
                      {"objectMap.arrays[1].ints[3] (column 3, row 1)", "block number 5"});

    BoardData noBlocks = data;
    // Clears the only cell with a block, while the block's definition stays. A defined block that
    // is not placed does not count.
    noBlocks.objectMap.arrays[1].ints[2] = 0;
    EXPECT_EQ(FindLevelFault(noBlocks),
              "objectMap: the level has no blocks, so it can never be won");
}

// ---------------------------------------------------------------------------------------------
// Records and enumerations

TEST(BoardEnums, NamesAndUnknownValues) {
    EXPECT_EQ(EnumName(ColorBlockRotate::Rotate90), "Rotate90");
    EXPECT_EQ(EnumName(BlockGroupName::L4_Flip), "L4_Flip");
    EXPECT_EQ(EnumName(BlockGroupName::O1), "O1");
    EXPECT_EQ(EnumName(BlockGroupMoveType::Vertical), "Vertical");
    EXPECT_EQ(EnumName(ColorGateName::Gate3), "Gate3");
    EXPECT_EQ(EnumName(MovingDoorDirection::CounterClockwise), "CounterClockwise");
    EXPECT_EQ(EnumName(GateDirection::Right), "Right");
    // A number without an enumerator is named by its digits, so a message can still show it.
    EXPECT_EQ(EnumName(static_cast<BlockGroupName>(9)), "9");
    EXPECT_EQ(EnumName(static_cast<ColorBlockRotate>(-4)), "-4");

    // The name is a view, so the text behind it has to stay somewhere. The hundred other unknown
    // values that follow would overwrite a single shared buffer, and would move the text in a
    // store that shifts its contents as it grows.
    const std::string_view first = EnumName(static_cast<GateDirection>(1234));
    for (int32_t v = 100; v < 200; ++v) EnumName(static_cast<GateDirection>(v));
    EXPECT_EQ(first, "1234");  // the view outlives later calls

    // The checks sit at the edges: 3 is the last rotation and 4 is refused, 8 is the last shape,
    // and -1 lies below the first.
    EXPECT_EQ(ParseEnum<ColorBlockRotate>(3), ColorBlockRotate::Rotate270);
    EXPECT_EQ(ParseEnum<ColorBlockRotate>(4), std::nullopt);
    EXPECT_EQ(ParseEnum<BlockGroupName>(8), BlockGroupName::L4_Flip);
    EXPECT_EQ(ParseEnum<BlockGroupName>(-1), std::nullopt);
    EXPECT_EQ(ParseEnum<ColorGateName>(3), std::nullopt);
}

TEST(BoardMap, SizeAndCellLookup) {
    // Rows of different length on purpose. The width is that of row 0, here 3, but a lookup goes
    // by the length of its own row, so (1, 1) is inside the width and still gives nothing.
    MyArray2D ragged{{MyArray{{1, 2, 3}}, MyArray{{4}}}};
    EXPECT_EQ(ragged.Width(), 3);
    EXPECT_EQ(ragged.Height(), 2);
    EXPECT_EQ(ragged.At(2, 0), 3);
    EXPECT_EQ(ragged.At(0, 1), 4);
    EXPECT_EQ(ragged.At(1, 1), std::nullopt);
    EXPECT_EQ(ragged.At(-1, 0), std::nullopt);
    EXPECT_EQ(ragged.At(0, 2), std::nullopt);
    EXPECT_EQ(MyArray2D{}.Width(), 0);
    EXPECT_EQ(MyArray2D{}.Height(), 0);
}

// ---------------------------------------------------------------------------------------------
// Level list

// Why a list is refused: a refused list gives no files.
std::string RefusalOf(const Loaded<std::vector<fs::path>>& files) {
    // A function that returns a value cannot use the ASSERT form. The failure is recorded, and the
    // caller goes on to check the text it gets.
    EXPECT_FALSE(files.Ok());
    return files.error;
}

TEST(LevelIndex, EntriesResolveInsideTheIndexFolder) {
    TempFolder folder;
    const fs::path index =
        folder.Write("index.json", R"({"levels": ["level002.json", "pack/level001.json"]})");
    const Loaded<std::vector<fs::path>> files = ReadLevelIndex(index);
    ASSERT_TRUE(files.Ok()) << files.error;
    EXPECT_EQ(files.error, "");
    // The order is that of the list, with no sorting, and each entry is joined to the folder of
    // the index file. Neither level exists here, so a list can be read without its files.
    EXPECT_EQ(*files.data, (std::vector<fs::path>{folder.Path() / "level002.json",
                                                  folder.Path() / "pack/level001.json"}));
}

class LevelIndexRefusal : public testing::TestWithParam<json> {};

TEST_P(LevelIndexRefusal, EntryOutsideTheFolderRefusesTheList) {
    TempFolder folder;
    // The inner braces hold two plain values and so become an array, while the pair with "levels"
    // becomes an object. The first entry is good, so the message must point to levels[1].
    const json index = {{"levels", {"level001.json", GetParam()}}};
    const fs::path file = folder.Write("index.json", index.dump());
    ExpectContainsAll(RefusalOf(ReadLevelIndex(file)), {file.string() + ": levels[1]:"});
}

// Covers a step to the parent at the start and in the middle, an absolute path, an empty or "."
// step, a trailing slash, a wrong ending and values that are not text. The forms with a backslash
// or a drive letter are refused even where the system would take them as ordinary file name
// characters.
INSTANTIATE_TEST_SUITE_P(Entries, LevelIndexRefusal,
                         testing::Values(json("../level.json"), json("/etc/level.json"),
                                         json("pack/../../level.json"), json("..\\level.json"),
                                         json("C:level.json"), json("./level.json"),
                                         json("pack//level.json"), json(""), json("pack/"),
                                         json("level.txt"), json(7), json(nullptr)));

// The text of an entry stays inside the folder, but a symbolic link on its way may not.
TEST(LevelIndex, EntryThatLinksOutOfTheFolderRefusesTheList) {
    TempFolder outside;
    const fs::path level = outside.Write("level.json", "{}");
    TempFolder folder;
    const fs::path levels = folder.Path() / "levels";
    fs::create_directories(levels / "pack");
    folder.Write("levels/level001.json", "{}");
    // Three ways out of the folder follow: a link with an absolute target, one with a relative
    // target, and a link to a folder in the middle of an entry's path.
    fs::create_symlink(level, levels / "absolute.json");
    // A relative target is resolved from the folder that holds the link. From levels, the first
    // ".." leads to this test's folder and the second to the temporary directory, where the
    // outside folder lies.
    fs::create_symlink("../../" + outside.Path().filename().string() + "/level.json",
                       levels / "relative.json");
    fs::create_symlink(outside.Path(), levels / "away");
    // Leads up from pack but only as far as levels, so this link stays inside and must be
    // accepted.
    fs::create_symlink("../level001.json", levels / "pack" / "inside.json");
    const fs::path index = levels / "index.json";
    for (const char* entry : {"absolute.json", "relative.json", "away/level.json"}) {
        SCOPED_TRACE(entry);
        // Proves that the link works, so the refusal below cannot be due to a missing file.
        ASSERT_TRUE(fs::exists(levels / entry)) << "the link leads to the level";
        std::ofstream(index) << json{{"levels", {"level001.json", entry}}}.dump();
        ExpectContainsAll(RefusalOf(ReadLevelIndex(index)),
                          {index.string() + ": levels[1]: \"" + entry +
                           "\" is a link to a place outside the levels folder"});
    }
    std::ofstream(index) << R"({"levels": ["level001.json", "pack/inside.json", "new.json"]})";
    const Loaded<std::vector<fs::path>> files = ReadLevelIndex(index);
    ASSERT_TRUE(files.Ok()) << files.error;
    // The list gives back the entry's own path and not the target that the link leads to.
    EXPECT_EQ(files.data->at(1), levels / "pack/inside.json") << "a link inside the folder serves";
    EXPECT_EQ(files.data->at(2), levels / "new.json") << "as does a file not there yet";
}

TEST(LevelIndex, MalformedIndexIsRefused) {
    TempFolder folder;
    // The indexes are broken in turn by a bare array, a misspelt key, text that stops too early
    // and no file at all. Their messages take the same form as those for levels.
    ExpectContainsAll(RefusalOf(ReadLevelIndex(folder.Write("a.json", R"(["level001.json"])"))),
                      {"a.json: (top level): expected an object"});
    ExpectContainsAll(RefusalOf(ReadLevelIndex(folder.Write("b.json", R"({"level": []})"))),
                      {"b.json: level: unknown field"});
    ExpectContainsAll(RefusalOf(ReadLevelIndex(folder.Write("c.json", R"({"levels": [)"))),
                      {"c.json: malformed JSON"});
    ExpectContainsAll(RefusalOf(ReadLevelIndex(folder.Path() / "none.json")),
                      {"none.json: cannot read the file"});
}

// ---------------------------------------------------------------------------------------------
// Hostile files: limits that keep a board playable on a phone, and messages that stay short.

// A W x H board of floor cells with `placed` one-cell blocks in reading order and `defined`
// block definitions.
json BoardOfSize(std::size_t width, std::size_t height, std::size_t placed, std::size_t defined) {
    // Starts from the short level, whose gate stays defined though no cell of the new map refers
    // to it.
    json level = json::parse(kMinimalText);
    json rows = json::array();
    json objects = json::array();
    for (std::size_t r = 0; r < height; ++r) {
        json cells = json::array();
        json blocks = json::array();
        for (std::size_t c = 0; c < width; ++c) {
            cells.push_back(0);
            // r * width + c numbers the cells row by row. At width 64 with 1000 placed, rows 0 to
            // 14 fill up with 960 blocks and row 15 gets 40, in columns 0 to 39. Each block cell
            // holds 1, so all refer to the first definition, and the placed and defined counts can
            // be chosen freely.
            blocks.push_back(r * width + c < placed ? 1 : 0);
        }
        rows.push_back({{"ints", cells}});
        objects.push_back({{"ints", blocks}});
    }
    level["map"]["arrays"] = rows;
    level["objectMap"]["arrays"] = objects;
    // A copy, taken before the next line empties the list it comes from.
    const json group = level["colorBlockGroups"][0];
    level["colorBlockGroups"] = json::array();
    for (std::size_t i = 0; i < defined; ++i) level["colorBlockGroups"].push_back(group);
    return level;
}

TEST(LevelLimits, BoardsPastSixtyFourCellsOrAThousandBlocksAreRefusedWithTheirPath) {
    struct Case {
        const char* name;
        json level;
        std::string problem;  // empty: the level loads
    };
    // The limits are tried on both sides: 64 rows and 1000 blocks load, 65 and 1001 do not. Where
    // rows and columns are both too many, the rows are reported.
    const std::vector<Case> cases = {
        {"64 x 64 with 1,000 blocks", BoardOfSize(64, 64, 1000, 1000), ""},
        {"65 rows", BoardOfSize(8, 65, 1, 1),
         "map.arrays: the layout map has 65 rows; a board has at most 64"},
        {"65 columns", BoardOfSize(65, 8, 1, 1),
         "map.arrays[0].ints: the layout map has 65 columns; a board has at most 64"},
        {"700 x 700", BoardOfSize(700, 700, 1, 1), "map.arrays: the layout map has 700 rows"},
        {"1,001 blocks placed", BoardOfSize(64, 64, 1001, 1),
         "objectMap: the level places 1001 blocks; a board has at most 1000"},
        {"1,001 blocks defined", BoardOfSize(8, 8, 1, 1001),
         "colorBlockGroups: the level defines 1001 blocks; a board has at most 1000"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is replaced in each round, so the path in the expected message stays the same.
        const fs::path file = folder.Write("level.json", c.level.dump());
        const LevelLoadResult result = LoadLevelFile(file);
        if (c.problem.empty()) {
            EXPECT_TRUE(result.Ok()) << result.error;
        } else {
            ASSERT_FALSE(result.Ok());
            ExpectContainsAll(result.error, {file.string() + ": " + c.problem});
        }
    }
}

TEST(LevelLimits, DeepNestingAndLongInputGiveShortMessagesNamingTheFile) {
    // 1,048,576 characters, far more than a message may repeat.
    const std::string huge(1 << 20, 'k');
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
    };
    // Each text would hurt in its own way: by nesting, by a number of 15,728,640 digits, by a key
    // that the message quotes, or by a token that the parser rejects. In the last one,
    // {"limitTime": and the space take 14 characters, so the bad token starts at column 15.
    const std::vector<Case> cases = {
        {"arrays 70,000 deep",
         "{\"limitTime\":" + std::string(70000, '[') + std::string(70000, ']') + "}",
         "nests arrays and objects deeper than 64 levels (line 1, column"},
        {"a 15 MiB number", "{\"limitTime\":" + std::string(15 << 20, '7') + "}",
         "a number is too large"},
        {"a long unknown key", "{\"" + huge + "\": 1}", "kkk...: unknown field"},
        {"a long token", "{\"limitTime\": " + huge + "}", "malformed JSON (line 1, column 15"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.Write("level.json", c.text);
        const LevelLoadResult result = LoadLevelFile(file);
        ASSERT_FALSE(result.Ok());
        // Only the first 400 characters are searched and printed, so a failure does not flood the
        // test output.
        ExpectContainsAll(result.error.substr(0, 400), {file.string() + ": ", c.problem});
        // The bound is the path plus 300 characters, so a message cannot grow with the input. The
        // path is counted apart because its length depends on the machine.
        EXPECT_LT(result.error.size(), file.string().size() + 300) << result.error.substr(0, 400);
        // The JSON library's own exception text must not show through to the reader.
        EXPECT_EQ(result.error.find("json.exception"), std::string::npos) << result.error;
    }
}

TEST(LevelIndex, DeepNestingAndLongEntriesGiveShortMessagesNamingTheFile) {
    TempFolder folder;
    const fs::path deep = folder.Write(
        "deep.json", "{\"levels\":" + std::string(70000, '[') + std::string(70000, ']') + "}");
    ExpectContainsAll(RefusalOf(ReadLevelIndex(deep)),
                      {deep.string() + ": nests arrays and objects deeper than 64"});

    // The entry is refused for its leading "..", and the message quotes its beginning and ends the
    // quote with dots.
    const fs::path longEntry =
        folder.Write("long.json", "{\"levels\": [\"../" + std::string(1 << 20, 'k') + "\"]}");
    const std::string error = RefusalOf(ReadLevelIndex(longEntry));
    ExpectContainsAll(error, {longEntry.string() + ": levels[0]: \"../kkk", "...\" has an empty"});
    EXPECT_LT(error.size(), longEntry.string().size() + 300);
}

TEST(LevelDirectory, JsonFilesInNameOrderWithoutIndex) {
    TempFolder folder;
    for (const char* name :
         {"level010.json", "b.json", "index.json", "level002.json", "A.json", "notes.txt"}) {
        folder.Write(name, "{}");
    }
    // A folder whose name ends in .json must not be listed as a level.
    fs::create_directories(folder.Path() / "folder.json");
    const Loaded<std::vector<fs::path>> files = ListLevelDirectory(folder.Path());
    ASSERT_TRUE(files.Ok()) << files.error;
    EXPECT_EQ(files.error, "");
    std::vector<std::string> names;
    for (const fs::path& file : *files.data) names.push_back(file.filename().string());
    // Upper case sorts before lower case, so A.json comes before b.json, and the zeros put
    // level002 before level010. index.json and notes.txt are left out.
    EXPECT_EQ(names,
              (std::vector<std::string>{"A.json", "b.json", "level002.json", "level010.json"}));

    ExpectContainsAll(RefusalOf(ListLevelDirectory(folder.Path() / "absent")),
                      {"absent: cannot list the folder"});
}

// ---------------------------------------------------------------------------------------------
// Shipped levels

std::vector<fs::path> ShippedLevels() {
    // When the list is refused, the failure is recorded here and the callers get an empty list to
    // loop over.
    Loaded<std::vector<fs::path>> files =
        ReadLevelIndex(fs::path(HG_TEST_ASSETS) / "levels" / "index.json");
    EXPECT_EQ(files.error, "");
    return files.data.value_or(std::vector<fs::path>{});
}

TEST(ShippedLevels, EveryListedLevelLoads) {
    const std::vector<fs::path> files = ShippedLevels();
    // Without a lower bound, the loop below would pass on a list that had lost its entries.
    EXPECT_GE(files.size(), 100u);
    for (const fs::path& file : files) {
        const LevelLoadResult result = LoadLevelFile(file);
        EXPECT_TRUE(result.Ok()) << result.error;
    }
}

// The shipped files are written by the level generator through SaveLevelFile: the writer gives
// back each file byte for byte, so a load and a save never shows up as a change.
TEST(ShippedLevels, SavingALoadedLevelGivesBackItsFileByteForByte) {
    for (const fs::path& file : ShippedLevels()) {
        const LevelLoadResult result = LoadLevelFile(file);
        ASSERT_TRUE(result.Ok()) << result.error;
        // Binary mode leaves the line ends as they are on disk; otherwise the comparison would not
        // be byte for byte.
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(LevelToText(*result.data), text) << file;
    }
}

// The first level teaches one thing: a single block to drag.
TEST(ShippedLevels, FirstLevelHoldsOneBlock) {
    const std::vector<fs::path> files = ShippedLevels();
    ASSERT_FALSE(files.empty());
    const LevelLoadResult first = LoadLevelFile(files[0]);
    ASSERT_TRUE(first.Ok()) << first.error;
    int blocks = 0;
    for (const MyArray& row : first.data->objectMap.arrays) {
        // Counts placed blocks, which are the values above 0. Empty cells and negative values add
        // nothing.
        for (int32_t value : row.ints) blocks += value > 0 ? 1 : 0;
    }
    EXPECT_EQ(blocks, 1);
}

// The gate placement rules: a gate sits in the side of the wall ring that its rotation names,
// its opening runs along that side inside the ring, and the opening's other cells build no gate.
TEST(ShippedLevels, GatesSitInTheWallTheirRotationNames) {
    for (const fs::path& file : ShippedLevels()) {
        SCOPED_TRACE(file.filename().string());
        const LevelLoadResult result = LoadLevelFile(file);
        ASSERT_TRUE(result.Ok()) << result.error;
        const BoardData& data = *result.data;
        const int32_t w = data.Width();
        const int32_t h = data.Height();
        std::vector<int32_t> gateColors;
        for (int32_t r = 0; r < h; ++r) {
            for (int32_t c = 0; c < w; ++c) {
                // The loader has refused maps with rows of unequal length, so each cell within the
                // width and height has a value to read.
                const int32_t v = *data.map.At(c, r);
                if (v < 1) continue;
                // Gate numbers count from 1, hence the minus one. The loader refuses a number past
                // the list, so the index is within range.
                const ColorGate& gate = data.colorGates[static_cast<std::size_t>(v - 1)];
                gateColors.push_back(gate.colorId);
                const bool horizontalWall = r == 0 || r == h - 1;
                // Left is Rotate270, right is Rotate90, top is Rotate180 and bottom is None. The
                // row checks come later and win over the column. A gate in the middle would get
                // Rotate90 here, but the wall check below reports it.
                ColorBlockRotate expected =
                    c == 0 ? ColorBlockRotate::Rotate270 : ColorBlockRotate::Rotate90;
                if (r == 0) expected = ColorBlockRotate::Rotate180;
                if (r == h - 1) expected = ColorBlockRotate::None;
                EXPECT_TRUE(horizontalWall || c == 0 || c == w - 1) << "gate at " << c << "," << r;
                EXPECT_EQ(gate.colorBlockRotate, expected) << "gate at " << c << "," << r;
                // The enumerators count from 0, so Gate2 has the value 1 and covers two cells.
                const int32_t length = static_cast<int32_t>(gate.name) + 1;
                for (int32_t i = 0; i < length; ++i) {
                    // The opening runs to the right in the top and bottom walls and downwards in
                    // the side walls, starting at the gate's own cell. In the tutorial level, 5
                    // wide, a Gate2 at column 2 covers columns 2 and 3, and 3 is the last one
                    // allowed.
                    const int32_t cc = horizontalWall ? c + i : c;
                    const int32_t rr = horizontalWall ? r : r + i;
                    EXPECT_TRUE(horizontalWall ? (cc >= 1 && cc <= w - 2)
                                               : (rr >= 1 && rr <= h - 2))
                        << "opening of gate at " << c << "," << r << " reaches a corner";
                    if (i > 0) {
                        // The other cells of the opening must hold a negative value, neither floor
                        // nor a second gate. A cell outside the map is read as 0 and fails the
                        // check too.
                        EXPECT_LT(data.map.At(cc, rr).value_or(0), 0);
                    }
                }
            }
        }
        // Every defined block needs a gate of its own colour somewhere on the board, or it could
        // not leave. Colours are gathered from gates placed in the map, so one that is only
        // defined in colorGates does not count.
        for (const ColorBlockGroup& group : data.colorBlockGroups) {
            EXPECT_NE(std::find(gateColors.begin(), gateColors.end(), group.colorId),
                      gateColors.end())
                << "no gate of colour " << group.colorId;
        }
    }
}

}  // namespace
}  // namespace hg
