/*
 * Collects pointer and key events as they arrive and turns them into one input state that holds
 * still for a whole frame. The Queue functions only append to a shared queue; BeginFrame replays
 * it in arrival order into the state the getters read, then empties it. Key names are translated
 * both ways through one small table.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <utility>

namespace hg {
namespace {

// A new Key needs a row here and a larger count. A key without a row reads as "Unknown" and cannot
// be found by name.
constexpr std::array<std::pair<Key, std::string_view>, 10> kKeyNames{{
    {Key::Space, "Space"},
    {Key::Delete, "Delete"},
    {Key::L, "L"},
    {Key::Escape, "Escape"},
    {Key::Return, "Return"},
    {Key::Backspace, "Backspace"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
}};

}  // namespace

Input::State Input::state_;
std::vector<Input::Event> Input::queue_;

std::string_view EnumName(Key key) {
    for (const auto& [k, name] : kKeyNames) {
        if (k == key) return name;
    }
    return "Unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (const auto& [k, keyName] : kKeyNames) {
        if (keyName == name) return k;
    }
    return std::nullopt;
}

bool Input::GetKeyDown(Key key) {
    return std::find(state_.keysDown.begin(), state_.keysDown.end(), key) != state_.keysDown.end();
}

void Input::QueuePointerDown(Vector2 screen) {
    queue_.push_back({Event::Kind::Down, screen});
}
void Input::QueuePointerMove(Vector2 screen) {
    queue_.push_back({Event::Kind::Move, screen});
}
void Input::QueuePointerUp(Vector2 screen) {
    queue_.push_back({Event::Kind::Up, screen});
}
void Input::QueueKeyDown(Key key) {
    queue_.push_back({Event::Kind::Key, {}, key});
}

void Input::BeginFrame() {
    // Presses, releases and key-downs last one frame. `held` and the positions carry over, so a
    // pointer stays held until its Up event is applied.
    state_.down = false;
    state_.up = false;
    state_.keysDown.clear();
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Event::Kind::Down:
                state_.down = true;
                state_.held = true;
                state_.position = e.position;
                state_.downPosition = e.position;
                break;
            case Event::Kind::Move:
                state_.position = e.position;
                break;
            case Event::Kind::Up:
                // A tap that starts and ends within one frame leaves `down` and `up` both true and
                // `held` false, so testing `held` alone misses it.
                state_.up = true;
                state_.held = false;
                state_.position = e.position;
                break;
            case Event::Kind::Key:
                state_.keysDown.push_back(e.key);
                break;
        }
    }
    queue_.clear();
}

void Input::Reset() {
    state_ = State{};
    queue_.clear();
}

}  // namespace hg
