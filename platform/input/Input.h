#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace hg {

enum class Key { Space, Delete, L, Escape, Return, Backspace, Left, Right, Up, Down };

std::string_view EnumName(Key key);
std::optional<Key> KeyFromName(std::string_view name);

// The primary pointer (first mouse button or first touch) and key-down tests. Backends and
// scripts queue events; they take effect at the start of the next frame, so every component
// sees the same input for a whole frame.
class Input final {
  public:
    static bool GetPointerDown() { return state_.down; }
    static bool GetPointerUp() { return state_.up; }
    static bool GetPointer() { return state_.held; }
    // Screen pixels, origin at the bottom left.
    static Vector2 pointerPosition() { return state_.position; }
    static bool GetKeyDown(Key key);

    static void QueuePointerDown(Vector2 screen);
    static void QueuePointerMove(Vector2 screen);
    static void QueuePointerUp(Vector2 screen);
    static void QueueKeyDown(Key key);

    // Applies what was queued since the previous frame (called by the engine).
    static void BeginFrame();
    static void Reset();

  private:
    struct Event {
        enum class Kind { Down, Move, Up, Key } kind;
        Vector2 position;
        Key key = Key::Space;
    };
    struct State {
        bool down = false;
        bool up = false;
        bool held = false;
        Vector2 position;
        std::vector<Key> keysDown;
    };
    static State state_;
    static std::vector<Event> queue_;
};

}  // namespace hg
