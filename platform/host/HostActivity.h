#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hg {

// One argument of a host call: the host's methods take ints and strings.
using HostArgument = std::variant<int32_t, std::string>;

// What the host answered: nothing, a bool, an int or a string. Callers read the kind they
// expect and give the value to use when the host answered something else (or nothing, as
// every recorder and a missing host do).
class HostAnswer final {
  public:
    using Value = std::variant<std::monostate, bool, int32_t, std::string>;

    HostAnswer() = default;
    explicit HostAnswer(Value value) : value_(std::move(value)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool AsBool(bool fallback) const;
    int32_t AsInt(int32_t fallback) const;
    std::string AsString(std::string_view fallback) const;
    const Value& value() const { return value_; }

  private:
    Value value_;
};

// The kind of answer a call expects. A host method is found by its name and its signature, so
// the bridge must know the result type before it calls (the JNI bridge builds the signature
// from the arguments and this).
enum class HostResult { None, Bool, Int, String };

// Where host calls go: the Android activity through the platform's bridge, or a recorder.
class HostBackend {
  public:
    virtual ~HostBackend() = default;
    virtual HostAnswer Call(std::string_view method, std::span<const HostArgument> args,
                            HostResult result) = 0;
    // Whether a host application answers (the Android activity), as opposed to a stand-in that
    // only records what was asked of it.
    virtual bool IsHostApplication() const = 0;
};

// A scene component that the host can address by its object's name; the message's method
// names what the host has to say ("RewardSuccess").
class HostMessageReceiver {
  public:
    virtual ~HostMessageReceiver() = default;
    virtual void OnHostMessage(std::string_view method, std::string_view argument) = 0;
};

// The named calls into the host application. With no backend installed every call answers
// nothing, which is what a desktop without a host gives.
class HostActivity final {
  public:
    static HostAnswer Call(std::string_view method);
    static HostAnswer Call(std::string_view method, int32_t argument);
    static HostAnswer Call(std::string_view method, std::string_view argument);
    static HostAnswer Call(std::string_view method, std::string_view first,
                           std::string_view second);
    // The calls with an answer; the fallback is what a missing host or a wrong kind of
    // answer gives.
    static bool CallBool(std::string_view method, bool fallback);
    static int32_t CallInt(std::string_view method, int32_t fallback);
    static std::string CallString(std::string_view method, std::string_view fallback);

    // Whether the game runs inside a host application (on Android): only then do the bridge's
    // calls go out; elsewhere the bridge answers for itself.
    static bool IsHostApplication();

    // A message from the host to the scene object of that name. Safe from any thread: the
    // host's own threads send them. It is delivered on the main thread at the start of the
    // next frame to every HostMessageReceiver component of the first active object with that
    // name; a message for no such object is logged and dropped.
    static void SendMessage(std::string_view objectName, std::string_view method,
                            std::string_view argument);
    // Hooks delivery into the engine's frame (once; the launch and the tests call it).
    static void StartMessageDelivery();
    // Delivers every message sent so far (the frame's input stage calls it).
    static void DeliverMessages();

    // A call as one line of text: the method, then each argument after a space ("setAge 8",
    // "openDialog 客服邮箱 help@example.com"). A string that is empty or holds a space, a quote
    // or a backslash is written in double quotes with \" and \\ escapes, so the line can be
    // read back unambiguously.
    static std::string Describe(std::string_view method, std::span<const HostArgument> arguments);

    // The backend is not owned; the caller removes it (nullptr) before destroying it.
    static void SetBackend(HostBackend* backend);
    static HostBackend* Backend();
};

}  // namespace hg
