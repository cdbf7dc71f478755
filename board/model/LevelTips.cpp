/*
 * Turns the tips JSON into a map from level number to text key. ReadLevelTips reads and parses the
 * file, then hands the array's entries one by one to ReadEntry, which checks an entry and adds it
 * to the shared map. The first problem discards the map and becomes an error prefixed with the
 * file name.
 */
#include "board/model/LevelTips.h"

#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

// A tips file is a few hundred bytes; anything near this is not one.
constexpr std::uintmax_t kMaxTipsBytes = 1 << 20;

std::optional<std::string> ReadEntry(const nlohmann::json& entry, LevelTips& tips) {
    if (!entry.is_object()) return "an entry is not an object";
    const auto level = entry.find("level");
    const auto text = entry.find("text");
    // The type test must come before get, which throws on a value of another type such as a
    // string. The range is tested at 64 bits so that the cast below cannot change the number:
    // 2147483648 is refused here.
    if (level == entry.end() || !level->is_number_integer() || level->get<int64_t>() < 1 ||
        level->get<int64_t>() > INT32_MAX) {
        return "an entry has no positive whole \"level\"";
    }
    if (text == entry.end() || !text->is_string() || text->get<std::string>().empty()) {
        return "an entry has no \"text\" key";
    }
    const auto number = static_cast<int32_t>(level->get<int64_t>());
    // emplace keeps the first tip and reports false when the level is already there.
    if (!tips.emplace(number, text->get<std::string>()).second) {
        return "level " + std::to_string(number) + " has two tips";
    }
    return std::nullopt;
}

}  // namespace

Loaded<LevelTips> ReadLevelTips(const std::filesystem::path& file) {
    const FileRead read = ReadWholeFile(file, {kMaxTipsBytes});
    // Missing is tested before the general failure, because a folder without tips is a success
    // with an empty map.
    if (read.status == FileReadStatus::Missing) return {LevelTips{}, {}};
    const std::string name = file.string();
    if (!read) return Loaded<LevelTips>::Failure(name + ": cannot read it");
    const Loaded<nlohmann::json> parsed = ParseJsonText(read.text);
    if (!parsed.Ok()) return Loaded<LevelTips>::Failure(name + ": " + parsed.error);
    const nlohmann::json& json = *parsed.data;
    if (!json.is_object() || !json.contains("tips") || !json["tips"].is_array()) {
        return Loaded<LevelTips>::Failure(name +
                                          ": not a tips file: an object with a \"tips\" array");
    }
    LevelTips tips;
    for (const nlohmann::json& entry : json["tips"]) {
        if (auto problem = ReadEntry(entry, tips)) {
            return Loaded<LevelTips>::Failure(name + ": " + *problem);
        }
    }
    return {std::move(tips), {}};
}

}  // namespace hg
