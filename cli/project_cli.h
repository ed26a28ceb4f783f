#pragma once
// Shared pieces of the `quelix project` commands.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_context.h"
#include "model/project_state.h"

namespace qx::cli {

// The Bluetooth credential key of the settings; on an unusable setting ERR1067 goes to stderr, the exit
// code becomes 2 and nothing is returned.
std::optional<std::string> BlueUserKeyForCli(CliContext& ctx);
// What a command does with Bluetooth logins the key in use cannot decrypt (ERR1070).
enum class SealedLogins {
    Refuse,  // the project would reach a device without them: exit 2, false
    Keep,    // they stay encrypted and are saved as they were: exit 3, true
};
// Loads a project file with the catalogue's identity look-ups; on any failure the message goes to
// stderr and false is returned, the exit code 2 for a file that does not exist, else 1.
bool LoadProjectForCli(CliContext& ctx, const std::string& path, ProjectState& state,
                       SealedLogins sealed = SealedLogins::Refuse);
// Device `index` of the project counted from 1, as `project show` lists them; otherwise ERR9146, exit
// code 2 and nullptr.
const TDeviceData* DeviceOfProject(CliContext& ctx, const ProjectState& state, int index);
// Writes the project; a write that fails (full disk, no permission) exits 1. Asks before replacing a
// file other than `source`.
bool SaveProjectForCli(CliContext& ctx, ProjectState& state, const std::string& path, const std::string& source,
                       bool reproducible = false);

// One line per difference between two project dumps (secrets only as "differs").
std::vector<std::string> DiffProjectJson(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace qx::cli
