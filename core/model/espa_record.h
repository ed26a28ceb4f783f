/*
 * Declares one device's ESPA configuration: fixed-size rule, group and pager tables, each with its
 * own count, and one-byte enumerations for the serial line. Every record type compares member by
 * member through a defaulted operator==. TRegelRec holds a rule's editor fields as std::string
 * instead of the fixed strings the stored record uses.
 */
#pragma once
// ESPA interface configuration of one device: line parameters, headers, rules, groups, pagers.
#include <array>
#include <cstdint>
#include <string>

#include "model/short_string.h"

namespace qx {

enum TEspaPort : std::uint8_t { COM_0, COM_7 };
// Enumerators are numbered from 0 in the listed order, so a stored 5 is br_19200, the rate
// SetEspaDefaults sets.
enum TEspaBaudrate : std::uint8_t { br_600, br_1200, br_2400, br_4800, br_9600, br_19200, br_38400, br_57600 };
enum TEspaParity : std::uint8_t { pa_None, pa_Even, pa_Odd };
enum TEspaDatabits : std::uint8_t { db_7, db_8 };
enum TEspaStopbits : std::uint8_t { sb_1, sb_2 };
enum TEspaHwPort : std::uint8_t { p_RS232, p_RS485HD, p_RS485VD };

struct TComPort {
    TEspaPort EspaPort = COM_0;
    TEspaBaudrate Baudrate = br_600;
    TEspaParity Parity = pa_None;
    TEspaDatabits Databits = db_7;
    TEspaStopbits Stopbits = sb_1;
    TEspaHwPort eHwPort = p_RS232;
    str40 szGsmPin;
    bool operator==(const TComPort&) const = default;
};

// These are array capacities. How many entries are in use is kept separately in RegelAnz,
// GruppeAnz and PagerAnz.
inline constexpr int kEspaRuleCount = 400;
inline constexpr int kEspaGroupCount = 50;
inline constexpr int kEspaPagerCount = 200;
inline constexpr int kEspaEntryLimit = 400;   // rules, groups and pagers together
inline constexpr int kEspaTargetCount = 10;   // targets per rule, members per group
inline constexpr int kEspaHeaderCount = 8;
inline constexpr int kEspaTextMemory = 7168;  // bytes of text memory on the device

// AlTyp / AlSysTyp bits
inline constexpr std::uint8_t kEspaRaised[3] = {0x01, 0x02, 0x04};
// Each index pairs with the kEspaRaised bit at the same index, four places higher: 0x01 with 0x10,
// 0x02 with 0x20, 0x04 with 0x40.
inline constexpr std::uint8_t kEspaBackToIdle[3] = {0x10, 0x20, 0x40};
inline constexpr std::uint8_t kEspaProtHeaderKeyword = 0x80;  // ProtDef bit 7

struct TEspaRule {
    str40 Name;
    // A rule with both bytes zero is refused by CheckEspaDaten.
    std::uint8_t AlTyp = 0, AlSysTyp = 0;
    str40 GrpStart, GrpEnde;
    str80 NewText;
    // Empty entries are gaps. Neither the check nor the memory estimate counts them.
    std::array<str40, kEspaTargetCount> Target{};
    std::uint8_t BeepCode = 0;
    bool operator==(const TEspaRule&) const = default;
};

struct TEspaGroup {
    str40 Name;
    std::array<str40, kEspaTargetCount> Member{};
    bool operator==(const TEspaGroup&) const = default;
};

struct TEspaPager {
    str40 Name, Number;
    bool operator==(const TEspaPager&) const = default;
};

struct TCfgEspa {
    TComPort cfgPort;
    std::uint8_t ProtDef = 0;
    std::array<str80, kEspaHeaderCount> E_Header{};
    std::array<TEspaRule, kEspaRuleCount> RegelArr{};
    // These counts are signed. The code reading them clamps them to 0..array size, so a negative
    // value counts as empty.
    std::int32_t RegelAnz = 0;
    std::array<TEspaGroup, kEspaGroupCount> GruppeArr{};
    std::int32_t GruppeAnz = 0;
    std::array<TEspaPager, kEspaPagerCount> PagerArr{};
    std::int32_t PagerAnz = 0;
    bool operator==(const TCfgEspa&) const = default;
};

// The editor's data for one rule.
struct TRegelRec {
    // This has no name or targets, only the rule's alarm bits, group range, new text and beep
    // code.
    std::uint8_t AlTyp = 0, AlSysTyp = 0;
    std::string GrpStart, GrpEnde, NewText;
    std::uint8_t BeepCode = 0;
};

}  // namespace qx
