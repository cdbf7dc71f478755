#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;
class RectTransform;
class Text;

// A message strip: it stands still for the first half of its time, then rises 100 units while
// it fades out. One toast at a time; a request while one shows is dropped, not queued.
class UIToast final : public Component {
  public:
    static constexpr float kRise = 100;

    Ref<CanvasGroup> uiToast;
    Ref<Text> uiTxt;
    Ref<RectTransform> uiBack;
    bool isShowing = false;

    static void Describe(FieldTable<UIToast>& fields);

    void ShowToast(const std::string& message, float duration);

  protected:
    void Awake() override;
};

}  // namespace hg
