/*
 * Builds one table of texts in two languages, settles which language is current and answers
 * lookups by key. The table, its revision number and the channel source live in function statics,
 * so the static methods share them without an instance. GetInstance reads and parses the asset,
 * takes the stored language or chooses a first one, and from then on Find picks a map by language.
 * The revision rises whenever an earlier answer may be stale. A channel source has an effect only
 * if it is installed before a GetInstance that finds no stored language.
 */
#include "game/LocalizationManager.h"

#include <memory>

#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/TextBounds.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

std::unique_ptr<LocalizationManager>& TheTable() {
    static std::unique_ptr<LocalizationManager> table;
    return table;
}

uint64_t& TheRevision() {
    static uint64_t revision = 1;
    return revision;
}

std::function<std::string()>& ChannelSource() {
    static std::function<std::string()> source;
    return source;
}

// Gives one part more than there are separators, so "a=b=" gives "a", "b" and an empty part, and
// an empty text gives one empty part. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

void ReportFaults(const std::vector<std::string>& faults) {
    if (faults.empty()) return;
    std::string message = std::string("The text table ") + LocalizationManager::kAsset +
                          " breaks its format (key=中文=English on every line); its other lines "
                          "are used:";
    for (const std::string& fault : faults) message += "\n  " + fault;
    Log::Error(message);
}

}  // namespace

LocalizationManager::Table LocalizationManager::Parse(std::string_view text) {
    Table table;
    std::unordered_map<std::string, size_t> firstLine;
    const std::vector<std::string_view> lines = Split(text, '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t number = i + 1;
        if (lines[i].size() > kMaxTextLineBytes) {
            table.faults.push_back("line " + std::to_string(number) + " is " +
                                   std::to_string(lines[i].size()) + " bytes long, past the " +
                                   std::to_string(kMaxTextLineBytes) + " a line may hold");
            continue;
        }
        const std::vector<std::string_view> fields = Split(lines[i], '=');
        if (fields.size() < 3) {
            table.faults.push_back("line " + std::to_string(number) +
                                   (lines[i].empty()
                                        ? std::string(" is empty")
                                        : " has " + std::to_string(fields.size()) + " field" +
                                              (fields.size() == 1 ? "" : "s") + ", not 3"));
            continue;
        }
        std::string key(fields[0]);
        const auto [seen, isNew] = firstLine.emplace(key, number);
        if (!isNew) {
            table.faults.push_back("line " + std::to_string(number) + " repeats the key \"" + key +
                                   "\" of line " + std::to_string(seen->second));
            continue;
        }
        table.chinese.emplace(key, fields[1]);
        // The key is moved only in this second insertion; the first one above still needs its own
        // copy.
        table.english.emplace(std::move(key), fields[2]);
    }
    return table;
}

LocalizationManager::LocalizationManager() {
    const auto asset = Resources::LoadText(kAsset);
    if (!asset) return;  // logged by the loader; every lookup then gives no text
    Table table = Parse(asset->text);
    ReportFaults(table.faults);
    // Parse has copied the texts into strings, so the maps do not depend on the asset after the
    // constructor returns.
    dic1_ = std::move(table.chinese);
    dic2_ = std::move(table.english);
}

LocalizationManager& LocalizationManager::GetInstance() {
    std::unique_ptr<LocalizationManager>& table = TheTable();
    if (table) return *table;
    // The constructor is private, so std::make_unique could not call it.
    table.reset(new LocalizationManager());
    ++TheRevision();
    PreferenceStore& store = PreferenceStore::Instance();
    // A stored language wins; the channel is asked only when none is stored.
    if (!store.HasKey(kLangKey)) {
        const std::string channel = ChannelSource() ? ChannelSource()() : std::string();
        store.SetString(kLangKey, channel == "overseas" ? english : chinese);
    }
    // Going through setLang writes the value back and raises the revision a second time, so a
    // first call with no earlier change takes it from 1 to 3.
    table->setLang(store.GetString(kLangKey));
    return *table;
}

const LocalizationManager* LocalizationManager::IfMade() {
    return TheTable().get();
}

// Pointers handed out by Find die with the table. Raising the revision is what tells their holders
// to look again.
void LocalizationManager::Forget() {
    TheTable().reset();
    ++TheRevision();
}

uint64_t LocalizationManager::Revision() {
    return TheRevision();
}

void LocalizationManager::SetChannelSource(std::function<std::string()> source) {
    ChannelSource() = std::move(source);
}

void LocalizationManager::setLang(std::string lan) {
    // The store gets its copy first, because the next line moves `lan` away.
    PreferenceStore::Instance().SetString(kLangKey, lan);
    language_ = std::move(lan);
    ++TheRevision();
}

std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
    const std::string* text = Find(key);
    if (!text) return std::nullopt;
    return *text;
}

// The maps are filled only in the constructor, so the pointer stays valid until the table is
// dropped. After a language switch it still points at the old language's text, which is why
// holders compare revisions.
const std::string* LocalizationManager::Find(std::string_view key) const {
    const Texts& texts = language_ == chinese ? dic1_ : dic2_;
    const auto found = texts.find(key);
    return found == texts.end() ? nullptr : &found->second;
}

}  // namespace hg
