#pragma once

#include <cstdint>

namespace hg {

// Frame time. Game time is the unscaled time multiplied by the time scale; a scale of 0
// stops timed waits, tweens and everything else that runs on game time.
class Time final {
  public:
    static inline float timeScale = 1.0f;

    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    // Game seconds since start, in double: a float would lose whole frames after hours of play.
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static int64_t frameCount() { return frameCount_; }

    // Called by the engine at the start of each frame.
    static void BeginFrame(double unscaledDelta);
    static void Reset();

  private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frameCount_ = 0;
};

class Application final {
  public:
    // -1 lets the backend choose; the game asks for 60.
    static inline int targetFrameRate = -1;
    // False where nothing but the player can end the game (a browser tab): the screens then
    // hide what would quit.
    static inline bool canQuit = true;

    static void Quit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }
    static void ResetQuit() { quitRequested_ = false; }

  private:
    static inline bool quitRequested_ = false;
};

}  // namespace hg
