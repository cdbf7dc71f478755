#include "ui/UIGame.h"

#include <cmath>
#include <string>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "ui/ScreenSupport.h"
#include "ui/UIManager.h"
#include "ui/UITutorial.h"

namespace hg {

void UIGame::Describe(FieldTable<UIGame>& fields) {
    fields.AddBase<UIPanel>();
    fields.Add("txtLevel", &UIGame::txtLevel);
    fields.Add("btnFreezing", &UIGame::btnFreezing);
    fields.Add("btnHammer", &UIGame::btnHammer);
    fields.Add("btnMagic", &UIGame::btnMagic);
    fields.Add("btnHint", &UIGame::btnHint);
    fields.Add("btnSetting", &UIGame::btnSetting);
    fields.Add("replayBtn", &UIGame::replayBtn);
    fields.Add("bannerAd", &UIGame::bannerAd);
    fields.Add("timerText", &UIGame::timerText);
    fields.Add("freezingBackground", &UIGame::freezingBackground);
    fields.Add("freezingBanner", &UIGame::freezingBanner);
    fields.Add("freezingCountdown", &UIGame::freezingCountdown);
    fields.Add("freezingSecondsText", &UIGame::freezingSecondsText);
    fields.Add("boosterPanel", &UIGame::boosterPanel);
    fields.Add("boosterText", &UIGame::boosterText);
    fields.Add("boosterIcon", &UIGame::boosterIcon);
    fields.Add("magicIcon", &UIGame::magicIcon);
    fields.Add("hammerIcon", &UIGame::hammerIcon);
    fields.Add("closeBoosterPanel", &UIGame::closeBoosterPanel);
}

void UIGame::Start() {
    if (GameManager* game = GameManager::Instance()) {
        // The handler holds a Ref and checks it on each call, so an event raised after the screen
        // is gone does nothing.
        game->OnTimerChanged.Subscribe([ref = Ref<UIGame>(this)](float left) {
            if (UIGame* screen = ref.Get()) screen->UpdateTimerDisplay(left);
        });
    }
    Bind(replayBtn, this, &UIGame::OnReplayBtnClick);
    Bind(btnSetting, this, &UIGame::OnSetting);
    Bind(closeBoosterPanel, this, &UIGame::OnCloseBoosterPanel);
}

void UIGame::UpdateUI() {
    Localize(txtLevel, "level_label", std::to_string(CurrentLevel()));
    // A freeze begun earlier must not carry on into the level now shown, so refreshing the screen
    // ends it.
    StopFreezing();
}

void UIGame::Show() {
    UIPanel::Show();
}

void UIGame::Hide() {
    PlayClick();
    UIPanel::Hide();
}

// The passed time is ignored; the text comes from the game manager's own formatted time.
void UIGame::UpdateTimerDisplay(float /*timeRemaining*/) {
    if (const GameManager* game = GameManager::Instance())
        SetText(timerText, game->GetFormattedTime());
}

void UIGame::OnHammer() {
    ArmBooster(GameState::InHammer, "booster_hint_hammer", hammerIcon);
}

void UIGame::OnMagic() {
    ArmBooster(GameState::InMagic, "booster_hint_magic", magicIcon);
}

// The state says which booster waits for a block, and the buttons go away so that a second booster
// cannot be armed over the first. OnCloseBoosterPanel reverses the state, the panel and the
// buttons; the hint text and icon stay until the next arming replaces them.
void UIGame::ArmBooster(GameState state, const char* hintKey,
                        const std::shared_ptr<const Sprite>& icon) {
    if (GameManager* game = GameManager::Instance()) game->SetGameState(state);
    SetActive(boosterPanel, true);
    Localize(boosterText, hintKey);
    if (boosterIcon) boosterIcon->sprite = icon;
    DisableBoosterBtn();
}

// A second press while a hint is on its way or showing changes nothing and takes nothing.
void UIGame::OnHint() {
    if (hintRoutine_ != 0) return;
    hintRoutine_ = StartRoutine(ShowHintOnceAtRest());
}

Routine UIGame::ShowHintOnceAtRest() {
    GameManager* game = GameManager::Instance();
    const Ref<BoardManager> board = game ? game->boardManager : Ref<BoardManager>();
    // A block being dragged, sliding out or springing back has no cell yet: the hint starts
    // from where it comes to rest. A level that stops playing meanwhile gets no hint.
    while (board && !board->BlocksAtRest() && game->currentState == GameState::Playing) {
        co_await NextFrame{};
    }
    if (!board || game->currentState != GameState::Playing) {
        hintRoutine_ = 0;
        co_return;
    }
    const BoardManager::HintDrag hint = board->FindHint(BoardManager::kHintBudget);
    UIManager* ui = Manager();
    using Answer = BoardManager::HintDrag::Answer;
    if (hint.answer != Answer::Drag) {
        if (hint.answer == Answer::NoSolution && ui) ui->ShowNotice("hint_no_way");
        if (hint.answer == Answer::GaveUp && ui) ui->ShowNotice("hint_gave_up");
        if (hint.answer == Answer::NoModel) Log::Info("The hint cannot read this board");
        hintRoutine_ = 0;
        co_return;
    }
    PropManager* props = PropManager::Instance();
    UITutorial* hand = ui ? ui->uiTutorial.Get() : nullptr;
    if (!props || !hand || !props->UseProp(PropType::Hint)) {
        hintRoutine_ = 0;
        co_return;
    }
    shownHint_ = ShownHint{hint.block, hint.path};
    hand->ShowDrag(hint.path);
    const uint64_t presses = board->BlockPresses();
    while (HintStands(hint.blockObject.Get(), presses)) co_await NextFrame{};
    HideHint();
}

bool UIGame::HintStands(const Block* block, uint64_t presses) const {
    const GameManager* game = GameManager::Instance();
    const BoardManager* board = game ? game->boardManager.Get() : nullptr;
    return board && block && !block->HasLeftBoard() && board->BlockPresses() == presses &&
           game->currentState == GameState::Playing &&
           !game->IsClockHeldBy(GameManager::ClockHold::Prompt);
}

void UIGame::HideHint() {
    hintRoutine_ = 0;
    if (!shownHint_) return;
    shownHint_.reset();
    if (UIManager* ui = Manager(); ui && ui->uiTutorial) ui->uiTutorial->Hide();
}

// The panel gives play back only from the booster it was opened for: a level that ended while
// it stood (out of time, won by the booster) keeps its ending.
void UIGame::OnCloseBoosterPanel() {
    GameManager* game = GameManager::Instance();
    if (game && (game->currentState == GameState::InHammer ||
                 game->currentState == GameState::InMagic)) {
        game->SetGameState(GameState::Playing);
    }
    SetActive(boosterPanel, false);
    EnableBoosterBtn();
}

void UIGame::DisableBoosterBtn() {
    SetBoosterButtonsActive(false);
}

void UIGame::EnableBoosterBtn() {
    SetBoosterButtonsActive(true);
}

void UIGame::SetBoosterButtonsActive(bool active) {
    SetActive(btnFreezing, active);
    SetActive(btnHammer, active);
    SetActive(btnMagic, active);
    SetActive(btnHint, active);
}

void UIGame::OnFreezing() {
    // A press 15 s into a freeze is ignored: it neither restarts the freeze nor extends the
    // remaining 5 s.
    if (isFreezing) return;
    if (freezingRoutine != 0) StopRoutine(freezingRoutine);
    freezingRoutine = StartRoutine(DoFreezing());
}

// Counts real time frame by frame, so neither the time scale nor a pause dialog stretches it.
// The freeze holds the clock and lets go of its own hold only: a dialog that stopped the clock
// too keeps it stopped.
Routine UIGame::DoFreezing() {
    isFreezing = true;
    SetActive(freezingBackground, true);
    SetActive(freezingBanner, true);
    SetActive(freezingCountdown, true);
    if (GameManager* game = GameManager::Instance())
        game->HoldClock(GameManager::ClockHold::Freeze);
    const float freezeTime = kFreezeSeconds;
    float elapsed = 0;
    while (elapsed < freezeTime) {
        ShowFreezeLeft(freezeTime - elapsed);
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame{};
    }
    freezingRoutine = 0;
    EndFreeze();
}

// The freeze's routine goes with it: left running, it would resume the clock 20 s after the
// freeze began whatever stopped the clock since (the replay dialog, a new level's freeze).
void UIGame::StopFreezing() {
    // Without this test, refreshing the screen with no freeze running would resume a timer that
    // something else had stopped.
    if (!isFreezing) return;
    if (freezingRoutine != 0) StopRoutine(freezingRoutine);
    freezingRoutine = 0;
    EndFreeze();
}

void UIGame::EndFreeze() {
    if (GameManager* game = GameManager::Instance())
        game->ReleaseClock(GameManager::ClockHold::Freeze);
    isFreezing = false;
    SetActive(freezingBackground, false);
    SetActive(freezingBanner, false);
    SetActive(freezingCountdown, false);
}

// Whole seconds, rounded up: 20 as the freeze starts, 1 in its last second.
void UIGame::ShowFreezeLeft(float seconds) {
    SetText(freezingSecondsText, std::to_string(static_cast<int>(std::ceil(seconds))));
}

// The prompt holds the clock until the replay dialog or the heart dialog closes. A level that
// is over (won, out of time, lost) is not replayed from here: its own end comes and leads on.
void UIGame::OnReplayBtnClick() {
    PlayClick();
    GameManager* game = GameManager::Instance();
    if (game && game->IsLevelOver()) return;
    const HeartManager* hearts = HeartManager::Instance();
    const int32_t count = hearts ? hearts->GetHeart() : 0;
    UIManager* ui = Manager();
    if (!ui) return;
    UIDialog* prompt = count <= 0 ? static_cast<UIDialog*>(ui->uiHeartInfo.Get())
                                  : static_cast<UIDialog*>(ui->uiReplay.Get());
    if (!prompt) return;
    if (game) game->HoldClock(GameManager::ClockHold::Prompt);
    prompt->Show();
}

void UIGame::OnSetting() {
    PlayClick();
    UIManager* ui = Manager();
    // Paused with no settings dialog to close, the level could never go on.
    if (!ui || !ui->uiSetting) {
        Log::Info("No settings dialog in this scene to pause with");
        return;
    }
    // A level that is over keeps its state: its end still comes.
    if (GameManager* game = GameManager::Instance())
        game->PauseLevel(GameManager::PauseBy::Setting);
    ui->ShowSetting();
}

}  // namespace hg
