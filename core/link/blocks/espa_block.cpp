/*
 * Builds and parses the ESPA configuration in two shapes. For writing, EncodeEspaStream checks the
 * counts, turns each rule, group and pager into its own byte string, writes a 1024-byte head
 * (magic, port settings, counts, headers, offset table) and appends the items. EspaAnswerData
 * reuses that stream and the same item strings to produce the tagged answers of a read. EspaReader
 * takes such answers one at a time into its own record: it expands reference bytes back into
 * 'P'/'G' names and records an error state and beep-code fixes as it goes. EspaStateText and
 * EspaBeepCodeText turn those into message text.
 */
#include "link/blocks/espa_block.h"

#include <algorithm>
#include <array>

#include "model/codepage.h"
#include "model/espa_config.h"

namespace qx::blocks {

namespace {
constexpr std::string_view kMagic = "ESPA01";
constexpr std::size_t kMagicSlot = 7;
constexpr std::size_t kPortAt = 7, kProtDefAt = 12, kHwPortAt = 13;
constexpr std::size_t kRuleCountAt = 32, kGroupCountAt = 34, kPagerCountAt = 35;
constexpr std::size_t kHeadersAt = 52, kHeaderSlot = 21;
constexpr std::size_t kPortValueSize = 36;  // value bytes the 'I' answer must hold
// Pager references travel as their own number, 1 up to kEspaPagerCount.
constexpr int kPagerRefMax = kEspaPagerCount;
// Group n travels as 200 + n, so group 3 is byte 203, which keeps group bytes above every pager
// byte.
constexpr int kGroupRefBase = 200;

constexpr std::uint8_t kTagPort = 'I', kTagHeader = 'H', kTagRule = 'R', kTagGroup = 'G', kTagPager = 'P';
constexpr std::uint8_t kTagEnd = 'O', kTagNotActive = 'E', kTagCorrupted = 'F';

// A value lies in 0..hi exactly when it equals its clamp; CheckedCounts relies on that.
int Clamp(int v, int hi) { return std::clamp(v, 0, hi); }

// Appends one byte per non-empty reference, then the 0 that ends the list.
BlockError AppendRefs(ByteAppender& out, std::span<const str40> refs, std::string_view where) {
    // Empty slots are skipped. The first invalid reference stops the list and names both the
    // reference and its owner, and bytes already appended stay in out.
    for (const str40& ref : refs) {
        if (ref.empty()) continue;
        const auto b = EspaReferenceByte(ref.view());
        if (!b) return {BlockErrc::EspaBadReference, 0, ref.str(), std::string(where)};
        out.Byte(*b);
    }
    // The list ends with 0, which is why EspaReferenceByte never yields 0.
    out.Byte(0);
    return {};
}

// Item layout: three type bytes, four NUL-ended strings, then the reference list. The name goes
// out without its code, and TakeRule adds a fresh code when reading it back.
BlockError AppendRule(ByteAppender& out, const TEspaRule& r) {
    out.Byte(r.AlTyp);
    out.Byte(r.AlSysTyp);
    out.Byte(r.BeepCode);
    out.CStr(EspaNameWithoutCode(r.Name.view()));
    out.CStr(r.GrpStart.view());
    out.CStr(r.GrpEnde.view());
    out.CStr(r.NewText.view());
    return AppendRefs(out, r.Target, r.Name.view());
}

BlockError AppendGroup(ByteAppender& out, const TEspaGroup& g) {
    out.CStr(EspaNameWithoutCode(g.Name.view()));
    return AppendRefs(out, g.Member, g.Name.view());
}

void AppendPager(ByteAppender& out, const TEspaPager& p) {
    out.CStr(p.Name.view());
    out.CStr(p.Number.view());
}

struct Counts {
    int rules, groups, pagers;
    int total() const { return rules + groups + pagers; }
};

Decoded<Counts> CheckedCounts(const TCfgEspa& e) {
    Decoded<Counts> r;
    r.value = {e.RegelAnz, e.GruppeAnz, e.PagerAnz};
    // A negative count such as -1 clamps to 0 and so counts as out of range.
    const bool inRange = Clamp(e.RegelAnz, kEspaRuleCount) == e.RegelAnz &&
                         Clamp(e.GruppeAnz, kEspaGroupCount) == e.GruppeAnz &&
                         Clamp(e.PagerAnz, kEspaPagerCount) == e.PagerAnz;
    // Each count can be within its own limit while their sum still exceeds kEspaEntryLimit; the
    // error then carries that sum.
    if (!inRange || r.value.total() > kEspaEntryLimit)
        r.error = {BlockErrc::EspaTooLarge, r.value.total(), {}, {}};
    return r;
}

// Each item as its own byte string, rules, groups, pagers in order.
Decoded<std::vector<Bytes>> Items(const TCfgEspa& e, const Counts& c) {
    Decoded<std::vector<Bytes>> r;
    // The appender's bytes are moved out, and a is not used again afterwards.
    auto add = [&r](ByteAppender& a) { r.value.push_back(std::move(a.bytes())); };
    for (int i = 0; i < c.rules; ++i) {
        ByteAppender a;
        // A bad reference stops the build at once; r.value then holds only the items before it,
        // and callers check ok() first.
        if ((r.error = AppendRule(a, e.RegelArr[i]))) return r;
        add(a);
    }
    for (int i = 0; i < c.groups; ++i) {
        ByteAppender a;
        if ((r.error = AppendGroup(a, e.GruppeArr[i]))) return r;
        add(a);
    }
    for (int i = 0; i < c.pagers; ++i) {
        ByteAppender a;
        // Pagers carry no references, so they cannot fail.
        AppendPager(a, e.PagerArr[i]);
        add(a);
    }
    return r;
}

// Bytes 0..1023: everything before the item area but the offset table.
ByteWriter Head(const TCfgEspa& e, const Counts& c) {
    // The head is kEspaItemsAt bytes and zero-filled, so offset table entries that are never
    // written read as 0.
    ByteWriter w(kEspaItemsAt, 0);
    // The six magic characters in a seven-byte slot leave a 0 after them.
    w.Slot(0, kMagicSlot, kMagic, 0);
    const TComPort& p = e.cfgPort;
    // Bytes 7..11 hold port, baud rate, parity, data bits and stop bits in that order, matching
    // what TakePort reads.
    const std::uint8_t port[] = {p.EspaPort, p.Baudrate, p.Parity, p.Databits, p.Stopbits};
    for (std::size_t i = 0; i < std::size(port); ++i) w.Byte(kPortAt + i, port[i]);
    w.Byte(kProtDefAt, e.ProtDef);
    w.Byte(kHwPortAt, p.eHwPort);
    w.Chars(kEspaPinSlot.at, kEspaPinSlot.size, p.szGsmPin.view());
    // The rule count takes 16 bits because it can exceed 255; the group and pager counts take one
    // byte each.
    w.U16(kRuleCountAt, static_cast<std::uint16_t>(c.rules));
    w.Byte(kGroupCountAt, static_cast<std::uint8_t>(c.groups));
    w.Byte(kPagerCountAt, static_cast<std::uint8_t>(c.pagers));
    // Header i starts at 52 + 21 * i, so header 1 starts at byte 73.
    for (int i = 0; i < kEspaHeaderCount; ++i)
        w.Chars(kHeadersAt + static_cast<std::size_t>(i) * kHeaderSlot, kHeaderSlot, e.E_Header[i].view());
    return w;
}

// A kind letter followed by the number in width digits, as in "R001".
std::string Ref(char kind, int number, int width) { return kind + Digits(number, width); }

// Each text holds a German and an English version, and %s/%d are filled by Fmt. ERR9061 wraps the
// area text the others produce.
constexpr Text kErr9061{"ERR9061 Achtung Daten inkonsistent\r\nBereich : %s\r\n\r\nBitte pruefen",
                        "ERR9061 WARNING Data inconsistency\r\nArea: %s\r\n\r\nPlease check"};
constexpr Text kErr9056{"ERR9056 Protokoll Einstellungen\r\nESPA ist im Gerät nicht aktiviert",
                        "ERR9056 Protocol settings\r\nESPA is not activated on the device"};
constexpr Text kErr9057{"ERR9057 Pager Definitionen fehlerhaft", "ERR9057 Pager definitions are invalid"};
constexpr Text kErr9058{"ERR9058 Gruppen Definitionen\r\nGruppe %s enthält keine Pager",
                        "ERR9058 Group definitions\r\nGroup %s contains no pagers"};
constexpr Text kErr9059{"ERR9059 Regeln Alarmzuordnung\r\nRegel %s enthält keine Gruppen oder Pager",
                        "ERR9059 Rules alarm assignment\r\nRule %s contains no groups or pagers"};
constexpr Text kErr9060{"ERR9060 undefiniert", "ERR9060 Undefined"};
constexpr Text kErr9087{"ERR9087 Protokoll Einstellungen\r\nDie Schnittstellen-Daten des Geräts sind fehlerhaft"
                        "\r\nESPA Konfiguration erneut lesen",
                        "ERR9087 Protocol settings\r\nThe device sent malformed port data"
                        "\r\nRead the ESPA configuration again"};
constexpr Text kErr9065{"ERR9065 ESPA Regel %d: Beep Code %d ist ungültig (0..9)\r\nDer Beep Code wird auf 0 gesetzt"
                        "\r\n\r\nBitte pruefen",
                        "ERR9065 ESPA rule %d: beep code %d is invalid (0..9)\r\nThe beep code is set to 0"
                        "\r\n\r\nPlease check"};
}  // namespace

std::optional<std::uint8_t> EspaReferenceByte(std::string_view reference) {
    if (reference.size() < 2) return std::nullopt;
    int n = 0, digits = 0;
    // Reads at most four digits after the kind letter and stops at the first non-digit, so
    // "P12345" reads 1234 and is then rejected as too large.
    for (std::size_t i = 1; i < reference.size() && digits < 4; ++i, ++digits) {
        const char c = reference[i];
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    // Zero is refused because the byte 0 ends a reference list.
    if (digits == 0 || n == 0) return std::nullopt;
    // Only 'G' marks a group; any other first letter is read as a pager, so "G03" gives 203,
    // "P200" gives 200 and "P201" gives an empty result.
    if (reference[0] == 'G') {
        if (n > kEspaGroupCount) return std::nullopt;
        return static_cast<std::uint8_t>(kGroupRefBase + n);
    }
    if (n > kPagerRefMax) return std::nullopt;
    return static_cast<std::uint8_t>(n);
}

std::string_view EspaNameWithoutCode(std::string_view name) {
    const auto blank = name.find(' ');
    // Only the first blank separates the parts, so "R001 Fire Alarm" gives "Fire Alarm".
    return blank == std::string_view::npos ? name : name.substr(blank + 1);
}

Decoded<Bytes> EncodeEspaStream(const TCfgEspa& e) {
    Decoded<Bytes> r;
    const auto counts = CheckedCounts(e);
    if (!counts.ok()) {
        r.error = counts.error;
        return r;
    }
    const auto items = Items(e, counts.value);
    if (!items.ok()) {
        r.error = items.error;
        return r;
    }
    ByteWriter head = Head(e, counts.value);
    std::size_t at = kEspaItemsAt;
    // The loop runs one step past the last item so the entry after it receives the end offset. Two
    // items of 10 and 5 bytes give entries 1024, 1034 and 1039.
    for (std::size_t i = 0; i <= items.value.size(); ++i) {
        // A full table has no entry left for the end offset; bytes 1022..1023 stay 0.
        if (at > kEspaMaxStream || i == kEspaOffsetEntries) break;
        // Entry i sits at 222 + 2 * i, so 400 entries end at byte 1022.
        head.U16(kEspaOffsetTableAt + 2 * i, static_cast<std::uint16_t>(at));
        if (i < items.value.size()) at += items.value[i].size();
    }
    // An end beyond 16 bits cannot be stored as an offset, so the whole stream is refused.
    if (at > kEspaMaxStream) {
        r.error = {BlockErrc::EspaTooLarge, static_cast<int>(at), {}, {}};
        return r;
    }
    // Items are appended in the same order their offsets were counted, so each offset points at
    // its item.
    r.value = std::move(head).bytes();
    for (const Bytes& item : items.value) r.value.insert(r.value.end(), item.begin(), item.end());
    return r;
}

// The record lives on the heap and starts from the state ClearEspa sets.
EspaReader::EspaReader() : rec_(std::make_unique<TCfgEspa>()) { ClearEspa(*rec_, true); }

// A later state overwrites an earlier one, so the last problem found is the one reported.
void EspaReader::SetState(int state, std::string_view name) {
    state_ = state;
    stateName_ = std::string(name);
}

TaggedStep EspaReader::Take(ByteSpan answer) {
    // A short answer is not counted, so reading only short answers leaves ReachedDevice false.
    if (answer.size() < 6) return TaggedStep::Short;
    // Every answer that is long enough counts, including 'O', 'E' and 'F'.
    ++answers_;
    const ByteSpan data = AnswerData(answer);
    std::uint8_t tag = data[0];
    const ByteSpan value = data.subspan(1);
    // If the first four value bytes are 0xFF, the answer is treated as corrupted whatever its tag.
    if (value.size() >= 4 && std::all_of(value.begin(), value.begin() + 4, [](std::uint8_t b) { return b == 0xFF; }))
        tag = kTagCorrupted;
    // Unknown tags are ignored, and reading goes on.
    bool decoded = true;
    switch (tag) {
        case kTagPort: decoded = TakePort(value); break;
        case kTagHeader:
            // The device has 8 headers; more are not stored.
            if (headers_ < kEspaHeaderCount) rec_->E_Header[headers_] = ByteReader(value).TextToEnd();
            // The counter keeps rising past the stored headers, so extra headers are counted but
            // dropped.
            ++headers_;
            break;
        case kTagRule: decoded = TakeRule(value); break;
        case kTagGroup: decoded = TakeGroup(value); break;
        case kTagPager: decoded = TakePager(value); break;
        case kTagEnd: return TaggedStep::Last;
        case kTagNotActive: stop_ = {BlockErrc::EspaNotActive, 0, {}, {}}; return TaggedStep::Last;
        case kTagCorrupted: stop_ = {BlockErrc::EspaCorrupted, 0, {}, {}}; return TaggedStep::Last;
        default: break;
    }
    // A failed item ends the read, and its handler has already set the error state.
    return decoded ? TaggedStep::Next : TaggedStep::Last;
}

bool EspaReader::TakePort(ByteSpan v) {
    // The 'I' value must reach byte 35 (the pager count); EspaAnswerData sends exactly the
    // stream's first 36 bytes.
    if (v.size() < kPortValueSize) {
        SetState(kEspaPortData, {});
        return false;
    }
    // Values the program has no setting for would break the port editor: treat them as malformed.
    const bool valid = v[kPortAt] <= COM_7 && v[kPortAt + 1] <= br_57600 && v[kPortAt + 2] <= pa_Odd &&
                       v[kPortAt + 3] <= db_8 && v[kPortAt + 4] <= sb_2 && v[kHwPortAt] <= p_RS485VD;
    if (!valid) {
        SetState(kEspaPortData, {});
        return false;
    }
    TComPort& p = rec_->cfgPort;
    p.EspaPort = static_cast<TEspaPort>(v[kPortAt]);
    p.Baudrate = static_cast<TEspaBaudrate>(v[kPortAt + 1]);
    p.Parity = static_cast<TEspaParity>(v[kPortAt + 2]);
    p.Databits = static_cast<TEspaDatabits>(v[kPortAt + 3]);
    p.Stopbits = static_cast<TEspaStopbits>(v[kPortAt + 4]);
    p.eHwPort = static_cast<TEspaHwPort>(v[kHwPortAt]);
    rec_->ProtDef = v[kProtDefAt];
    p.szGsmPin = ByteReader(v.subspan(kEspaPinSlot.at)).TextToEnd();
    // The count is read high byte first: 0x01, 0x2C gives 300. These device counts are stored only
    // for information.
    devRules_ = v[kRuleCountAt] * 256 + v[kRuleCountAt + 1];
    devGroups_ = v[kGroupCountAt];
    devPagers_ = v[kPagerCountAt];
    return true;
}

bool EspaReader::TakeRule(ByteSpan v) {
    ByteReader rd(v);
    // The reads mirror AppendRule: three bytes, then four strings.
    const std::uint8_t alTyp = rd.Byte(), alSysTyp = rd.Byte(), beep = rd.Byte();
    const std::string name = rd.CStr(), start = rd.CStr(), end = rd.CStr(), text = rd.CStr();
    // A value that ends inside the fixed part or a string fails the whole read.
    if (rd.failed()) {
        SetState(kEspaRules, {});
        return false;
    }
    std::vector<std::uint8_t> targets;
    // The list ends at 0 or at the end of the value, so a missing terminator is accepted.
    for (std::uint8_t c = rd.Byte(); !rd.failed() && c != 0; c = rd.Byte()) targets.push_back(c);
    // A nameless rule is skipped without taking a number or being checked against the limits.
    if (name.empty()) return true;
    if (rec_->RegelAnz >= kEspaRuleCount || targets.size() > kEspaTargetCount) {
        SetState(kEspaRules, {});
        return false;
    }
    // The count is raised first, so numbering is 1-based: the third stored rule is named "R003 " +
    // name.
    TEspaRule& r = rec_->RegelArr[rec_->RegelAnz++];
    r = TEspaRule{};
    r.Name = Ref('R', rec_->RegelAnz, 3) + " " + name;
    r.AlTyp = alTyp;
    r.AlSysTyp = alSysTyp;
    r.BeepCode = beep;
    // An out-of-range beep code is stored as 0, and the fix is recorded with the rule's number for
    // ERR9065.
    if (beep > 9) {
        beepFixes_.push_back({rec_->RegelAnz, beep});
        r.BeepCode = 0;
    }
    r.GrpStart = StripLeadingZeros(start);
    r.GrpEnde = StripLeadingZeros(end);
    r.NewText = text;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int c = targets[i];
        // Bytes up to kPagerRefMax name pagers (byte 7 gives "P007"); higher bytes name group byte
        // - 200, so 203 gives "G03".
        r.Target[i] = c <= kPagerRefMax ? Ref('P', c, 3) : Ref('G', c - kGroupRefBase, 2);
    }
    // A rule without targets is still stored but marks kEspaRules with its name.
    if (targets.empty()) SetState(kEspaRules, r.Name.view());
    return true;
}

bool EspaReader::TakeGroup(ByteSpan v) {
    ByteReader rd(v);
    const std::string name = rd.CStr();
    if (rd.failed()) {
        SetState(kEspaGroups, {});
        return false;
    }
    std::vector<std::uint8_t> members;
    for (std::uint8_t c = rd.Byte(); !rd.failed() && c != 0; c = rd.Byte()) members.push_back(c);
    if (name.empty()) return true;
    if (rec_->GruppeAnz >= kEspaGroupCount || members.size() > kEspaTargetCount) {
        SetState(kEspaGroups, {});
        return false;
    }
    TEspaGroup& g = rec_->GruppeArr[rec_->GruppeAnz++];
    g = TEspaGroup{};
    g.Name = Ref('G', rec_->GruppeAnz, 2) + " " + name;
    // Every member byte is expanded as a pager.
    for (std::size_t i = 0; i < members.size(); ++i) g.Member[i] = Ref('P', members[i], 3);
    // A group without members is kept and marks kEspaGroups with its name.
    if (members.empty()) SetState(kEspaGroups, g.Name.view());
    return true;
}

bool EspaReader::TakePager(ByteSpan v) {
    ByteReader rd(v);
    const std::string name = rd.CStr();
    if (rd.failed()) {
        SetState(kEspaPagers, {});
        return false;
    }
    // The number is the rest of the value after the name.
    const std::string number = rd.TextToEnd();
    if (name.empty()) return true;
    if (rec_->PagerAnz >= kEspaPagerCount) {
        SetState(kEspaPagers, {});
        return false;
    }
    TEspaPager& p = rec_->PagerArr[rec_->PagerAnz++];
    p.Name = name;
    p.Number = number;
    // A pager without a number is kept and marks kEspaPagers without a name.
    if (number.empty()) SetState(kEspaPagers, {});
    return true;
}

Decoded<std::vector<Bytes>> EspaAnswerData(const TCfgEspa& e) {
    Decoded<std::vector<Bytes>> r;
    const auto stream = EncodeEspaStream(e);
    if (!stream.ok()) {
        r.error = stream.error;
        return r;
    }
    auto tagged = [](std::uint8_t tag, ByteSpan value) {
        Bytes d{tag};
        d.insert(d.end(), value.begin(), value.end());
        return d;
    };
    // The 'I' value is the stream's first 36 bytes, laid out at the offsets TakePort reads.
    r.value.push_back(tagged(kTagPort, ByteSpan(stream.value).first(kPortValueSize)));
    // Every header slot is sent, including empty ones, each as its own 'H' answer.
    for (const str80& h : e.E_Header) {
        ByteAppender a;
        a.CStr(h.view());
        r.value.push_back(tagged(kTagHeader, a.bytes()));
    }
    // The stream has succeeded, so the counts are in range and the items build without error, and
    // items.value has exactly c.total() entries.
    const Counts c{e.RegelAnz, e.GruppeAnz, e.PagerAnz};
    const auto items = Items(e, c);
    for (int i = 0; i < c.total(); ++i) {
        // The tag follows the item's position: with 2 rules and 1 group, items 0 and 1 are 'R',
        // item 2 is 'G' and the rest are 'P'.
        const std::uint8_t tag = i < c.rules ? kTagRule : i < c.rules + c.groups ? kTagGroup : kTagPager;
        r.value.push_back(tagged(tag, items.value[static_cast<std::size_t>(i)]));
    }
    // The final 'O' makes EspaReader::Take return Last.
    r.value.push_back(Bytes{kTagEnd});
    return r;
}

std::string EspaStateText(int state, std::string_view name, Lang lang) {
    // Names are stored in Windows-1252 and are converted here for the UTF-8 message.
    const std::string n = Cp1252ToUtf8(name);
    std::string area;
    switch (state) {
        case kEspaOk: return {};
        case kEspaProtocol: area = Fmt(kErr9056, lang); break;
        case kEspaPagers: area = Fmt(kErr9057, lang); break;
        case kEspaGroups: area = Fmt(kErr9058, lang, n); break;
        case kEspaRules: area = Fmt(kErr9059, lang, n); break;
        case kEspaPortData: area = Fmt(kErr9087, lang); break;
        default: area = Fmt(kErr9060, lang); break;
    }
    // The area text is placed into the %s of ERR9061.
    return Fmt(kErr9061, lang, area);
}

// The rule number and the received code fill the two %d placeholders in that order.
std::string EspaBeepCodeText(const BeepCodeFix& fix, Lang lang) { return Fmt(kErr9065, lang, fix.rule, fix.code); }

}  // namespace qx::blocks
