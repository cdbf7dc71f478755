#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/BoardManager.h"
#include "board/LevelManager.h"
#include "game/CoinDisplay.h"
#include "game/GameScreens.h"
#include "game/PropManager.h"
#include "game/SoundManager.h"
#include "game/Switches.h"
#include "game/VibrationManager.h"
#include "platform/assets/FieldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

constexpr std::string_view kHardLevelKey = "PlayerHardLevel";

// The balance stays within 32 bits: signed overflow would be undefined, and a wrapped balance
// would turn a rich player poor.
int32_t SaturatedBalance(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

}  // namespace

void GameManager::Describe(FieldTable<GameManager>& fields) {
    fields.Add("uiManager", &GameManager::uiManager);
    fields.Add("boardManager", &GameManager::boardManager);
    fields.Add("levelManager", &GameManager::levelManager);
    fields.Add("gameTimeLimit", &GameManager::gameTimeLimit);
    fields.Add("unlockedSlots", &GameManager::unlockedSlots);
    fields.Add("isTestMode", &GameManager::isTestMode);
}

void GameManager::Awake() {
    // The scene was loaded again: the manager that survives takes over this copy's board and
    // screens, which are the ones on screen now, and this copy goes.
    if (GameManager* survivor = Instance(); survivor && survivor != this) {
        survivor->BindSceneOf(*this);
    }
    if (!ClaimSingleInstance(instance_, this)) return;
    Application::targetFrameRate = 60;
    BoardHost::Install(this);
}

void GameManager::OnDestroy() {
    if (instance_.Get() == this) {
        instance_.Reset();
        BoardHost::Uninstall(this);
    }
}

void GameManager::Start() {
    LoadCoin();
    EnterHome();
}

void GameManager::EnterHome() {
    isTimerRunning = false;
    currentState = GameState::InHome;
    if (GameScreens* screens = Screens()) screens->ShowHome();
}

// The new screens wake after this manager's copy, so home is shown once they have started.
void GameManager::BindSceneOf(const GameManager& copy) {
    uiManager = copy.uiManager;
    boardManager = copy.boardManager;
    Invoke("EnterHome", 0, [this] {
        LoadCoin();
        EnterHome();
    });
}

GameScreens* GameManager::Screens() const {
    const GameObject* holder = uiManager.Get();
    if (!holder) return nullptr;
    for (const auto& component : holder->components()) {
        if (auto* screens = dynamic_cast<GameScreens*>(component.get())) return screens;
    }
    return nullptr;
}

int32_t GameManager::GetCurrentLevel() const {
    return Store().GetInt(kCurrentLevelKey, 1);
}

void GameManager::SaveCurrentLevel(int32_t currentLevel) {
    Store().SetInt(kCurrentLevelKey, currentLevel);
    // Saved at once: a level number that waited for the next save would be lost to a kill,
    // and the player would replay the level for its coins.
    Store().Save();
}

int32_t GameManager::GetCurrentHardLevel() const {
    return Store().GetInt(kHardLevelKey, 1);
}

void GameManager::LoadGame() {
    const int32_t level = GetCurrentLevel();
    // The clock's limit always comes from level n's record, in test mode too.
    const BoardData* record = levelManager ? levelManager->GetLevelData(level) : nullptr;
    const BoardData* built = BoardRecord(record, level);
    if (!built) {
        StayHome();
        return;
    }
    currentState = GameState::Playing;
    GameScreens* screens = Screens();
    if (screens) {
        screens->HideAllPanels();
        screens->UpdateGameScreen();
        screens->ShowGameScreen();
    }
    if (PropManager* props = PropManager::Instance()) props->RefreshPropBtn();

    BoardManager* board = boardManager.Get();
    board->levelData = *built;
    board->GenerateLevel();
    if (screens) screens->UpdateGameScreen();

    gameTimeLimit = static_cast<float>(record->limitTime);
    currentGameTime = gameTimeLimit;
    isTimerRunning = true;
}

// The record the board is built from: the test level in test mode, otherwise level n's. None
// (logged) when there is nothing to build: level n was refused or does not exist, or there is
// no board.
const BoardData* GameManager::BoardRecord(const BoardData* record, int32_t level) const {
    if (!record) {
        Log::Error(Format("❌ Không tìm thấy dữ liệu level {0}!", level));
        return nullptr;
    }
    if (!boardManager) {
        Log::Error("GameManager has no board to build the level on");
        return nullptr;
    }
    if (!isTestMode) return record;
    LevelManager* levels = LevelManager::Instance();
    if (levels && levels->testLevel) return &*levels->testLevel;
    Log::Error("Test mode is on but the level list has no test level");
    return nullptr;
}

// A level that cannot be built leaves the player at home: no state of play, no running clock,
// nothing spent.
void GameManager::StayHome() {
    isTimerRunning = false;
    currentState = GameState::InHome;
    if (GameScreens* screens = Screens()) {
        screens->HideGameScreen();
        screens->ShowHome();
    }
}

void GameManager::RestartLevel() {
    if (boardManager) boardManager->ClearBoard();
    LoadGame();
}

void GameManager::RePlay() {
    RestartLevel();
}

void GameManager::LoadNextLevel() {
    if (boardManager) boardManager->ClearBoard();
    // The last number stays the last: one more would wrap to a negative level.
    const int32_t level = GetCurrentLevel();
    SaveCurrentLevel(level < std::numeric_limits<int32_t>::max() ? level + 1 : level);
    LoadGame();
}

void GameManager::ReturnToHome() {
    if (boardManager) boardManager->ClearBoard();
    GameScreens* screens = Screens();
    if (screens) screens->HideGameScreen();
    currentState = GameState::InHome;
    if (screens) screens->ShowHome();
}

void GameManager::GameWin() {
    currentState = GameState::LevelComplete;
    isTimerRunning = false;
    StartRoutine(GameWinIE());
}

Routine GameManager::GameWinIE() {
    co_await WaitSeconds{1};
    // In that second the player may have gone home or started another level: the win screen
    // then would stand over the new level and take its presses.
    if (currentState != GameState::LevelComplete) co_return;
    if (GameScreens* screens = Screens()) screens->ShowGameSuccess();
    PlaySoundEffect("fireworks", 1);
    co_await WaitSeconds{3};
}

// The clock counts game time, and only while the level is being played.
void GameManager::Update() {
    UpdateTimer();
}

void GameManager::UpdateTimer() {
    if (!isTimerRunning || currentState != GameState::Playing) return;
    currentGameTime -= Time::deltaTime();
    OnTimerChanged.Invoke(currentGameTime);
    if (currentGameTime > 0) return;
    currentGameTime = 0;
    OnTimerChanged.Invoke(0);
    currentState = GameState::OutOfTimer;
    isTimerRunning = false;
    StartRoutine(OutOfTimeIE());
}

Routine GameManager::OutOfTimeIE() {
    co_await WaitSeconds{0.5f};
    // Half a second is long enough for a block dragged at 00:00 to leave and win the level,
    // or for the player to go home: the dialog is only for a level still out of time.
    if (currentState != GameState::OutOfTimer) co_return;
    if (GameScreens* screens = Screens()) screens->ShowOutOfTime();
    co_await WaitSeconds{3};
}

void GameManager::StartTimer() {
    if (isTimerRunning) return;
    isTimerRunning = true;
    currentGameTime = gameTimeLimit;
}

void GameManager::ResetTimer() {
    isTimerRunning = false;
    currentGameTime = gameTimeLimit;
    pausedTime = gameTimeLimit;
    OnTimerChanged.Invoke(gameTimeLimit);
}

void GameManager::ExtendTimer(int32_t seconds) {
    currentGameTime += static_cast<float>(seconds);
    isTimerRunning = true;
    OnTimerChanged.Invoke(currentGameTime);
}

std::string GameManager::GetFormattedTime() const {
    // fmod keeps the sign of t, as the clock's text has always been computed.
    const float t = currentGameTime;
    const auto minutes = static_cast<int64_t>(std::floor(t / 60));
    const auto seconds = static_cast<int64_t>(std::floor(std::fmod(t, 60.0f)));
    return Format("{0:00}:{1:00}", minutes, seconds);
}

void GameManager::LoadCoin() {
    CurrentCoins = Store().GetInt(COIN_KEY, 0);
    UpdateAllCoinDisplays();
}

void GameManager::SaveCoin() {
    Store().SetInt(COIN_KEY, CurrentCoins);
    Store().Save();
}

void GameManager::AddCoins(int32_t amount) {
    CurrentCoins = SaturatedBalance(static_cast<int64_t>(CurrentCoins) + amount);
    SaveCoin();
    UpdateAllCoinDisplays();
}

bool GameManager::SpendCoins(int32_t amount) {
    if (CurrentCoins < amount) return false;
    // No price is negative, but spending one must not overflow the balance either.
    CurrentCoins = SaturatedBalance(static_cast<int64_t>(CurrentCoins) - amount);
    SaveCoin();
    UpdateAllCoinDisplays();
    return true;
}

int32_t GameManager::GetCoin() const {
    return Store().GetInt(COIN_KEY, 0);
}

void GameManager::RegisterCoinDisplay(Component* display) {
    auto* coins = dynamic_cast<CoinDisplay*>(display);
    if (!coins) return;
    const bool known =
        std::any_of(coinDisplays.begin(), coinDisplays.end(),
                    [display](const Ref<Component>& d) { return d.Get() == display; });
    if (!known) coinDisplays.emplace_back(display);
    coins->UpdateCoinText(CurrentCoins);
}

// Every registered display follows the balance too, not only the two the screens name: a
// display that showed an old balance after a payment would tell the player a wrong number.
void GameManager::UpdateAllCoinDisplays() {
    if (GameScreens* screens = Screens()) screens->UpdateCoinDisplays(CurrentCoins);
    for (const Ref<Component>& display : coinDisplays) {
        if (auto* coins = dynamic_cast<CoinDisplay*>(display.Get()))
            coins->UpdateCoinText(CurrentCoins);
    }
}

void GameManager::ToggleSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleSound();
}
void GameManager::ToggleMusic() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleMusic();
}
void GameManager::ToggleShock() {
    if (SoundManager* sound = SoundManager::Instance()) sound->ToggleShock();
}

void GameManager::ToggleNotification() {
    Store().SetInt("Notification", Store().GetInt("Notification", 1) == 1 ? 0 : 1);
}

bool GameManager::IsSoundOn() const {
    return IsSwitchOn("Sound");
}
bool GameManager::IsMusicOn() const {
    return IsSwitchOn("Music");
}
bool GameManager::IsShockOn() const {
    return IsSwitchOn("Shock");
}
bool GameManager::IsNotificationOn() const {
    return IsSwitchOn("Notification");
}

void GameManager::SetTutorialVisible(bool visible) {
    if (GameScreens* screens = Screens()) screens->SetTutorialVisible(visible);
}

void GameManager::PlaySoundEffect(std::string_view clipField, float volume) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(clipField, volume);
}

bool GameManager::VibrationOn() const {
    const VibrationManager* vibration = VibrationManager::Instance();
    return vibration && vibration->isShock == 1;
}

void GameManager::SpendBooster(PropType type) {
    if (PropManager* props = PropManager::Instance()) props->UseProp(type);
}

void GameManager::SpendBooster(int32_t /*amount*/, PropType type) {
    SpendBooster(type);
}

void GameManager::MoreBooster(int32_t amount, PropType type) {
    if (PropManager* props = PropManager::Instance()) props->AddPropUses(type, amount);
}

void GameManager::CloseBoosterPanel() {
    // A booster that removed the last block has won the level: closing the panel must not
    // hand the board back to the player while the win screen comes.
    const bool won = currentState == GameState::LevelComplete;
    if (GameScreens* screens = Screens()) screens->CloseBoosterPanel();
    if (won) currentState = GameState::LevelComplete;
}

}  // namespace hg
