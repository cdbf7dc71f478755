// The level list: a refusal names the index; an accepted list has only .json files inside the
// index's folder.
#include "board/LevelFile.h"
#include "fuzz/FuzzSupport.h"

using namespace hg;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = fuzz::FreshScratch() / "levels";
    fs::create_directories(folder);
    const fs::path index = folder / "index.json";
    fuzz::WriteFile(index, fuzz::Text(data, size));
    std::string error;
    const std::vector<fs::path> files = ReadLevelIndex(index, &error);
    if (!error.empty()) {
        fuzz::Require(files.empty(), "a refused list gives no levels");
        fuzz::RequireShortMessageNaming(error, index.string() + ": ", fuzz::Text(data, size));
        return 0;
    }
    for (const fs::path& file : files) {
        const std::string inside = file.lexically_normal().string();
        fuzz::Require(inside.starts_with(folder.string() + "/"), "entries stay in the folder",
                      inside);
        fuzz::Require(file.extension() == ".json", "entries are .json files", inside);
    }
    return 0;
}
