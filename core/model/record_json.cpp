#include "model/record_json.h"

#include <algorithm>
#include <array>

#include "model/codepage.h"

namespace qx {

namespace {

using nlohmann::json;

template <std::size_t N>
json Value(const ShortStr<N>& s) {
    return Cp1252ToUtf8(s.view());
}
template <typename T>
json Value(const T& v) {
    if constexpr (std::is_enum_v<T>) return static_cast<int>(v);
    else return v;
}
template <typename T, std::size_t N>
json Value(const std::array<T, N>& a) {
    json arr = json::array();
    for (const auto& v : a) arr.push_back(Value(v));
    return arr;
}

template <std::size_t N>
json Secret(const ShortStr<N>& s, JsonSecrets mode) {
    if (mode == JsonSecrets::Reveal || s.empty()) return Value(s);
    return kMaskedSecret;
}

template <typename T>
json Used(const T& arr, std::int32_t count) {
    json out = json::array();
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(arr.size())));
    for (std::size_t i = 0; i < n; ++i) out.push_back(ToJson(arr[i]));
    return out;
}

}  // namespace

// One key per field, named as the field.
#define QX_F(field) {#field, Value(r.field)}
#define QX_S(field) {#field, Secret(r.field, s)}

bool IsSecretField(std::string_view f) {
    static constexpr std::string_view kSecrets[] = {"szPw", "sPrjPw", "GsmPW", "GsmPin", "szGsmPin"};
    return std::find(std::begin(kSecrets), std::end(kSecrets), f) != std::end(kSecrets);
}

json ToJson(const TProjectRec& r) {
    return {QX_F(Prj_File),  QX_F(Prj_Name),  QX_F(Prj_Nr),   QX_F(Prj_Sachb),  QX_F(Prj_Tel),
            QX_F(Prj_EMail), QX_F(Kde_Name),  QX_F(Kde_Str),  QX_F(Kde_Ort),    QX_F(Kde_Sachb),
            QX_F(Kde_Tel),   QX_F(Kde_Email), QX_F(PrjInfo),  QX_F(createDate), QX_F(changeDate)};
}

json ToJson(const TBlueUser& r, JsonSecrets s) {
    json j = {QX_F(szUser), QX_S(szPw), QX_F(enabled)};
    if (!r.sealed.empty()) j["sealed"] = true;  // kept encrypted: the key in use does not fit
    return j;
}

json ToJson(const TDevInfoRec& r, JsonSecrets s) {
    json users = json::array();
    for (const auto& u : r.BlueUserArr) users.push_back(ToJson(u, s));
    return {QX_F(DeviceId),   QX_F(szFirmware), QX_F(Build),        QX_F(Hersteller),   QX_F(ShortH),
            QX_F(Zentrale),   QX_F(ShortBMZ),   QX_F(Prozessor),    QX_F(ShortDevice),  QX_F(DeviceName),
            QX_F(Checksum),   QX_F(szDevRel),   QX_F(devRelease),   QX_F(devVer),       QX_F(devOpt),
            QX_F(DeviceType), QX_F(minQuelixVer), QX_F(minQuelixRel), {"BlueUserArr", users}};
}

json ToJson(const TRuheTextRec& r) { return {QX_F(Zeile1), QX_F(Zeile2), QX_F(Zeile3), QX_F(Zeile4)}; }

json ToJson(const TDevConfData& r) {
    return {QX_F(szDeviceId),  QX_F(szDeviceName), QX_F(cDevIf),         QX_F(cDevSys),
            QX_F(cBmzAdr),     QX_F(cBmzIfDef),    QX_F(cBmzArg1),       QX_F(cBmzArg2),
            QX_F(cDevOptA),    QX_F(cFbfPara1),    QX_F(cOptIf1),        QX_F(cOptIf2),
            QX_F(cSpecialOption), QX_F(cLanguage), QX_F(cVexoAdr),       QX_F(cVexoAnz),
            QX_F(cRedDef1),    QX_F(cRedbAdr),     QX_F(cRedbAnz),       QX_F(cExtDevice),
            QX_F(cESPAVersion), QX_F(czelvarQVersion), QX_F(cDeviceIn1), QX_F(cDeviceIn2),
            QX_F(cDeviceOut1), QX_F(cViewRText),   QX_F(cViewCursor),    {"recRuheText", ToJson(r.recRuheText)}};
}

json ToJson(const TMsgConfData& r) {
    return {QX_F(cAppPlugPlay), QX_F(cAppMsg1),  QX_F(cAppMsg2),   QX_F(cAppSys1),   QX_F(cAppSys2),
            QX_F(cAppSummer),   QX_F(cAppLed),   QX_F(cAppPar1),   QX_F(cAppExt1),   QX_F(cAppExt2),
            QX_F(cAppExt3),     QX_F(cAppExt4),  QX_F(cTxtformat), QX_F(szTxtFormat), QX_F(szTxtOffset),
            QX_F(iCountAll),    QX_F(iCountAl),  QX_F(iCountSt),   QX_F(iCountAb),   QX_F(iCountSysSt),
            QX_F(iCountSysAb),  QX_F(MaxMsg)};
}

json ToJson(const TDevCfg& r, JsonSecrets s) {
    return {{"deviceInfo", ToJson(r.deviceInfo, s)}, {"deviceConf", ToJson(r.deviceConf)}, {"msgConf", ToJson(r.msgConf)}};
}

json ToJson(const TFatDataType& r) {
    return {QX_F(sLinie),  QX_F(sMelder), QX_F(AlText1), QX_F(AlText2), QX_F(AlText3), QX_F(StText1),
            QX_F(StText2), QX_F(StText3), QX_F(AbText1), QX_F(AbText2), QX_F(AbText3)};
}

json ToJson(const TBereichRec& r) { return {QX_F(AdrStart), QX_F(AdrEnd), QX_F(Attrib1), QX_F(Attrib2)}; }

json ToJson(const TCfgZelvarQ& r, JsonSecrets s) {
    return {QX_F(zelvarQVer), QX_F(tConnection), QX_F(sProject), QX_F(sPrjUser),  QX_S(sPrjPw),
            QX_F(sQPEID),     QX_F(sDatenServer), QX_S(GsmPin),  QX_F(GsmNetz),   QX_F(GsmAPN),
            QX_F(GsmDNS1),    QX_F(GsmDNS2),     QX_F(GsmUser),  QX_S(GsmPW),     QX_F(devVersion),
            QX_F(IpUseDhcp),  QX_F(IpAdr),       QX_F(IpSubnetMask), QX_F(IpGateWay), QX_F(IpOptionA),
            QX_F(IpOptionB),  QX_F(CSzelvarQ)};
}

json ToJson(const TComPort& r, JsonSecrets s) {
    return {QX_F(EspaPort), QX_F(Baudrate), QX_F(Parity), QX_F(Databits), QX_F(Stopbits), QX_F(eHwPort),
            QX_S(szGsmPin)};
}

json ToJson(const TEspaRule& r) {
    return {QX_F(Name),    QX_F(AlTyp),   QX_F(AlSysTyp), QX_F(GrpStart), QX_F(GrpEnde),
            QX_F(NewText), QX_F(Target),  QX_F(BeepCode)};
}

json ToJson(const TEspaGroup& r) { return {QX_F(Name), QX_F(Member)}; }

json ToJson(const TEspaPager& r) { return {QX_F(Name), QX_F(Number)}; }

json ToJson(const TCfgEspa& r, JsonSecrets s) {
    return {{"cfgPort", ToJson(r.cfgPort, s)},
            QX_F(ProtDef),
            QX_F(E_Header),
            {"RegelArr", Used(r.RegelArr, r.RegelAnz)},
            QX_F(RegelAnz),
            {"GruppeArr", Used(r.GruppeArr, r.GruppeAnz)},
            QX_F(GruppeAnz),
            {"PagerArr", Used(r.PagerArr, r.PagerAnz)},
            QX_F(PagerAnz)};
}

json ToJson(const TFatMsg& r) {
    return {QX_F(bModus), QX_F(sCaption), QX_F(sGruppe), QX_F(sMelder), QX_F(sText1), QX_F(sText2), QX_F(sText3)};
}

json ToJson(const TRtcDT& r) {
    return {QX_F(year1), QX_F(year2), QX_F(month), QX_F(day), QX_F(hour), QX_F(min), QX_F(sec), QX_F(wday)};
}

#undef QX_F
#undef QX_S

json LzToJson(const TLzArray& lz) { return Value(lz); }

json ToJson(const TDeviceData& r, JsonSecrets s) {
    json areas = json::array();
    for (const auto& b : r.BereichArr) areas.push_back(ToJson(b));
    json texts = json::array();
    for (const auto& t : r.FatTexte) texts.push_back(ToJson(t));
    return {{"cfg", ToJson(r.cfg, s)},        {"LzArr", LzToJson(r.LzArr)},
            {"BereichArr", areas},            {"FatTexte", texts},
            {"cfgZelvarQ", ToJson(r.cfgZelvarQ, s)}, {"cfgEspa", ToJson(r.cfgEspa, s)},
            {"mustReboot", r.mustReboot}};
}

json ToJson(const ProjectState& state, JsonSecrets s) {
    json devices = json::array();
    for (const auto& d : state.devices) devices.push_back(ToJson(*d, s));
    return {{"createVersion", Cp1252ToUtf8(state.createVersion)},
            {"project", ToJson(state.project)},
            {"devices", devices}};
}

}  // namespace qx
