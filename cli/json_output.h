#pragma once
// What the commands share for machine-readable output: --json, CSV with a header row, and the
// labels printed beside raw record values.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_context.h"

namespace qx::cli {

// "--json" on `cmd`, setting ctx.json.
void AddJsonFlag(CLI::App* cmd, CliContext& ctx);
// The document indented, UTF-8; a broken sequence in a device text becomes U+FFFD instead of an exception.
std::string JsonText(const nlohmann::json& j);
void PrintJson(const nlohmann::json& j);

// Rows as CSV (';', UTF-8, CR LF) with the header as first row.
std::string CsvWithHeader(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows);

// What a record field's raw value means, e.g. "FACP Interface, VEXO-BUS Active" for cDevIf 3; empty
// when the field has no label table. `key` is the field's name as the JSON of the records spells it.
std::string ValueLabel(const std::string& key, const nlohmann::json& value, Lang lang);

// "key: value" lines of every leaf of `j`, the label beside raw values that have one.
void PrintFlat(const nlohmann::json& j, Lang lang);

}  // namespace qx::cli
