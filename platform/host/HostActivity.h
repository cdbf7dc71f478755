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

// Where host calls go: the Android activity through the platform's bridge, or a recorder.
class HostBackend {
  public:
    virtual ~HostBackend() = default;
    virtual HostAnswer Call(std::string_view method, std::span<const HostArgument> args) = 0;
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
