#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardData.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;

// The ordered list of every level record. Level n is element n - 1. A level file that was
// refused on loading leaves its number without a record, so later levels keep their numbers.
class LevelManager final : public Component {
  public:
    static LevelManager* Instance() { return instance_.Get(); }

    // Designer-set: the level list file (under assets/) and the test level's file.
    std::string levelList = "levels/index.json";
    std::string testLevelFile;
    std::vector<std::shared_ptr<const BoardData>> allLevels;
    std::optional<BoardData> testLevel;
    int32_t currentLevelIndex = 0;

    static void Describe(FieldTable<LevelManager>& fields);

    // Where the level list comes from: the designer's index, or every "*.json" file of a folder
    // in name order (the script runner's --levels).
    static void UseLevelDirectory(std::optional<std::string> directory);

    const BoardData* GetLevelData(int32_t levelIndex) const;
    int32_t GetCurrentLevel() const;
    void CompleteLevel();
    bool IsHardMode() const { return GetCurrentLevel() % 5 == 0; }

    // Reads the list now (also run on creation).
    void LoadLevels();

  protected:
    void Awake() override;

  private:
    static inline Ref<LevelManager> instance_;
    static inline std::optional<std::string> levelDirectory_;
};

}  // namespace hg
