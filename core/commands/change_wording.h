#pragma once
// A field change as the user knows it from the editor pages: the page, the control's caption and the
// values as the control shows them ("Geräte Konfiguration: Schnittstellen Definition: RS232 -> CAN Bus").
// The record's field names stay for service staff in the detail list (FormatChanges).
#include <string>
#include <vector>

#include "commands/config_comparisons.h"
#include "model/language.h"

namespace qx {

// One line per change; a byte of check boxes gives one line per box that changed.
std::vector<std::string> WordChange(const FieldChange& change, Lang lang);

}  // namespace qx
