#pragma once
// The records of a project: plain values, copied whole and compared field by field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/espa_record.h"
#include "model/short_string.h"

namespace qx {

enum TreeDataType : std::uint8_t {
    tUnknown, tRoot, tProject, tDevices, tDevice, tDevData, tDevConfig, tMsgConfig,
    tFatTexte, tFatText, tRuheText, tLzCode, tBereiche, tZelvarqCfg, tEspaCfg, tBlueUsr,
};

// 0 = not identified, 1..12 = rows of the device type table.
enum TGeraet : std::uint8_t { grUnbekannt = 0 };
inline constexpr int kDeviceTypeCount = 12;

enum tLzDef : std::uint8_t {
    tLzNo, tLzAlarm, tLzRuhe, tLzAb, tLzStoer, tLzSysSt, tLzSysAb, tLzSysRuhe,
    tLzBrandfall, tLzRevAl, tLzRevRuhe, tLzVorAl,
};
inline constexpr int kLzDefCount = 12;
// Fixed names used in the project file and the LZ editor, UTF-8.
const char* LzDefText(tLzDef d);

enum tmConnection : std::uint8_t { tmNull, tmLAN, tmLte, tmSER };
enum tmLanPara : std::uint8_t { tmMaunell, tmDHCP };

struct TProjectRec {
    str255 Prj_File, Prj_Name, Prj_Nr, Prj_Sachb, Prj_Tel, Prj_EMail;
    str255 Kde_Name, Kde_Str, Kde_Ort, Kde_Sachb, Kde_Tel, Kde_Email;
    str255 PrjInfo, createDate, changeDate;
    bool operator==(const TProjectRec&) const = default;
};

struct TBlueUser {
    str40 szUser;
    str40 szPw;
    bool enabled = false;
    // A login of the project file that the key in use could not decrypt: its stored text, written
    // back unchanged while szUser stays empty, so that loading with a wrong key loses nothing.
    std::string sealed{};
    bool InUse() const { return !szUser.empty() || !sealed.empty(); }
    bool operator==(const TBlueUser&) const = default;
};
inline constexpr int kBlueUserCount = 10;
using TBlueUsrArray = std::array<TBlueUser, kBlueUserCount>;

struct TDevInfoRec {
    str255 DeviceId, szFirmware, Build, Hersteller, ShortH, Zentrale, ShortBMZ;
    str255 Prozessor, ShortDevice, DeviceName, Checksum, szDevRel;
    std::int32_t devRelease = 0;
    str255 devVer, devOpt;
    TGeraet DeviceType = grUnbekannt;
    str255 minQuelixVer;
    std::int32_t minQuelixRel = 0;
    TBlueUsrArray BlueUserArr{};
    bool operator==(const TDevInfoRec&) const = default;
};

struct TRuheTextRec {
    str40 Zeile1, Zeile2, Zeile3, Zeile4;
    bool operator==(const TRuheTextRec&) const = default;
};

struct TDevConfData {
    str40 szDeviceId, szDeviceName;
    std::uint8_t cDevIf = 0, cDevSys = 0, cBmzAdr = 0, cBmzIfDef = 0, cBmzArg1 = 0, cBmzArg2 = 0;
    std::uint8_t cDevOptA = 0, cFbfPara1 = 0, cOptIf1 = 0, cOptIf2 = 0, cSpecialOption = 0;
    std::uint8_t cLanguage = 0, cVexoAdr = 0, cVexoAnz = 0, cRedDef1 = 0, cRedbAdr = 0, cRedbAnz = 0;
    std::uint8_t cExtDevice = 0, cESPAVersion = 0, czelvarQVersion = 0;
    std::uint8_t cDeviceIn1 = 0, cDeviceIn2 = 0, cDeviceOut1 = 0, cViewRText = 0, cViewCursor = 0;
    TRuheTextRec recRuheText;
    bool operator==(const TDevConfData&) const = default;
};

struct TMsgConfData {
    std::uint8_t cAppPlugPlay = 0, cAppMsg1 = 0, cAppMsg2 = 0, cAppSys1 = 0, cAppSys2 = 0;
    std::uint8_t cAppSummer = 0, cAppLed = 0, cAppPar1 = 0;
    std::uint8_t cAppExt1 = 0, cAppExt2 = 0, cAppExt3 = 0, cAppExt4 = 0;
    std::uint8_t cTxtformat = 0;
    str40 szTxtFormat, szTxtOffset;
    std::uint16_t iCountAll = 0, iCountAl = 0, iCountSt = 0, iCountAb = 0;
    std::uint16_t iCountSysSt = 0, iCountSysAb = 0, MaxMsg = 0;
    bool operator==(const TMsgConfData&) const = default;
};

struct TDevCfg {
    TDevInfoRec deviceInfo;
    TDevConfData deviceConf;
    TMsgConfData msgConf;
    bool operator==(const TDevCfg&) const = default;
};

struct TFatDataType {
    str40 sLinie, sMelder;
    str40 AlText1, AlText2, AlText3;
    str40 StText1, StText2, StText3;
    str40 AbText1, AbText2, AbText3;
    bool operator==(const TFatDataType&) const = default;
};

inline constexpr int kLzCount = 256;
using TLzArray = std::array<tLzDef, kLzCount>;

struct TBereichRec {
    str40 AdrStart, AdrEnd;
    std::uint8_t Attrib1 = 0, Attrib2 = 0;
    bool operator==(const TBereichRec&) const = default;
};
inline constexpr int kBereichCount = 24;
using TBereichArr = std::array<TBereichRec, kBereichCount>;

struct TCfgZelvarQ {
    str255 zelvarQVer;
    tmConnection tConnection = tmNull;
    str255 sProject, sPrjUser, sPrjPw, sQPEID, sDatenServer, GsmPin, GsmNetz;
    str255 GsmAPN, GsmDNS1, GsmDNS2, GsmUser, GsmPW, devVersion;
    tmLanPara IpUseDhcp = tmMaunell;
    str255 IpAdr, IpSubnetMask, IpGateWay;
    std::uint8_t IpOptionA = 0, IpOptionB = 0;
    std::int32_t CSzelvarQ = 0;
    bool operator==(const TCfgZelvarQ&) const = default;
};

struct TFatMsg {
    std::uint8_t bModus = 0;  // bit 3 system fault, bit 4 system disablement, bit 7 from the catalogue
    str40 sCaption, sGruppe, sMelder, sText1, sText2, sText3;
    bool operator==(const TFatMsg&) const = default;
};

// One entry of a device's system text list: the list key ("S 12 3") and its text.
struct SysTextEntry {
    std::string key;
    TFatMsg msg;
    bool operator==(const SysTextEntry&) const = default;
};

struct TDeviceData {
    TDevCfg cfg;
    TLzArray LzArr{};
    TBereichArr BereichArr{};
    std::vector<TFatDataType> FatTexte;
    std::vector<SysTextEntry> SysTexte;
    TCfgZelvarQ cfgZelvarQ;
    TCfgEspa cfgEspa;
    bool mustReboot = false;
    bool operator==(const TDeviceData&) const = default;
};

struct TRtcDT {
    std::uint8_t year1 = 0, year2 = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, wday = 0;
    bool operator==(const TRtcDT&) const = default;
};

struct TFatInputMask {
    std::int32_t LLi, LMe, LT1, LT2, LT3;
    bool FreierText;
    const char* Text;
};
inline constexpr int kTextFormatCount = 7;
// Format of cTxtformat; indexes outside the table give format 0.
const TFatInputMask& FatInputMask(int cTxtformat);
// Number of message texts a device holds in a format (0 for format 0 and unknown formats).
std::uint16_t MaxMsgOfFormat(int cTxtformat);

}  // namespace qx
