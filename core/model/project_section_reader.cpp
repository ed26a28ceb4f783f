/*
 * Reads the XML sections of a project file into ProjectState. Dispatch routes each section by its
 * type index. A device section creates a new device and makes it active, and every later device
 * section fills that active device, so document order decides which device a section belongs to.
 * Malformed or surplus entries are logged and skipped, while RequiredInt throws LoadError and ends
 * the whole load. Bluetooth logins are decrypted as they are read: undecryptable ones are sealed
 * and counted for the caller, and decrypted ones are recorded in storedLogins.
 */
#include "model/project_section_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "model/espa_config.h"
#include "model/project_file_layout.h"
#include "model/project_file_memory.h"
#include "model/program_messages.h"
#include "model/xml_latin1.h"

namespace qx::qpf {

namespace {

// Lets a single std::visit call pick a lambda by the member-pointer type held in a Field.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The record's bytes of a DOM text; the short string keeps what fits.
template <std::size_t N>
void AssignText(ShortStr<N>& dst, std::string_view utf8) {
    // The converted bytes go into a buffer of the short string's capacity, and the returned count
    // bounds the view that is assigned.
    char bytes[N];
    dst.assign({bytes, XmlTextToRecord(utf8, bytes, N)});
}

std::string_view Name(pugi::xml_node n) { return n.name(); }

// Characters from..from+count-1 (1-based) of a text, as far as they exist.
std::string_view Chars(std::string_view s, std::size_t from, std::size_t count) {
    // from-1 is clamped to the length, so a text shorter than from gives an empty view instead of
    // throwing. For example, Chars("abc", 5, 1) clamps 4 to 3 and returns "". A from of 0 wraps
    // around and is clamped the same way.
    return s.substr(std::min(from - 1, s.size()), count);
}

std::string_view StripLeadingBlanks(std::string_view s) {
    const auto p = s.find_first_not_of(' ');
    // An empty or all-blank text gives an empty view.
    return s.substr(p == std::string_view::npos ? s.size() : p);
}

// A value element's number: a non-numeric text gives the default, a missing element keeps the
// field or gives the default as the field says.
template <class Rec, class T>
void ReadNumber(pugi::xml_node parent, const Field<Rec>& f, T& field, int maxValue) {
    // A maxValue of 255 marks a plain byte field with no range check. Smaller values are the last
    // ordinal of an enumeration, and the value must fall in 0..maxValue.
    const int def = f.numericDefault;
    const pugi::xml_node n = parent.child(f.element);
    if (!n) {
        // Under any other WhenMissing setting, the field keeps what it held before.
        if (f.missing == WhenMissing::Default) field = static_cast<T>(def);
        return;
    }
    const auto v = ParseInt(n.text().get());
    // A non-numeric text falls back to the default, and that default then goes through the same
    // range check.
    const long long value = v ? *v : def;
    if (maxValue < 255 && (value < 0 || value > maxValue)) {
        field = static_cast<T>(def);  // an ordinal the enumeration lacks
        return;
    }
    // Byte fields are truncated modulo 256, so 300 is stored as 44 and -1 as 255.
    field = static_cast<T>(static_cast<std::uint8_t>(value));
}

template <class Rec, std::size_t N>
void ReadFields(pugi::xml_node parent, Rec& rec, const std::array<Field<Rec>, N>& fields) {
    for (const auto& f : fields) {
        // The generic lambda handles every member that is not one of the three numeric types, that
        // is, the text members. A missing text element leaves its member untouched.
        std::visit(Overloaded{
                       [&](std::uint8_t Rec::*m) { ReadNumber(parent, f, rec.*m, 255); },
                       [&](tmConnection Rec::*m) { ReadNumber(parent, f, rec.*m, tmSER); },
                       [&](tmLanPara Rec::*m) { ReadNumber(parent, f, rec.*m, tmDHCP); },
                       [&](auto m) {
                           if (const pugi::xml_node n = parent.child(f.element)) AssignText(rec.*m, n.text().get());
                       },
                   },
                   f.member);
    }
}

// A number that must be one: anything else stops the load.
long long RequiredInt(std::string_view text, std::string_view where, Lang lang) {
    const auto v = ParseInt(text);
    // The message gives both the offending text and where it was found, for example
    // "ESPA/ProtDef".
    if (!v) throw LoadError("NumberFormatError", Fmt(kProjectNotANumber, lang, std::string(text), std::string(where)));
    return *v;
}

// Any character that is not a hex digit makes the whole result 0, and an empty text also gives 0.
// Only the low byte is kept: "1FF" goes 0x1 -> 0x1F -> 0x1FF & 0xFF = 0xFF.
int HexByte(std::string_view text) {
    int v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return 0;
        v = (v * 16 + d) & 0xFF;
    }
    return v;
}

// Bare line feeds (what the parser delivers) get their carriage return back.
std::string WithCrLf(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An LF at index 0 is left bare; only a later LF without a preceding CR gets one.
        if (s[i] == '\n' && i > 0 && s[i - 1] != '\r') out += '\r';
        out += s[i];
    }
    return out;
}

}  // namespace

// Leading blanks and tabs are skipped, then one sign and a "$" or "0x" prefix. Any other character
// after that, trailing blanks included, gives nullopt.
std::optional<long long> ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16, ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16, i += 2;
    }
    // This catches an empty text or a sign or prefix with no digits after it, such as "-" or "0x".
    if (i >= text.size()) return std::nullopt;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        // A hex letter is accepted only after a hex prefix, so "1A" gives nullopt.
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        v = v * base + d;
        // The check runs on every digit, so the accumulator stays far below the long long limit.
        if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    // Decimal values must fit a signed 32-bit integer, so "-2147483648" passes and "2147483648"
    // fails. Hex values may reach 0xFFFFFFFF: "$FFFFFFFF" gives 4294967295, and "-$1" gives -1.
    if (base == 10 && v > (negative ? 0x80000000LL : 0x7FFFFFFFLL)) return std::nullopt;
    return negative ? -v : v;
}

void SectionReader::SkipOverLimit(pugi::xml_node entry, int limit) const {
    Log("W " + Fmt(kWrn1063SkippedOverLimit, ctx_.lang, entry.name(), entry.parent().name(), limit));
}

void SectionReader::SkipBadNumber(pugi::xml_node entry) const {
    Log("W " + Fmt(kWrn1064SkippedBadNumber, ctx_.lang, entry.name(), entry.parent().name()));
}

// A device section starts a new device; device sections need an active device, and any other type
// index is ignored without a message.
void SectionReader::Dispatch(pugi::xml_node s, int typeIndex) {
    if (typeIndex == tDevice) {
        AddNewDevice(state_);
        return;
    }
    if (typeIndex == tProject) {
        ProjectInfo(s);
        return;
    }
    // Unrelated types are filtered out before the active-device check, so they never produce the
    // outside-device warning.
    static constexpr int kDeviceSections[] = {tDevData, tDevConfig, tMsgConfig, tFatTexte, tRuheText,
                                              tLzCode,  tBereiche,  tZelvarqCfg, tEspaCfg, tBlueUsr};
    if (std::find(std::begin(kDeviceSections), std::end(kDeviceSections), typeIndex) == std::end(kDeviceSections))
        return;
    TDeviceData* d = state_.active();
    if (!d) {
        Log("W " + Fmt(kWrn1065OutsideDevice, ctx_.lang, s.name()));
        return;
    }
    switch (typeIndex) {
        case tDevData: DeviceData(s, d->cfg.deviceInfo); break;
        case tDevConfig: ReadFields(s, d->cfg.deviceConf, kDevConfFields); break;
        case tMsgConfig: ReadFields(s, d->cfg.msgConf, kMsgConfFields); break;
        case tFatTexte: Meldungen(s, d->FatTexte); break;
        case tRuheText: ReadFields(s, d->cfg.deviceConf.recRuheText, kRuheTextFields); break;
        case tLzCode: Lz(s, d->LzArr); break;
        case tBereiche: Bereiche(s, d->BereichArr); break;
        case tZelvarqCfg: ReadFields(s, d->cfgZelvarQ, kZelvarQFields); break;
        case tEspaCfg: Espa(s, d->cfgEspa); break;
        case tBlueUsr: Bluetooth(s, d->cfg.deviceInfo.BlueUserArr); break;
        default: break;
    }
}

void SectionReader::ProjectInfo(pugi::xml_node s) {
    TProjectRec& p = state_.project;
    // The record is cleared first, so fields the file omits end up as cleared values unless their
    // Field supplies a default.
    ClearProjectInfo(p);
    ReadFields(s, p, kProjectFields);
    // The parser delivers bare LFs, so the notes get their CRs back before they are stored.
    if (const pugi::xml_node n = s.child(kPrjInfoElement)) p.PrjInfo = WithCrLf(XmlTextToRecord(n.text().get()));
}

void SectionReader::DeviceData(pugi::xml_node s, TDevInfoRec& info) {
    // The whole record is reset, so nothing from an earlier device data section survives.
    info = TDevInfoRec{};
    auto text = [&](const char* element) { return XmlTextToRecord(s.child(element).text().get()); };
    info.DeviceId = text("DeviceId");
    info.Build = text("Build");
    if (s.child("Anpassung")) {
        info.szFirmware = text("Anpassung");
        // Decoding may fill members from the firmware string. The loop below fills only members
        // that are still empty, so decoded values win over the file's elements.
        if (ctx_.decodeFirmware) ctx_.decodeFirmware(info, info.szFirmware.view());
    }
    for (const auto& [element, member] : kDevInfoFields) {
        const std::string_view name = element;
        if (name == "DeviceId" || name == "Anpassung" || name == "Build") continue;
        if (!(info.*member).empty() || !s.child(element)) continue;
        // The device type is derived from the name only when the name came from its element. A
        // name filled in by firmware decoding skips this step.
        info.*member = text(element);
        if (member == &TDevInfoRec::DeviceName && ctx_.deviceTypeOfName)
            info.DeviceType = ctx_.deviceTypeOfName(info.DeviceName.view());
    }
}

void SectionReader::Bluetooth(pugi::xml_node s, TBlueUsrArray& users) {
    for (pugi::xml_node c : s.children()) {
        if (c.type() != pugi::node_element) continue;
        // The slot is the single digit at position 10 of the element name, so only slots 0 to 9
        // can be addressed.
        const std::string_view slot = Chars(Name(c), 10, 1);
        if (slot.empty() || slot[0] < '0' || slot[0] > '9') {
            SkipBadNumber(c);
            continue;
        }
        const int n = slot[0] - '0';
        const BlueCredential cred = DecryptBlueUser(c.text().get(), ctx_.blueUserKey, ctx_.log);
        TBlueUser& u = users[static_cast<std::size_t>(n)];
        // The slot is reset before it is filled, so stale fields cannot survive.
        u = TBlueUser{};
        u.szUser = cred.user;
        u.szPw = cred.password;
        // An undecryptable login keeps the file's text and is sealed. A decrypted one is recorded
        // by slot address with the file text and the decrypted user and password, so a later save
        // can write the original text back.
        if (!cred.decrypted) Seal(u, XmlTextToRecord(c.text().get()), n);
        else state_.storedLogins[&u] = {XmlTextToRecord(c.text().get()), u.szUser, u.szPw};
    }
}

void SectionReader::Seal(TBlueUser& u, std::string text, int slot) {
    u.sealed = std::move(text);
    // An empty text is neither logged nor counted.
    if (u.sealed.empty()) return;  // nothing to keep
    const std::string message = Fmt(kErr1070BlueUserSealed, ctx_.lang, slot, state_.activeDevice + 1);
    Log("E " + message);
    // Every sealed login is counted, but only the first message is kept.
    if (sealed_++ == 0) firstSealed_ = message;
}

void SectionReader::Lz(pugi::xml_node s, TLzArray& lz) {
    // Every code starts at tLzNo, so codes the section leaves out end up as none.
    lz.fill(tLzNo);
    for (pugi::xml_node c : s.children()) {
        if (c.type() != pugi::node_element) continue;
        // Characters 6 to 8 of the element name hold the code; a result outside 0..kLzCount-1 is
        // skipped with a warning.
        const auto code = ParseInt(Chars(Name(c), 6, 3));
        if (!code || *code < 0 || *code >= kLzCount) {
            SkipBadNumber(c);
            continue;
        }
        const std::string_view text = c.text().get();
        tLzDef kind = tLzNo;
        bool found = false;
        // The first definition whose text matches exactly is used.
        for (int k = 0; k < kLzDefCount && !found; ++k)
            if (text == LzDefText(static_cast<tLzDef>(k))) kind = static_cast<tLzDef>(k), found = true;
        // An unknown text is logged as an error, but the code is still written, as tLzNo.
        if (!found) Log("E " + Fmt(kErr1054LzValue, ctx_.lang, c.name(), std::string(text)));
        lz[static_cast<std::size_t>(*code)] = kind;
    }
}

void SectionReader::Bereiche(pugi::xml_node s, TBereichArr& areas) {
    for (pugi::xml_node c : s.children()) {
        if (c.type() != pugi::node_element) continue;
        // Characters 9 and 10 hold a 1-based area number, which is stored at index number-1; only
        // areas present in the section are overwritten.
        const auto number = ParseInt(Chars(Name(c), 9, 2));
        if (!number || *number < 1 || *number > kBereichCount) {
            SkipBadNumber(c);
            continue;
        }
        TBereichRec& b = areas[static_cast<std::size_t>(*number - 1)];
        // An Attrib1 that is missing or not hex becomes 0.
        b.Attrib1 = static_cast<std::uint8_t>(HexByte(c.attribute("Attrib1").value()));
        AssignText(b.AdrStart, c.attribute("AdrStart").value());
        AssignText(b.AdrEnd, c.attribute("AdrEnd").value());
    }
}

void SectionReader::Espa(pugi::xml_node s, TCfgEspa& target) {
    // The section is assembled in a separate record and copied to target only at the end. A
    // LoadError from RequiredInt therefore leaves the device's ESPA configuration untouched.
    auto e = std::make_unique<TCfgEspa>();  // large: kept off the stack
    ClearEspa(*e, true);
    // A missing ProtDef keeps the value ClearEspa set; a present one that is not a number stops
    // the load.
    if (const pugi::xml_node n = s.child("ProtDef"))
        e->ProtDef = static_cast<std::uint8_t>(RequiredInt(n.text().get(), "ESPA/ProtDef", ctx_.lang));
    EspaPort(s.child("Schnittstelle"), e->cfgPort);
    const pugi::xml_node headers = s.child("Msg_Header");
    // When Msg_Header or a single header is missing, pugixml's empty node yields "", so that
    // header is cleared.
    for (int i = 0; i < kEspaHeaderCount; ++i) AssignText(e->E_Header[i], headers.child(kEspaHeaders[i]).text().get());
    EspaRules(s.child("Regeln"), *e);
    EspaGroups(s.child("Gruppen"), *e);
    EspaPagers(s.child("Pager"), *e);
    target = *e;
}

void SectionReader::EspaPort(pugi::xml_node port, TComPort& p) {
    if (!port) return;
    // An Index that is not a number stops the load. An index outside 0..count-1 is ignored, and
    // the port keeps its current value for that setting.
    for (const EspaEnumDef& def : EspaPortEnums()) {
        const pugi::xml_node n = port.child(def.element);
        if (!n) continue;
        const long long v =
            RequiredInt(n.attribute("Index").value(), std::string("ESPA/Schnittstelle/") + def.element, ctx_.lang);
        if (v >= 0 && v < def.count) def.set(p, static_cast<std::uint8_t>(v));
    }
    if (const pugi::xml_node n = port.child(kEspaGsmPin)) AssignText(p.szGsmPin, n.text().get());
}

// Slots are filled in document order from each child's Name attribute, and children past N are
// warned about and skipped. Slots beyond the returned count are left as they were.
template <std::size_t N>
int SectionReader::References(pugi::xml_node owner, std::array<str40, N>& slots) {
    std::size_t used = 0;
    for (pugi::xml_node c : owner.children()) {
        if (c.type() != pugi::node_element) continue;
        if (used == N) {
            SkipOverLimit(c, static_cast<int>(N));
            continue;
        }
        AssignText(slots[used++], c.attribute("Name").value());
    }
    return static_cast<int>(used);
}

void SectionReader::EspaRules(pugi::xml_node rules, TCfgEspa& e) {
    int count = 0;
    for (pugi::xml_node c : rules.children()) {
        if (c.type() != pugi::node_element) continue;
        // Rules past kEspaRuleCount are warned about and skipped, and the count stays at the
        // limit.
        if (count == kEspaRuleCount) {
            SkipOverLimit(c, kEspaRuleCount);
            continue;
        }
        TEspaRule& r = e.RegelArr[static_cast<std::size_t>(count++)];
        std::string name = XmlTextToRecord(c.attribute("Name").value());
        // A Name that already starts with "R", two characters and a blank loses that prefix before
        // the element name is put in front. With Name "R07 Alarm", element X therefore becomes "X
        // Alarm", not "X R07 Alarm".
        if (name.size() >= 4 && name[0] == 'R' && name[3] == ' ') name.erase(0, 4);
        r.Name = XmlTextToRecord(c.name()) + ' ' + name;
        // A missing or non-numeric type becomes 0, and larger values are truncated to a byte.
        r.AlTyp = static_cast<std::uint8_t>(ParseInt(c.attribute("AlTyp").value()).value_or(0));
        r.AlSysTyp = static_cast<std::uint8_t>(ParseInt(c.attribute("AlSysTyp").value()).value_or(0));
        AssignText(r.GrpStart, c.attribute("GrpStart").value());
        AssignText(r.GrpEnde, c.attribute("GrpEnde").value());
        // NewText is written only when the attribute exists, while the other text fields are
        // overwritten even if empty.
        if (const pugi::xml_attribute a = c.attribute("NewText")) AssignText(r.NewText, a.value());
        const long long beep = ParseInt(c.attribute("BeepCode").value()).value_or(0);
        // A beep code outside 0..9 is logged and stored as 0. A non-numeric one becomes 0 without
        // a message.
        if (beep < 0 || beep > 9) Log(fmt::sprintf(kDbg9059BeepCodeReset, beep));
        r.BeepCode = beep >= 0 && beep <= 9 ? static_cast<std::uint8_t>(beep) : 0;
        References(c, r.Target);
    }
    e.RegelAnz = count;
}

void SectionReader::EspaGroups(pugi::xml_node groups, TCfgEspa& e) {
    int count = 0;
    for (pugi::xml_node c : groups.children()) {
        if (c.type() != pugi::node_element) continue;
        if (count == kEspaGroupCount) {
            SkipOverLimit(c, kEspaGroupCount);
            continue;
        }
        TEspaGroup& g = e.GruppeArr[static_cast<std::size_t>(count++)];
        AssignText(g.Name, c.attribute("Name").value());
        References(c, g.Member);
    }
    e.GruppeAnz = count;
}

void SectionReader::EspaPagers(pugi::xml_node pagers, TCfgEspa& e) {
    int count = 0;
    for (pugi::xml_node c : pagers.children()) {
        if (c.type() != pugi::node_element) continue;
        if (count == kEspaPagerCount) {
            SkipOverLimit(c, kEspaPagerCount);
            continue;
        }
        TEspaPager& p = e.PagerArr[static_cast<std::size_t>(count++)];
        AssignText(p.Name, c.attribute("Name").value());
        AssignText(p.Number, c.attribute("Nummer").value());
    }
    e.PagerAnz = count;
}

void SectionReader::Meldungen(pugi::xml_node s, std::vector<TFatDataType>& texts) {
    std::vector<TFatDataType> list;
    std::size_t rows = 0;
    // The rows are counted first, so the vector allocates once and PrepareLargeBuffer receives the
    // whole block before any row is placed in it.
    for (pugi::xml_node c = s.child(kMeldung); c; c = c.next_sibling(kMeldung)) ++rows;
    list.reserve(rows);
    PrepareLargeBuffer(list.data(), rows * sizeof(TFatDataType));
    for (pugi::xml_node c = s.child(kMeldung); c; c = c.next_sibling(kMeldung)) {
        TFatDataType& row = list.emplace_back();
        std::size_t expected = 0;  // attributes normally come in written order
        for (pugi::xml_attribute a : c.attributes()) {
            std::size_t k = expected;
            // The attribute at the expected position is tried first. Otherwise the table is
            // searched from the start, and a name not in the table is ignored. Either way, the
            // next attribute is expected right after the match.
            if (k >= kMeldungAttrs.size() || std::strcmp(a.name(), kMeldungAttrs[k].first) != 0) {
                k = 0;
                while (k < kMeldungAttrs.size() && std::strcmp(a.name(), kMeldungAttrs[k].first) != 0) ++k;
                if (k == kMeldungAttrs.size()) continue;
            }
            expected = k + 1;
            str40& field = row.*(kMeldungAttrs[k].second);
            if (k >= 5) AssignText(field, StripLeadingBlanks(a.value()));  // fault and disablement texts
            else AssignText(field, a.value());
        }
    }
    // The device's texts are replaced only after every row has been read.
    texts = std::move(list);
}

}  // namespace qx::qpf
