#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace hg {

// Loads the game's physics settings: its layer names, the layer pairs that do not collide and
// optionally gravity. Format (assets/physics.json):
//   { "gravity": [0, -9.81],
//     "layers": [ { "layer": 12, "name": "Gate" } ],
//     "ignoredCollisions": [ ["Gate", "UI"] ],
//     "queriesHitTriggers": true }
// The built-in layers keep their names. Invalid data is refused whole: the answer is the
// problem, "SOURCE: PATH: MESSAGE", or none once the settings are in force; after a refusal
// the settings in force stay as they were.
std::optional<std::string> LoadPhysicsSettings(const nlohmann::json& settings,
                                               std::string_view source = "physics.json");
std::optional<std::string> LoadPhysicsSettingsFile(const std::string& path);

}  // namespace hg
