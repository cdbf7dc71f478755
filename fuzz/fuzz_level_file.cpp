// A level file: parsed and checked; a refusal names the file, and an accepted level is saved,
// loaded back equal, and is within the board limits.
#include "board/model/LevelFile.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Log.h"

using namespace hg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetStderrEnabled(false), true);
    (void)quiet;
    const LevelLoadResult parsed = ParseLevelText(fuzz::Text(data, size), "fuzz/level.json");
    if (!parsed.Ok()) {
        fuzz::RequireShortMessageNaming(parsed.error, "fuzz/level.json: ", fuzz::Text(data, size));
        return 0;
    }
    const BoardData& level = *parsed.data;
    fuzz::Require(!FindLevelFault(level), "an accepted level has no fault");
    fuzz::Require(level.map.arrays.size() <= kMaxBoardSide, "an accepted board fits a phone");

    const auto file = fuzz::FreshScratch() / "level.json";
    const std::optional<std::string> notSaved = SaveLevelFile(file, level);
    fuzz::Require(!notSaved, "an accepted level saves", notSaved.value_or(""));
    const LevelLoadResult reloaded = LoadLevelFile(file);
    fuzz::Require(reloaded.Ok(), "a saved level loads", reloaded.error);
    fuzz::Require(*reloaded.data == level, "a saved level loads back equal", LevelToText(level));
    return 0;
}
