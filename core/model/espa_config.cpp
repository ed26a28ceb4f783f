/*
 * Resets an ESPA record with port and header defaults, estimates the device text memory its rules,
 * groups and pagers take, and checks the record before a write. Each function clamps RegelAnz,
 * GruppeAnz and PagerAnz to their arrays' sizes before reading entries, so entries beyond a count
 * are ignored. CheckEspaDaten tests pagers first, then rules, then groups, and stops at the first
 * problem. That problem is shown through the UserDialogs and makes the result kCheckInvalid.
 */
#include "model/espa_config.h"

#include <fmt/format.h>

#include "model/codepage.h"

namespace qx {

namespace {

// One default per E_Header index, in order. The trailing blank is part of each text.
constexpr const char* kDefaultHeaders[kEspaHeaderCount] = {
    "ALARM ", "Storung ", "Abschaltung ", "TAL ", "Ruhe ALARM ", "Ruhe Storung ", "Ruhe Abschaltung ", "Ruhe TAL ",
};

constexpr Text kNoPagers{"ERR4006 ESPA Achtung es sind keine Pager definiert", "ERR4006 ESPA Warning: no pagers defined"};
constexpr Text kNoPagerName{"ERR4007 ESPA Kein Pagername für Pager P%s", "ERR4007 ESPA No pager name for pager P%s"};
constexpr Text kNoPagerNumber{"ERR4008 ESPA Keine Pagernummer für Pager P%s",
                              "ERR4008 ESPA No pager number for pager P%s"};
constexpr Text kNoRules{
    "ERR4009 ESPA Achtung es sind keine Regeln definiert\r\nEs muß mindestens eine Regel definiert sein\r\nBitte pruefen",
    "ERR4009 ESPA Warning: no rules defined\r\nAt least one rule must be defined\r\nPlease check"};
constexpr Text kRuleNoTarget{"ERR1014 ESPA Regel %s enthält keine Gruppen oder Pager",
                             "ERR1014 ESPA Rule %s contains no groups or pagers"};
constexpr Text kRuleNoKind{"ERR4011 ESPA Regel %s enthält keine Alarmregel", "ERR4011 ESPA Rule %s contains no alarm rule"};
constexpr Text kNoGroups{"ERR1012 ESPA Achtung es sind keine Gruppen definiert\r\nBitte pruefen",
                         "ERR1012 ESPA Warning: no groups defined\r\nPlease check"};
constexpr Text kGroupEmpty{"ERR1013 ESPA Gruppe %s enthält keine Pager", "ERR1013 ESPA Group %s contains no pagers"};

// Counts the filled entries wherever they sit, so gaps between targets or members are allowed.
template <std::size_t N>
int CountNonEmpty(const std::array<str40, N>& a) {
    int n = 0;
    for (const auto& s : a) n += s.empty() ? 0 : 1;
    return n;
}

// For example, Clamp(-3, 400) gives 0 and Clamp(500, 400) gives 400.
int Clamp(int anz, int cap) { return anz < 0 ? 0 : (anz > cap ? cap : anz); }

}  // namespace

void ClearEspa(TCfgEspa& e, bool withDefaults) {
    // Value-initialising resets every count to 0, every table to empty strings, and the port to
    // the first enumerator of each setting.
    e = TCfgEspa{};
    if (withDefaults) SetEspaDefaults(e);
}

void SetEspaDefaults(TCfgEspa& e) {
    e.cfgPort.EspaPort = COM_7;
    e.cfgPort.Baudrate = br_19200;
    e.cfgPort.Parity = pa_None;
    e.cfgPort.Databits = db_8;
    e.cfgPort.Stopbits = sb_1;
    e.cfgPort.eHwPort = p_RS232;
    for (int i = 0; i < kEspaHeaderCount; ++i) e.E_Header[i] = kDefaultHeaders[i];
}

int EspaMemoryUsed(const std::vector<EspaRuleSize>& rules, const std::vector<EspaGroupSize>& groups,
                   const std::vector<EspaPagerSize>& pagers) {
    int used = 0;
    // A rule costs its four text lengths plus 4 plus one per target. For example, name 5, start 2,
    // end 2, text 10 and 3 targets give 26. A group costs its name length minus 2 plus its
    // members: name 6 with 4 members gives 8. A pager costs its name and number lengths plus 2: 4
    // and 6 give 12.
    for (const auto& r : rules) used += r.nameLen + r.grpStartLen + r.grpEndeLen + r.newTextLen + 4 + r.targets;
    for (const auto& g : groups) used += g.nameLen - 2 + g.members;
    for (const auto& p : pagers) used += p.nameLen + p.numberLen + 2;
    return used;
}

int EspaMemoryUsed(const TCfgEspa& e) {
    std::vector<EspaRuleSize> rules;
    std::vector<EspaGroupSize> groups;
    std::vector<EspaPagerSize> pagers;
    for (int i = 0; i < Clamp(e.RegelAnz, kEspaRuleCount); ++i) {
        const auto& r = e.RegelArr[i];
        rules.push_back({int(r.Name.size()), int(r.GrpStart.size()), int(r.GrpEnde.size()), int(r.NewText.size()),
                         CountNonEmpty(r.Target)});
    }
    for (int i = 0; i < Clamp(e.GruppeAnz, kEspaGroupCount); ++i)
        groups.push_back({int(e.GruppeArr[i].Name.size()), CountNonEmpty(e.GruppeArr[i].Member)});
    for (int i = 0; i < Clamp(e.PagerAnz, kEspaPagerCount); ++i)
        pagers.push_back({int(e.PagerArr[i].Name.size()), int(e.PagerArr[i].Number.size())});
    return EspaMemoryUsed(rules, groups, pagers);
}

namespace {
std::string Cp(const str40& s) { return Cp1252ToUtf8(s.view()); }
}  // namespace

int CheckEspaDaten(const TCfgEspa& e, UserDialogs& ui, Lang lang) {
    const int pagers = Clamp(e.PagerAnz, kEspaPagerCount);
    const int rules = Clamp(e.RegelAnz, kEspaRuleCount);
    const int groups = Clamp(e.GruppeAnz, kEspaGroupCount);
    // Shows the text as an error and makes the check invalid in one step.
    auto fail = [&](const std::string& text) {
        ui.Error(text);
        return kCheckInvalid;
    };

    // With no pagers the check ends here, before any rule or group is looked at.
    if (pagers == 0) return fail(kNoPagers.in(lang));
    for (int i = 0; i < pagers; ++i) {
        // Pager positions are shown 1-based with three digits, so the first pager appears as
        // "P001".
        const std::string pos = fmt::format("{:03d}", i + 1);
        if (e.PagerArr[i].Name.empty()) return fail(Fmt(kNoPagerName, lang, pos));
        if (e.PagerArr[i].Number.empty()) return fail(Fmt(kNoPagerNumber, lang, pos));
    }
    if (rules == 0) return fail(kNoRules.in(lang));
    for (int i = 0; i < rules; ++i) {
        const auto& r = e.RegelArr[i];
        // A rule needs at least one non-empty target. It is named by its stored name, converted
        // from Windows-1252.
        if (CountNonEmpty(r.Target) == 0) return fail(Fmt(kRuleNoTarget, lang, Cp(r.Name)));
        // At least one bit must be set in AlTyp or AlSysTyp.
        if (r.AlTyp == 0 && r.AlSysTyp == 0) return fail(Fmt(kRuleNoKind, lang, Cp(r.Name)));
    }
    if (groups == 0) {
        // Missing groups are shown as a warning rather than an error, yet the result is still
        // invalid.
        ui.Warning(kNoGroups.in(lang));
        return kCheckInvalid;
    }
    for (int i = 0; i < groups; ++i)
        if (CountNonEmpty(e.GruppeArr[i].Member) == 0) return fail(Fmt(kGroupEmpty, lang, Cp(e.GruppeArr[i].Name)));
    return kCheckValid;
}

}  // namespace qx
