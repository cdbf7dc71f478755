#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hg {

// An event with listeners. The listener list is replaced as a whole on subscribe and
// unsubscribe, so a listener that subscribes or unsubscribes while the event is being raised
// does not disturb the raise in progress: it sees the list as it was when the raise began.
template <typename... Args>
class Event final {
  public:
    using Listener = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Subscribe(Listener listener) {
        auto next = std::make_shared<List>(*listeners_);
        const Token token = nextToken_++;
        next->push_back({token, std::move(listener)});
        listeners_ = std::move(next);
        return token;
    }

    void Unsubscribe(Token token) {
        auto next = std::make_shared<List>(*listeners_);
        std::erase_if(*next, [token](const Entry& e) { return e.token == token; });
        listeners_ = std::move(next);
    }

    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = listeners_;
        for (const Entry& entry : *snapshot) entry.listener(args...);
    }

    size_t ListenerCount() const { return listeners_->size(); }
    void Clear() { listeners_ = std::make_shared<List>(); }

  private:
    struct Entry {
        Token token;
        Listener listener;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> listeners_ = std::make_shared<List>();
    Token nextToken_ = 1;
};

}  // namespace hg
