#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Button;

// A host-related button (reward, more games, privacy, customer service, exit, age badge,
// language): when first enabled it shows itself only where the distribution channel calls for
// it, and its press does what its kind does.
class ButtonMgr final : public Component {
  public:
    enum class BTN : int32_t {
        REWARD = 0,
        MOREGAME = 2,
        YINSI = 3,
        KEFU = 4,
        EXIT = 5,
        AGE = 6,
        LANG = 7,
        INSTALL = 8,
        NATIVEICON = 9,
    };

    static constexpr std::string_view kAgePictures = "My/Textrues/";

    BTN name = BTN::REWARD;
    Ref<Button> btn;

    static void Describe(FieldTable<ButtonMgr>& fields);

    // Whether a button of this kind shows on the channel (`reward` is the host's getReward).
    static bool ShownOn(BTN kind, std::string_view channel, bool reward);

    // A rewarded video whose reward is only a log line (for a designer's binding).
    static void clickReward();
    // Switches between Chinese and English (for a designer's binding): "zh" becomes "en",
    // anything else (absent included) "zh".
    static void changeLang();

  protected:
    void Awake() override;
    void Start() override;

  private:
    bool ShouldShow() const;
    void ShowAgePicture() const;
    void OnPress() const;
};

std::string_view EnumName(ButtonMgr::BTN kind);

}  // namespace hg
