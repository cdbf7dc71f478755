// The text table: its parse rules, the first language by channel, lookups in either language,
// an invalid table reported once with its valid lines still used, and the localized texts and
// pictures following a language switch on the next frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "game/LocalizationImage.h"
#include "game/LocalizationManager.h"
#include "game/LocalizationText.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/FreshEngine.h"

namespace hg {
namespace {

namespace fs = std::filesystem;
using Table = LocalizationManager::Table;

// Gives each test a fresh engine and no channel source, so a channel set by one test cannot decide
// the first language of another. A test that calls UseTable reads its own text table; the others
// read the one in the assets folder already set.
class LocalizationTest : public testing::Test {
  protected:
    void SetUp() override { LocalizationManager::SetChannelSource(nullptr); }
    void TearDown() override {
        LocalizationManager::SetChannelSource(nullptr);
        // The path stays empty unless UseTable ran.
        if (!folder.empty()) fs::remove_all(folder);
    }

    // An assets folder holding only this text table.
    void UseTable(const std::string& text) {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = fs::temp_directory_path() / ("hg-lang-" + std::to_string(getpid()));
        fs::create_directories(folder / "My");
        // Binary mode writes the line ends exactly as given. The temporary stream closes at the
        // end of the statement, so the file is complete before anything reads it, and a second
        // call in the same test replaces the text.
        std::ofstream(folder / "My" / "lang.txt", std::ios::binary) << text;
        Assets::SetRoot(folder);
    }
    static void Frame() { Engine::Get().Frame(1.0 / 60); }
    static LocalizationManager& Texts() { return LocalizationManager::GetInstance(); }

    test::FreshEngine world;
    // Points into world and so must be declared after it, since members are initialised in order
    // of declaration.
    LogCapture* log = &world.log;
    fs::path folder;
};

TEST(LocalizationParseTest, FieldsSplitAtEveryEqualsSignAndNothingIsTrimmed) {
    const Table table =
        LocalizationManager::Parse("title=标题=Title\na=b=c=d\r\nk=a=b\r\n x = y = z ");
    EXPECT_TRUE(table.faults.empty());
    EXPECT_EQ(table.chinese.at("title"), "标题");
    EXPECT_EQ(table.english.at("title"), "Title");
    // In "a=b=c=d" the key is a, the Chinese text b and the English text c; d is dropped.
    EXPECT_EQ(table.chinese.at("a"), "b");
    EXPECT_EQ(table.english.at("a"), "c") << "fields after the third are ignored";
    // Only the line feed ends a line, so the carriage return before it belongs to the last field.
    EXPECT_EQ(table.english.at("k"), "b\r") << "a carriage return stays on the English text";
    EXPECT_EQ(table.english.at(" x "), " z ");
}

TEST(LocalizationParseTest, ShortLinesRepeatedKeysAndTheEmptyLastLineAreFaultsTheOthersCount) {
    const Table table = LocalizationManager::Parse("a=一=one\nshort=二\na=三=three\nb=四=four\n");
    EXPECT_EQ(table.faults, (std::vector<std::string>{"line 2 has 2 fields, not 3",
                                                      "line 3 repeats the key \"a\" of line 1",
                                                      "line 5 is empty"}));
    EXPECT_EQ(table.chinese.at("a"), "一") << "the first line of a repeated key wins";
    EXPECT_EQ(table.english.at("a"), "one");
    EXPECT_EQ(table.english.at("b"), "four");
    // A short line adds nothing at all, not even the Chinese text it does have.
    EXPECT_FALSE(table.chinese.contains("short"));
}

TEST(LocalizationParseTest, ALineLongerThan4KiBIsRefusedWithItsNumber) {
    // "edge=" takes 5 bytes and "=e" takes 2, so 4096 - 7 filler bytes make a line of exactly the
    // limit. The next one is a single byte longer.
    const std::string longest = "edge=" + std::string(4096 - 7, 'x') + "=e";  // 4096 bytes
    const std::string tooLong = "long=" + std::string(4097 - 7, 'x') + "=e";
    const Table table =
        LocalizationManager::Parse("a=一=one\n" + longest + "\n" + tooLong + "\nb=二=two");
    EXPECT_EQ(
        table.faults,
        (std::vector<std::string>{"line 3 is 4097 bytes long, past the 4096 a line may hold"}));
    EXPECT_EQ(table.english.at("edge"), "e");
    EXPECT_FALSE(table.english.contains("long"));
    EXPECT_EQ(table.english.at("b"), "two") << "the lines after it still count";
}

TEST_F(LocalizationTest, AnInvalidTableIsReportedOnceAndItsValidLinesWork) {
    UseTable("a=一=one\nshort\na=三=three\n");
    EXPECT_EQ(Texts().GetValue("a"), "一");
    Texts().setLang("en");
    EXPECT_EQ(Texts().GetValue("a"), "one");
    EXPECT_EQ(Texts().GetValue("missing"), std::nullopt);
    // Three lookups and a language switch have happened by now, yet all the faults arrive together
    // in a single log line.
    ASSERT_EQ(log->Lines().size(), 1u) << testing::PrintToString(log->Lines());
    const std::string& report = log->Lines()[0];
    EXPECT_TRUE(report.starts_with("E The text table My/lang")) << report;
    for (const char* fault :
         {"line 2 has 1 field, not 3", "line 3 repeats the key \"a\"", "line 4 is empty"}) {
        EXPECT_NE(report.find(fault), std::string::npos) << fault;
    }
}

TEST_F(LocalizationTest, TheFirstLanguageFollowsTheChannelWhenNoneIsStored) {
    const struct {
        const char* channel;
        const char* lang;
    } cases[] = {{"overseas", "en"}, {"xiaomi", "zh"}, {"none", "zh"}, {"", "zh"}};
    for (const auto& c : cases) {
        // Both resets are needed. Forget makes the next use choose a language again, and the fresh
        // store removes the choice saved by the case before, which would otherwise win over the
        // channel.
        LocalizationManager::Forget();
        PreferenceStore::UseInMemory();
        const std::string channel = c.channel;
        // The lambda captures its own copy of the channel, so it stays valid after this pass of
        // the loop ends.
        LocalizationManager::SetChannelSource([channel] { return channel; });
        EXPECT_EQ(Texts().language(), c.lang) << c.channel;
        // The choice is saved as soon as it is made, not just held by the manager.
        EXPECT_EQ(PreferenceStore::Instance().GetString("lang"), c.lang) << c.channel;
    }
    // A stored language wins over the channel, and any code but "zh" reads English.
    LocalizationManager::Forget();
    // The channel source from the last case is still set and would give "zh", so "fr" can come
    // only from the store.
    PreferenceStore::Instance().SetString("lang", "fr");
    EXPECT_EQ(Texts().language(), "fr");
    EXPECT_EQ(Texts().GetValue("home_play"), "Play");
}

TEST_F(LocalizationTest, ASwitchReachesEveryLocalizedTextAndPictureOnTheNextFrame) {
    GameObject* label = GameObject::Create("Label");
    Text* text = label->AddComponent<Text>();
    label->AddComponent<LocalizationText>()->key = "home_play";
    GameObject* missing = GameObject::Create("Missing");
    Text* empty = missing->AddComponent<Text>();
    // Filled beforehand to show that a missing key clears the text and does not just leave it
    // alone.
    empty->text = "stale";
    missing->AddComponent<LocalizationText>()->key = "no_such_key";
    GameObject* picture = GameObject::Create("Picture");
    Image* image = picture->AddComponent<Image>();
    auto* localized = picture->AddComponent<LocalizationImage>();
    // The two sprites are blank; the checks below compare pointers, so being separate objects is
    // enough.
    localized->zh = std::make_shared<Sprite>();
    localized->en = std::make_shared<Sprite>();
    Frame();
    EXPECT_EQ(text->text, "开始");
    EXPECT_EQ(empty->text, "") << "a missing key shows an empty text";
    EXPECT_EQ(image->sprite, localized->zh);
    // The component's key holds the language it last followed, even when it has no picture for it,
    // as the "fr" step below shows.
    EXPECT_EQ(localized->key, "zh");

    Texts().setLang("en");
    // setLang does not touch the components; they pick up the new language during the next frame.
    EXPECT_EQ(text->text, "开始");
    Frame();
    EXPECT_EQ(text->text, "Play");
    EXPECT_EQ(image->sprite, localized->en);

    Texts().setLang("fr");  // English texts, but the picture stays as it is
    Frame();
    EXPECT_EQ(text->text, "Play");
    EXPECT_EQ(image->sprite, localized->en);
    EXPECT_EQ(localized->key, "fr");
}

// A text keeps what it looked up only while nothing it depends on changes: a key set on the
// component, or a table read afresh (the old one's texts are gone), is shown on the next frame.
TEST_F(LocalizationTest, ANewKeyOrAFreshTableReachesTheTextOnTheNextFrame) {
    UseTable("greet=你好=Hello\nbye=再见=Bye");
    Texts().setLang("en");
    GameObject* label = GameObject::Create("Label");
    Text* text = label->AddComponent<Text>();
    auto* localized = label->AddComponent<LocalizationText>();
    localized->key = "greet";
    Frame();
    EXPECT_EQ(text->text, "Hello");
    localized->key = "bye";
    Frame();
    EXPECT_EQ(text->text, "Bye");

    // The fresh table has no such key: the text it showed from the old one goes.
    UseTable("greet=你好=Hi");
    // UseTable changes only the file and the assets root. Forgetting the manager is what drops the
    // loaded table, and the next lookup reads the new one. English stays in use because the
    // language is kept in the store.
    LocalizationManager::Forget();
    Frame();
    EXPECT_EQ(text->text, "");
    localized->key = "greet";
    Frame();
    EXPECT_EQ(text->text, "Hi");
}

// Every key a shipped scene shows is in the table in both languages, and the table is valid.
TEST_F(LocalizationTest, TheShippedTableIsValidAndCoversEveryKeyOfTheShippedScenes) {
    std::ifstream in(fs::path(HG_TEST_ASSETS) / "My" / "lang.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed directly, without the manager, so that the faults can be checked as a list.
    const Table table = LocalizationManager::Parse(text.str());
    EXPECT_TRUE(table.faults.empty()) << testing::PrintToString(table.faults);
    for (const auto& [key, chinese] : table.chinese) {
        EXPECT_FALSE(chinese.empty()) << key;
        // Looking up each Chinese key here also proves that it has an English text, so the last
        // loop needs to check the Chinese side alone.
        EXPECT_FALSE(table.english.at(key).empty()) << key;
    }
    std::set<std::string> used;
    // A named std::function, because the lambda has to call itself. It captures by reference and
    // so sees itself once it is assigned.
    const std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == "LocalizationText" && node.contains("fields")) {
                used.insert(node["fields"].value("key", ""));
            }
            // The search goes on below a match too, so components nested at any depth are found.
            for (const auto& [k, child] : node.items()) collect(child);
        } else if (node.is_array()) {
            for (const auto& child : node) collect(child);
        }
    };
    for (const auto& entry : fs::directory_iterator(fs::path(HG_TEST_ASSETS) / "scenes")) {
        std::ifstream scene(entry.path());
        // The last two arguments make a malformed scene throw, which fails the test, and let the
        // scene files contain comments.
        collect(nlohmann::json::parse(scene, nullptr, true, true));
    }
    // Without this, a change to the scene format that hid every key would leave the loop below
    // with nothing to check, and the test would still pass.
    EXPECT_FALSE(used.empty());
    for (const std::string& key : used) EXPECT_TRUE(table.chinese.contains(key)) << key;
}

}  // namespace
}  // namespace hg
