#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/Loaded.h"

namespace hg {

// The tips file beside the levels, written by the level generator: the level numbers that
// open with a one-line tip, each with the text table's key of its tip.
//     {"tips": [{"level": 3, "text": "tip_vertical"}, ...]}
inline constexpr const char* kLevelTipsFile = "tips.json";

using LevelTips = std::map<int32_t, std::string>;

// The tips of `file`; none, and no error, when the file does not exist. A refused file (not
// JSON, an entry without a positive level or a text key, a level named twice) is an error
// naming the file.
Loaded<LevelTips> ReadLevelTips(const std::filesystem::path& file);

}  // namespace hg
