/*
 * Compares two copies of a device record field by field through constexpr tables. Each Field names
 * a member by pointer, gives its trace number and the names to show, and says whether it is
 * secret. CompareFields prints both values of each field to strings, and for every pair that
 * differs Report writes one trace line and, when a list is given, appends a FieldChange. The
 * public functions pick a table and a Form, the array comparisons add a Scope per element, and
 * FormatChanges turns the collected list into text for the user.
 */
#include "commands/config_comparisons.h"

#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "model/codepage.h"

namespace qx {
namespace {

// Short strings are compared and shown after their bytes are converted from code page 1252 to
// UTF-8.
template <std::size_t N>
std::string Printable(const ShortStr<N>& s) {
    return Cp1252ToUtf8(s.view());
}

// Integers and enums print as decimal numbers through long long, so a char member shows as its
// number, not as a letter.
template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
std::string Printable(T v) {
    return std::to_string(static_cast<long long>(v));
}

// Recovers the record type from a pointer-to-member type, so F<&Dev::cDevIf> yields a Field<Dev>
// without naming Dev again.
template <class T>
struct MemberOf;
template <class C, class V>
struct MemberOf<V C::*> {
    using Class = C;
};

// One compared field: the number and name its trace line shows, the name the change list shows.
template <class Rec>
struct Field {
    int trc;
    const char* shown;
    const char* name;
    std::string (*value)(const Rec&);
    // When set, Report drops both values before anything is logged or listed.
    bool secret;
};

template <auto M>
std::string ValueOf(const typename MemberOf<decltype(M)>::Class& r) {
    return Printable(r.*M);
}

// Without a name, the change list uses the shown name; a field is not secret unless this is asked
// for.
template <auto M>
constexpr Field<typename MemberOf<decltype(M)>::Class> F(int trc, const char* shown, const char* name = nullptr,
                                                         bool secret = false) {
    return {trc, shown, name ? name : shown, &ValueOf<M>, secret};
}

// What surrounds the two values of a trace line.
struct Form {
    std::string_view tail;    // after the shown name, before confA's value
    std::string_view middle;  // between the two values
};
// With this form, a cDevIf that is 3 in confA and 5 in confB traces as "T TRACE TRC2012 cDevIf
// confA >3< confB >5< ".
constexpr Form kConfForm{" confA >", "< confB >"};
constexpr Form kIdleForm{" APP >", "< Gerät >"};
constexpr Form kAreaForm{"  arrA >", "< arrB >"};

// The element of an array record a field belongs to ("Bereich 3"), in the trace and in the change list.
struct Scope {
    std::string trace;
    std::string field;
};

// Both outputs are optional: an empty trace function writes no lines, and a null list collects
// nothing.
struct Sink {
    const TraceFn& trace;
    std::vector<FieldChange>* changes;
};

template <class Rec>
void Report(const Field<Rec>& f, std::string a, std::string b, const Form& form, const Scope& scope,
            const Sink& sink) {
    // The scope's trace text goes between the number and the shown name, e.g. "TRC2052 Bereich 3
    // StartAdresse".
    std::string line = "T TRACE TRC" + std::to_string(f.trc) + " " + scope.trace + f.shown;
    // A secret only says that it changed, so no log or list ever holds it.
    if (f.secret) {
        a.clear();
        b.clear();
        line += " geändert ";
    } else {
        line.append(form.tail).append(a).append(form.middle).append(b).append("< ");
    }
    if (sink.trace) sink.trace(line);
    // The listed field is the scope's field text plus the field's name, e.g. "Bereich 3 AdrStart".
    if (sink.changes) sink.changes->push_back({scope.field + f.name, std::move(a), std::move(b), f.secret});
}

template <class Rec>
bool CompareFields(const Rec& a, const Rec& b, std::span<const Field<Rec>> fields, const Form& form,
                   const Sink& sink, const Scope& scope = {}, bool firstOnly = false) {
    bool same = true;
    for (const Field<Rec>& f : fields) {
        std::string va = f.value(a);
        std::string vb = f.value(b);
        // Equality is decided on the printed strings, not on the raw members.
        if (va == vb) continue;
        same = false;
        Report(f, std::move(va), std::move(vb), form, scope, sink);
        // With firstOnly, only the first differing field is reported, and the result is still
        // false.
        if (firstOnly) break;
    }
    return same;
}

using Dev = TDevConfData;
using Msg = TMsgConfData;
using Zq = TCfgZelvarQ;

// Each table lists its fields in the order their differences are reported.
constexpr Field<TDevInfoRec> kInfoFields[] = {
    F<&TDevInfoRec::DeviceId>(2034, "DeviceId"),
    F<&TDevInfoRec::szFirmware>(2035, "Anpassung", "szFirmware"),
};

// The shown names are the device's historic ones, some of them misleading; service staff grep for them.
constexpr Field<Dev> kConfigFields[] = {
    F<&Dev::szDeviceId>(2010, "szDevId", "szDeviceId"),
    F<&Dev::szDeviceName>(2011, "szDevName", "szDeviceName"),
    F<&Dev::cDevIf>(2012, "cDevIf"),
    F<&Dev::cDevSys>(2013, "cDevSys"),
    F<&Dev::cBmzAdr>(2014, "cBmzAdr"),
    F<&Dev::cBmzIfDef>(2015, "cBmzIfDef"),
    F<&Dev::cBmzArg1>(2016, "cBmzArg1"),
    F<&Dev::cBmzArg2>(2017, "cBmzArg2"),
    F<&Dev::cVexoAdr>(2018, "cRedAdr", "cVexoAdr"),
    F<&Dev::cVexoAnz>(2019, "cRedAnz", "cVexoAnz"),
    F<&Dev::cRedDef1>(2020, "cRedDef1"),
    F<&Dev::cDevOptA>(2021, "cFbfMode", "cDevOptA"),
    F<&Dev::cFbfPara1>(2022, "cFbfMode", "cFbfPara1"),
    F<&Dev::cOptIf1>(2023, "cOptIf1"),
    F<&Dev::cOptIf2>(2024, "cOptIf2"),
    F<&Dev::cExtDevice>(2025, "cExtInterface", "cExtDevice"),
    F<&Dev::cViewRText>(2026, "cViewKText", "cViewRText"),
    F<&Dev::cViewCursor>(2027, "cViewCursor"),
    F<&Dev::cLanguage>(2028, "cLanguage"),
    F<&Dev::cSpecialOption>(2029, "cLanguage", "cSpecialOption"),
    F<&Dev::cDeviceIn1>(2030, "cOptIf1", "cDeviceIn1"),
    F<&Dev::cDeviceIn2>(2030, "cOptIf1", "cDeviceIn2"),
    F<&Dev::cDeviceOut1>(2030, "cOptIf1", "cDeviceOut1"),
};

constexpr Field<Msg> kMsgFields[] = {
    F<&Msg::cAppPlugPlay>(2038, "cAppPlugPlay"), F<&Msg::cAppMsg1>(2039, "cAppMsg1"),
    F<&Msg::cAppMsg2>(2040, "cAppMsg2"),         F<&Msg::cAppSys1>(2041, "cAppSys1"),
    F<&Msg::cAppSys2>(2042, "cAppSys2"),         F<&Msg::cAppSummer>(2043, "cAppSummer"),
    F<&Msg::cAppLed>(2044, "cAppLed"),           F<&Msg::cAppPar1>(2045, "cAppPar1"),
    F<&Msg::cAppExt2>(2046, "cAppExt2"),         F<&Msg::cAppExt3>(2047, "cAppExt3"),
    F<&Msg::cAppExt4>(2048, "cAppExt4"),         F<&Msg::cTxtformat>(2049, "cTxtformat"),
    F<&Msg::szTxtFormat>(2050, "szTxtFormat"),   F<&Msg::szTxtOffset>(2051, "szTxtOffset"),
};

constexpr Field<TRuheTextRec> kIdleFields[] = {
    F<&TRuheTextRec::Zeile1>(2030, "DeviceId", "Zeile1"),
    F<&TRuheTextRec::Zeile2>(2031, "DeviceId", "Zeile2"),
    F<&TRuheTextRec::Zeile3>(2032, "DeviceId", "Zeile3"),
    F<&TRuheTextRec::Zeile4>(2033, "DeviceId", "Zeile4"),
};

// User name and password are both compared; the password is secret, so its values never leave
// Report.
constexpr Field<TBlueUser> kBlueFields[] = {
    F<&TBlueUser::szUser>(2036, "Bluetooth Benutzer", "szUser"),
    F<&TBlueUser::szPw>(2037, "Bluetooth Passowort", "szPw", true),
};

constexpr Field<TBereichRec> kAreaFields[] = {
    F<&TBereichRec::AdrStart>(2052, "StartAdresse", "AdrStart"),
    F<&TBereichRec::AdrEnd>(2053, "EndAdresse", "AdrEnd"),
    F<&TBereichRec::Attrib1>(2054, "Attrib1"),
    F<&TBereichRec::Attrib2>(2055, "Attrib1", "Attrib2"),
};

// Three of these fields are secret and show only that they changed.
constexpr Field<Zq> kZelvarQFields[] = {
    F<&Zq::zelvarQVer>(2056, "zelvarQVer"),
    F<&Zq::tConnection>(2057, "tConnection"),
    F<&Zq::sProject>(2058, "sProject"),
    F<&Zq::sPrjUser>(2059, "sProjUser", "sPrjUser"),
    F<&Zq::sPrjPw>(2060, "sProjPw", "sPrjPw", true),
    F<&Zq::sQPEID>(2061, "sQPEID"),
    F<&Zq::sDatenServer>(2062, "sDatenServer"),
    F<&Zq::GsmPin>(2063, "GsmPin", nullptr, true),
    F<&Zq::GsmAPN>(2064, "GsmAPN"),
    F<&Zq::GsmDNS1>(2065, "GsmDNS1"),
    F<&Zq::GsmDNS2>(2066, "GsmDNS2"),
    F<&Zq::GsmUser>(2067, "GsmUser"),
    F<&Zq::GsmPW>(2068, "GsmPW", nullptr, true),
    F<&Zq::devVersion>(2069, "devVersion"),
};

// Takes the table as an array reference so its length carries into the span; it uses an empty
// scope and reports every difference.
template <class Rec, std::size_t N>
bool CompareRecord(const Rec& a, const Rec& b, const Field<Rec> (&fields)[N], const Form& form,
                   const TraceFn& trace, std::vector<FieldChange>* changes) {
    return CompareFields<Rec>(a, b, fields, form, Sink{trace, changes});
}

}  // namespace

bool CompareDevInfo(const TDevInfoRec& a, const TDevInfoRec& b, const TraceFn& trace,
                    std::vector<FieldChange>* changes) {
    return CompareRecord(a, b, kInfoFields, kConfForm, trace, changes);
}

bool CompareDevConfig(const TDevConfData& a, const TDevConfData& b, const TraceFn& trace,
                      std::vector<FieldChange>* changes) {
    return CompareRecord(a, b, kConfigFields, kConfForm, trace, changes);
}

bool CompareMsgConfig(const TMsgConfData& a, const TMsgConfData& b, const TraceFn& trace,
                      std::vector<FieldChange>* changes) {
    return CompareRecord(a, b, kMsgFields, kConfForm, trace, changes);
}

bool CompareRuheText(const TRuheTextRec& a, const TRuheTextRec& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes) {
    return CompareRecord(a, b, kIdleFields, kIdleForm, trace, changes);
}

bool CompareZelvarQ(const TCfgZelvarQ& a, const TCfgZelvarQ& b, const TraceFn& trace,
                    std::vector<FieldChange>* changes) {
    return CompareRecord(a, b, kZelvarQFields, kConfForm, trace, changes);
}

bool CompareBlueUser(const TBlueUsrArray& a, const TBlueUsrArray& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes) {
    const Sink sink{trace, changes};
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Users are numbered from 1 in the change list; their trace lines carry no user number
        // because the trace scope is empty.
        const Scope scope{"", "Bluetooth " + std::to_string(i + 1) + " "};
        // Returns at the first user that differs, so later users are neither traced nor listed.
        if (!CompareFields<TBlueUser>(a[i], b[i], kBlueFields, kConfForm, sink, scope, true)) return false;
    }
    return true;
}

bool CompareBereiche(const TBereichArr& a, const TBereichArr& b, const TraceFn& trace,
                     std::vector<FieldChange>* changes) {
    const Sink sink{trace, changes};
    bool same = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string area = "Bereich " + std::to_string(i + 1);
        // Every zone is compared and all its differences reported; same stays false once any zone
        // differed.
        same &= CompareFields<TBereichRec>(a[i], b[i], kAreaFields, kAreaForm, sink, {area + "  ", area + " "});
    }
    return same;
}

bool SameLz(const TLzArray& a, const TLzArray& b) {
    // The build fails if TLzArray ever holds padding or other bytes outside its value, since
    // memcmp would compare those too.
    static_assert(std::has_unique_object_representations_v<TLzArray>);
    return std::memcmp(a.data(), b.data(), sizeof(TLzArray)) == 0;
}

// Padding between the ESPA record's members and the unused bytes behind each text's length are not
// part of the configuration, so the record is compared member by member.
bool SameEspa(const TCfgEspa& a, const TCfgEspa& b) { return a == b; }

// An empty list gives an empty string.
std::string FormatChanges(const std::vector<FieldChange>& changes, Lang lang) {
    static constexpr Text kChanged{"geändert", "changed"};
    std::string out;
    for (const FieldChange& c : changes) {
        out += "  " + c.field + ": ";
        // In English a secret reads e.g. "  Bluetooth 1 szPw: changed"; any other field reads e.g.
        // "  cDevIf: 5 -> 3" for bus 5 and project 3.
        out += c.secret ? std::string(kChanged.in(lang)) : c.confB + " -> " + c.confA;  // what the device holds -> what it gets
        out += '\n';
    }
    return out;
}

}  // namespace qx
