/*
 * Feeds script text to ParseScenario and checks the commands, line numbers and messages that come
 * back, without running a game. Accepted lines mostly go through ParseOne, which unpacks one
 * command of the type asked for, while refused lines are checked on parse.errors directly.
 * Together the cases fix the grammar: the arguments a command takes, the bounds of its numbers,
 * where a comment starts, and that pref lines precede whatever starts the game. Names are judged
 * by their form alone, so a call to an unknown operation still parses and is left for ScriptRunner
 * to refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Scenario.h"

namespace hg {
namespace {

// Parses one line and returns its command, failing the test when it does not parse.
template <typename T>
T ParseOne(const std::string& line) {
    const ScenarioParse parse = ParseScenario(line);
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which does not compile in a function that returns T.
    EXPECT_TRUE(parse.ok()) << line << ": " << (parse.ok() ? "" : parse.errors[0].message);
    // A default T comes back instead of reading a line that is not there, so the calling test goes
    // on and compares against default values.
    if (!parse.ok() || parse.scenario.lines.size() != 1) return T{};
    const T* command = std::get_if<T>(&parse.scenario.lines[0].command);
    EXPECT_NE(command, nullptr) << line << " parsed as another command";
    return command ? *command : T{};
}

TEST(ScenarioParseTest, MalformedLinesAreReportedWithTheirNumberAndText) {
    // The rows cover a missing argument, one too many, a wrong type and a value out of range. For
    // example, `pref coins 99999999999` is a whole number but exceeds the int32_t maximum of
    // 2147483647, and `expect frame < null` asks for an order that null does not have.
    const std::vector<std::string> malformed = {
        "bogus",
        "frames",
        "frames 2 3",
        "frames x",
        "frames -1",
        "frames 1.5",
        "wait",
        "wait soon",
        "wait -1",
        "clock 5 6",
        "clock -5",
        "clock +",
        "press 1",
        "press 1 y",
        "move 1 2 3",
        "release now",
        "drag 0 0 1",
        "drag 0 0 1 1 0",
        "drag 0 0 1 1 x",
        "tap",
        "tap UIHome.play.button",
        "tap 9Lives",
        "key",
        "key Spcae",
        "pref",
        "pref coins",
        "pref coins many",
        "pref coins 99999999999",
        "pref coins 1 2",
        "expect",
        "expect frame",
        "expect frame ==",
        "expect frame =< 3",
        "expect frame > three",
        "expect frame < null",
        "expect frame contains null",
        "expect board..x == 1",
        "expect .x == 1",
        "expect x == \"open",
        "expect x == \"a\"b",
        "expect text UIGame.txtLevel ==",
        "expect text UIGame.txtLevel",
        "expect active UIShop == maybe",
        "expect active UIShop < true",
        "expect active UIShop == true extra",
        "call",
        "call LoadGame",
        "call GameManager.",
        "dump now",
        "screenshot",
        "screenshot a/b",
        "screenshot ..",
        "\"frames\" 3",
    };
    for (const std::string& line : malformed) {
        // Two good lines around the bad one, so the reported number is the bad line's own.
        const std::string source = "frames 1\n" + line + "\nframes 1\n";
        const ScenarioParse parse = ParseScenario(source);
        // Exactly one error also shows that the parser recovers: the good third line is not blamed
        // for the bad second one.
        ASSERT_EQ(parse.errors.size(), 1u) << "not refused: " << line;
        EXPECT_EQ(parse.errors[0].line, 2) << line;
        EXPECT_FALSE(parse.errors[0].message.empty()) << line;
        // For a line without a space, find returns npos and substr takes the whole line, so
        // `bogus` is looked for as it stands and `frames 2 3` as `frames`.
        EXPECT_NE(parse.errors[0].text.find(line.substr(0, line.find(' '))), std::string::npos)
            << "the message shows the line: " << line;
    }
}

// Numbers past these bounds overflowed the clock's sums or ran for ever; a script is checked
// whole before it runs, so they are refused with their line. The bounds themselves are taken.
TEST(ScenarioParseTest, NumbersAreBoundedAtParseTime) {
    struct Case {
        std::string line;
        std::string problem;  // empty: the line is accepted
    };
    // Rows come in pairs around a bound: `wait 3600` is taken and `wait 3600.5` refused, `frames
    // 216000` is taken and `frames 216001` refused. The lower bounds differ too, since a frame
    // count may be 0 for `frames` but must be at least 1 for `drag`.
    const std::vector<Case> cases = {
        {"wait 1e300", "`1e300` is not a number of seconds (0 to 3600)"},
        {"wait 3600.5", "is not a number of seconds"},
        {"wait 3600", ""},
        {"clock +1e300", "`+1e300` is not a number of seconds (0 to 3162240000)"},
        {"clock +9.3e18", "is not a number of seconds"},
        {"clock +3162240000", ""},
        {"frames 9223372036854775807", "is not a frame count (0 to 216000)"},
        {"frames 216001", "is not a frame count"},
        {"frames 216000", ""},
        {"drag 0 0 1 1 2147483647", "is not a frame count (1 to 216000)"},
        {"drag 0 0 1 1 216000", ""},
        {"press 1e300 0", "`1e300` is not a world coordinate (-1000000 to 1000000)"},
        {"move 0 -1e39", "is not a world coordinate"},
        {"drag 0 0 1e7 1", "is not a world coordinate"},
        {"press -1000000 1000000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ScenarioParse parse = ParseScenario("frames 1\n" + c.line + "\n");
        if (c.problem.empty()) {
            // The streamed message is evaluated only if the check fails, so errors[0] is not read
            // for an accepted line.
            EXPECT_TRUE(parse.ok()) << parse.errors[0].message;
            continue;
        }
        ASSERT_EQ(parse.errors.size(), 1u);
        EXPECT_EQ(parse.errors[0].line, 2);
        // Matching a part of the message lets some rows pin the quoted word and the range while
        // others name only the kind of problem.
        EXPECT_NE(parse.errors[0].message.find(c.problem), std::string::npos)
            << parse.errors[0].message;
    }
}

TEST(ScenarioParseTest, MessagesQuoteAtMostAHundredBytesOfTheLine) {
    // 1 << 20 is 1048576 digits, so a message that quoted the line whole would be about a megabyte
    // long.
    const std::string huge(1 << 20, '9');
    // Each line is malformed in its own way, so every path that quotes input is tried: a count out
    // of range, a word that is not a number, an unknown command, a text after an ordering operator
    // and an unknown key.
    for (const std::string& line : {"frames " + huge, "wait x" + huge, "bogus" + huge,
                                    "expect frame > x" + huge, "key " + huge}) {
        const ScenarioParse parse = ParseScenario(line);
        ASSERT_EQ(parse.errors.size(), 1u);
        // The text and the message may each quote the line, up to 200 bytes together, which leaves
        // about 200 for the fixed wording.
        EXPECT_LT(parse.errors[0].text.size() + parse.errors[0].message.size(), 400u)
            << parse.errors[0].message.substr(0, 400);
    }
}

TEST(ScenarioParseTest, EveryMalformedLineOfAFileIsReported) {
    const ScenarioParse parse = ParseScenario("frames 1\nbogus\nframes 2\nwait x\n");
    ASSERT_EQ(parse.errors.size(), 2u);
    EXPECT_EQ(parse.errors[0].line, 2);
    EXPECT_EQ(parse.errors[1].line, 4);
    EXPECT_EQ(parse.errors[1].text, "wait x");
}

TEST(ScenarioParseTest, PrefMustComeBeforeTheGameStarts) {
    // `clock` may stand between two prefs because it does not start the game; the `frames` after
    // them does.
    EXPECT_TRUE(ParseScenario("pref a 1\nclock +10\npref b \"x\"\nframes 1\n").ok());
    // None of `expect`, `dump` and `key` runs a frame by itself, yet each needs a running game and
    // so closes the part where pref is allowed.
    for (const char* late : {"frames 1\npref a 1\n", "expect frame == 0\npref a 1\n",
                             "dump\npref a 1\n", "key Space\npref a 1\n"}) {
        const ScenarioParse parse = ParseScenario(late);
        ASSERT_EQ(parse.errors.size(), 1u) << late;
        EXPECT_EQ(parse.errors[0].line, 2);
        EXPECT_NE(parse.errors[0].message.find("line 1"), std::string::npos)
            << parse.errors[0].message;
    }
}

TEST(ScenarioParseTest, CommentsBlankLinesAndLineNumbers) {
    const ScenarioParse parse = ParseScenario(
        "\xEF\xBB\xBF# a scenario\n\n   \nframes 3   # three frames\r\n\texpect x == a#b\ndump "
        "#x\n");
    ASSERT_TRUE(parse.ok()) << parse.errors[0].message;
    ASSERT_EQ(parse.scenario.lines.size(), 3u);
    EXPECT_EQ(parse.scenario.lines[0].number, 4);
    // The comment, the spaces before it and the carriage return are all cut from the stored text.
    EXPECT_EQ(parse.scenario.lines[0].text, "frames 3");
    EXPECT_EQ(std::get<FramesCommand>(parse.scenario.lines[0].command).count, 3);
    EXPECT_EQ(std::get<ExpectCommand>(parse.scenario.lines[1].command).value.text, "a#b");
    EXPECT_EQ(parse.scenario.lines[2].number, 6);
    EXPECT_TRUE(std::holds_alternative<DumpCommand>(parse.scenario.lines[2].command));
    // Inside a word `#` is text, so `a#b` above is a value and `dump#x` is not `dump`.
    EXPECT_FALSE(ParseScenario("dump#x").ok());
}

TEST(ScenarioParseTest, PrefValues) {
    const auto number = ParseOne<PrefCommand>("pref player_coins -2147483648");
    EXPECT_EQ(number.key, "player_coins");
    // This is the lowest int32_t, so the whole negative range must be readable.
    EXPECT_EQ(std::get<int32_t>(number.value), -2147483648);
    // Within quotes `#` starts no comment, `\"` becomes a quote and `\\` one backslash.
    const auto text = ParseOne<PrefCommand>(R"(pref HeartTimer "17 # \"x\" \\")");
    EXPECT_EQ(std::get<std::string>(text.value), R"(17 # "x" \)");
    // An empty pair of quotes is a real, empty value, unlike `pref coins` with nothing after the
    // key, which is refused.
    EXPECT_EQ(std::get<std::string>(ParseOne<PrefCommand>("pref Lang \"\"").value), "");
}

TEST(ScenarioParseTest, TimeAndInputCommands) {
    EXPECT_DOUBLE_EQ(ParseOne<WaitCommand>("wait 0.4").seconds, 0.4);
    // The plus sign is optional: `+1800` and `2.5` both fill the same seconds field, and a minus
    // sign is refused.
    EXPECT_DOUBLE_EQ(ParseOne<ClockCommand>("clock +1800").seconds, 1800);
    EXPECT_DOUBLE_EQ(ParseOne<ClockCommand>("clock 2.5").seconds, 2.5);
    const auto press = ParseOne<PointerCommand>("press -1.5 2");
    EXPECT_EQ(press.action, PointerAction::Press);
    EXPECT_EQ(press.world, (Vector2{-1.5f, 2}));
    EXPECT_EQ(ParseOne<PointerCommand>("move 0 0").action, PointerAction::Move);
    EXPECT_EQ(ParseOne<PointerCommand>("release").action, PointerAction::Release);
    const auto drag = ParseOne<DragCommand>("drag 0 0.5 0.4 0.5");
    EXPECT_EQ(drag.from, (Vector2{0, 0.5f}));
    EXPECT_EQ(drag.to, (Vector2{0.4f, 0.5f}));
    // Without a fifth number a drag takes 30 frames; the next check shows the number replacing
    // that default.
    EXPECT_EQ(drag.frames, 30);
    EXPECT_EQ(ParseOne<DragCommand>("drag 0 0 1 1 5").frames, 5);
    EXPECT_EQ(ParseOne<KeyCommand>("key Delete").key, Key::Delete);
    // With no dot the second part of the target is nullopt, not an empty string. A second dot is
    // refused, as in `tap UIHome.play.button`.
    EXPECT_EQ(ParseOne<TapCommand>("tap UIShop").target, (Target{"UIShop", std::nullopt}));
    EXPECT_EQ(ParseOne<TapCommand>("tap UIHome.playButton").target,
              (Target{"UIHome", std::string("playButton")}));
}

TEST(ScenarioParseTest, ExpectValuesAreTheRestOfTheLineOrOneQuotedText) {
    struct Case {
        const char* line;
        std::string path;
        CompareOp op;
        ExpectedValue value;
    };
    // An unquoted value keeps its inner spaces and loses the outer ones, so `Level 3   loaded  `
    // becomes `Level 3   loaded`. The flag marks a bare null; with quotes, "null" is ordinary text
    // and the flag stays false. Quotes come off only when one quoted text is the entire value, so
    // `"a" "b"` keeps all four.
    const std::vector<Case> cases = {
        {"expect prefs.player_coins == 1000",
         "prefs.player_coins",
         CompareOp::Equal,
         {false, "1000"}},
        {"expect board.blocks.0.x >= -0.5",
         "board.blocks.0.x",
         CompareOp::GreaterEqual,
         {false, "-0.5"}},
        {"expect log contains Level 3   loaded  ",
         "log",
         CompareOp::Contains,
         {false, "Level 3   loaded"}},
        {"expect state != null", "state", CompareOp::NotEqual, {true, "null"}},
        {"expect lang == \"null\"", "lang", CompareOp::Equal, {false, "null"}},
        {"expect lang == \" padded \"  # note", "lang", CompareOp::Equal, {false, " padded "}},
        {"expect host contains \"a\" \"b\"", "host", CompareOp::Contains, {false, "\"a\" \"b\""}},
        {"\t expect level == 第1关 ", "level", CompareOp::Equal, {false, "第1关"}},
    };
    for (const Case& c : cases) {
        const auto expect = ParseOne<ExpectCommand>(c.line);
        EXPECT_EQ(expect.path, c.path) << c.line;
        EXPECT_EQ(expect.op, c.op) << c.line;
        EXPECT_EQ(expect.value, c.value) << c.line;
    }
}

TEST(ScenarioParseTest, ExpectTextActiveAndCall) {
    const auto text = ParseOne<ExpectTextCommand>("expect text UIGame.txtLevel == 第1关");
    EXPECT_EQ(text.target.ToString(), "UIGame.txtLevel");
    EXPECT_EQ(text.value.text, "第1关");
    EXPECT_TRUE(ParseOne<ExpectActiveCommand>("expect active UIShop == true").active);
    EXPECT_FALSE(ParseOne<ExpectActiveCommand>("expect active UIShop == false").active);
    // `!= true` is folded into the wanted state, so active is false here just as for `== false`,
    // and the command needs no operator of its own.
    EXPECT_FALSE(ParseOne<ExpectActiveCommand>("expect active UIShop != true").active);
    const auto call = ParseOne<CallCommand>("call PropManager.AddPropUses Hammer 3");
    EXPECT_EQ(call.operation, "PropManager.AddPropUses");
    // Arguments stay as text, `3` included; turning them into numbers is left until the operation
    // and its argument types are known.
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"Hammer", "3"}));
    // A hyphen is allowed in the name, but a slash or `..` is refused, so a name cannot lead to
    // another directory.
    EXPECT_EQ(ParseOne<ScreenshotCommand>("screenshot home-1").name, "home-1");
}

}  // namespace
}  // namespace hg
