/*
 * Generates the deterministic traffic a simulated device sends while tracing an interface or
 * writing debug output. Each trace kind has a builder that picks one of a few message shapes from
 * the sequence number modulo a small count, so restarting a stream replays the same bytes. The
 * panel, Esser and flex lines prefix every byte with a tag, 'A' or 'B' by the sending side; the
 * VEXO bus frames and the ESPA line are untagged, and ESPA sets bit 7 on what the device received.
 * TraceStream::Next packs whole messages into chunks, and DebugOutput takes the enabled rows of
 * kSources in turn.
 */
#include "trace_streams.h"

#include <fmt/format.h>

#include <vector>

#include "trace/trc_esser_flex.h"

namespace qx::sim {

namespace {

constexpr char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kEOT = 0x04, kENQ = 0x05, kACK = 0x06,
               kNAK = 0x15, kRS = 0x1E, kUS = 0x1F, kSUB = 0x1A, kFS = 0x1C;
constexpr char kTimeMark = '\xA7';

struct Named {
    std::string_view name;
    TraceKind kind;
};
constexpr Named kKindNames[] = {{"auto", TraceKind::Auto},   {"default", TraceKind::Default},
                                {"espa", TraceKind::Espa},   {"gsm", TraceKind::Gsm},
                                {"esser", TraceKind::Esser}, {"flex", TraceKind::Flex},
                                {"redbus", TraceKind::Redbus}};

// The texts the panel traffic talks about, picked by the sequence number.
constexpr std::string_view kPlaces[] = {"Feuer Halle Nord", "Rauch Lager 2", "St\xF6rung Netz", "Abschaltung Kantine"};

// The sequence number cycles through the places: n = 5 gives the second one.
std::string_view Place(std::uint32_t n) { return kPlaces[n % std::size(kPlaces)]; }

// Every byte gets its own tag, doubling the length: tag 'A' on "12" gives "A1A2".
std::string Tagged(char tag, std::string_view data) {
    std::string s;
    s.reserve(data.size() * 2);
    for (char c : data) {
        s.push_back(tag);
        s.push_back(c);
    }
    return s;
}

// XOR of every byte; an empty input gives 0.
char Xor(std::string_view bytes) {
    unsigned char x = 0;
    for (char c : bytes) x ^= static_cast<unsigned char>(c);
    return static_cast<char>(x);
}

// ---- panel line with a plain frame and a one-byte acknowledgement (default decoder)

std::string DefaultMessage(std::uint32_t n) {
    // STX, the body, ETX, then the XOR of the body and ETX; STX stays outside the checksum.
    const auto frame = [](std::string body) {
        body.push_back(kETX);
        std::string f(1, kSTX);
        f += body;
        f.push_back(Xor(body));
        return f;
    };
    const std::string ack(1, kACK);
    // Three shapes in turn: n = 4 takes case 1, a 'B' frame "M0004/04 " plus a place, acknowledged
    // by 'A'.
    switch (n % 3) {
        case 0: return Tagged('A', frame(fmt::format("P{:02}", n % 100))) + Tagged('B', ack);
        case 1:
            return Tagged('B', frame(fmt::format("M{:04}/{:02} {}", n % 10000, n % 8, Place(n)))) + Tagged('A', ack);
        default: return Tagged('A', frame(fmt::format("Q{:02}", n % 100))) + Tagged('B', frame("S0000"));
    }
}

// ---- Esser panel line: short telegrams end with T, marked ones (FS FS) with TT

std::string EsserMessage(std::uint32_t n) {
    switch (n % 3) {
        // n = 0 gives "P00T" from 'A' and "S00 0000T" from 'B'.
        case 0: return Tagged('A', fmt::format("P{:02}T", n % 100)) + Tagged('B', fmt::format("S{:02} 0000T", n % 100));
        case 1:
            return Tagged('B', fmt::format("{}{}M{:04}/{:02} {}TT", kFS, kFS, n % 10000, n % 8, Place(n))) +
                   Tagged('A', fmt::format("Q{:02}T", n % 100));
        default: return Tagged('A', fmt::format("P{:02}T", n % 100)) + Tagged('B', "N0T");
    }
}

// ---- flex panel line: escaped frames with a checksum

std::string FlexFrame(std::vector<std::uint8_t> plain, bool spoilChecksum) {
    // plain: STX, the body, room for the checksum, ETX
    std::string frame(plain.begin(), plain.end());
    // The checksum is computed with the checksum slot, second to last, still holding its
    // placeholder; it is then flipped by 0x40 when spoiled and stored, and escaping is applied
    // last, to the finished frame.
    std::uint8_t cs = FlexChecksum(frame);
    if (spoilChecksum) cs ^= 0x40;
    frame[frame.size() - 2] = static_cast<char>(cs);
    return FlexEscape(frame);
}

std::vector<std::uint8_t> FlexShort(std::uint8_t type, std::uint32_t n) {
    // STX, type, the low byte of n, the checksum slot, ETX.
    return {0x02, type, static_cast<std::uint8_t>(n), 0x00, 0x03};
}

// A command frame with the group address at 15..17; refNr at 9.
std::vector<std::uint8_t> FlexCommand(std::uint8_t cmd, std::uint8_t kind4, std::uint8_t kind6, std::uint32_t n) {
    // Groups run 1..300: n = 299 gives 300 and n = 300 gives 1; the high byte goes to 15 and the
    // low byte to 16.
    const unsigned group = 1 + n % 300;
    std::vector<std::uint8_t> f(20, 0);
    f[0] = 0x02;
    f[1] = 0x12;
    f[2] = cmd;
    f[4] = kind4;
    f[6] = kind6;
    f[9] = static_cast<std::uint8_t>(n);
    f[15] = static_cast<std::uint8_t>(group >> 8);
    f[16] = static_cast<std::uint8_t>(group);
    f[17] = static_cast<std::uint8_t>(n % 8);
    f[19] = 0x03;
    return f;
}

std::vector<std::uint8_t> FlexText(std::uint32_t n) {
    std::vector<std::uint8_t> f(12, 0);
    f[0] = 0x02;
    f[1] = 0x12;
    f[2] = 0x13;
    f[4] = 0x02;
    f[9] = static_cast<std::uint8_t>(n);
    const std::string_view text = Place(n);
    f.insert(f.end(), text.begin(), text.end());
    // The last of these zeros is the checksum slot that FlexFrame fills.
    f.insert(f.end(), {0x00, 0x00, 0x00, 0x03});
    return f;
}

std::string FlexMessage(std::uint32_t n) {
    // Now and then the line spoils a checksum, as real lines do.
    const bool spoil = n % 32 == 31;
    const auto a = [&](std::vector<std::uint8_t> f) { return Tagged('A', FlexFrame(std::move(f), spoil)); };
    const auto b = [&](std::vector<std::uint8_t> f) { return Tagged('B', FlexFrame(std::move(f), spoil)); };
    switch (n % 5) {
        case 0: return a(FlexShort(0x06, n)) + b(FlexShort(0x04, n));
        case 1: return a(FlexShort(0x06, n)) + b(FlexCommand(0x10, 0, 0x11, n)) + a(FlexShort(0x01, n));
        case 2: return a(FlexCommand(0x13, 0, 0, n)) + b(FlexShort(0x03, n));
        case 3: return b(FlexText(n)) + a(FlexShort(0x01, n));
        default: return b(FlexCommand(0x14, 0, 0, n)) + a(FlexShort(0x01, n));
    }
}

// ---- VEXO bus: untagged frames STX LEN ADR TYPE payload ETX CS

std::string RedbusFrame(std::uint8_t adr, char type, std::string_view payload) {
    std::string body;
    // LEN is the payload plus four, counting LEN, ADR, TYPE and ETX; the XOR covers LEN through
    // ETX.
    body.push_back(static_cast<char>(payload.size() + 4));
    body.push_back(static_cast<char>(adr));
    body.push_back(type);
    body += payload;
    body.push_back(kETX);
    return std::string(1, kSTX) + body + Xor(body);
}

std::string RedbusMessage(std::uint32_t n) {
    // Addresses cycle 1..3; every fourth message is an 'E' frame with an alarm, and the others are
    // 'I' frames without a payload.
    const auto adr = static_cast<std::uint8_t>(1 + n % 3);
    if (n % 4 == 3) return RedbusFrame(adr, 'E', fmt::format("M{:04}/{:02} ALARM", n % 10000, n % 8));
    return RedbusFrame(adr, 'I', {});
}

// ---- ESPA line: bit 7 marks what the device received

std::string Received(std::string s) {
    for (char& c : s) c = static_cast<char>(c | 0x80);
    return s;
}

// The ESPA line is 7 bits wide: umlauts travel in the German reference version of ISO 646.
std::string SevenBit(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (static_cast<unsigned char>(c)) {
            case 0xC4: out += '['; break;
            case 0xD6: out += '\\'; break;
            case 0xDC: out += ']'; break;
            case 0xE4: out += '{'; break;
            case 0xF6: out += '|'; break;
            case 0xFC: out += '}'; break;
            case 0xDF: out += '~'; break;
            // Other bytes lose bit 7: 0xE9 becomes 0x69.
            default: out += static_cast<char>(c & 0x7F); break;
        }
    }
    return out;
}

// SOH, then address, STX, body and ETX; the XOR covers everything after SOH.
std::string EspaRecord(char adr, std::string_view body) {
    std::string tail;
    tail.push_back(adr);
    tail.push_back(kSTX);
    tail += body;
    tail.push_back(kETX);
    return std::string(1, kSOH) + tail + Xor(tail);
}

std::string EspaMessage(std::uint32_t n) {
    const std::string ack(1, kACK), eot(1, kEOT);
    // Bytes not passed through Received are what the device sent: case 0 is a call the device
    // sends to '1', case 1 one it receives from '2', and case 2 an enquiry answered by NAK.
    switch (n % 3) {
        case 0: {
            // Fields separated by US and records by RS; the call number runs 1000..9999.
            const std::string body = fmt::format("1{}{:04}{}2{}{}{}3{}2", kUS, 1000 + n % 9000, kRS, kUS, SevenBit(Place(n)),
                                                 kRS, kUS);
            return std::string("1") + kENQ + Received(ack) + EspaRecord('1', body) + Received(ack) + eot;
        }
        case 1: {
            const std::string body = fmt::format("5{}{:04}{}6{}1", kUS, 1000 + n % 9000, kRS, kUS);
            return Received(std::string("2") + kENQ) + ack + Received(EspaRecord('2', body)) + ack + Received(eot);
        }
        default: return std::string("1") + kENQ + Received(std::string(1, kNAK)) + eot;
    }
}

// ---- modem line of a GSM interface: commands and answers, an SMS ended by Ctrl-Z

std::string GsmMessage(std::uint32_t n) {
    static constexpr std::string_view kScript[] = {
        "AT\r",        "\r\nOK\r\n",
        "AT+CPIN?\r",  "\r\n+CPIN: READY\r\n\r\nOK\r\n",
        "AT+CSQ\r",    "\r\n+CSQ: 18,0\r\n\r\nOK\r\n",
        "AT+CMGF=1\r", "\r\nOK\r\n",
        "AT+CMGS=\"+491701234567\"\r", "\r\n> ",
        "", /* the text */ "",          /* the answer */
    };
    // Twelve script steps; steps 10 and 11 are built here: the SMS text ended by SUB (Ctrl-Z) and
    // the +CMGS reply. Both use the script round n / 12, so the place and the reference (mod 256)
    // change once a round.
    const std::size_t i = n % std::size(kScript);
    if (i == 10) return fmt::format("ALARM {:04}/{:02} {}{}", n % 10000, n % 8, Place(n / std::size(kScript)), kSUB);
    if (i == 11) return fmt::format("\r\n+CMGS: {}\r\n\r\nOK\r\n", n / std::size(kScript) % 256);
    return std::string(kScript[i]);
}

}  // namespace

// Exact, case-sensitive match against kKindNames; an unknown name gives nullopt.
std::optional<TraceKind> TraceKindOfName(std::string_view name) {
    for (const auto& k : kKindNames)
        if (k.name == name) return k.kind;
    return std::nullopt;
}

// Options 4, 5 and any other value give panel frames under Auto.
TraceKind TraceKindFor(std::uint8_t option, TraceKind configured) {
    if (configured != TraceKind::Auto) return configured;
    switch (option) {
        case 2: return TraceKind::Redbus;
        case 3: return TraceKind::Espa;
        default: return TraceKind::Default;
    }
}

void TraceStream::Start(TraceKind kind) {
    // Auto resolves here, so NextMessage never builds from Auto; resetting seq_ replays the same
    // traffic.
    kind_ = kind == TraceKind::Auto ? TraceKind::Default : kind;
    seq_ = 0;
}

std::string TraceStream::NextMessage() {
    const std::uint32_t n = seq_++;
    switch (kind_) {
        case TraceKind::Espa: return EspaMessage(n);
        case TraceKind::Gsm: return GsmMessage(n);
        case TraceKind::Esser: return EsserMessage(n);
        case TraceKind::Flex: return FlexMessage(n);
        case TraceKind::Redbus: return RedbusMessage(n);
        case TraceKind::Auto:
        case TraceKind::Default: break;
    }
    return DefaultMessage(n);
}

// The first message is always taken, even when it alone exceeds kChunkMax. With 200-byte messages,
// two fit in 400 bytes; a third would make 600, so seq_ is rewound and that message is rebuilt for
// the next chunk.
Bytes TraceStream::Next() {
    std::string chunk = NextMessage();
    // The modem line stays one message a chunk: a chunk then always begins a line.
    while (kind_ != TraceKind::Gsm) {
        const std::uint32_t keep = seq_;
        std::string more = NextMessage();
        if (chunk.size() + more.size() > kChunkMax) {
            seq_ = keep;  // sent with the next chunk
            break;
        }
        chunk += more;
    }
    return Bytes(chunk.begin(), chunk.end());
}

// ---------------------------------------------------------------- debug output

DebugAreas DebugAreasOf(const Bytes& o) {
    // Missing option bytes read as 0; only the first six bytes are used.
    const auto at = [&](std::size_t i) -> std::uint8_t { return i < o.size() ? o[i] : 0; };
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

// Bits 0..2 are the message area, bit 3 the bus reports, bit 4 BMZ and bit 7 ESPA at their level
// 0x04: 0x19 gives msg 1, vexo 0x08 and bmz 0x04.
DebugAreas DebugAreasOfOld(std::uint8_t p) {
    DebugAreas a;
    a.msg = p & 0x07;
    a.vexo = (p & 0x08) ? DebugOutput::kVexoData : 0;
    a.bmz = (p & 0x10) ? 0x04 : 0;
    a.ext = (p & 0x80) ? 0x04 : 0;
    return a;
}

namespace {

enum class Area { Msg, Bmz, Ext, Vexo, Sensor, Intern };

struct DebugSource {
    Area area;
    std::uint8_t bit;
    const char* format;  // {0} sequence, {1} group, {2} second number
};

// cp1252 texts; "§" marks where the PC puts its time stamp.
constexpr DebugSource kSources[] = {
    {Area::Msg, 0x01, "\xA7MSG  Alarm Gruppe {1}/{2} Feuer Halle Nord"},
    {Area::Msg, 0x02, "\xA7MSG  Verlauf Gruppe {1}/{2} angezeigt"},
    {Area::Msg, 0x04, "\xA7MSG  an VEXO Bus Gruppe {1}/{2}"},
    {Area::Bmz, 0x01, "\xA7" "BMZ  W Antwort fehlt, Wiederholung {2}"},
    {Area::Bmz, 0x02, "\xA7" "BMZ  I Poll ok {0}"},
    {Area::Bmz, 0x04, "\xA7" "BMZ  D rx 02 31 {2:02X} 03"},
    {Area::Ext, 0x01, "\xA7" "ESPA W NAK vom Rufsystem"},
    {Area::Ext, 0x02, "\xA7" "ESPA I Ruf {1:04} gesendet"},
    {Area::Ext, 0x04, "\xA7" "ESPA D ENQ 1"},
    {Area::Vexo, 0x01, "\xA7VEXO W Ger\xE4t {2} antwortet nicht"},
    {Area::Vexo, 0x02, "\xA7VEXO I Heartbeat {2}"},
    {Area::Vexo, 0x04, "\xA7VEXO D Token {0}"},
    {Area::Vexo, DebugOutput::kVexoData, nullptr},  // bus reports, below
    {Area::Sensor, 0x01, "\xA7SENS W Temperatur hoch {2} C"},
    {Area::Sensor, 0x02, "\xA7SENS I U=24,{2} V"},
    {Area::Sensor, 0x04, "\xA7SENS D ADC {1}"},
    {Area::Intern, 0x01, "\xA7INT  W Stack knapp"},
    {Area::Intern, 0x02, "\xA7INT  I Uptime {0} s"},
    {Area::Intern, 0x04, "\xA7INT  D Heap frei {1}"},
};

// The final return covers values outside the enumeration.
std::uint8_t AreaByte(const DebugAreas& a, Area area) {
    switch (area) {
        case Area::Msg: return a.msg;
        case Area::Bmz: return a.bmz;
        case Area::Ext: return a.ext;
        case Area::Vexo: return a.vexo;
        case Area::Sensor: return a.sensor;
        case Area::Intern: return a.intern;
    }
    return 0;
}

// "<time> VEXO CH1 03 -> 05 ok": who sent to whom on which channel. Now and then a report the
// monitor must refuse: a channel that does not exist, or a line too long to be a report.
std::string BusReport(std::uint32_t n) {
    // Each channel in turn sees a round in which every device sends once and is addressed once.
    const unsigned from = 1 + n % 4, to = 1 + (n + 1) % 4;
    // Channel 3 appears on every seventh report; otherwise the channel alternates between 1 and 2
    // every four reports. n = 3 sends from 04 to 01.
    const unsigned channel = n % 7 == 6 ? 3 : 1 + (n / 4) % 2;
    // Every eleventh report gets an extra suffix, making it the over-long line.
    if (n % 11 == 10) return fmt::format("{}VEXO CH{} {:02} -> {:02} ok, Wiederholung 2", kTimeMark, channel, from, to);
    return fmt::format("{}VEXO CH{} {:02} -> {:02} ok", kTimeMark, channel, from, to);
}

}  // namespace

void DebugOutput::Start(const DebugAreas& areas) {
    areas_ = areas;
    seq_ = 0;
}

// Silent only when no row of kSources has its bit set in its area; the bus-report bit 0x08 counts
// too.
bool DebugOutput::Silent() const {
    for (const auto& s : kSources)
        if (AreaByte(areas_, s.area) & s.bit) return false;
    return true;
}

// Enabled rows are taken round-robin in table order: with three enabled, n = 5 picks the third.
Bytes DebugOutput::Next() {
    std::vector<const DebugSource*> on;
    for (const auto& s : kSources)
        if (AreaByte(areas_, s.area) & s.bit) on.push_back(&s);
    if (on.empty()) return {};
    const std::uint32_t n = seq_++;
    const DebugSource& s = *on[n % on.size()];
    // Arguments: {0} n, {1} a group 1..300, {2} n % 8. Bus reports get n / on.size(), so
    // successive reports number consecutively.
    std::string line = s.format ? fmt::format(fmt::runtime(s.format), n, 1 + n % 300, n % 8) : BusReport(n / on.size());
    line += "\r\n";
    return Bytes(line.begin(), line.end());
}

// Starts with CR LF, so the boot text begins on a line of its own, and every line ends with CR LF.
std::string PowerUpText(std::string_view firmware, std::string_view build, std::string_view deviceId) {
    return fmt::format("\r\nQuelix Boot V2.10\r\nFW: {}\r\nBUILD: {}\r\nDEV-ID: {}\r\nStart Applikation\r\n", firmware,
                       build, deviceId);
}

}  // namespace qx::sim
