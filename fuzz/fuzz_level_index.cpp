// The level list: a refusal names the index; an accepted list has only .json files inside the
// index's folder.
#include "board/LevelFile.h"
#include "fuzz/FuzzSupport.h"

using namespace hg;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::FreshScratch() / "levels";
    // Has to be made on each run, since the scratch folder comes back empty.
    fs::create_directories(folder);
    const fs::path index = folder / "index.json";
    fuzz::WriteFile(index, fuzz::Text(data, size));
    const Loaded<std::vector<fs::path>> files = ReadLevelIndex(index);
    if (!files.Ok()) {
        fuzz::Require(!files.error.empty(), "a refused list says why");
        fuzz::RequireShortMessageNaming(files.error, index.string() + ": ", fuzz::Text(data, size));
        return 0;
    }
    // Resolved as the entries are below, since the scratch path may itself run through a link; the
    // closing slash keeps a sibling such as levels2 from matching as a prefix.
    const std::string realFolder = fs::weakly_canonical(folder).string() + "/";
    for (const fs::path& file : *files.data) {
        // Folds dots by text alone: levels/../a.json becomes a.json beside the folder and fails
        // the prefix check.
        const std::string inside = file.lexically_normal().string();
        fuzz::Require(inside.starts_with(folder.string() + "/"), "entries stay in the folder",
                      inside);
        std::error_code error;
        // Follows links in the part of the path that exists, so a missing file passes through; a
        // failure sets the error code instead of throwing.
        const std::string real = fs::weakly_canonical(file, error).string();
        fuzz::Require(!error && real.starts_with(realFolder),
                      "entries stay in the folder with their links followed", inside);
        fuzz::Require(file.extension() == ".json", "entries are .json files", inside);
    }
    return 0;
}
