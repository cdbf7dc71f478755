#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace hg {

// Loads the game's physics settings: its layer names, the layer pairs that do not collide and
// optionally gravity. Format (assets/physics.json):
//   { "gravity": [0, -9.81],
//     "layers": [ { "layer": 12, "name": "Gate" } ],
//     "ignoredCollisions": [ ["Gate", "UI"] ],
//     "queriesHitTriggers": true }
// The built-in layers keep their names. Invalid data is refused whole with a logged message
// naming the source and the field; the settings in force then stay as they were.
bool LoadPhysicsSettings(const nlohmann::json& settings, std::string_view source = "physics.json");
bool LoadPhysicsSettingsFile(const std::string& path);

}  // namespace hg
