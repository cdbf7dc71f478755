#pragma once

// What the harnesses share: a private scratch folder, the game prepared headless once, and a
// check that stops the run with a message when a property does not hold (a crash is what
// libFuzzer records, so a broken property is made one).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hg::fuzz {

// The input as text.
std::string_view Text(const uint8_t* data, size_t size);

// A folder of this process's own, emptied on each call.
const std::filesystem::path& FreshScratch();

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// The shipped assets, physics settings, layer names and every component type, as the game
// prepares itself; once per process. The log goes nowhere, so runs stay fast.
void PrepareGameOnce();

// Aborts with `what` (and the message being checked) when `holds` is false.
void Require(bool holds, std::string_view what, std::string_view detail = {});

// Messages name their file first, quote little of the input and keep none of the JSON
// library's wording (unless the input itself holds it, as a quoted key may).
void RequireShortMessageNaming(std::string_view message, std::string_view file,
                               std::string_view input);

}  // namespace hg::fuzz
