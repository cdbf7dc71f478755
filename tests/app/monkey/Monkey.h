#pragma once

// A random player on the real "Game" scene: it taps what a finger can reach (through the UI
// hit test, the path a finger takes), taps anywhere (dim layers of dialogs included), drags
// and flicks blocks, waits, sometimes to the exact moment between two states, lets rewarded
// videos pay on time, late or twice, and moves the clock on. After every frame the referee
// (MonkeyRules.h) checks the rules; the first broken one ends the run.
//
// Every step is also written as a scenario script line, so a failure replays outside the
// test with `huegates script`.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/monkey/MonkeyRules.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

class Block;
class Button;
class GameObject;
class HeadlessBackend;

namespace test {

struct MonkeyOptions {
    uint64_t seed = 1;
    int steps = 2000;
    // An Android host stands in (the recorder): a video pays only when its reward message
    // comes. Without it the desktop rule holds: a video pays at once.
    bool host = true;
    int64_t now = 1'800'000'000;
    // Goes on after a broken rule (the ledger takes the game as it stands), to survey which
    // rules a build breaks; Run still answers the first.
    bool keepGoing = false;
};

// The player's start, drawn from the seed: what the store holds before the game reads it.
struct MonkeyStart {
    int32_t coins = 0;
    int32_t hearts = 5;
};

class Monkey final {
  public:
    // The saves the seed starts from; put them in the store before the scene loads.
    static MonkeyStart StartFor(uint64_t seed);
    // Writes the start into the preference store and, in host mode, makes the recorder the
    // host. Before the scene loads.
    static void Prepare(HeadlessBackend& backend, const MonkeyOptions& options);

    // On the loaded scene, after its first frame.
    Monkey(HeadlessBackend& backend, MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Runs the steps; the broken rule with the steps that led to it, or none.
    std::optional<std::string> Run();

    // The steps so far as a scenario script for `huegates script --scene Game`.
    std::string Script(const std::string& levelsFolder) const;
    const MonkeyReferee& referee() const { return referee_; }
    int StepsRun() const { return step_; }
    // The report of every broken rule of a run that keeps going, in order.
    const std::vector<std::string>& Broken() const { return broken_; }

  private:
    struct Watched {
        Ref<Button> button;
        ButtonRole role;
        int token = 0;
    };

    std::string Report() const;
    void LearnButtons();
    Snapshot Observe() const;
    ButtonRole RoleOf(const Button& button) const;
    bool TakesTap(const Button& button, Vector2 canvas) const;
    std::vector<Button*> TappableButtons() const;

    void Step();
    void TapButton();
    void TapAnywhere();
    // A block on the board, or none (then a frame passes, so the step still takes time).
    Block* RandomBlock(const char* action);
    void DragBlock();
    void TapBlock();
    void Wait();
    void WaitForMoment();
    void DeliverReward();
    void MoveClock();
    void WrapAroundLevels();

    // The pointer, through the same input queue as a finger.
    void Press(Vector2 screen);
    void Move(Vector2 screen);
    void Release(Vector2 screen);
    void TapAt(Vector2 canvas);
    // One engine frame, then the referee.
    void Frame();
    bool Stopped() const;
    void Frames(int count);
    template <class Until>
    void FramesUntil(Until until, int maxFrames);

    void Note(std::string description);
    void Line(std::string line);
    std::string WorldText(Vector2 screen) const;

    int Uniform(int lowInclusive, int highInclusive);
    bool Chance(double probability);

    HeadlessBackend& backend_;
    MonkeyOptions options_;
    std::mt19937_64 random_;
    MonkeyReferee referee_;
    std::vector<Watched> watched_;
    std::vector<Ref<GameObject>> shopOffers_;
    std::vector<ObjectId> clicks_;  // filled by the click subscriptions during a frame
    FrameEvents next_;              // what the coming frame carries
    Ref<GameObject> releaseBlocker_;
    bool releasing_ = false;
    Vector2 pointer_;
    Snapshot last_;
    std::optional<std::string> failure_;
    std::optional<std::string> firstReport_;
    std::vector<std::string> broken_;
    int step_ = 0;
    int64_t frame_ = 0;
    std::vector<std::string> script_;
    std::vector<std::string> notes_;
    int64_t pendingFrames_ = 0;
};

}  // namespace test
}  // namespace hg
