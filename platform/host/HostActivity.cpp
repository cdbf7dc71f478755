/*
 * Carries calls from the game to its host and messages from the host back to the game. An outgoing
 * call is packed into HostArgument values and goes through Forward to the one installed backend;
 * the typed calls then unpack the HostAnswer or use the caller's fallback. An incoming message is
 * copied into a mutex-guarded queue, which MessageDelivery empties in each frame's input stage,
 * and goes to the receivers on the named object. StartMessageDelivery has to run once before the
 * frame loop drains that queue. The backend pointer, unlike the queue, has no lock.
 */
#include "platform/host/HostActivity.h"

#include <array>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hg {
namespace {

struct HostMessage {
    std::string objectName;
    std::string method;
    std::string argument;
};

// The host's threads post here; only the main thread takes messages out, between frames'
// updates, so game code never sees another thread.
class MessageQueue final {
  public:
    void Post(HostMessage message) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(message));
    }
    // Swaps the whole batch out under the lock and hands it over with the lock released. A
    // receiver may therefore send a new message while the batch is being delivered: the mutex is
    // not held, and the message waits for the next batch.
    std::vector<HostMessage> TakeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(pending_, {});
    }

  private:
    std::mutex mutex_;
    std::vector<HostMessage> pending_;
};

// Built on first use, which C++ makes thread-safe, so a host thread may post before the main
// thread has touched the queue.
MessageQueue& Messages() {
    static MessageQueue queue;
    return queue;
}

// Registers its own address with the engine for as long as it lives, which is why it cannot be
// copied.
class MessageDelivery final : public EngineSystem {
  public:
    MessageDelivery() { Engine::Get().AddSystem(this); }
    ~MessageDelivery() override { Engine::Get().RemoveSystem(this); }
    MessageDelivery(const MessageDelivery&) = delete;
    MessageDelivery& operator=(const MessageDelivery&) = delete;
    void OnFrameStage(FrameStage stage) override {
        if (stage == FrameStage::Input) HostActivity::DeliverMessages();
    }
    // Messages for a world that is gone are not delivered to the next one.
    void OnEngineReset() override { Messages().TakeAll(); }
};

// Returns the first match in the engine's object order. Inactive or dying objects are skipped
// rather than ending the search, so a later live object with the same name is still found; nullptr
// means there is none.
GameObject* FindActiveObject(std::string_view name) {
    for (const auto& object : Engine::Get().Objects()) {
        if (object->name() == name && object->activeInHierarchy() && !object->IsBeingDestroyed()) {
            return object.get();
        }
    }
    return nullptr;
}

// The name is resolved at delivery, not when the message was sent, so an object created in between
// can still receive it.
void Deliver(const HostMessage& message) {
    GameObject* target = FindActiveObject(message.objectName);
    if (!target) {
        Log::Error("The host sent " + message.method + " to " + message.objectName +
                   ", but no active object has that name");
        return;
    }
    for (HostMessageReceiver* receiver : target->GetComponents<HostMessageReceiver>()) {
        receiver->OnHostMessage(message.method, message.argument);
    }
}

// Returns a reference to the pointer so that SetBackend can assign through it.
HostBackend*& CurrentBackend() {
    static HostBackend* backend = nullptr;
    return backend;
}

// Every outgoing call ends here. Without a backend the answer is empty, which the typed calls turn
// into their fallback. The span only borrows the arguments, so the caller's array has to outlive
// the call.
HostAnswer Forward(std::string_view method, std::span<const HostArgument> arguments,
                   HostResult result = HostResult::None) {
    HostBackend* backend = CurrentBackend();
    return backend ? backend->Call(method, arguments, result) : HostAnswer{};
}

bool NeedsQuotes(std::string_view text) {
    // An empty argument written bare would leave only its separating space and could not be seen
    // as an argument.
    if (text.empty()) return true;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\\') return true;
    }
    return false;
}

// Only quotes and backslashes are escaped: a"b becomes "a\"b", while a tab or newline stays as it
// is inside the quotes.
void AppendText(std::string& line, std::string_view text) {
    if (!NeedsQuotes(text)) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"' || c == '\\') line.push_back('\\');
        line.push_back(c);
    }
    line.push_back('"');
}

}  // namespace

// The kind has to match exactly: an int answer of 1 is not read as true but gives the fallback.
// AsInt and AsString follow the same rule.
bool HostAnswer::AsBool(bool fallback) const {
    const bool* value = std::get_if<bool>(&value_);
    return value ? *value : fallback;
}

int32_t HostAnswer::AsInt(int32_t fallback) const {
    const int32_t* value = std::get_if<int32_t>(&value_);
    return value ? *value : fallback;
}

std::string HostAnswer::AsString(std::string_view fallback) const {
    const std::string* value = std::get_if<std::string>(&value_);
    return value ? *value : std::string(fallback);
}

HostAnswer HostActivity::Call(std::string_view method) {
    return Forward(method, {});
}

HostAnswer HostActivity::Call(std::string_view method, int32_t argument) {
    const std::array<HostArgument, 1> arguments{argument};
    return Forward(method, arguments);
}

HostAnswer HostActivity::Call(std::string_view method, std::string_view argument) {
    // HostArgument owns its string, so the view is copied here.
    const std::array<HostArgument, 1> arguments{std::string(argument)};
    return Forward(method, arguments);
}

HostAnswer HostActivity::Call(std::string_view method, std::string_view first,
                              std::string_view second) {
    const std::array<HostArgument, 2> arguments{std::string(first), std::string(second)};
    return Forward(method, arguments);
}

bool HostActivity::CallBool(std::string_view method, bool fallback) {
    return Forward(method, {}, HostResult::Bool).AsBool(fallback);
}

int32_t HostActivity::CallInt(std::string_view method, int32_t fallback) {
    return Forward(method, {}, HostResult::Int).AsInt(fallback);
}

std::string HostActivity::CallString(std::string_view method, std::string_view fallback) {
    return Forward(method, {}, HostResult::String).AsString(fallback);
}

bool HostActivity::IsHostApplication() {
    const HostBackend* backend = CurrentBackend();
    return backend && backend->IsHostApplication();
}

// The views are copied into strings because the message outlives this call, and the caller's text
// may not.
void HostActivity::SendMessage(std::string_view objectName, std::string_view method,
                               std::string_view argument) {
    Messages().Post({std::string(objectName), std::string(method), std::string(argument)});
}

void HostActivity::StartMessageDelivery() {
    // The first call constructs and registers the system; later calls find it built and do
    // nothing.
    static MessageDelivery delivery;
}

void HostActivity::DeliverMessages() {
    // Messages are delivered in the order they were posted. The batch is taken once, so those
    // posted during the loop are left for the next call.
    for (const HostMessage& message : Messages().TakeAll()) Deliver(message);
}

std::string HostActivity::Describe(std::string_view method,
                                   std::span<const HostArgument> arguments) {
    std::string line(method);
    for (const HostArgument& argument : arguments) {
        line.push_back(' ');
        if (const int32_t* number = std::get_if<int32_t>(&argument)) {
            line.append(std::to_string(*number));
        } else {
            AppendText(line, std::get<std::string>(argument));
        }
    }
    return line;
}

void HostActivity::SetBackend(HostBackend* backend) {
    CurrentBackend() = backend;
}

HostBackend* HostActivity::Backend() {
    return CurrentBackend();
}

}  // namespace hg
