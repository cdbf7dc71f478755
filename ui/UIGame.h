#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "board/GameState.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "ui/UIPanel.h"

namespace hg {

template <class T>
class FieldTable;
class Block;
class Button;
class GameObject;
class Image;
struct Sprite;
class Text;

// The screen over a level: the level and the clock, the booster buttons, the settings and
// replay buttons, the freeze of the clock, the hint panel while Hammer or Magic waits for the
// player's block, and the Hint booster's hand.
class UIGame final : public UIPanel {
  public:
    // Real seconds, so a slowed or paused game does not lengthen a freeze.
    static constexpr float kFreezeSeconds = 20;
    // The drag the hand shows: the block, among those on the board in the order they were
    // built, and its anchor's way in world points from the press to the release.
    struct ShownHint {
        int block = -1;
        std::vector<Vector2> way;
    };

    Ref<Text> txtLevel;
    Ref<GameObject> btnFreezing;
    Ref<GameObject> btnHammer;
    Ref<GameObject> btnMagic;
    Ref<GameObject> btnHint;
    Ref<Button> btnSetting;
    Ref<Button> replayBtn;
    Ref<GameObject> bannerAd;
    Ref<Text> timerText;
    RoutineId freezingRoutine = 0;
    bool isFreezing = false;
    Ref<GameObject> freezingBackground;
    Ref<GameObject> freezingBanner;
    // The freeze's whole seconds left, shown beside the clock while it holds the clock.
    Ref<GameObject> freezingCountdown;
    Ref<Text> freezingSecondsText;
    Ref<GameObject> boosterPanel;
    Ref<Text> boosterText;
    Ref<Image> boosterIcon;
    std::shared_ptr<const Sprite> magicIcon;
    std::shared_ptr<const Sprite> hammerIcon;
    Ref<Button> closeBoosterPanel;

    static void Describe(FieldTable<UIGame>& fields);

    void UpdateUI();
    void InitUI() { UpdateUI(); }
    void InitializeBoosters() {}
    void Show() override;
    // Plays the click sound, as every way of leaving the screen does.
    void Hide() override;
    void OnHammer();
    void OnMagic();
    // Once every block rests: the next drag of a shortest way to clear the board from here, by
    // the hand, until the player presses a block or anything stops the play; the use is taken
    // when it shows. No way, or none found within the budget, says so and takes nothing.
    void OnHint();
    const std::optional<ShownHint>& Hint() const { return shownHint_; }
    void OnCloseBoosterPanel();
    void OnFreezing();
    void StopFreezing();
    void OnReplayBtnClick();
    void OnSetting();
    void UpdateTimerDisplay(float timeRemaining);
    void OnAddCoin() {}
    void DisableBoosterBtn();
    void EnableBoosterBtn();

  protected:
    void Start() override;

  private:
    Routine DoFreezing();
    Routine ShowHintOnceAtRest();
    // Whether the shown hint still stands: the level plays on, no dialog holds it, its block
    // is on the board and the player has taken no block since.
    bool HintStands(const Block* block, uint64_t presses) const;
    void HideHint();
    void ArmBooster(GameState state, const char* hintKey,
                    const std::shared_ptr<const Sprite>& icon);
    void EndFreeze();
    void ShowFreezeLeft(float seconds);
    void SetBoosterButtonsActive(bool active);

    RoutineId hintRoutine_ = 0;
    std::optional<ShownHint> shownHint_;
};

}  // namespace hg
