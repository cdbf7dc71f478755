#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hg {

enum class LogLevel { Info, Error };

// The platform log. Game code writes one line per event; where the lines go is decided by
// the sinks that are attached (stderr by default, a capture buffer in tests and scripts).
class Log final {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Returns an id for RemoveSink. Sinks are called in the order they were added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Turns the default stderr sink off or on (scripts print their own output).
    static void SetStderrEnabled(bool enabled);
};

// Keeps every line written while it lives, as "I message" / "E message".
class LogCapture final {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // Returns the lines captured so far and starts a fresh list.
    std::vector<std::string> Take();
    bool Contains(std::string_view part) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    int sinkId_ = 0;
};

}  // namespace hg
