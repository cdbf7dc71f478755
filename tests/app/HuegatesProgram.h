#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// The built huegates program, run from a test with the test assets.

namespace hg {

struct ProgramRun {
    int code = -1;
    std::string out;
};

// The huegates program with these arguments; stdout and stderr together.
inline ProgramRun Huegates(const std::string& arguments) {
    const std::string command =
        "'" HG_HUEGATES_BIN "' " + arguments + " --assets '" HG_TEST_ASSETS "' 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace hg
