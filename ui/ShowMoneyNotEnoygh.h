#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

template <class T>
class FieldTable;
class CanvasGroup;
class RectTransform;

// One short-of-coins notice: it rises 300 units while it fades in over a second, stays a
// second, sinks back while it fades out, then removes itself.
class ShowMoneyNotEnoygh final : public Component {
  public:
    static constexpr float kRise = 300;
    static constexpr float kStaySeconds = 1;

    Ref<CanvasGroup> panel;
    Ref<RectTransform> moneyNotEnoygh;

    static void Describe(FieldTable<ShowMoneyNotEnoygh>& fields);

  protected:
    void OnEnable() override;

  private:
    Routine Animate();
    void Step() const;

    float timer_ = 0;
};

}  // namespace hg
