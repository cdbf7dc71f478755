#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "board/BoardHost.h"
#include "board/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace hg {

struct BoardData;
template <class T>
class FieldTable;
class BoardManager;
class GameObject;
class GameScreens;
class LevelManager;

// The game's flow: the game state, the current level and its persistence, loading, replaying
// and advancing levels, going home and winning; the level clock; the coin wallet and the
// settings switches. One instance lives for the whole run.
// One component, one file per concern: the level flow, the switches and the board's answers
// in GameManager.cpp, the level clock in LevelTimer.cpp, the wallet in Wallet.cpp.
class GameManager final : public Component, public BoardHost {
  public:
    static constexpr std::string_view COIN_KEY = "player_coins";
    static constexpr std::string_view kCurrentLevelKey = "CurrentLevel";
    // A won level's best time on the clock, whole seconds, under "BestTime_{0}" with the level
    // number for {0}.
    static constexpr std::string_view kBestTimeKey = "BestTime_{0}";
    static constexpr std::string_view kColorSymbolsKey = "ColorSymbols";
    // Texts told on screen when the play button finds no level to start.
    static constexpr std::string_view kAllLevelsClearedKey = "all_levels_cleared";
    static constexpr std::string_view kLevelNotLoadedKey = "level_not_loaded";

    // What holds the level clock besides the game state: a freeze, and the replay prompt with
    // the heart dialog it may open instead. Each lets go of its own hold only, and the clock
    // counts while none holds it.
    enum class ClockHold : uint8_t { Freeze = 1 << 0, Prompt = 1 << 1 };
    // The dialogs that pause a level. The level is InPause while any of them is open, and
    // goes back to what it was (Playing, or a booster waiting for its block) when the last
    // one closes.
    enum class PauseBy : uint8_t {
        Setting = 1 << 0,
        Shop = 1 << 1,
        BuyItem = 1 << 2,
        Tip = 1 << 3
    };

    static GameManager* Instance() { return instance_.Get(); }

    // The object that holds the UI manager; the flow sees it only as its GameScreens.
    Ref<GameObject> uiManager;
    Ref<BoardManager> boardManager;
    Ref<LevelManager> levelManager;
    int32_t CurrentCoins = 0;
    // Coin displays (CoinDisplay components) that registered, each once.
    std::vector<Ref<Component>> coinDisplays;
    float gameTimeLimit = 180;
    float currentGameTime = 0;
    bool isTimerRunning = false;
    float pausedTime = 0;
    Event<float> OnTimerChanged;
    GameState currentState = GameState::InHome;
    int32_t unlockedSlots = 4;
    bool isTestMode = false;
    Event<int32_t> OnLevelChanged;

    static void Describe(FieldTable<GameManager>& fields);

    // Level flow.
    int32_t GetCurrentLevel() const;
    void SaveCurrentLevel(int32_t currentLevel);
    int32_t GetCurrentHardLevel() const;
    bool IsHardMode() const { return false; }
    void LoadGame();
    // Clears the board and loads the stored level: the same one again, or the next one once a
    // win's pay has advanced it.
    void RestartLevel();
    void RePlay();
    // Stores the next level's number, without loading; the last number stays. The win screen
    // does it with the win's pay, in one write.
    void AdvanceLevel();
    void LoadNextLevel();
    void ReturnToHome();
    // The best time of a won level, none before its first win.
    std::optional<int32_t> GetBestTime(int32_t level) const;
    // Keeps the lower of the stored time and `seconds`, and saves; the win screen does it with
    // the win's pay, in one write.
    void SaveBestTime(int32_t level, int32_t seconds);
    void GameWin();
    // Refuses to move a won level on: only loading a level or going home leaves
    // LevelComplete. A pause never replaces a level that is over (won, out of time, lost), and play
    // asked for while a pausing dialog is open waits for it to close.
    void SetGameState(GameState newState);
    GameState GetGameState() const { return currentState; }
    // Won, out of time or lost: what comes next is the end's own screen.
    bool IsLevelOver() const;
    void PauseLevel(PauseBy by);
    void ResumeLevel(PauseBy by);
    // Counts every level started and every return home: what waits for a level's end (the
    // win screen, the out-of-time dialog, the coins flying to the next level) goes on only
    // while the level it waits for is still the one on screen.
    uint32_t LevelRun() const { return levelRun_; }

    // The level clock (LevelTimer.cpp).
    void StartTimer();
    void StopTimer() { isTimerRunning = false; }
    void ResumeTimer() { isTimerRunning = true; }
    void HoldClock(ClockHold hold) { clockHolds_ |= Bit(hold); }
    void ReleaseClock(ClockHold hold) { clockHolds_ &= static_cast<uint8_t>(~Bit(hold)); }
    bool IsClockHeldBy(ClockHold hold) const { return (clockHolds_ & Bit(hold)) != 0; }
    // Started for the level and held by nothing; it counts while the level is also Playing.
    bool IsClockRunning() const { return isTimerRunning && clockHolds_ == 0; }
    void ResetTimer();
    void ExtendTimer(int32_t seconds);
    std::string GetFormattedTime() const;
    // The seconds the clock has counted in this level, more time bought included, rounded up:
    // after a win, the time it took (the clock stops at the win).
    int32_t LevelTimeUsed() const;

    // The wallet (Wallet.cpp).
    void LoadCoin();
    void SaveCoin();
    void AddCoins(int32_t amount);
    bool SpendCoins(int32_t amount);
    bool HasEnoughCoins(int32_t amount) const { return CurrentCoins >= amount; }
    int32_t GetCoin() const;
    // A display of the balance (a CoinDisplay component), kept once and shown the balance now.
    void RegisterCoinDisplay(Component* display);
    void UpdateAllCoinDisplays();
    // The sound, music and vibration switches belong to the SoundManager.
    void ToggleSound();
    void ToggleMusic();
    void ToggleShock();
    void ToggleNotification();
    // Each colour's own symbol on its blocks and gates, for players who cannot tell the
    // colours apart; off until switched on, and shown on the board at once.
    void ToggleColorSymbols();
    bool IsColorSymbolsOn() const;
    bool ColorSymbolsOn() const override { return IsColorSymbolsOn(); }
    bool IsSoundOn() const;
    bool IsMusicOn() const;
    bool IsShockOn() const;
    bool IsNotificationOn() const;
    // Booster stock through the wallet's owner: one use of the type (the amount is not used),
    // or `amount` more uses. Nothing happens without a PropManager.
    void SpendBooster(int32_t amount, PropType type);
    void MoreBooster(int32_t amount, PropType type);

    // What the board asks of the flow.
    GameState CurrentState() const override { return currentState; }
    int CurrentLevel() const override { return GetCurrentLevel(); }
    void WinLevel() override { GameWin(); }
    void SetTutorialVisible(bool visible) override;
    void PlaySoundEffect(std::string_view clipField, float volume) override;
    bool VibrationOn() const override;
    void SpendBooster(PropType type) override;
    void CloseBoosterPanel() override;

    GameScreens* Screens() const;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    template <class Flag>
    static constexpr uint8_t Bit(Flag flag) {
        return static_cast<uint8_t>(flag);
    }
    const BoardData* BoardRecord(const BoardData* record, int32_t level) const;
    void StayHome(std::string_view reasonKey);
    // A level starts or is left: what waited for the old one's end lets go, and so do its
    // pauses and holds on the clock.
    void BeginLevelRun();
    // The home state with its screen, as the game starts and as a reloaded scene shows it.
    void EnterHome();
    // Takes over the board and screens of a copy made by loading the scene again; the level
    // list stays the surviving LevelManager's.
    void BindSceneOf(const GameManager& copy);
    Routine GameWinIE(uint32_t run);
    Routine OutOfTimeIE(uint32_t run);
    void UpdateTimer();

    static inline Ref<GameManager> instance_;
    uint32_t levelRun_ = 0;
    uint8_t clockHolds_ = 0;
    // More time bought for the level being played: the clock's start is its limit plus this.
    int32_t extendedSeconds_ = 0;
    uint8_t pausedBy_ = 0;
    // What the last pausing dialog to close gives back.
    GameState resumeState_ = GameState::Playing;
};

}  // namespace hg
