#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/Launch.h"

// The designer's level commands: `levels check`, `levels solve` and `levels render`.

namespace hg {

// Validates each level file (the format's limits, then what the solver can model), solves
// it, and replays the solution through the real game headless. One line per level, then a
// summary. Without files it checks every level of the shipped index. Exit 0 when every level
// passed, 1 when any failed, 2 when the list itself cannot be read.
int RunLevelsCheck(const LaunchOptions& launch, const std::vector<std::string>& files,
                   const char* argv0, std::ostream& out, std::ostream& err);

// Prints a shortest solution in drags with the level's difficulty measures; exit 1 when
// there is none (or the search gave up), 2 when the file cannot be read as a level.
int RunLevelsSolve(const std::string& file, std::ostream& out, std::ostream& err);

// Draws the level's board as a PNG picture: floor, walls, gates and blocks in their colours.
int RunLevelsRender(const LaunchOptions& launch, const std::string& file,
                    const std::filesystem::path& picture, const char* argv0, std::ostream& out,
                    std::ostream& err);

}  // namespace hg
