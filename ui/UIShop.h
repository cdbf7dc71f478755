#pragma once

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Button;

// The coin shop. Its offers are MyShop buttons; it pauses a level it opens over and resumes it
// when closed.
class UIShop final : public UIPanel {
  public:
    Ref<Button> btnClose;

    static void Describe(FieldTable<UIShop>& fields);

    void Show() override;
    // Closes the shop with the coin and heart counters shown over it.
    void Hide() override;
    void WatchAds() {}

  protected:
    void Start() override;
};

}  // namespace hg
