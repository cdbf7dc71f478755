#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "ui/UIDialog.h"

namespace hg {

class GameManager;

template <class T>
class FieldTable;
class Button;

// Time is up: 20 more seconds for 1000 coins or a rewarded video, or the level is lost.
class UIOutOfTime final : public UIDialog {
  public:
    static constexpr int32_t kContinuePrice = 1000;
    static constexpr int32_t kExtraSeconds = 20;

    Ref<Button> btnClose;
    Ref<Button> btnContinueByCoin;
    Ref<Button> btnContinueByAds;

    static void Describe(FieldTable<UIOutOfTime>& fields);

    void OnCloseClicked();
    // Too few coins: nothing happens and the dialog stays.
    void OnContinueByCoinClicked();
    void OnContinueByAdsClicked();

  protected:
    void Start() override;

  private:
    void ContinueLevel();
    // Closes the dialog and answers true when the level was won while it stood.
    bool WonMeanwhile(GameManager& game);
};

}  // namespace hg
