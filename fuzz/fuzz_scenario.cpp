// Scenario scripts: every line reads as a command within its bounds or is refused with its
// line number and a short message.
#include <algorithm>

#include "app/Scenario.h"
#include "fuzz/FuzzSupport.h"

using namespace hg;

namespace {

// Checks the numbers a parsed command carries. Command kinds not named here pass through
// unchecked.
void CheckBounds(const ScenarioCommand& command) {
    if (const auto* frames = std::get_if<FramesCommand>(&command)) {
        fuzz::Require(frames->count >= 0 && frames->count <= kMaxScriptFrames, "frames bounded");
    } else if (const auto* wait = std::get_if<WaitCommand>(&command)) {
        fuzz::Require(wait->seconds >= 0 && wait->seconds <= kMaxWaitSeconds, "wait bounded");
    } else if (const auto* clock = std::get_if<ClockCommand>(&command)) {
        fuzz::Require(clock->seconds >= 0 && clock->seconds <= kMaxClockSeconds, "clock bounded");
    } else if (const auto* drag = std::get_if<DragCommand>(&command)) {
        // A drag needs at least one frame, whereas a frames command may ask for 0.
        fuzz::Require(drag->frames >= 1 && drag->frames <= kMaxScriptFrames, "drag bounded");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source = fuzz::Text(data, size);
    const ScenarioParse parse = ParseScenario(source);
    // One more than the number of newlines, so empty input has one line and "a\nb" has two. The
    // cast keeps the comparison with error.line signed.
    const auto lines = static_cast<int>(std::count(source.begin(), source.end(), '\n')) + 1;
    for (const ScenarioError& error : parse.errors) {
        fuzz::Require(error.line >= 1 && error.line <= lines, "errors name a line of the file");
        fuzz::Require(!error.message.empty(), "errors say what is wrong");
        // The quoted text and the message share one limit: 600 and 400 bytes pass, 600 and 401 do
        // not.
        fuzz::Require(error.text.size() + error.message.size() <= 1000,
                      "errors quote little of the line", error.message);
    }
    // Runs even when other lines were refused, so commands kept beside errors must be within
    // bounds too.
    for (const ScenarioLine& line : parse.scenario.lines) CheckBounds(line.command);
    return 0;
}
