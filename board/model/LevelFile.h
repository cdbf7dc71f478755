#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/model/BoardData.h"
#include "platform/core/Loaded.h"

// Level files: one JSON object per level whose keys are the BoardData field names and whose
// enumerations are stored as integers. Loading is all or nothing: a file that breaks a limit
// of the level model is refused whole with one message, because a half-built board is worse
// than none. Nothing here throws.
//
// Messages have the form "FILE: PATH: PROBLEM", where PATH uses dots and brackets, e.g.
// "colorBlockGroups[2].colorBlockObject.moveType", and a map cell adds its place:
// "map.arrays[3].ints[5] (column 5, row 3)".

namespace hg {

// A board a phone can show and play: at most this many columns and rows, and at most this many
// blocks placed on it (or defined for it). Larger files are refused like any broken limit.
inline constexpr std::size_t kMaxBoardSide = 64;
inline constexpr std::size_t kMaxBoardBlocks = 1000;

using LevelLoadResult = Loaded<BoardData>;

LevelLoadResult LoadLevelFile(const std::filesystem::path& file);
// fileLabel names the source in messages.
LevelLoadResult ParseLevelText(std::string_view text, std::string_view fileLabel);
LevelLoadResult ParseLevel(const nlohmann::json& json, std::string_view fileLabel);

// The first broken limit of a record built in code or loaded, as "PATH: PROBLEM"; none for a
// valid record. Covers map shapes and sizes, the number of blocks (at least one: a board
// without blocks can never be won), references past the gate and block arrays and enumeration
// values outside their range.
std::optional<std::string> FindLevelFault(const BoardData& data);

// Every field, carried ones included, so loading the result gives back an equal record.
nlohmann::json LevelToJson(const BoardData& data);
// The file text SaveLevelFile writes: fields in declared order, one map row per line.
std::string LevelToText(const BoardData& data);
// Refuses an invalid record (a file the loader would refuse is never written) and replaces
// the old file only once the new text is completely on disk. Returns why it did not save, or
// nothing; failures are logged.
std::optional<std::string> SaveLevelFile(const std::filesystem::path& file, const BoardData& data);

// The shipped level list, {"levels": ["level001.json", ...]}: level n is entry n - 1. Entries
// are relative to the index's folder and may not leave it (no "..", no absolute paths, no
// backslashes or drive letters) and must name ".json" files. Any bad entry refuses the whole
// list, since skipping one would renumber every later level.
Loaded<std::vector<std::filesystem::path>> ReadLevelIndex(const std::filesystem::path& indexFile);

// The "*.json" files of a folder in name order, without "index.json" (the `--levels DIR` list).
Loaded<std::vector<std::filesystem::path>> ListLevelDirectory(const std::filesystem::path& dir);

}  // namespace hg
