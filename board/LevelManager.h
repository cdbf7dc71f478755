#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/model/BoardData.h"
#include "board/model/LevelTips.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;

// The ordered list of every level record. Level n is element n - 1. A level file that was
// refused on loading (one the format refuses, or one whose wall ring lets blocks off the board)
// leaves its number without a record, so later levels keep their numbers.
// The list of files is read at creation; each file is parsed the first time its level is
// asked for (a player opens one level, and start-up should not wait for all of them), and a
// refused file is reported then, once.
class LevelManager final : public Component {
  public:
    static LevelManager* Instance() { return instance_.Get(); }

    // Designer-set: the level list file (under assets/) and the test level's file.
    std::string levelList = "levels/index.json";
    std::string testLevelFile;
    std::optional<BoardData> testLevel;
    int32_t currentLevelIndex = 0;

    static void Describe(FieldTable<LevelManager>& fields);

    // Where the level list comes from: the designer's index, or every "*.json" file of a folder
    // in name order (the script runner's --levels).
    static void UseLevelDirectory(std::optional<std::string> directory);

    const BoardData* GetLevelData(int32_t levelIndex) const;
    // How many levels the list names, refused ones included.
    size_t LevelCount() const { return levels_.size(); }
    int32_t GetCurrentLevel() const;
    void CompleteLevel();
    bool IsHardMode() const { return GetCurrentLevel() % 5 == 0; }
    // The text table's key of the tip level n opens with, from the tips file beside the level
    // list; empty when it has none.
    std::string_view TipFor(int32_t levelIndex) const;

    // Reads the list now (also run on creation).
    void LoadLevels();

  protected:
    void Awake() override;

  private:
    // A level file and, once it was asked for, its record (none when it was refused).
    struct LevelSlot {
        std::filesystem::path file;
        std::shared_ptr<const BoardData> record;
        bool parsed = false;
    };

    mutable std::vector<LevelSlot> levels_;  // parsed on first use, by a const lookup too
    LevelTips tips_;
    static inline Ref<LevelManager> instance_;
    static inline std::optional<std::string> levelDirectory_;
};

}  // namespace hg
