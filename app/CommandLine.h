#pragma once

namespace hg {

// Parses the huegates command line and runs the chosen subcommand; returns the exit code.
int RunCommandLine(int argc, char** argv);

}  // namespace hg
