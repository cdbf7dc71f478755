#include "platform/host/HostActivity.h"

#include <array>

namespace hg {
namespace {

HostBackend*& CurrentBackend() {
    static HostBackend* backend = nullptr;
    return backend;
}

HostAnswer Forward(std::string_view method, std::span<const HostArgument> arguments) {
    HostBackend* backend = CurrentBackend();
    return backend ? backend->Call(method, arguments) : HostAnswer{};
}

bool NeedsQuotes(std::string_view text) {
    if (text.empty()) return true;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"' || c == '\\') return true;
    }
    return false;
}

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
    const std::array<HostArgument, 1> arguments{std::string(argument)};
    return Forward(method, arguments);
}

HostAnswer HostActivity::Call(std::string_view method, std::string_view first,
                              std::string_view second) {
    const std::array<HostArgument, 2> arguments{std::string(first), std::string(second)};
    return Forward(method, arguments);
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
