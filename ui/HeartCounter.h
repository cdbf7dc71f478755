#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;
class Text;

// The heart count with the time to the next refill, as both heart counters show it (the
// heart panel and the heart bar). The counters poll it once a second, which is also what
// brings the hearts back: a refresh that finds no time left adds hearts.
class HeartCounter {
  public:
    Ref<Text> heartValueText;
    Ref<GameObject> timerObject;
    Ref<Text> timerText;
    Ref<GameObject> fullText;

    void UpdateHeartUI();
    void UpdateTimer();
    void UpdateInfiniteTimer();

    // "{0:D2}:{1:D2}": minutes (all their digits above 99) and seconds.
    static std::string FormatTime(int32_t seconds);
    // Infinite hearts left: hours, minutes and seconds from an hour on, else minutes and seconds.
    static std::string FormatInfiniteTime(int32_t seconds);

  protected:
    ~HeartCounter() = default;

    template <class Counter>
    static void DescribeHeartCounter(FieldTable<Counter>& fields) {
        fields.Add("heartValueText", &HeartCounter::heartValueText);
        fields.Add("timerObject", &HeartCounter::timerObject);
        fields.Add("timerText", &HeartCounter::timerText);
        fields.Add("fullText", &HeartCounter::fullText);
    }
};

}  // namespace hg
