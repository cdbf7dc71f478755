#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class GameObject;
class Text;

// One level on the home screen's path: its number and, once won, its best time. A done level
// shows its time, the level to play next is the one that plays, and those ahead are locked.
class UILevelCard final : public Component {
  public:
    enum class Stage : uint8_t { Done, Current, Ahead };

    Ref<Button> button;
    Ref<Text> numberText;
    Ref<Text> timeText;
    // Each stage's look; one of them is active.
    Ref<GameObject> doneLook;
    Ref<GameObject> currentLook;
    Ref<GameObject> aheadLook;
    // The stretch of path from the card before; the first card shown has none.
    Ref<GameObject> link;

    static void Describe(FieldTable<UILevelCard>& fields);

    void ShowLevel(int32_t level, Stage stage, std::optional<int32_t> bestSeconds, bool linked);
    Stage ShownStage() const { return stage_; }

  private:
    Stage stage_ = Stage::Ahead;
};

// "01:23" for 83 seconds; "--:--" for a level won before its times were kept.
std::string FormatBestTime(std::optional<int32_t> seconds);

}  // namespace hg
