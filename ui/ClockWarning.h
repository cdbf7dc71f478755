#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Text;

// The level clock's last seconds: from `warningSeconds` left the clock's text turns
// `warningColor` and, while the clock counts, its object beats once a second with a soft tick
// (the "clockTick" effect, which the sound switch mutes with the other effects). The tick
// marks each new second shown down to 00:00 and never the time-out itself; a clock that stands
// (paused, frozen, run out) neither beats nor ticks. It reads the clock every frame, so more
// time or a new level turns it back at once.
class ClockWarning final : public Component {
  public:
    static constexpr float kBeatScale = 0.14f;

    Ref<Text> clockText;
    Color warningColor{1.0f, 0.32f, 0.30f, 1};
    float warningSeconds = 10;

    static void Describe(FieldTable<ClockWarning>& fields);

    bool IsWarning() const { return warning_; }

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    void Show(bool warning, float beat);

    Color normalColor_ = Color::White();
    int lastSecond_ = -1;
    uint32_t levelRun_ = 0;
    bool warning_ = false;
};

}  // namespace hg
