/*
 * Names the elements and attributes of the project file and ties each to the record member behind
 * it. Field arrays map the value elements of the project, device configuration, message
 * configuration, RuheText and zelvarQ records, each entry with rules for empty and absent numbers.
 * SectionDef constants give each section's element, node type, tree type and caption. Pair arrays
 * cover Meldung attributes and device info, and EspaEnumDef describes the port enumerations, whose
 * table is built in the matching source file.
 */
#pragma once
// Element names of the project file and the record fields behind them; the writer and the reader
// share these tables so the two cannot drift apart.
#include <array>
#include <cstdint>
#include <string_view>
#include <variant>

#include "model/records.h"

namespace qx::qpf {

// Member of a record that a value element or attribute holds.
template <typename Rec>
using FieldPtr = std::variant<str40 Rec::*, str80 Rec::*, str255 Rec::*, std::uint8_t Rec::*, tmConnection Rec::*,
                              tmLanPara Rec::*>;

// What a number whose element is absent gets.
enum class WhenMissing : std::uint8_t { Keep, Default };

// With both defaults left as they are, an entry such as {"Prj_Name", &TProjectRec::Prj_Name} keeps
// the record's value when its element is absent and uses 0 for a bad number.
template <typename Rec>
struct Field {
    const char* element;
    // The alternative held tells the member's type: one of three string sizes, a byte, or one of
    // the enums tmConnection and tmLanPara.
    FieldPtr<Rec> member;
    // Only number fields use this. For example, kMsgConfFields gives bAppMsg1 7, so an empty or
    // non-numeric value there becomes 7.
    int numericDefault = 0;  // replaces an empty or non-numeric number
    // With Keep, an absent element leaves the record as it was; with Default, the member takes
    // numericDefault. For example, an absent IpOptionA becomes 1 and an absent Connection becomes
    // tmLAN.
    WhenMissing missing = WhenMissing::Keep;
};

struct SectionDef {
    const char* element;
    const char* nodeType;
    TreeDataType typeIndex;
    const char* caption;  // nullptr: written from the record
};

// kProjektInfo and kDevice have no fixed caption; every other section here has one.
inline constexpr SectionDef kProjektInfo{"ProjektInfo", "PRJ_Info", tProject, nullptr};
inline constexpr SectionDef kDevices{"Devices", "Devices", tDevices, "Geräte"};
inline constexpr SectionDef kDevice{"Device", "Device", tDevice, nullptr};
inline constexpr SectionDef kDeviceData{"DeviceData", "DeviceData", tDevData, "Geräte Daten"};
inline constexpr SectionDef kBluetooth{"BluetoothUser", "BluetoothBenutzer", tBlueUsr, "BluetoothBenutzer"};
inline constexpr SectionDef kDevConfig{"DeviceKonfiguration", "DeviceConfig", tDevConfig, "Geräte Konfiguration"};
inline constexpr SectionDef kMsgConfig{"MeldungsKonfiguration", "MsgConfig", tMsgConfig, "Meldungs Konfiguration"};
inline constexpr SectionDef kLz{"LZ_Kodierung", "LZ Kodierung", tLzCode, "LZ Kodierung"};
inline constexpr SectionDef kRuheText{"RuheText", "RuheText", tRuheText, "RuheText"};
inline constexpr SectionDef kBereiche{"AnzeigeBereiche", "AnzeigeBereiche", tBereiche, "AnzeigeBereiche"};
inline constexpr SectionDef kZelvarQ{"zelvarQ", "zelvarQ", tZelvarqCfg, "zelvarQ"};
inline constexpr SectionDef kEspa{"ESPA", "ESPA", tEspaCfg, "ESPA"};
inline constexpr SectionDef kMeldungen{"Meldungen", "Meldungen", tFatTexte, "Meldungen"};

// Name of the root element.
inline constexpr const char* kRoot = "FAT2xml";
inline constexpr const char* kProjectCaptionPrefix = "Projekt ";
inline constexpr const char* kZelvarQVersionText = "zelvarQ02";
inline constexpr const char* kBlueUserPrefix = "BlueUser_";
inline constexpr const char* kLzPrefix = "LZNr_";
inline constexpr const char* kBereichPrefix = "Bereich_";
inline constexpr const char* kBoschShort = "BOSC";
// One element per message, with its attributes taken from kMeldungAttrs.
inline constexpr const char* kMeldung = "Meldung";

// ProjektInfo; ChangeDate is handled apart (written as today).
inline const std::array<Field<TProjectRec>, 13> kProjectFields{{
    {"Prj_Name", &TProjectRec::Prj_Name},   {"Prj_Nr", &TProjectRec::Prj_Nr},
    {"Prj_Sachb", &TProjectRec::Prj_Sachb}, {"Prj_Tel", &TProjectRec::Prj_Tel},
    {"Prj_EMail", &TProjectRec::Prj_EMail}, {"Kde_Name", &TProjectRec::Kde_Name},
    {"Kde_Str", &TProjectRec::Kde_Str},     {"Kde_Ort", &TProjectRec::Kde_Ort},
    {"Kde_Sachb", &TProjectRec::Kde_Sachb}, {"Kde_Tel", &TProjectRec::Kde_Tel},
    {"Kde_EMail", &TProjectRec::Kde_Email}, {"CreateDate", &TProjectRec::createDate},
    {"ChangeDate", &TProjectRec::changeDate},
}};
// Same text as kProjektInfo.element.
inline constexpr const char* kPrjInfoElement = "ProjektInfo";

inline const std::array<Field<TDevConfData>, 25> kDevConfFields{{
    {"DevId", &TDevConfData::szDeviceId},
    {"DevName", &TDevConfData::szDeviceName},
    {"Interfaces", &TDevConfData::cDevIf},
    {"cDevSys", &TDevConfData::cDevSys},
    {"BMZ_Adresse", &TDevConfData::cBmzAdr},
    {"BMZ_IfOption", &TDevConfData::cBmzIfDef},
    {"BMZ_Arg1", &TDevConfData::cBmzArg1},
    {"BMZ_Arg2", &TDevConfData::cBmzArg2},
    {"RED_Adresse", &TDevConfData::cVexoAdr},
    {"RED_Anzahl", &TDevConfData::cVexoAnz},
    {"RED_Option", &TDevConfData::cRedDef1},
    {"cOptA", &TDevConfData::cDevOptA},
    {"cFbfPara1", &TDevConfData::cFbfPara1},
    {"cOptIf1", &TDevConfData::cOptIf1},
    {"cOptIf2", &TDevConfData::cOptIf2},
    {"cSpecialOption", &TDevConfData::cSpecialOption},
    {"cLanguage", &TDevConfData::cLanguage},
    {"cExtInterface", &TDevConfData::cExtDevice},
    {"cDeviceIn1", &TDevConfData::cDeviceIn1},
    {"cDeviceIn2", &TDevConfData::cDeviceIn2},
    {"cDeviceOut1", &TDevConfData::cDeviceOut1},
    {"cDispKundentext", &TDevConfData::cViewRText},
    {"cDispCursor", &TDevConfData::cViewCursor},
    {"RedbAdr", &TDevConfData::cRedbAdr},
    {"RedbAnz", &TDevConfData::cRedbAnz},
}};

inline const std::array<Field<TMsgConfData>, 15> kMsgConfFields{{
    {"bAppPlugPlay", &TMsgConfData::cAppPlugPlay},
    {"bAppMsg1", &TMsgConfData::cAppMsg1, 7},
    {"bAppMsg2", &TMsgConfData::cAppMsg2},
    {"bAppSys1", &TMsgConfData::cAppSys1},
    {"bAppSys2", &TMsgConfData::cAppSys2},
    {"bAppSummer", &TMsgConfData::cAppSummer},
    {"bAppLed", &TMsgConfData::cAppLed},
    {"bAppPar1", &TMsgConfData::cAppPar1},
    {"bAppExt1", &TMsgConfData::cAppExt1},
    {"bAppExt2", &TMsgConfData::cAppExt2},
    {"bAppExt3", &TMsgConfData::cAppExt3},
    {"bAppExt4", &TMsgConfData::cAppExt4},
    {"MsgFormat", &TMsgConfData::cTxtformat},
    {"AnzeigeFormat", &TMsgConfData::szTxtFormat},
    {"GrpOffset", &TMsgConfData::szTxtOffset},
}};

inline const std::array<Field<TRuheTextRec>, 4> kRuheTextFields{{
    {"Zeile1", &TRuheTextRec::Zeile1},
    {"Zeile2", &TRuheTextRec::Zeile2},
    {"Zeile3", &TRuheTextRec::Zeile3},
    {"Zeile4", &TRuheTextRec::Zeile4},
}};

// Version is written as the fixed text kZelvarQVersionText and read into zelvarQVer.
inline const std::array<Field<TCfgZelvarQ>, 19> kZelvarQFields{{
    {"Version", &TCfgZelvarQ::zelvarQVer},
    {"Connection", &TCfgZelvarQ::tConnection, tmLAN, WhenMissing::Default},
    {"Project", &TCfgZelvarQ::sProject},
    {"ProjectUser", &TCfgZelvarQ::sPrjUser},
    {"ProjectPw", &TCfgZelvarQ::sPrjPw},
    {"QPEID", &TCfgZelvarQ::sQPEID},
    {"Server", &TCfgZelvarQ::sDatenServer},
    {"APN", &TCfgZelvarQ::GsmAPN},
    {"DNS1", &TCfgZelvarQ::GsmDNS1},
    {"DNS2", &TCfgZelvarQ::GsmDNS2},
    {"User", &TCfgZelvarQ::GsmUser},
    {"PW", &TCfgZelvarQ::GsmPW},
    {"GSMPIN", &TCfgZelvarQ::GsmPin},
    {"IpUseDhcp", &TCfgZelvarQ::IpUseDhcp, tmDHCP, WhenMissing::Default},
    {"IpAdr", &TCfgZelvarQ::IpAdr},
    {"IpSubnetMask", &TCfgZelvarQ::IpSubnetMask},
    {"IpGateWay", &TCfgZelvarQ::IpGateWay},
    {"IpOptionA", &TCfgZelvarQ::IpOptionA, 1, WhenMissing::Default},
    {"IpOptionB", &TCfgZelvarQ::IpOptionB, 1, WhenMissing::Default},
}};

// Meldung attributes, in written order.
inline constexpr std::array<std::pair<const char*, str40 TFatDataType::*>, 11> kMeldungAttrs{{
    {"MG", &TFatDataType::sLinie},     {"MD", &TFatDataType::sMelder},    {"AlText1", &TFatDataType::AlText1},
    {"AlText2", &TFatDataType::AlText2}, {"AlText3", &TFatDataType::AlText3}, {"StText1", &TFatDataType::StText1},
    {"StText2", &TFatDataType::StText2}, {"StText3", &TFatDataType::StText3}, {"AbText1", &TFatDataType::AbText1},
    {"AbText2", &TFatDataType::AbText2}, {"AbText3", &TFatDataType::AbText3},
}};

// DeviceData: value elements of TDevInfoRec; DeviceType is written as its ordinal.
inline constexpr std::array<std::pair<const char*, str255 TDevInfoRec::*>, 9> kDevInfoFields{{
    {"DeviceId", &TDevInfoRec::DeviceId},   {"Anpassung", &TDevInfoRec::szFirmware},
    {"Build", &TDevInfoRec::Build},         {"Hersteller", &TDevInfoRec::Hersteller},
    {"ShortH", &TDevInfoRec::ShortH},       {"Zentrale", &TDevInfoRec::Zentrale},
    {"ShortBMZ", &TDevInfoRec::ShortBMZ},   {"Prozessor", &TDevInfoRec::Prozessor},
    {"DeviceName", &TDevInfoRec::DeviceName},
}};
// Kept out of kDevInfoFields, which holds only str255 members.
inline constexpr const char* kDeviceTypeElement = "DeviceType";

// ESPA
inline constexpr std::array<const char*, kEspaHeaderCount> kEspaHeaders{
    "E_AL", "E_ST", "E_AB", "E_TAL", "E_AL_Ruhe", "E_ST_Ruhe", "E_AB_Ruhe", "E_TAL_Ruhe"};

// One enumeration of the port parameters: element, ordinal names, record member.
struct EspaEnumDef {
    const char* element;
    // Room for eight ordinal names; count says how many are in use and the rest stay null, for
    // example three for Parity.
    std::array<const char*, 8> names;
    int count;
    // Plain function pointers, instantiated per member in the source file, read and write the
    // member as its ordinal byte.
    std::uint8_t (*get)(const TComPort&);
    void (*set)(TComPort&, std::uint8_t);
};
// The table is built once, on the first call, as a function-local static.
const std::array<EspaEnumDef, 6>& EspaPortEnums();
inline constexpr const char* kEspaGsmPin = "GsmPin";

}  // namespace qx::qpf
