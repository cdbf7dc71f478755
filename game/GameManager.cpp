#include "game/GameManager.h"

#include <algorithm>
#include <limits>

#include "board/BoardManager.h"
#include "board/LevelManager.h"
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
    BeginLevelRun();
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
    // Levels count from 1: a damaged or hand-edited save below that starts the player again at
    // the first level instead of leaving them with no level to play.
    return std::max(Store().GetInt(kCurrentLevelKey, 1), 1);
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
    BeginLevelRun();
    const int32_t level = GetCurrentLevel();
    // The clock's limit always comes from level n's record, in test mode too.
    const BoardData* record = levelManager ? levelManager->GetLevelData(level) : nullptr;
    const BoardData* built = BoardRecord(record, level);
    if (!built) {
        const bool pastTheLast =
            !record && levelManager && level > static_cast<int64_t>(levelManager->LevelCount());
        StayHome(pastTheLast ? kAllLevelsClearedKey : kLevelNotLoadedKey);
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

void GameManager::BeginLevelRun() {
    ++levelRun_;
    clockHolds_ = 0;
    pausedBy_ = 0;
    // The end of the level left behind must not stand over the next one, nor over home.
    if (GameScreens* screens = Screens()) screens->HideLevelResults();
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
// nothing spent, and a word on screen why the play button led nowhere.
void GameManager::StayHome(std::string_view reasonKey) {
    isTimerRunning = false;
    currentState = GameState::InHome;
    if (GameScreens* screens = Screens()) {
        screens->HideGameScreen();
        screens->ShowHome();
        screens->ShowNotice(reasonKey);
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
    AdvanceLevel();
    LoadGame();
}

void GameManager::AdvanceLevel() {
    // The last number stays the last: one more would wrap to a negative level.
    const int32_t level = GetCurrentLevel();
    SaveCurrentLevel(level < std::numeric_limits<int32_t>::max() ? level + 1 : level);
}

void GameManager::ReturnToHome() {
    BeginLevelRun();
    if (boardManager) boardManager->ClearBoard();
    GameScreens* screens = Screens();
    if (screens) screens->HideGameScreen();
    currentState = GameState::InHome;
    if (screens) screens->ShowHome();
}

namespace {

bool IsPlayState(GameState state) {
    return state == GameState::Playing || state == GameState::InHammer ||
           state == GameState::InMagic;
}

}  // namespace

bool GameManager::IsLevelOver() const {
    return currentState == GameState::LevelComplete || currentState == GameState::OutOfTimer ||
           currentState == GameState::GameOver;
}

void GameManager::SetGameState(GameState newState) {
    if (currentState == GameState::LevelComplete && newState == GameState::Playing) return;
    if (newState == GameState::InPause && IsLevelOver()) return;
    if (IsPlayState(newState) && pausedBy_ != 0) {
        resumeState_ = newState;
        newState = GameState::InPause;
    }
    currentState = newState;
}

void GameManager::PauseLevel(PauseBy by) {
    pausedBy_ |= Bit(by);
    if (!IsPlayState(currentState)) return;
    resumeState_ = currentState;
    currentState = GameState::InPause;
}

void GameManager::ResumeLevel(PauseBy by) {
    pausedBy_ &= static_cast<uint8_t>(~Bit(by));
    if (pausedBy_ == 0 && currentState == GameState::InPause) currentState = resumeState_;
}

void GameManager::GameWin() {
    currentState = GameState::LevelComplete;
    isTimerRunning = false;
    StartRoutine(GameWinIE(levelRun_));
}

Routine GameManager::GameWinIE(uint32_t run) {
    co_await WaitSeconds{1};
    // In that second the player may have gone home or started another level: the win screen
    // then would stand over the new level and take its presses. A dialog opened meanwhile
    // does not end the win: the level is still won.
    if (run != levelRun_) co_return;
    if (GameScreens* screens = Screens()) screens->ShowGameSuccess();
    PlaySoundEffect("fireworks", 1);
    co_await WaitSeconds{3};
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
    // Saved at once, like the other switches: a kill must not turn notifications back on.
    Store().Save();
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

// A booster that removed the last block has won the level: closing the panel returns to play
// through SetGameState, which keeps the won level won while the win screen comes.
void GameManager::CloseBoosterPanel() {
    if (GameScreens* screens = Screens()) screens->CloseBoosterPanel();
}

}  // namespace hg
