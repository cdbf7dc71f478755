#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

template <class T>
class FieldTable;
class Button;
class Text;

// The one-line tip a level opens with when it brings in something new: a card over the
// board, up until the player taps anywhere. The level is paused while it is up, so the clock
// waits. Dismissed once, a level's tip never comes again (saved under "Tip_{level}").
class UITip final : public UIDialog {
  public:
    Ref<Text> txtTip;
    // Covers the whole screen: a tap anywhere dismisses the card.
    Ref<Button> btnDismiss;

    static void Describe(FieldTable<UITip>& fields);

    static std::string ShownKey(int32_t level);
    static bool WasDismissed(int32_t level);

    // Shows the tip with the text table's `textKey` for `level`, unless it was dismissed
    // before or is up already.
    void ShowTip(int32_t level, std::string_view textKey);
    // The tap: saved as seen, the card goes and the level goes on.
    void OnDismiss();
    void Hide() override;

  protected:
    void Start() override;

  private:
    int32_t level_ = 0;
};

}  // namespace hg
