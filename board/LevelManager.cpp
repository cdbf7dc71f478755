/*
 * Keeps the numbered list of level files, hands out parsed boards by level number, and stores the
 * player's progress in the preferences. Awake claims the single instance and then loads the list,
 * the tips and the optional test level. Board files from the list are parsed later, inside
 * GetLevelData, which caches the outcome in the file's slot. UseLevelDirectory sets a static that
 * LoadLevels reads, so it has to be called before the load it should affect.
 */
#include "board/LevelManager.h"

#include <filesystem>

#include "board/model/LevelFile.h"
#include "board/model/Puzzle.h"
#include "platform/assets/AssetsFolder.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

constexpr std::string_view kLevelKey = "CurrentLevel";

// A level file the game may build: one that loads, and whose wall ring keeps the blocks on the
// board. The refusal reads as `levels check` words it for the same file.
LevelLoadResult LoadPlayableLevel(const std::filesystem::path& file) {
    LevelLoadResult loaded = LoadLevelFile(file);
    if (!loaded.Ok()) return loaded;
    if (auto hole = model::FindOpenRingHole(*loaded.data)) {
        return LevelLoadResult::Failure(file.string() + ": " + *hole);
    }
    return loaded;
}

}  // namespace

void LevelManager::Describe(FieldTable<LevelManager>& fields) {
    fields.Add("levelList", &LevelManager::levelList);
    fields.Add("testLevelFile", &LevelManager::testLevelFile);
    fields.Add("currentLevelIndex", &LevelManager::currentLevelIndex);
}

void LevelManager::UseLevelDirectory(std::optional<std::string> directory) {
    levelDirectory_ = std::move(directory);
}

void LevelManager::Awake() {
    // An instance that fails the claim returns before reading any files, so its list stays empty.
    if (!ClaimSingleInstance(instance_, this)) return;
    LoadLevels();
}

void LevelManager::LoadLevels() {
    Loaded<std::vector<std::filesystem::path>> files =
        levelDirectory_ ? ListLevelDirectory(*levelDirectory_)
                        : ReadLevelIndex(Assets::Root() / levelList);
    if (!files.Ok()) Log::Error(files.error);
    // Cleared even when the list could not be read, so a failed reload leaves no levels rather
    // than the old ones. This also frees the cached records, so pointers obtained from
    // GetLevelData must not be kept across a reload.
    levels_.clear();
    if (files.Ok()) {
        levels_.reserve(files.data->size());
        for (auto& file : *files.data) levels_.push_back({std::move(file), nullptr, false});
    }

    // The tips are a lesson, not the game: without them every level still plays.
    const std::filesystem::path folder = levelDirectory_
                                             ? std::filesystem::path(*levelDirectory_)
                                             : (Assets::Root() / levelList).parent_path();
    Loaded<LevelTips> tips = ReadLevelTips(folder / kLevelTipsFile);
    if (!tips.Ok()) Log::Error(tips.error);
    tips_ = tips.Ok() ? std::move(*tips.data) : LevelTips{};

    // Reset first, so an empty file name or a refused file leaves no test level from an earlier
    // load.
    testLevel.reset();
    if (!testLevelFile.empty()) {
        LevelLoadResult loaded = LoadPlayableLevel(Assets::Root() / testLevelFile);
        if (loaded.Ok()) {
            testLevel = std::move(loaded.data);
        } else {
            Log::Error(loaded.error);
        }
    }
}

const BoardData* LevelManager::GetLevelData(int32_t levelIndex) const {
    // Levels count from 1: with three files, 1 to 3 map to slots 0 to 2, while 0 and 4 give null.
    if (levelIndex < 1 || static_cast<size_t>(levelIndex) > levels_.size()) return nullptr;
    // The slot is a cache of the file: filling it changes nothing a caller can see.
    LevelSlot& slot = levels_[static_cast<size_t>(levelIndex) - 1];
    if (!slot.parsed) {
        // Set before the outcome is known, so a refused file is neither parsed nor logged again.
        slot.parsed = true;
        LevelLoadResult loaded = LoadPlayableLevel(slot.file);
        if (loaded.Ok()) {
            slot.record = std::make_shared<const BoardData>(std::move(*loaded.data));
        } else {
            Log::Error(loaded.error);
        }
    }
    return slot.record.get();
}

std::string_view LevelManager::TipFor(int32_t levelIndex) const {
    const auto tip = tips_.find(levelIndex);
    return tip == tips_.end() ? std::string_view{} : std::string_view(tip->second);
}

int32_t LevelManager::GetCurrentLevel() const {
    return PreferenceStore::Instance().GetInt(kLevelKey, 0);
}

void LevelManager::CompleteLevel() {
    PreferenceStore& store = PreferenceStore::Instance();
    // With nothing stored the current level reads as 0, so the first completion writes 1.
    store.SetInt(kLevelKey, GetCurrentLevel() + 1);
    store.Save();
}

}  // namespace hg
