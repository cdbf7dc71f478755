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
// sees the same input for a whole frame. Several events can fall in one frame: the position is
// where the pointer ended, and the press keeps where it went down, so a quick flick picks what
// was under the finger and not what lies where it got to.
class Input final {
  public:
    static bool GetPointerDown() { return state_.down; }
    static bool GetPointerUp() { return state_.up; }
    static bool GetPointer() { return state_.held; }
    // Screen pixels, origin at the bottom left.
    static Vector2 pointerPosition() { return state_.position; }
    // Where the pointer went down in this frame (the last press, when it went down twice);
    // the current position while no press came in this frame.
    static Vector2 pointerDownPosition() {
        return state_.down ? state_.downPosition : state_.position;
    }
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
        Vector2 downPosition;
        std::vector<Key> keysDown;
    };
    static State state_;
    static std::vector<Event> queue_;
};

}  // namespace hg
