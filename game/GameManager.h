#pragma once

#include <cstdint>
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
    // Stores the next level's number (saved). The win screen does it with the win's pay, in
    // one write.
    void AdvanceLevel();
    void LoadNextLevel();
    void ReturnToHome();
    void GameWin();
    // Refuses to resume play on a won level: only loading a level leaves LevelComplete for
    // Playing.
    void SetGameState(GameState newState);
    GameState GetGameState() const { return currentState; }

    // The level clock (LevelTimer.cpp).
    void StartTimer();
    void StopTimer() { isTimerRunning = false; }
    void ResumeTimer() { isTimerRunning = true; }
    void ResetTimer();
    void ExtendTimer(int32_t seconds);
    std::string GetFormattedTime() const;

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
    const BoardData* BoardRecord(const BoardData* record, int32_t level) const;
    void StayHome();
    // The home state with its screen, as the game starts and as a reloaded scene shows it.
    void EnterHome();
    // Takes over the board and screens of a copy made by loading the scene again; the level
    // list stays the surviving LevelManager's.
    void BindSceneOf(const GameManager& copy);
    Routine GameWinIE();
    Routine OutOfTimeIE();
    void UpdateTimer();

    static inline Ref<GameManager> instance_;
};

}  // namespace hg
