#pragma once
// The LZ assignment page's rules: the kinds as the page lists them and the standard assignment.
#include <optional>
#include <string>
#include <vector>

#include "model/language.h"
#include "model/records.h"

namespace qx {

inline constexpr Text kErr2201InvalidLz{"ERR2201 Fehler Mindestens ein ungültiger LZ Wert %d ",
                                        "ERR2201 Error: at least one invalid LZ value %d "};
inline constexpr const char* kDbg0065LzChange = "DBG0065 DEBUG LZ Änderung registriert";
inline constexpr const char* kDbg2201LzSaved = "DBG2201 DEBUG LZ Daten geändert und gesichert";

// The 12 kinds in the language; the position is the tLzDef ordinal.
std::vector<std::string> LzKindNames(Lang lang);

// The assignment of a new device.
TLzArray StandardLz();

// Kinds beyond the list become tLzNo; `firstInvalid` is the first such value met.
struct LzShown {
    TLzArray lz{};
    std::optional<int> firstInvalid;
};
LzShown LzAsShown(const TLzArray& stored);

}  // namespace qx
