/*
 * Runs a tap meter: OnTap pushes ClickValue up, Update drains it, and both go through
 * SetClickValue, the one place that clamps the value, paints the bar and tests the threshold.
 * Passing the threshold closes the panel first and then requests the video.
 */
#include "host/ClickRewardPanel.h"

#include <algorithm>

#include "host/Constant.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hg {

void ClickRewardPanel::Describe(FieldTable<ClickRewardPanel>& fields) {
    fields.Add("playAnim", &ClickRewardPanel::playAnim);
    fields.Add("sliderValue", &ClickRewardPanel::sliderValue);
    fields.Add("clickBtn", &ClickRewardPanel::clickBtn);
    fields.Add("ClickValue", &ClickRewardPanel::ClickValue);
}

void ClickRewardPanel::SetClickValue(float v) {
    ClickValue = std::max(v, 0.0f);
    if (Image* bar = sliderValue.Get()) bar->fillAmount = ClickValue;
    // Strictly greater: six taps with no drain give 0.48 and stay below, the seventh gives 0.56.
    if (ClickValue > kThreshold) {
        ClosePanel();
        if (Constant* bridge = Constant::instance()) bridge->openVideo([] {});
    }
}

void ClickRewardPanel::OpenPanel() {
    // A run that triggered the video leaves ClickValue above 0.5. Without this reset before
    // activation, the next Update could pass the threshold again and ask for another video.
    SetClickValue(0);
    gameObject().SetActive(true);
}

void ClickRewardPanel::ClosePanel() {
    if (Animation* animation = playAnim.Get()) animation->Stop();
    gameObject().SetActive(false);
}

void ClickRewardPanel::Start() {
    if (Button* button = clickBtn.Get()) button->onClick.Subscribe([this] { OnTap(); });
}

void ClickRewardPanel::OnTap() {
    SetClickValue(ClickValue + kStep);
    // The tap that passed the threshold has closed the panel; its clip stays stopped.
    if (!gameObject().activeInHierarchy()) return;
    if (Animation* animation = playAnim.Get()) animation->Play();
}

void ClickRewardPanel::Update() {
    if (ClickValue > 0) SetClickValue(ClickValue - kStep * static_cast<float>(Time::deltaTime()));
}

}  // namespace hg
