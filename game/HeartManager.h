#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace hg {

// The player's lives. Everything lives in the preference store, so hearts and their timers
// survive restarts; only whether infinite hearts are on is held in memory.
//
// Spending from a full stock starts one recovery timer, and HEART_RECOVERY_TIME seconds later
// the whole stock comes back at once: the heart displays, ticking once a second, find no time
// left and add hearts (AddHeart), and since adding never restarts the timer every refresh
// finds none left again until the stock is full. Infinite hearts last a number of seconds,
// make spending free and end with a full stock.
class HeartManager final : public Component {
  public:
    static constexpr int32_t MAX_HEART = 5;

    static HeartManager* Instance() { return instance_.Get(); }

    bool isInfiniteHeart = false;

    int32_t GetHeart() const;
    // Stores the amount held within 0..MAX_HEART; a full stock ends recovery.
    void SetHeart(int32_t amount);
    bool HasHeartTimer() const;
    // Seconds until the stock is refilled; 0 without a timer and once it has run out.
    int32_t GetHeartTimer() const;
    void StartHeartTimer();
    void AddHeart();
    // True when the player may go on: a heart was spent, or hearts are infinite.
    bool SpendHeart();
    void RefillHeart();
    // Infinite hearts from now for the duration; an earlier end is replaced, not extended.
    void ActivateInfiniteHeart(int32_t durationInSeconds);
    bool IsInfiniteHeartActive() const { return isInfiniteHeart; }
    int32_t GetInfiniteHeartRemainingTime() const;
    void CheckInfiniteHeartTimer();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static constexpr std::string_view HEART_KEY = "PlayerHeart";
    static constexpr std::string_view TIMER_KEY = "HeartTimer";
    static constexpr std::string_view INFINITE_HEART_TIMER_KEY = "InfiniteHeartTimer";
    static constexpr int32_t HEART_RECOVERY_TIME = 1800;
    static constexpr int32_t kDebugInfiniteHeartSeconds = 30;

    // A stored time in Unix seconds; none when the key is absent, empty or not a number.
    static std::optional<int64_t> ReadTime(std::string_view key);
    void UpdateHeartDisplays() const;

    static inline Ref<HeartManager> instance_;
};

}  // namespace hg
