#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class Animation;
class Button;
class Image;

// A panel that turns rapid tapping into a rewarded-video request: each tap adds 0.08 to a bar
// that drains by 0.08 a second; past 0.5 the panel closes and asks for a video whose reward is
// nothing. It takes seven taps in quick succession.
class ClickRewardPanel final : public Component {
  public:
    static constexpr float kStep = 0.08f;
    static constexpr float kThreshold = 0.5f;

    Ref<Animation> playAnim;
    Ref<Image> sliderValue;
    Ref<Button> clickBtn;
    float ClickValue = 0;

    static void Describe(FieldTable<ClickRewardPanel>& fields);

    float clickValue() const { return ClickValue; }
    // Stores max(v, 0) and shows it on the bar; past the threshold, closes and asks for a video.
    void SetClickValue(float v);
    void Init() { SetClickValue(0); }
    void OpenPanel();
    void ClosePanel();

  protected:
    void Start() override;
    void Update() override;

  private:
    void OnTap();
};

}  // namespace hg
