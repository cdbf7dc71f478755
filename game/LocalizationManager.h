#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hg {

// The text table: every text of the game in Chinese and English, read from the asset "My/lang"
// when it is first needed, and the current language. One per run.
//
// The asset has one line per key: key=中文=English. Lines are split at line feeds only and
// fields at every "=", nothing trimmed (a carriage return stays on the English text); fields
// after the third are ignored. A line with fewer than three fields (an empty line, also the one
// after a final line feed), a line longer than 4 KiB or a repeated key breaks the format: the
// faults are reported once, in one message, every valid line is still used, and for a repeated
// key the first line wins.
class LocalizationManager final {
  public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";
    static constexpr const char* kAsset = "My/lang";
    static constexpr const char* kLangKey = "lang";

    // The table, made on first use.
    static LocalizationManager& GetInstance();
    // The table if it has been made, without making it (a reader that must not change what it
    // reads).
    static const LocalizationManager* IfMade();
    // Drops the table so the next use makes it afresh from the asset (tests, a new assets
    // folder).
    static void Forget();
    // Changes whenever a lookup may answer differently: a table made afresh, a language set.
    // A reader that keeps what it found looks again only then.
    static uint64_t Revision();

    // Where the table learns the host's distribution channel for the first language (the host
    // bridge lives in a higher layer and installs this). Without one, the channel is unknown
    // and the language Chinese.
    static void SetChannelSource(std::function<std::string()> source);

    // A table's text read into its two maps, with its faults, one line each ("line 3 has 2
    // fields, not 3"); no faults when it follows the format.
    // Looked up by a string_view without making a string, so a frame's lookups allocate nothing.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Texts = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;
    struct Table {
        Texts chinese;
        Texts english;
        std::vector<std::string> faults;
    };
    static Table Parse(std::string_view text);

    const std::string& language() const { return language_; }
    // Sets the language and writes it under "lang" without saving the store.
    void setLang(std::string lan);
    // The key's text in the current language: Chinese for "zh", English for any other code;
    // none when the key is missing.
    std::optional<std::string> GetValue(std::string_view key) const;
    // The same text in place, or null when the key is missing.
    const std::string* Find(std::string_view key) const;

  private:
    LocalizationManager();

    std::string language_ = chinese;
    Texts dic1_;
    Texts dic2_;
};

}  // namespace hg
