#pragma once
// What the rule and header dialogs of the ESPA page decide, apart from their widgets.
#include <array>
#include <cstdint>
#include <string>

#include "model/espa_record.h"
#include "model/language.h"

namespace qx {

enum class RuleField { None, GrpStart, GrpEnde, Name };

struct RuleInputProblem {
    RuleField field = RuleField::None;
    const Text* message = nullptr;
};

// The rule dialog's fields when it is saved. Trims the blanks around the group range (inner blanks
// stay in the text but not in the number) and makes an empty beep code "0"; the first problem names
// the field to return to.
struct RuleInput {
    std::string name, grpStart, grpEnde, beepCode;
};
RuleInputProblem CheckRuleInput(RuleInput& in);

// The event boxes of the rule dialog: raised and back-to-idle column, row by row.
struct RuleEventBox {
    bool system;        // AlSysTyp rather than AlTyp
    std::uint8_t bit;
};
// Rows: alarms, faults, disablements, system faults, system disablements, technical alarms;
// column 0 raised, column 1 back to idle.
inline constexpr int kRuleEventRows = 6;
const RuleEventBox& RuleEventBoxOf(int row, int column);

// Header dialog: the defaults of its "Default" button, by header index.
std::array<std::string, kEspaHeaderCount> EspaHeaderDefaults();
// The example line's label and text for header `position` (0..7).
const Text& EspaHeaderExampleLabel(int position);
std::string EspaHeaderExample(int position, bool keyword, const std::string& headerText);

// The rule dialog's pager preview while it has no replacement text.
inline constexpr const char* kEspaPreviewSample = "101/2   MG 101    DKM 1.OG Fl.z.Nottr";

}  // namespace qx
