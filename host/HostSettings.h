#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Loaded.h"

namespace hg {

// The game's own settings for its app-store duties, from assets/settings.json:
//     {"rightsHolder": "...", "customerServiceAddress": "...", "agreementAddress": "https://..."}
// The rights holder is the name the health advice shows off Android, the customer-service
// address goes to the host's dialog, and the agreement address is the only page the privacy
// panel ever opens.
struct HostSettings final {
    static constexpr const char* kFile = "settings.json";

    std::string rightsHolder;
    std::string customerServiceAddress;
    std::string agreementAddress;

    // Reads the file of that assets folder; the error names the file and the key. The
    // agreement address must be an http or https address.
    static Loaded<HostSettings> Load(const std::filesystem::path& assetsRoot);
    // The settings of the current assets folder, read once; empty settings (logged) when the
    // file is missing or wrong, so the game goes on without them.
    static const HostSettings& Current();
    // Reads the file again on the next use (tests, a change of assets folder).
    static void Forget();
};

}  // namespace hg
