/*
 * Checks how a script's expectations are judged against the game's state. ScenarioState builds the
 * state as JSON from built-in engine keys and from providers registered per key, LookUpPath walks
 * a dotted path into it, and Compare applies the operator. The first tests call Compare,
 * LookUpPath and RoundNumbers on plain JSON, and the later ones read a live engine through Value
 * and Dump. Providers are registered by static calls and not on one ScenarioState, so the fixture
 * removes them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ScenarioState.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

using nlohmann::json;

// Builds a value that is not null, whatever the text says: Text("null") is the four-letter word,
// while kNull below is the missing value.
ExpectedValue Text(std::string text) {
    return {false, std::move(text)};
}
const ExpectedValue kNull{true, "null"};

TEST(ScenarioCompareTest, ValuesCompareByTheScriptRules) {
    struct Case {
        json actual;
        CompareOp op;
        ExpectedValue expected;
        bool holds;
    };
    // Each row reads as the state's value, the operator, the value from the script and the result.
    // With null, != is not simply the reverse of ==: a missing value compared with "5" fails under
    // NotEqual as well, so a misspelt or absent value cannot satisfy `!= 5` by accident.
    const std::vector<Case> cases = {
        // Numbers compare as numbers, also when the state holds them as text.
        {1000, CompareOp::Equal, Text("1000"), true},
        {1000, CompareOp::Equal, Text("1000.0"), true},
        {1000, CompareOp::Equal, Text("1e3"), true},
        {"1766400000", CompareOp::Equal, Text("1766400000.0"), true},
        {0.05, CompareOp::Equal, Text("0.05"), true},
        {9, CompareOp::Less, Text("10"), true},
        {"9", CompareOp::Less, Text("10"), true},  // not "9" > "10" as texts
        {10, CompareOp::LessEqual, Text("10"), true},
        {10, CompareOp::Greater, Text("10"), false},
        {10, CompareOp::GreaterEqual, Text("10"), true},
        {-0.5, CompareOp::Less, Text("0"), true},
        {5, CompareOp::NotEqual, Text("5"), false},
        // Ordering needs a number on both sides.
        {"InHome", CompareOp::Less, Text("5"), false},
        // Texts compare as texts.
        {"InHome", CompareOp::Equal, Text("InHome"), true},
        {"InHome", CompareOp::Equal, Text("inhome"), false},
        {"InHome", CompareOp::NotEqual, Text("Playing"), true},
        {"007", CompareOp::Equal, Text("7"), true},  // both read as numbers
        {"第1关", CompareOp::Equal, Text("第1关"), true},
        {true, CompareOp::Equal, Text("true"), true},
        {false, CompareOp::Equal, Text("true"), false},
        // null matches a missing value only, and a missing value compares only with null.
        {nullptr, CompareOp::Equal, kNull, true},
        {0, CompareOp::Equal, kNull, false},
        {"", CompareOp::NotEqual, kNull, true},
        {nullptr, CompareOp::NotEqual, kNull, false},
        {nullptr, CompareOp::NotEqual, Text("5"), false},
        {nullptr, CompareOp::Equal, Text("null"), false},
        {nullptr, CompareOp::Contains, Text("x"), false},
        {nullptr, CompareOp::Less, Text("5"), false},
        // contains: an element of an array, a part of a text, a key of an object.
        {json::array({"blockBreak", "fireworks"}), CompareOp::Contains, Text("fireworks"), true},
        {json::array({"blockBreak", "fireworks"}), CompareOp::Contains, Text("fire"), false},
        {json::array({1, 2, 3}), CompareOp::Contains, Text("2.0"), true},
        {json::array(), CompareOp::Contains, Text("x"), false},
        {"Level 3 loaded", CompareOp::Contains, Text("3 lo"), true},
        {"Level 3 loaded", CompareOp::Contains, Text("4"), false},
        {json{{"UIHome", true}}, CompareOp::Contains, Text("UIHome"), true},
        // Arrays and objects equal the JSON written after the operator.
        {json::array(), CompareOp::Equal, Text("[]"), true},
        {json::array({"Light"}), CompareOp::Equal, Text("[ \"Light\" ]"), true},
        {json{{"Hammer", 2}}, CompareOp::NotEqual, Text("{\"Hammer\": 3}"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compare(c.actual, c.op, c.expected), c.holds)
            << Show(c.actual) << " " << EnumName(c.op) << " " << c.expected.text;
    }
}

TEST(ScenarioCompareTest, LogContainsAPartOfAnyLine) {
    const json log = json::array({"I Level 3 loaded", "E The scene Nope could not be opened"});
    // The last argument lets a part of an element count as a match. The next check shows that
    // without it only a whole element does, just as "fire" does not match "fireworks" in the table
    // above.
    EXPECT_TRUE(Compare(log, CompareOp::Contains, Text("Nope could"), true));
    EXPECT_FALSE(Compare(log, CompareOp::Contains, Text("Nope could"), false));
    // Matching by parts does not loosen anything else: a text found in neither line still fails.
    EXPECT_FALSE(Compare(log, CompareOp::Contains, Text("Level 4"), true));
}

TEST(ScenarioPathTest, PathsJoinKeysAndIndexes) {
    const json state = {
        {"board", {{"count", 2}, {"blocks", json::array({{{"x", 1.5}}, {{"x", -2}}})}}},
        {"prefs", {{"player_coins", 1000}}}};
    // The same dot serves for keys and indexes: board and blocks are keys, 1 picks the second
    // element and x is a key in it, which gives -2.
    EXPECT_EQ(LookUpPath(state, "board.blocks.1.x"), -2);
    EXPECT_EQ(LookUpPath(state, "board.count"), 2);
    EXPECT_EQ(LookUpPath(state, "prefs.player_coins"), 1000);
    EXPECT_EQ(LookUpPath(state, "board"), state["board"]);
    // These fail in different places: an index past the end, a word or a negative number used as
    // an index, a key below a plain number, and unknown keys. All of them read as null instead of
    // throwing, so a script can test for absence.
    for (const char* missing : {"board.blocks.2.x", "board.blocks.x", "board.blocks.-1.x",
                                "board.count.value", "prefs.other", "nothing"}) {
        EXPECT_TRUE(LookUpPath(state, missing).is_null()) << missing;
    }
}

TEST(ScenarioPathTest, NumbersAreRoundedToThreeDecimals) {
    // Rounding goes into nested arrays too: 1/3 inside the list becomes 0.333. NaN has no form in
    // JSON and becomes null.
    const json rounded = RoundNumbers({{"x", 0.12345},
                                       {"y", -0.0004},
                                       {"n", 7},
                                       {"list", json::array({2.0005, 1.0 / 3.0})},
                                       {"nan", std::nan("")}});
    EXPECT_EQ(rounded["x"], 0.123);
    // The printed text is compared because -0.0 == 0.0 holds for doubles, so a comparison of
    // values would not notice a minus sign left over from rounding -0.0004.
    EXPECT_EQ(rounded["y"].dump(), "0.0") << "no -0";
    // Integers pass through with their type, so 7 prints as 7 and not 7.0.
    EXPECT_TRUE(rounded["n"].is_number_integer());
    EXPECT_EQ(rounded["list"][1], 0.333);
    EXPECT_TRUE(rounded["nan"].is_null());
}

// Gives each test a reset engine and an in-memory preference store, both before and after it runs.
class ScenarioStateTest : public testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
    }
    void TearDown() override {
        // Both names are removed after every test, also after those that registered neither, so a
        // provider cannot answer for a later test that expects null.
        ScenarioState::UnregisterProvider("coins");
        ScenarioState::UnregisterProvider("extraKey");
        Engine::Get().ResetForTest();
        PreferenceStore::UseInMemory();
    }
    HeadlessBackend backend;
};

TEST_F(ScenarioStateTest, TheEngineKeysAreBuiltInAndTheGameKeysReadNullUntilProvided) {
    ScenarioState state(backend.recorder());
    PreferenceStore::Instance().SetInt("player_coins", 1000);
    backend.Frames(3);
    EXPECT_EQ(state.Value("frame"), 3);
    // Three frames of 1/60 s make 0.05 s; scaled and unscaled time agree while timeScale is 1.
    EXPECT_EQ(state.Value("time"), 0.05);
    EXPECT_EQ(state.Value("unscaledTime"), 0.05);
    EXPECT_EQ(state.Value("timeScale"), 1.0);
    EXPECT_TRUE(state.Value("scene").is_null()) << "no scene loaded";
    EXPECT_EQ(state.Value("prefs.player_coins"), 1000);
    // IsKey and Value answer different questions: these keys are known though nothing provides
    // them yet, while a misspelt key is not known at all. That lets a script with a typing error
    // be refused instead of reading null.
    for (const char* key : {"state", "level", "coins", "hearts", "heartTimer", "infiniteHearts",
                            "props", "timer", "freezing", "board", "screens", "lang"}) {
        EXPECT_TRUE(ScenarioState::IsKey(key)) << key;
        EXPECT_TRUE(state.Value(key).is_null()) << key;
    }
    EXPECT_FALSE(ScenarioState::IsKey("cions"));

    // The provider is added after the state was built and is still found, so providers are looked
    // up when a key is read.
    ScenarioState::RegisterProvider("coins", [] { return json(1040); });
    EXPECT_EQ(state.Value("coins"), 1040);
    ScenarioState::RegisterProvider("frame", [] { return json(-1); });
    EXPECT_EQ(state.Value("frame"), 3) << "built-in keys are not taken over";
}

TEST_F(ScenarioStateTest, DumpPrintsOneLineInKeyOrderAndStartsNewWindows) {
    ScenarioState state(backend.recorder());
    // A key outside the known set may be provided too; it appears in the dump after the others,
    // with its numbers rounded.
    ScenarioState::RegisterProvider("extraKey", [] { return json{{"p", 0.12345}}; });
    Log::Info("hello");
    Audio::PlayEffect("clickSfx", 1);
    Haptics::Impact(HapticStrength::Light);
    HostActivity::Call("openVideo");
    // Reading does not consume the windows.
    EXPECT_EQ(state.Value("log"), json::array({"I hello"}));
    EXPECT_EQ(state.Value("log"), json::array({"I hello"}));

    // Dump returns the state and also closes the log, sound, haptics and host windows, so this one
    // call must come before the checks on an emptied window below.
    const std::string line = state.Dump();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const json dumped = json::parse(line);
    EXPECT_EQ(dumped["sounds"], json::array({"clickSfx"}));
    EXPECT_EQ(dumped["haptics"], json::array({"Light"}));
    EXPECT_EQ(dumped["host"], json::array({"openVideo"}));
    EXPECT_EQ(dumped["extraKey"]["p"], 0.123);
    // Order is checked on the raw line because json::parse sorts object keys by name and would
    // lose it. The host check is the telling one: by name, extraKey would come before host.
    EXPECT_LT(line.find("\"frame\""), line.find("\"time\""));
    EXPECT_LT(line.find("\"scene\""), line.find("\"state\""));
    EXPECT_LT(line.find("\"host\""), line.find("\"extraKey\"")) << "other keys come last";

    // With nothing played or logged since the first dump, each window is an empty array and not
    // null, so `contains` and `== []` still have an array to work on.
    const json after = json::parse(state.Dump());
    for (const char* window : {"log", "sounds", "haptics", "host"}) {
        EXPECT_EQ(after[window], json::array()) << window;
    }
}

TEST_F(ScenarioStateTest, AFailingProviderReadsAsNullAndIsLogged) {
    ScenarioState state(backend.recorder());
    // Calling at("y") on a JSON string throws, since only an object has keys; that exception is
    // the failure under test.
    ScenarioState::RegisterProvider("coins", []() -> json { return json("x").at("y"); });
    EXPECT_TRUE(state.Value("coins").is_null());
    EXPECT_TRUE(state.log().Contains("coins")) << "the failure names the key";
}

}  // namespace
}  // namespace hg
