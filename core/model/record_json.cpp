/*
 * Turns project records into JSON text through a JsonStreamWriter. Write picks a form by type at
 * compile time. A record goes to its Describe overload, which registers each field's key, address
 * and writer in a Fields collector; Fields::Write then emits them sorted by key. Passwords and
 * PINs registered through Secret are masked unless JsonSecrets::Reveal is passed down. ToJson
 * writes a record's text and parses it back into nlohmann::json, and WriteProjectJson writes the
 * whole project in the key order that parsed document has.
 */
#include "model/record_json.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace qx {

namespace {

using nlohmann::json;

// Declared first because WriteValue and WriteUsed call it, and its definition below reaches them
// again through Describe and Fields.
template <typename T>
void Write(JsonStreamWriter& w, JsonSecrets s, const T& v);

// One field of a record: where its value is and how it is written.
struct Field {
    std::string_view key;
    // Points into the described record, so a Fields must be written while that record is still
    // alive.
    const void* value;
    std::int32_t count;  // records in use, for arrays that are only partly used
    // The WriteValue, WriteSecret or WriteUsed instantiation that casts value back to its real
    // type.
    void (*write)(JsonStreamWriter&, JsonSecrets, const void*, std::int32_t);
};

template <typename T>
void WriteValue(JsonStreamWriter& w, JsonSecrets s, const void* p, std::int32_t) {
    // The count slot is ignored for single values.
    Write(w, s, *static_cast<const T*>(p));
}

template <std::size_t N>
void WriteSecret(JsonStreamWriter& w, JsonSecrets s, const void* p, std::int32_t) {
    const auto& v = *static_cast<const ShortStr<N>*>(p);
    // An empty secret is written as an empty string even when masking, so an unset password stays
    // distinguishable from a set one.
    if (s == JsonSecrets::Reveal || v.empty()) w.Cp1252String(v.view());
    else w.String(kMaskedSecret);
}

template <typename A>
void WriteUsed(JsonStreamWriter& w, JsonSecrets s, const void* p, std::int32_t count) {
    const A& arr = *static_cast<const A*>(p);
    // The count is clamped to the array: a negative count writes [], and a count above the array's
    // size writes every element.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(arr.size())));
    w.BeginArray();
    for (std::size_t i = 0; i < n; ++i) Write(w, s, arr[i]);
    w.EndArray();
}

// The fields a record names, written as one object with its keys in order (as a parsed document
// keeps them), so the text is the same however the record lists them.
class Fields {
public:
    template <typename T>
    void operator()(std::string_view key, const T& v) { Add({key, &v, 0, &WriteValue<T>}); }
    template <std::size_t N>
    void Secret(std::string_view key, const ShortStr<N>& v) { Add({key, &v, 0, &WriteSecret<N>}); }
    template <typename A>
    void Used(std::string_view key, const A& arr, std::int32_t count) { Add({key, &arr, count, &WriteUsed<A>}); }

    void Write(JsonStreamWriter& w, JsonSecrets s) {
        // Keys compare byte by byte, so uppercase sorts before lowercase: TCfgEspa writes E_Header
        // first and cfgPort last.
        std::sort(f_.begin(), f_.begin() + n_, [](const Field& a, const Field& b) { return a.key < b.key; });
        w.BeginObject();
        for (std::size_t i = 0; i < n_; ++i) {
            w.Key(f_[i].key);
            f_[i].write(w, s, f_[i].value, f_[i].count);
        }
        w.EndObject();
    }

private:
    void Add(const Field& f) {
        // Room is 32 fields; TDevConfData, the largest record described here, registers 28. Going
        // over throws when that record is first written, not at compile time.
        if (n_ == f_.size()) throw std::logic_error("record_json: record with more fields than room");
        f_[n_++] = f;
    }
    // The size is fixed, so Add has to check for room itself.
    std::array<Field, 32> f_;  // only the first n_ are read
    std::size_t n_ = 0;
};

void Describe(Fields& v, const TProjectRec& r);
void Describe(Fields& v, const TBlueUser& r);
void Describe(Fields& v, const TDevInfoRec& r);
void Describe(Fields& v, const TRuheTextRec& r);
void Describe(Fields& v, const TDevConfData& r);
void Describe(Fields& v, const TMsgConfData& r);
void Describe(Fields& v, const TDevCfg& r);
void Describe(Fields& v, const TFatDataType& r);
void Describe(Fields& v, const TBereichRec& r);
void Describe(Fields& v, const TCfgZelvarQ& r);
void Describe(Fields& v, const TComPort& r);
void Describe(Fields& v, const TEspaRule& r);
void Describe(Fields& v, const TEspaGroup& r);
void Describe(Fields& v, const TEspaPager& r);
void Describe(Fields& v, const TCfgEspa& r);
void Describe(Fields& v, const TFatMsg& r);
void Describe(Fields& v, const TRtcDT& r);
void Describe(Fields& v, const TDeviceData& r);

// Only ShortStr counts as text, and only std::array and std::vector count as sequences, so
// TLzArray writes as an array of ordinals and FatTexte as an array of objects.
template <typename T>
struct IsShortStr : std::false_type {};
template <std::size_t N>
struct IsShortStr<ShortStr<N>> : std::true_type {};
template <typename T>
struct IsSequence : std::false_type {};
template <typename T, std::size_t N>
struct IsSequence<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsSequence<std::vector<T>> : std::true_type {};

// Texts as UTF-8, enumerations as ordinals, arrays as arrays, records as objects.
template <typename T>
void Write(JsonStreamWriter& w, JsonSecrets s, const T& v) {
    if constexpr (IsShortStr<T>::value) {
        w.Cp1252String(v.view());
    } else if constexpr (std::is_same_v<T, bool>) {
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
        w.Int(static_cast<int>(v));
    } else if constexpr (std::is_integral_v<T>) {
        // The std::uint8_t fields such as cDevIf land here and are written as numbers, not
        // characters.
        w.Int(v);
    } else if constexpr (IsSequence<T>::value) {
        w.BeginArray();
        for (const auto& e : v) Write(w, s, e);
        w.EndArray();
    } else {
        // Each record gets its own collector, so nested records such as deviceConf inside TDevCfg
        // are written by recursion.
        Fields f;
        Describe(f, v);
        f.Write(w, s);
    }
}

// The text a value writes, as a document.
template <typename T>
json Tree(const T& v, JsonSecrets s) {
    std::string text;
    JsonStreamWriter w(text);
    Write(w, s, v);
    // Parsing the written text is what makes a ToJson result match WriteProjectJson's output
    // exactly.
    return json::parse(text);
}

// One key per field, named as the field.
#define QX_F(field) v(#field, r.field)
#define QX_S(field) v.Secret(#field, r.field)

void Describe(Fields& v, const TProjectRec& r) {
    QX_F(Prj_File), QX_F(Prj_Name), QX_F(Prj_Nr), QX_F(Prj_Sachb), QX_F(Prj_Tel);
    QX_F(Prj_EMail), QX_F(Kde_Name), QX_F(Kde_Str), QX_F(Kde_Ort), QX_F(Kde_Sachb);
    QX_F(Kde_Tel), QX_F(Kde_Email), QX_F(PrjInfo), QX_F(createDate), QX_F(changeDate);
}

void Describe(Fields& v, const TBlueUser& r) {
    // Static, because Fields keeps the address until Write runs; a literal true would bind to a
    // temporary that is gone by then.
    static constexpr bool kSealed = true;
    // The sealed text itself is never written, only a sealed: true flag when one is present.
    QX_F(szUser), QX_S(szPw), QX_F(enabled);
    if (!r.sealed.empty()) v("sealed", kSealed);  // kept encrypted: the key in use does not fit
}

void Describe(Fields& v, const TDevInfoRec& r) {
    QX_F(DeviceId), QX_F(szFirmware), QX_F(Build), QX_F(Hersteller), QX_F(ShortH);
    QX_F(Zentrale), QX_F(ShortBMZ), QX_F(Prozessor), QX_F(ShortDevice), QX_F(DeviceName);
    QX_F(Checksum), QX_F(szDevRel), QX_F(devRelease), QX_F(devVer), QX_F(devOpt);
    QX_F(DeviceType), QX_F(minQuelixVer), QX_F(minQuelixRel), QX_F(BlueUserArr);
}

void Describe(Fields& v, const TRuheTextRec& r) { QX_F(Zeile1), QX_F(Zeile2), QX_F(Zeile3), QX_F(Zeile4); }

void Describe(Fields& v, const TDevConfData& r) {
    QX_F(szDeviceId), QX_F(szDeviceName), QX_F(cDevIf), QX_F(cDevSys), QX_F(cBmzAdr), QX_F(cBmzIfDef);
    QX_F(cBmzArg1), QX_F(cBmzArg2), QX_F(cDevOptA), QX_F(cFbfPara1), QX_F(cOptIf1), QX_F(cOptIf2);
    QX_F(cSpecialOption), QX_F(cLanguage), QX_F(cVexoAdr), QX_F(cVexoAnz), QX_F(cRedDef1), QX_F(cRedbAdr);
    QX_F(cRedbAnz), QX_F(cExtDevice), QX_F(cESPAVersion), QX_F(czelvarQVersion), QX_F(cDeviceIn1);
    QX_F(cDeviceIn2), QX_F(cDeviceOut1), QX_F(cViewRText), QX_F(cViewCursor), QX_F(recRuheText);
}

void Describe(Fields& v, const TMsgConfData& r) {
    QX_F(cAppPlugPlay), QX_F(cAppMsg1), QX_F(cAppMsg2), QX_F(cAppSys1), QX_F(cAppSys2), QX_F(cAppSummer);
    QX_F(cAppLed), QX_F(cAppPar1), QX_F(cAppExt1), QX_F(cAppExt2), QX_F(cAppExt3), QX_F(cAppExt4);
    QX_F(cTxtformat), QX_F(szTxtFormat), QX_F(szTxtOffset), QX_F(iCountAll), QX_F(iCountAl), QX_F(iCountSt);
    QX_F(iCountAb), QX_F(iCountSysSt), QX_F(iCountSysAb), QX_F(MaxMsg);
}

void Describe(Fields& v, const TDevCfg& r) { QX_F(deviceInfo), QX_F(deviceConf), QX_F(msgConf); }

void Describe(Fields& v, const TFatDataType& r) {
    QX_F(sLinie), QX_F(sMelder), QX_F(AlText1), QX_F(AlText2), QX_F(AlText3), QX_F(StText1);
    QX_F(StText2), QX_F(StText3), QX_F(AbText1), QX_F(AbText2), QX_F(AbText3);
}

void Describe(Fields& v, const TBereichRec& r) { QX_F(AdrStart), QX_F(AdrEnd), QX_F(Attrib1), QX_F(Attrib2); }

void Describe(Fields& v, const TCfgZelvarQ& r) {
    QX_F(zelvarQVer), QX_F(tConnection), QX_F(sProject), QX_F(sPrjUser), QX_S(sPrjPw), QX_F(sQPEID);
    QX_F(sDatenServer), QX_S(GsmPin), QX_F(GsmNetz), QX_F(GsmAPN), QX_F(GsmDNS1), QX_F(GsmDNS2);
    QX_F(GsmUser), QX_S(GsmPW), QX_F(devVersion), QX_F(IpUseDhcp), QX_F(IpAdr), QX_F(IpSubnetMask);
    QX_F(IpGateWay), QX_F(IpOptionA), QX_F(IpOptionB), QX_F(CSzelvarQ);
}

void Describe(Fields& v, const TComPort& r) {
    QX_F(EspaPort), QX_F(Baudrate), QX_F(Parity), QX_F(Databits), QX_F(Stopbits), QX_F(eHwPort);
    QX_S(szGsmPin);
}

void Describe(Fields& v, const TEspaRule& r) {
    QX_F(Name), QX_F(AlTyp), QX_F(AlSysTyp), QX_F(GrpStart), QX_F(GrpEnde), QX_F(NewText), QX_F(Target);
    QX_F(BeepCode);
}

void Describe(Fields& v, const TEspaGroup& r) { QX_F(Name), QX_F(Member); }

void Describe(Fields& v, const TEspaPager& r) { QX_F(Name), QX_F(Number); }

// Only the rules, groups and pagers in use.
void Describe(Fields& v, const TCfgEspa& r) {
    QX_F(cfgPort), QX_F(ProtDef), QX_F(E_Header);
    // Example: RegelAnz 2 writes the first two rules of RegelArr, and RegelAnz itself as 2.
    v.Used("RegelArr", r.RegelArr, r.RegelAnz), QX_F(RegelAnz);
    v.Used("GruppeArr", r.GruppeArr, r.GruppeAnz), QX_F(GruppeAnz);
    v.Used("PagerArr", r.PagerArr, r.PagerAnz), QX_F(PagerAnz);
}

void Describe(Fields& v, const TFatMsg& r) {
    QX_F(bModus), QX_F(sCaption), QX_F(sGruppe), QX_F(sMelder), QX_F(sText1), QX_F(sText2), QX_F(sText3);
}

void Describe(Fields& v, const TRtcDT& r) {
    QX_F(year1), QX_F(year2), QX_F(month), QX_F(day), QX_F(hour), QX_F(min), QX_F(sec), QX_F(wday);
}

// The system texts are the catalogue's, not the project's.
void Describe(Fields& v, const TDeviceData& r) {
    // SysTexte is not listed, so two devices that differ only there give the same JSON, though
    // operator== tells them apart.
    QX_F(cfg), QX_F(LzArr), QX_F(BereichArr), QX_F(FatTexte), QX_F(cfgZelvarQ), QX_F(cfgEspa), QX_F(mustReboot);
}

#undef QX_F
#undef QX_S

}  // namespace

bool IsSecretField(std::string_view f) {
    // These are the same five names the QX_S lines register; matching is exact and case-sensitive.
    static constexpr std::string_view kSecrets[] = {"szPw", "sPrjPw", "GsmPW", "GsmPin", "szGsmPin"};
    return std::find(std::begin(kSecrets), std::end(kSecrets), f) != std::end(kSecrets);
}

void WriteProjectJson(const ProjectState& state, JsonSecrets s, JsonStreamWriter& w) {
    // Keys are written in the order createVersion, devices, project, which is how the parsed
    // document sorts them.
    w.BeginObject();
    w.Key("createVersion");
    w.Cp1252String(state.createVersion);
    w.Key("devices");
    w.BeginArray();
    // Each entry of state.devices is dereferenced and written as a TDeviceData object.
    for (const auto& d : state.devices) Write(w, s, *d);
    w.EndArray();
    w.Key("project");
    Write(w, s, state.project);
    w.EndObject();
}

// The overloads without a JsonSecrets parameter cover records with no secret field at any depth,
// so passing Mask changes nothing for them.
json ToJson(const TProjectRec& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TBlueUser& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TDevInfoRec& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TRuheTextRec& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TDevConfData& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TMsgConfData& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TDevCfg& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TFatDataType& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TBereichRec& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TCfgZelvarQ& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TComPort& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TEspaRule& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TEspaGroup& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TEspaPager& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TCfgEspa& r, JsonSecrets s) { return Tree(r, s); }
json ToJson(const TFatMsg& r) { return Tree(r, JsonSecrets::Mask); }
json ToJson(const TRtcDT& r) { return Tree(r, JsonSecrets::Mask); }
json LzToJson(const TLzArray& lz) { return Tree(lz, JsonSecrets::Mask); }
json ToJson(const TDeviceData& r, JsonSecrets s) { return Tree(r, s); }

// Builds the same text as WriteProjectJson and then parses it, the same path Tree takes for single
// records.
json ToJson(const ProjectState& state, JsonSecrets s) {
    std::string text;
    JsonStreamWriter w(text);
    WriteProjectJson(state, s, w);
    return json::parse(text);
}

}  // namespace qx
