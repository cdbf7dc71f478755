/*
 * Sends each log line to stderr, if enabled, and then to the attached sinks, which share one
 * process-wide state. LogCapture is such a sink: it attaches itself on construction and collects
 * lines until it is destroyed.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace hg {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
};

LogState& State() {
    // Built on first use, so logging works even from another static's constructor.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (state.stderrEnabled) {
        // The precision argument bounds the read, because a string_view need not end in a null
        // character.
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "E" : "I",
                     static_cast<int>(message.size()), message.data());
    }
    // A sink may add or remove sinks; iterate over a copy so that cannot invalidate the loop.
    auto sinks = state.sinks;
    // A sink added during this loop first hears the next message.
    for (const auto& entry : sinks) entry.sink(level, message);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    const int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view message) {
        std::string line(level == LogLevel::Error ? "E " : "I ");
        line.append(message);
        lines_.push_back(std::move(line));
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
}

std::vector<std::string> LogCapture::Take() {
    return std::exchange(lines_, {});
}

bool LogCapture::Contains(std::string_view part) const {
    for (const auto& line : lines_) {
        // The level prefix is part of the stored line, so a search for "E " can match it.
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

}  // namespace hg
