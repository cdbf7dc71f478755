// The command line (the input's NUL-separated words): it reads or is a usage error with a
// short message; what it reads is within its bounds.
#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

using namespace hg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    std::vector<std::string_view> args;
    size_t start = 0;
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\0', start), input.size());
        args.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const auto parsed = ParseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        fuzz::Require(!error->message.empty(), "usage errors say what is wrong");
        fuzz::Require(error->message.size() <= 400, "usage errors quote little", error->message);
        return 0;
    }
    const CommandLine& line = std::get<CommandLine>(parsed);
    if (line.now) {
        fuzz::Require(*line.now >= 0 && *line.now <= kLatestUnixSeconds,
                      "--now within the calendar");
    }
    if (line.frames) fuzz::Require(*line.frames >= 0, "--frames is a count");
    return 0;
}
