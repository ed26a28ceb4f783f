/*
 * Converts the zelvarQ configuration into a fixed-size byte stream ending in a CRC16, and reads it
 * back from the device as one tagged item per answer. In the stream, each text field sits in a
 * zero-padded slot at a fixed offset, next to single bytes for connection, DHCP and the two
 * options. Reading feeds every answer into ZelvarQReader::Take until it returns Last or the items
 * run out, then calls Finish once, which re-encodes the record to get the CRC it stores.
 * ZelvarQAnswerData and ZelvarQEndAnswer produce the device side of the same dialogue.
 */
#include "link/blocks/zelvarq_block.h"

#include <algorithm>
#include <array>

#include "model/crc16.h"

namespace qx::blocks {

namespace {
using Field = str255 TCfgZelvarQ::*;

constexpr std::string_view kMagic = "zelvarQ02";
constexpr std::string_view kVersionPrefix = "zelvarQ";
constexpr std::size_t kMagicSlot = 10;
// The connection byte follows the 10-byte magic slot, the DHCP byte lies between the GSM PIN and
// IP address slots, and the two option bytes follow the gateway slot.
constexpr std::size_t kConnectionAt = 10, kDhcpAt = 475, kOptionAAt = 539, kOptionBAt = 540;

struct Slot {
    Field field;
    std::size_t at, size;
};
// The slots are contiguous from byte 11 to 538; each checked field's slot is its length limit plus
// one, so the longest allowed text still has a zero byte after it. For example, sProject holds at
// most 80 characters in 81 bytes.
constexpr Slot kSlots[] = {
    {&TCfgZelvarQ::sDatenServer, 11, 81}, {&TCfgZelvarQ::sProject, 92, 81},   {&TCfgZelvarQ::sPrjUser, 173, 21},
    {&TCfgZelvarQ::sPrjPw, 194, 21},      {&TCfgZelvarQ::sQPEID, 215, 4},     {&TCfgZelvarQ::GsmNetz, 219, 21},
    {&TCfgZelvarQ::GsmAPN, 240, 101},     {&TCfgZelvarQ::GsmDNS1, 341, 21},   {&TCfgZelvarQ::GsmDNS2, 362, 21},
    {&TCfgZelvarQ::GsmUser, 383, 41},     {&TCfgZelvarQ::GsmPW, 424, 41},     {&TCfgZelvarQ::GsmPin, 465, 10},
    {&TCfgZelvarQ::IpAdr, 476, 21},       {&TCfgZelvarQ::IpSubnetMask, 497, 21}, {&TCfgZelvarQ::IpGateWay, 518, 21},
};
// These ranges are the slots of sPrjPw, GsmPW and GsmPin.
constexpr ByteRange kSecrets[] = {{194, 21}, {424, 41}, {465, 10}};

struct LengthCheck {
    Field field;
    const char* label;
    std::size_t limit;
};
// The checks run in this order, not slot order, and the first field over its limit is the one
// reported.
constexpr LengthCheck kChecks[] = {
    {&TCfgZelvarQ::sProject, "Projekt", 80},        {&TCfgZelvarQ::sQPEID, "QPEId", 3},
    {&TCfgZelvarQ::sPrjUser, "sPrjUser", 20},       {&TCfgZelvarQ::sPrjPw, "sPrjPw", 20},
    {&TCfgZelvarQ::sDatenServer, "Datenserver", 80}, {&TCfgZelvarQ::GsmAPN, "Access Point", 100},
    {&TCfgZelvarQ::GsmDNS1, "Erster DNS", 20},      {&TCfgZelvarQ::GsmDNS2, "Zweiter DNS", 20},
    {&TCfgZelvarQ::GsmUser, "Benutzer", 40},        {&TCfgZelvarQ::GsmPW, "Kennwort", 40},
    {&TCfgZelvarQ::IpAdr, "Ip Adresse", 20},        {&TCfgZelvarQ::IpSubnetMask, "SubnetMask", 20},
    {&TCfgZelvarQ::IpGateWay, "GateWay", 20},
};

// Read tags: a text field, a byte field or something with its own handling.
enum class TagKind { Text, Connection, Dhcp, OptionA, OptionB, Version, Checksum, NotActive, Corrupted };
struct Tag {
    std::uint8_t tag;
    TagKind kind;
    Field field = nullptr;
};
// Item order here is both the order of ZelvarQAnswerData's items and the search order of FindTag.
constexpr Tag kTags[] = {
    {'A', TagKind::Version},       {'B', TagKind::Connection},
    {'C', TagKind::Text, &TCfgZelvarQ::sDatenServer}, {'D', TagKind::Text, &TCfgZelvarQ::sProject},
    {'E', TagKind::Text, &TCfgZelvarQ::sPrjUser},     {'F', TagKind::Text, &TCfgZelvarQ::sPrjPw},
    {'G', TagKind::Text, &TCfgZelvarQ::sQPEID},       {'H', TagKind::Text, &TCfgZelvarQ::GsmNetz},
    {'I', TagKind::Text, &TCfgZelvarQ::GsmAPN},       {'J', TagKind::Text, &TCfgZelvarQ::GsmDNS1},
    {'K', TagKind::Text, &TCfgZelvarQ::GsmDNS2},      {'L', TagKind::Text, &TCfgZelvarQ::GsmUser},
    {'M', TagKind::Text, &TCfgZelvarQ::GsmPW},        {'N', TagKind::Text, &TCfgZelvarQ::GsmPin},
    {'O', TagKind::Dhcp},          {'P', TagKind::Text, &TCfgZelvarQ::IpAdr},
    {'Q', TagKind::Text, &TCfgZelvarQ::IpSubnetMask}, {'R', TagKind::Text, &TCfgZelvarQ::IpGateWay},
    {'S', TagKind::OptionA},       {'T', TagKind::OptionB},
    {'V', TagKind::Checksum},      {'W', TagKind::Text, &TCfgZelvarQ::devVersion},
    {'X', TagKind::NotActive},     {'Y', TagKind::Corrupted},
};
// These tags carry the same three fields whose slots kSecrets lists.
constexpr std::uint8_t kSecretTags[] = {'F', 'M', 'N'};

const Tag* FindTag(std::uint8_t t) {
    const auto it = std::find_if(std::begin(kTags), std::end(kTags), [t](const Tag& x) { return x.tag == t; });
    return it == std::end(kTags) ? nullptr : it;
}

bool HasDoubleFF(ByteSpan v) {
    return std::adjacent_find(v.begin(), v.end(), [](std::uint8_t a, std::uint8_t b) { return a == 0xFF && b == 0xFF; }) !=
           v.end();
}

// Values of this length or longer are ignored by Take.
constexpr std::size_t kMaxValue = 255;

constexpr Text kWrn9050{"WRN9050 Warnung\r\n\r\nPrüfen Sie die zelvarQ Konfiguration \r\nDatenverlust zelvarQ Parameter \r\n"
                        "Eventuell durch Firmwareupdate",
                        "WRN9050 Warning\r\n\r\nCheck the zelvarQ configuration\r\nData loss in zelvarQ parameters\r\n"
                        "Possibly due to firmware update"};
constexpr Text kWrn9051{"WRN9051 Warnung\r\n\r\nPrüfen Sie die zelvarQ Konfiguration \r\nDatenverlust zelvarQ Parameter ",
                        "WRN9051 Warning\r\n\r\nCheck the zelvarQ configuration\r\nData loss in zelvarQ parameters"};
constexpr Text kWrn0420{"WRN0420 COM Gerät %d  >%s< Konfiguration keine Daten vorhanden ",
                        "WRN0420 COM device %d  >%s< configuration has no data available"};
}  // namespace

ZelvarQStream ZelvarQStreamUnchecked(const TCfgZelvarQ& rec) {
    // The stream starts zero-filled, so anything not written below stays 0.
    ByteWriter w(kZelvarQStreamSize, 0);
    w.Slot(0, kMagicSlot, kMagic, 0);
    w.Byte(kConnectionAt, rec.tConnection);
    for (const Slot& s : kSlots) w.Slot(s.at, s.size, (rec.*s.field).view(), 0);
    w.Byte(kDhcpAt, rec.IpUseDhcp);
    w.Byte(kOptionAAt, rec.IpOptionA);
    w.Byte(kOptionBAt, rec.IpOptionB);
    w.Byte(kZelvarQMarkerAt, kZelvarQMarker);
    ZelvarQStream s;
    // The CRC covers every byte from the start up to and including the marker; it is stored at
    // kZelvarQCrcAt and also returned.
    s.crc = Crc16(ByteSpan(w.bytes()).first(kZelvarQMarkerAt + 1));
    w.U16(kZelvarQCrcAt, s.crc);
    s.bytes = std::move(w).bytes();
    return s;
}

Decoded<ZelvarQStream> BuildZelvarQStream(const TCfgZelvarQ& rec) {
    Decoded<ZelvarQStream> r;
    for (const LengthCheck& c : kChecks) {
        if ((rec.*c.field).size() > c.limit) {
            // The error carries the limit as its number and the field's label as its text.
            r.error = {BlockErrc::FieldTooLong, static_cast<int>(c.limit), c.label, {}};
            return r;
        }
    }
    r.value = ZelvarQStreamUnchecked(rec);
    return r;
}

std::span<const ByteRange> ZelvarQStreamSecrets() { return kSecrets; }

bool ZelvarQSecretTag(std::uint8_t tag) { return std::ranges::find(kSecretTags, tag) != std::end(kSecretTags); }

// -1 stays in CSzelvarQ until Finish computes the checksum of an undamaged read.
ZelvarQReader::ZelvarQReader() { r_.record.CSzelvarQ = -1; }

TaggedStep ZelvarQReader::Take(ByteSpan answer) {
    // Answers under 5 bytes don't count toward the item limit.
    if (answer.size() < 5) return TaggedStep::Short;
    ++count_;
    const ByteSpan data = AnswerData(answer);
    // A device that keeps sending items beyond the last tag is broken; stop asking.
    if (count_ > kZelvarQMaxItems) {
        r_.damaged = true;
        return TaggedStep::Last;
    }
    // An answer with no data asks for the next item without storing anything.
    if (data.empty()) return TaggedStep::Next;
    const ByteSpan value = data.subspan(1);
    // A value with two 0xFF bytes in a row is not stored; the whole read is marked damaged, but it
    // goes on.
    if (HasDoubleFF(value)) {
        r_.damaged = true;
        return TaggedStep::Next;
    }
    const Tag* tag = FindTag(data[0]);
    // An unknown tag or an overlong value is skipped without marking damage.
    if (tag == nullptr || value.size() >= kMaxValue) return TaggedStep::Next;
    const std::string text(UpToNul(AsString(value)));
    TCfgZelvarQ& rec = r_.record;
    const bool hasByte = !value.empty();
    switch (tag->kind) {
        case TagKind::Text: rec.*tag->field = text; break;
        case TagKind::Version:
            // A version without the prefix ends the read at once, without setting damaged or
            // hasVersion.
            if (!text.starts_with(kVersionPrefix)) return TaggedStep::Last;
            rec.zelvarQVer = text;
            r_.hasVersion = true;
            break;
        case TagKind::Connection:
            // A missing or out-of-range connection or DHCP byte keeps the record's value and marks
            // the read damaged.
            if (hasByte && value[0] <= tmSER) rec.tConnection = static_cast<tmConnection>(value[0]);
            else r_.damaged = true;
            break;
        case TagKind::Dhcp:
            if (hasByte && value[0] <= tmDHCP) rec.IpUseDhcp = static_cast<tmLanPara>(value[0]);
            else r_.damaged = true;
            break;
        case TagKind::OptionA:
            if (hasByte) rec.IpOptionA = value[0];
            break;
        case TagKind::OptionB:
            if (hasByte) rec.IpOptionB = value[0];
            break;
        case TagKind::Checksum:
            gotChecksum_ = true;
            // Two bytes, high first, as ZelvarQAnswerData sends them; a shorter value is stored as
            // -1.
            r_.deviceChecksum = value.size() < 2 ? -1 : value[0] * 256 + value[1];
            break;
        case TagKind::NotActive:
            // Both stop tags end the read with their error.
            r_.stopError = {BlockErrc::ZelvarQNotActive, 0, {}, {}};
            return TaggedStep::Last;
        case TagKind::Corrupted:
            r_.stopError = {BlockErrc::ZelvarQCorrupted, 0, {}, {}};
            return TaggedStep::Last;
    }
    return TaggedStep::Next;
}

ZelvarQReadResult ZelvarQReader::Finish() const {
    ZelvarQReadResult r = r_;
    if (!r.damaged) {
        // The record's checksum is the CRC of the re-encoded record, so it doesn't depend on the
        // device's checksum item. A damaged read keeps -1 and no mismatch is reported.
        const std::uint16_t crc = ZelvarQStreamUnchecked(r.record).crc;
        r.record.CSzelvarQ = crc;
        // With no checksum item, a read never counts as a mismatch.
        r.checksumMismatch = gotChecksum_ && r.deviceChecksum != crc;
    }
    return r;
}

std::vector<Bytes> ZelvarQAnswerData(const TCfgZelvarQ& rec, std::uint16_t checksum) {
    std::vector<Bytes> out;
    for (const Tag& t : kTags) {
        // Each item is the tag byte followed by its value; texts are sent without padding or
        // terminator.
        Bytes d{t.tag};
        auto text = [&d](std::string_view s) { d.insert(d.end(), s.begin(), s.end()); };
        switch (t.kind) {
            case TagKind::Text: text((rec.*t.field).view()); break;
            case TagKind::Version: text(rec.zelvarQVer.view()); break;
            case TagKind::Connection: d.push_back(rec.tConnection); break;
            case TagKind::Dhcp: d.push_back(rec.IpUseDhcp); break;
            case TagKind::OptionA: d.push_back(rec.IpOptionA); break;
            case TagKind::OptionB: d.push_back(rec.IpOptionB); break;
            case TagKind::Checksum:
                d.push_back(static_cast<std::uint8_t>(checksum >> 8));
                d.push_back(static_cast<std::uint8_t>(checksum & 0xFF));
                break;
            case TagKind::NotActive:
            // The two stop tags are never sent as items.
            case TagKind::Corrupted: continue;
        }
        out.push_back(std::move(d));
    }
    return out;
}

Bytes ZelvarQEndAnswer() {
    constexpr std::uint8_t kLen = 3, kCmd = 'N';
    // The checksum is the XOR of LEN, CMD and ETX, the same form MakeTextAnswer uses.
    return Bytes{kLen, kCmd, kEtx, static_cast<std::uint8_t>(kLen ^ kCmd ^ kEtx)};
}

std::vector<std::string> ZelvarQWarningTexts(const ZelvarQReadResult& r, Lang lang) {
    std::vector<std::string> out;
    // When both apply, the checksum warning comes before the data-loss warning.
    if (r.checksumMismatch) out.push_back(Fmt(kWrn9051, lang));
    if (r.damaged) out.push_back(Fmt(kWrn9050, lang));
    return out;
}

std::string ZelvarQNoDataText(int devAdr, Lang lang) { return Fmt(kWrn0420, lang, devAdr, "zelvarQ"); }

}  // namespace qx::blocks
