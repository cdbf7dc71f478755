/*
 * Reads the settings file, checks it and keeps the result for the whole program. Load touches no
 * shared state: it stops at the first problem and returns the reason. Current calls it on first
 * use and stores the outcome in the cache behind Cached, which Forget empties. Callers of Current
 * therefore see either a complete set or an empty one, never a half-filled one.
 */
#include "host/HostSettings.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "platform/assets/AssetsFolder.h"
#include "platform/core/Log.h"
#include "platform/core/TextBounds.h"
#include "platform/files/WholeFile.h"
#include "platform/system/Browser.h"

namespace hg {
namespace {

using Member = std::string HostSettings::*;
// Drives both the required-key loop and the unknown-key check in Load. A new setting needs a row
// here, a larger array size and its name in the unknown-key message, which is written by hand.
constexpr std::array<std::pair<const char*, Member>, 3> kKeys{{
    {"rightsHolder", &HostSettings::rightsHolder},
    {"customerServiceAddress", &HostSettings::customerServiceAddress},
    {"agreementAddress", &HostSettings::agreementAddress},
}};

std::optional<HostSettings>& Cached() {
    static std::optional<HostSettings> settings;
    return settings;
}

Loaded<HostSettings> Refuse(const std::string& why) {
    return Loaded<HostSettings>::Failure(std::string("The settings ") + HostSettings::kFile + " " +
                                         why);
}

}  // namespace

Loaded<HostSettings> HostSettings::Load(const std::filesystem::path& assetsRoot) {
    const FileRead read = ReadWholeFile(assetsRoot / kFile);
    if (!read) return Refuse("cannot be opened in " + assetsRoot.string());
    // Every setting ends up on screen or in the host's dialog: none may run to megabytes.
    if (const auto line = FirstLineLongerThan(read.text)) {
        return Refuse("have a line " + std::to_string(line->number) + " of " +
                      std::to_string(line->bytes) + " bytes, past the " +
                      std::to_string(kMaxTextLineBytes) + " a line may hold");
    }
    // The last two arguments turn exceptions off, so bad JSON comes back as a discarded value, and
    // let the file contain comments.
    const auto json = nlohmann::json::parse(read.text, nullptr, false, true);
    if (json.is_discarded() || !json.is_object()) return Refuse("are not a JSON object");
    HostSettings settings;
    for (const auto& [key, member] : kKeys) {
        const auto value = json.find(key);
        if (value == json.end() || !value->is_string()) {
            return Refuse(std::string("need \"") + key + "\" as a text");
        }
        settings.*member = value->get<std::string>();
    }
    // All required keys are present by now, so this pass catches extras: a fourth key such as
    // "theme" refuses the whole file.
    for (const auto& item : json.items()) {
        const std::string& key = item.key();
        const bool known = std::any_of(kKeys.begin(), kKeys.end(),
                                       [&key](const auto& entry) { return key == entry.first; });
        if (!known) {
            return Refuse("have an unknown key \"" + key +
                          "\"; the keys are rightsHolder, customerServiceAddress and "
                          "agreementAddress");
        }
    }
    if (!Browser::IsWebAddress(settings.agreementAddress)) {
        return Refuse("need an http or https address as \"agreementAddress\", not \"" +
                      settings.agreementAddress + "\"");
    }
    return {std::move(settings), {}};
}

const HostSettings& HostSettings::Current() {
    std::optional<HostSettings>& cached = Cached();
    if (cached) return *cached;
    Loaded<HostSettings> loaded = Load(Assets::Root());
    if (!loaded.Ok()) Log::Error(loaded.error);
    // A failure is cached too, so the error is logged once and the file is not read again until
    // Forget. Forget also ends the object that earlier returned references point to.
    cached = loaded.Ok() ? std::move(*loaded.data) : HostSettings{};
    return *cached;
}

void HostSettings::Forget() {
    Cached().reset();
}

}  // namespace hg
