/*
 * Gives the fuzz harnesses their common ground: input viewed as text, a scratch folder, file
 * helpers and a one-time game setup. Every check ends in Require, which prints the broken property
 * and aborts, so the fuzzer sees a crash.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/Launch.h"
#include "platform/core/Log.h"
#include "platform/files/WholeFile.h"

namespace hg::fuzz {

namespace fs = std::filesystem;

// A message names its file, says where in it and quotes at most 100 bytes of input per value;
// a path of 64 levels with a long key at each is the worst a file can make.
constexpr size_t kLongestMessage = 8000;

std::string_view Text(const uint8_t* data, size_t size) {
    // The view borrows the fuzzer's buffer and is valid only as long as that buffer is.
    return {reinterpret_cast<const char*>(data), size};
}

const fs::path& FreshScratch() {
    // The process id keeps fuzzers running side by side out of each other's files.
    static const fs::path scratch =
        fs::temp_directory_path() / ("hg-fuzz-" + std::to_string(::getpid()));
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    fs::create_directories(scratch);
    return scratch;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    return ReadWholeFile(file).text;
}

void PrepareGameOnce() {
    // A static initialiser runs once, but its result is checked on every call.
    static const bool prepared = [] {
        Log::SetStderrEnabled(false);
        LaunchOptions options;
        options.assets = HG_FUZZ_ASSETS;
        return PrepareGame(options, nullptr);
    }();
    Require(prepared, "the game could not be prepared from " HG_FUZZ_ASSETS);
}

void Require(bool holds, std::string_view what, std::string_view detail) {
    if (holds) return;
    // The views need not end in NUL, so lengths are passed explicitly, and the detail is cut at
    // 2000 bytes.
    std::fprintf(stderr, "fuzz property broken: %.*s\n  %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(std::min<size_t>(detail.size(), 2000)),
                 detail.data());
    std::abort();
}

void RequireShortMessageNaming(std::string_view message, std::string_view file,
                               std::string_view input) {
    Require(message.starts_with(file), "a refusal names its file first", message);
    Require(message.size() <= kLongestMessage, "a refusal quotes little of the input", message);
    constexpr std::string_view kLibraryWords = "json.exception";
    // The library's words are accepted when the input holds them too, since a message may quote
    // the input.
    Require(message.find(kLibraryWords) == std::string_view::npos ||
                input.find(kLibraryWords) != std::string_view::npos,
            "a refusal is in our own words", message);
}

}  // namespace hg::fuzz
