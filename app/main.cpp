/*
 * Passes the process arguments to RunCommandLine, whose return value becomes the exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) { return hg::RunCommandLine(argc, argv); }
