// The save store over a corrupt main file and backup (the input split at the first NUL byte):
// load, set, save, reload. An unusable file is moved aside byte for byte, a refused one (a
// newer version's store among them) is left as it is with its backup, also by saving, and a
// store that loaded saves and reloads what it holds.
#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

using namespace hg;
namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::string_view input = fuzz::Text(data, size);
    const size_t split = input.find('\0');
    const std::string main(input.substr(0, split));
    const std::optional<std::string> backup =
        split == std::string_view::npos ? std::nullopt
                                        : std::optional<std::string>(input.substr(split + 1));

    const fs::path dir = fuzz::FreshScratch();
    const fs::path file = dir / "prefs.json";
    const fs::path backupFile = dir / "prefs.json.bak";
    fuzz::WriteFile(file, main);
    if (backup) fuzz::WriteFile(backupFile, *backup);

    PreferenceStore store(file);
    const bool loaded = !store.Load();
    // Whatever was not loaded as it stands was kept byte for byte, in place or moved aside.
    if (!loaded) {
        const bool kept = Exists(file) ? fuzz::ReadFile(file) == main
                                       : fuzz::ReadFile(dir / "prefs.json.corrupt-1") == main;
        fuzz::Require(kept, "an unusable store is kept byte for byte", main);
    }
    if (backup && !Exists(backupFile)) {
        const fs::path aside = Exists(dir / "prefs.json.bak.corrupt-1")
                                   ? dir / "prefs.json.bak.corrupt-1"
                                   : fs::path();
        fuzz::Require(!aside.empty() && fuzz::ReadFile(aside) == *backup,
                      "an unusable backup is kept byte for byte", *backup);
    }

    // Only a refusal leaves a problem right after loading; it is said again at every save.
    const bool refused = store.HasProblem();

    store.SetInt("fuzz", 7);
    const bool saved = store.Save();
    fuzz::Require(saved == store.Problem().empty(), "a failed save says why", store.Problem());
    if (refused) {
        fuzz::Require(!saved, "a refused store never saves", store.Problem());
        fuzz::Require(fuzz::ReadFile(file) == main, "a refused store is left byte for byte", main);
        if (backup) {
            fuzz::Require(fuzz::ReadFile(backupFile) == *backup,
                          "the backup of a refused store is left byte for byte", *backup);
        }
    }
    if (!saved) return 0;
    PreferenceStore reloaded(file);
    fuzz::Require(!reloaded.Load(), "a saved store loads");
    fuzz::Require(reloaded.ToJson() == store.ToJson(), "a saved store loads back equal",
                  store.ToJson().dump());
    return 0;
}
