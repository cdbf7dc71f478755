#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace hg::testing_support {

// A temporary folder path of this test process's own: several builds' suites may run at once on
// one machine, and a fixed name under /tmp would let one run's files stand in for another's.
inline std::filesystem::path ScratchFolder(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           ("hg-" + std::string(name) + "-" + std::to_string(::getpid()));
}

}  // namespace hg::testing_support
