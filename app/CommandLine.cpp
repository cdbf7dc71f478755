#include "app/CommandLine.h"

#include <cstdio>

namespace hg {

int RunCommandLine(int, char**) {
    std::fprintf(stderr, "huegates: the command line is being built\n");
    return 2;
}

}  // namespace hg
