#pragma once
// Field-by-field comparison of a project's device record (confA) with what the bus holds (confB):
// trace lines for the service engineer and the list of changes the user confirms before a write.
#include <functional>
#include <string>
#include <vector>

#include "model/language.h"
#include "model/records.h"

namespace qx {

// One difference of one field. Secret fields never carry their values.
struct FieldChange {
    std::string field;
    std::string confA;
    std::string confB;
    bool secret = false;
    bool operator==(const FieldChange&) const = default;
};

using TraceFn = std::function<void(const std::string& line)>;

// Each posts one trace line per difference (trace may be empty) and returns true only when nothing
// differs; changes, when given, receives the same differences. Texts reach both as UTF-8.
bool CompareDevInfo(const TDevInfoRec& a, const TDevInfoRec& b, const TraceFn& trace,
                    std::vector<FieldChange>* changes = nullptr);
// The configuration fields only; the idle texts have a comparison of their own.
bool CompareDevConfig(const TDevConfData& a, const TDevConfData& b, const TraceFn& trace,
                      std::vector<FieldChange>* changes = nullptr);
bool CompareMsgConfig(const TMsgConfData& a, const TMsgConfData& b, const TraceFn& trace,
                      std::vector<FieldChange>* changes = nullptr);
bool CompareRuheText(const TRuheTextRec& a, const TRuheTextRec& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes = nullptr);
// Stops at the first difference; a password difference is reported without values.
bool CompareBlueUser(const TBlueUsrArray& a, const TBlueUsrArray& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes = nullptr);
bool CompareBereiche(const TBereichArr& a, const TBereichArr& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes = nullptr);
bool CompareZelvarQ(const TCfgZelvarQ& a, const TCfgZelvarQ& b, const TraceFn& trace,
                    std::vector<FieldChange>* changes = nullptr);
bool SameLz(const TLzArray& a, const TLzArray& b);
bool SameEspa(const TCfgEspa& a, const TCfgEspa& b);

// "  field: bus value -> project value" per change, one a line; secrets only say that they changed.
std::string FormatChanges(const std::vector<FieldChange>& changes, Lang lang);

}  // namespace qx
