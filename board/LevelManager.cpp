#include "board/LevelManager.h"

#include <filesystem>

#include "board/model/LevelFile.h"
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
    if (!ClaimSingleInstance(instance_, this)) return;
    LoadLevels();
}

void LevelManager::LoadLevels() {
    Loaded<std::vector<std::filesystem::path>> files =
        levelDirectory_ ? ListLevelDirectory(*levelDirectory_)
                        : ReadLevelIndex(Assets::Root() / levelList);
    if (!files.Ok()) Log::Error(files.error);
    levels_.clear();
    if (files.Ok()) {
        levels_.reserve(files.data->size());
        for (auto& file : *files.data) levels_.push_back({std::move(file), nullptr, false});
    }

    testLevel.reset();
    if (!testLevelFile.empty()) {
        LevelLoadResult loaded = LoadLevelFile(Assets::Root() / testLevelFile);
        if (loaded.Ok()) {
            testLevel = std::move(loaded.data);
        } else {
            Log::Error(loaded.error);
        }
    }
}

const BoardData* LevelManager::GetLevelData(int32_t levelIndex) const {
    if (levelIndex < 1 || static_cast<size_t>(levelIndex) > levels_.size()) return nullptr;
    // The slot is a cache of the file: filling it changes nothing a caller can see.
    LevelSlot& slot = levels_[static_cast<size_t>(levelIndex) - 1];
    if (!slot.parsed) {
        slot.parsed = true;
        LevelLoadResult loaded = LoadLevelFile(slot.file);
        if (loaded.Ok()) {
            slot.record = std::make_shared<const BoardData>(std::move(*loaded.data));
        } else {
            Log::Error(loaded.error);
        }
    }
    return slot.record.get();
}

int32_t LevelManager::GetCurrentLevel() const {
    return PreferenceStore::Instance().GetInt(kLevelKey, 0);
}

void LevelManager::CompleteLevel() {
    PreferenceStore& store = PreferenceStore::Instance();
    store.SetInt(kLevelKey, GetCurrentLevel() + 1);
    store.Save();
}

}  // namespace hg
