#pragma once
// Records as JSON: keys are the record's field names, texts UTF-8, enumerations ordinals.
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/json_stream_writer.h"
#include "model/project_state.h"

namespace qx {

// Passwords and PINs are shown as kMaskedSecret unless revealed (for comparisons only).
enum class JsonSecrets { Mask, Reveal };
inline constexpr const char* kMaskedSecret = "********";
// Whether a field name holds a password or PIN.
bool IsSecretField(std::string_view fieldName);

nlohmann::json ToJson(const TProjectRec& r);
nlohmann::json ToJson(const TBlueUser& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TDevInfoRec& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TRuheTextRec& r);
nlohmann::json ToJson(const TDevConfData& r);
nlohmann::json ToJson(const TMsgConfData& r);
nlohmann::json ToJson(const TDevCfg& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TFatDataType& r);
nlohmann::json ToJson(const TBereichRec& r);
nlohmann::json ToJson(const TCfgZelvarQ& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TComPort& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TEspaRule& r);
nlohmann::json ToJson(const TEspaGroup& r);
nlohmann::json ToJson(const TEspaPager& r);
// Only the rules, groups and pagers in use.
nlohmann::json ToJson(const TCfgEspa& r, JsonSecrets s = JsonSecrets::Mask);
nlohmann::json ToJson(const TFatMsg& r);
nlohmann::json ToJson(const TRtcDT& r);
nlohmann::json LzToJson(const TLzArray& lz);
nlohmann::json ToJson(const TDeviceData& r, JsonSecrets s = JsonSecrets::Mask);
// { "createVersion", "project", "devices" }
nlohmann::json ToJson(const ProjectState& state, JsonSecrets s = JsonSecrets::Mask);
// The same document written while walking the records, as ToJson(state).dump(2) lays it out.
void WriteProjectJson(const ProjectState& state, JsonSecrets s, JsonStreamWriter& w);

}  // namespace qx
