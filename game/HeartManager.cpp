#include "game/HeartManager.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/input/DebugKeys.h"
#include "platform/prefs/PreferenceStore.h"

namespace hg {
namespace {

PreferenceStore& Store() {
    return PreferenceStore::Instance();
}

// Times come from the store and the clock, and either may hold anything a 64-bit integer
// can: the sums saturate instead of overflowing, which would be undefined.
int64_t Plus(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

int64_t Minus(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

// Seconds as the displays count them, held within 32 bits: a stored time far from now (a
// clock set back by years, a hand-edited save) must not wrap round to a small or negative
// count.
int32_t SecondsLeft(int64_t seconds) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void HeartManager::Awake() {
    ClaimSingleInstance(instance_, this);
}

void HeartManager::OnDestroy() {
    ReleaseSingleInstance(instance_, this);
}

void HeartManager::Start() {
    // An infinite period that ended while the game was closed refills the stock now.
    CheckInfiniteHeartTimer();
    // A stock short of hearts without a timer would never recover (a save from before a heart
    // and its timer were written together, or one edited by hand): its recovery starts now.
    if (!isInfiniteHeart && GetHeart() < MAX_HEART && !HasHeartTimer()) StartHeartTimer();
}

void HeartManager::Update() {
    if (isInfiniteHeart) CheckInfiniteHeartTimer();
    if (DebugKeys::GetKeyDown(Key::L)) {
        Log::Info("Infinitive Heart Active");
        ActivateInfiniteHeart(kDebugInfiniteHeartSeconds);
    }
}

int32_t HeartManager::GetHeart() const {
    // Only SetHeart writes the count, but a save edited by hand must not give endless lives.
    return std::clamp(Store().GetInt(HEART_KEY, MAX_HEART), 0, MAX_HEART);
}

void HeartManager::SetHeart(int32_t amount) {
    const int32_t hearts = std::clamp(amount, 0, MAX_HEART);
    Store().SetInt(HEART_KEY, hearts);
    if (hearts == MAX_HEART) Store().DeleteKey(TIMER_KEY);
    Store().Save();
    UpdateHeartDisplays();
}

bool HeartManager::HasHeartTimer() const {
    return Store().HasKey(TIMER_KEY);
}

int32_t HeartManager::GetHeartTimer() const {
    const std::optional<int64_t> start = ReadTime(TIMER_KEY);
    if (!start) return 0;
    return SecondsLeft(Plus(Minus(*start, Clock::UtcNowSeconds()), HEART_RECOVERY_TIME));
}

void HeartManager::StartHeartTimer() {
    if (!HasHeartTimer()) {
        Store().SetString(TIMER_KEY, std::to_string(Clock::UtcNowSeconds()));
        Store().Save();
    }
    UpdateHeartDisplays();
}

void HeartManager::AddHeart() {
    const int32_t hearts = GetHeart();
    if (hearts >= MAX_HEART) return;
    // The timer is left as it is: with no time left, every display tick adds the next heart.
    SetHeart(hearts + 1);
}

bool HeartManager::SpendHeart() {
    if (isInfiniteHeart) return true;
    const int32_t hearts = GetHeart();
    if (hearts < 1) return false;
    // The heart and its recovery timer reach the disk together, or a kill leaves fewer hearts
    // that never come back.
    PreferenceStore::Batch batch;
    SetHeart(hearts - 1);
    if (hearts - 1 < MAX_HEART && !HasHeartTimer()) {
        StartHeartTimer();
        UpdateHeartDisplays();
    }
    return true;
}

void HeartManager::RefillHeart() {
    PreferenceStore::Batch batch;
    SetHeart(MAX_HEART);
    Store().DeleteKey(TIMER_KEY);
}

void HeartManager::ActivateInfiniteHeart(int32_t durationInSeconds) {
    const int64_t end = Plus(Clock::UtcNowSeconds(), durationInSeconds);
    PreferenceStore::Batch batch;  // the end time with the full stock
    Store().SetString(INFINITE_HEART_TIMER_KEY, std::to_string(end));
    Store().Save();
    isInfiniteHeart = true;
    SetHeart(MAX_HEART);
    UpdateHeartDisplays();
}

int32_t HeartManager::GetInfiniteHeartRemainingTime() const {
    if (!isInfiniteHeart) return 0;
    const std::optional<int64_t> end = ReadTime(INFINITE_HEART_TIMER_KEY);
    if (!end) return 0;
    return SecondsLeft(Minus(*end, Clock::UtcNowSeconds()));
}

void HeartManager::CheckInfiniteHeartTimer() {
    const std::optional<int64_t> end = ReadTime(INFINITE_HEART_TIMER_KEY);
    if (!end) return;
    if (Clock::UtcNowSeconds() < *end) {
        isInfiniteHeart = true;
        return;
    }
    isInfiniteHeart = false;
    PreferenceStore::Batch batch;
    Store().DeleteKey(INFINITE_HEART_TIMER_KEY);
    RefillHeart();
}

std::optional<int64_t> HeartManager::ReadTime(std::string_view key) {
    if (!Store().HasKey(key)) return std::nullopt;
    const std::string text = Store().GetString(key);
    int64_t seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return seconds;
}

void HeartManager::UpdateHeartDisplays() const {
    const GameManager* game = GameManager::Instance();
    if (GameScreens* screens = game ? game->Screens() : nullptr) screens->UpdateHeartDisplays();
}

}  // namespace hg
