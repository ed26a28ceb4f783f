/*
 * Turns the device's raw debug bytes into stamped, readable lines. OnReceive names control bytes,
 * puts the PC time at time marks, and gathers characters until CR or LF. EndOfLine then sends a
 * bus line to the status model when Vexo_Data is set, and passes the line out. Poll drives a 200
 * ms timeout that runs only until the first complete line. On timeout it falls back to 19200 baud
 * for a long unended line, or offers the older start command when nothing usable came. Free
 * functions pack the check boxes into option bytes.
 */
#include "trace/debug_stream.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "model/codepage.h"
#include "trace/trace_text.h"

namespace qx {

namespace {

constexpr Text kErrChannel{"ERR3000 Kanal oder Adressfehler >%s<", "ERR3000 Channel or address error >%s<"};
constexpr Text kErrData{"ERR3001 Falsche Daten >%s<", "ERR3001 Invalid data >%s<"};
constexpr Text kWrnFallback{"WRN3002 Fallback auf Debug Speed 19200 weil zu viele falsche Zeichen",
                            "WRN3002 Fallback to debug speed 19200 due to too many invalid characters"};
constexpr Text kWrnTimeout{"WRN3013 RECEIVE TIMEOUT >%s<  length %d", "WRN3013 RECEIVE TIMEOUT >%s<  length %d"};
constexpr Text kInfNoStart{"INF3000 RECEIVE INFO >Geraet erkennt die Startparameter nicht<",
                           "INF3000 RECEIVE INFO >Device does not recognize the start parameters<"};
constexpr Text kInfOldFirmware{
    "INF3001 Gerät Firmware unterstützt neue Debug Parameter nicht\r\n"
    "Support nur Parameter aus dem Reiter Meldungen\r\n\r\nMit dem Debuging fortfahren ?",
    "INF3001 Device firmware does not support new debug parameters\r\n"
    "Only parameters from the Messages tab are supported\r\n\r\nContinue debugging?"};
constexpr Text kEndLine{"%s DEBUG End      >------------------------<", "%s DEBUG End      >------------------------<"};

constexpr char kTimeMark = '\xA7';

// Indexed by byte value: a non-empty entry replaces that byte with its name, and all other bytes
// pass unchanged.
struct NameTable {
    std::array<std::string_view, 256> names{};
    constexpr NameTable() {
        names[0x01] = "<SOH>";
        names[0x02] = "<STX>";
        names[0x03] = "<ETX>";
        names[0x04] = "<EOT>";
        names[0x05] = "<ENQ>";
        names[0x06] = "<ACK>";
        names[0x15] = "<NAK>";
        names[0x1A] = "<CTRLZ>";
        names[0x1F] = "<US>";
        names[0x1E] = "<RS>";
    }
};
constexpr NameTable kNames;

// Flags fill the byte from bit 0 upward, so {true, false, true} gives 0x05.
std::uint8_t Bits(std::initializer_list<bool> flags) {
    std::uint8_t v = 0, bit = 1;
    for (bool f : flags) {
        if (f) v |= bit;
        bit = static_cast<std::uint8_t>(bit << 1);
    }
    return v;
}

bool ParseDecimal(std::string_view s, int& out) {
    // At most nine digits, so from_chars cannot overflow an int, and any trailing character such
    // as in "12a" fails the parse.
    if (s.empty() || s.size() > 9) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::vector<std::string_view> SplitBlanks(std::string_view s) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) tokens.push_back(s.substr(start, i - start));
    }
    return tokens;
}

}  // namespace

DebugOptionBytes OptionBytesOf(const DebugCheckBoxes& b) {
    DebugOptionBytes o;
    o.dbgOptionMsg = Bits({b.Msg_Meldung, b.Msg_Dbg, b.Msg_2VEXO});
    o.dbgOptionBmz = Bits({b.BMZ_Warn, b.BMZ_Info, b.BMZ_Debug});
    o.dbgOptionExt = Bits({b.Ext_Warn, b.Ext_Info, b.Ext_Debug});
    o.dbgOptionVexo = Bits({b.Vexo_Warn, b.Vexo_Info, b.Vexo_Dbg, b.Vexo_Data});
    o.dbgOptionSensor = Bits({b.Sensor_Warn, b.Sensor_Info, b.Sensor_Debug});
    o.dbgOptionIntern = Bits({b.Intern_Warn, b.Intern_Info, b.Intern_Dbg});
    return o;
}

std::array<std::uint8_t, 8> BuildDebugOptions(const DebugOptionBytes& o) {
    return {o.dbgOptionMsg, o.dbgOptionBmz, o.dbgOptionExt, o.dbgOptionVexo, o.dbgOptionSensor, o.dbgOptionIntern,
            0x00, 0x00};
}

std::uint8_t DebugParaOf(const DebugCheckBoxes& b) {
    // Bits 5 and 6 stay clear, so Msg_Meldung and Ext_Debug alone give 0x81.
    return Bits({b.Msg_Meldung, b.Msg_Dbg, b.Msg_2VEXO, b.Vexo_Data, b.BMZ_Debug, false, false, b.Ext_Debug});
}

BusReport ParseBusReport(std::string_view line) {
    BusReport r;
    const std::size_t arrow = FindBeforeNul(line, "->");
    // No "->" before a NUL, or one at 1-based position 20 or lower, means the line is no bus
    // report.
    if (arrow == std::string_view::npos || arrow + 1 <= 20) return r;
    const std::size_t pos = arrow + 1;  // 1-based
    // A report needs more than four characters after that position and fewer than 35 in all;
    // otherwise its data are bad.
    if (!(line.size() > pos + 4 && line.size() < 35)) {
        r.kind = BusReport::Kind::BadData;
        return r;
    }
    r.kind = BusReport::Kind::BadChannelOrAddress;
    const auto tokens = SplitBlanks(line);
    // From here any failure is a channel or address error. The channel is the third character of
    // the third token: a digit as is, or a letter counted from A as 1.
    if (tokens.size() < 6 || tokens[2].size() < 3) return r;
    const unsigned char c = static_cast<unsigned char>(tokens[2][2]);
    if (std::isdigit(c)) {
        r.channel = c - '0';
    } else if (std::isalpha(c)) {
        r.channel = std::toupper(c) - 'A' + 1;
    }
    // Tokens "a", "b", "CH1", "5", "->", "12" give channel 1, sender 5 and addressed 12.
    if (!ParseDecimal(tokens[3], r.sender) || !ParseDecimal(tokens[5], r.addressed)) return r;
    if ((r.channel == 1 || r.channel == 2) && r.sender >= 0 && r.sender <= 31 && r.addressed >= 0 &&
        r.addressed <= 31)
        r.kind = BusReport::Kind::Ok;
    return r;
}

DebugStream::DebugStream(const Clock& clock, UserDialogs& dialogs, Lang lang, Events events)
    : clock_(clock), dialogs_(dialogs), lang_(lang), ev_(std::move(events)), timer_(clock, kTimeoutMs) {}

void DebugStream::Start() {
    startActive = true;
    timerCount = 0;
    timer_.SetEnabled(true);
    if (status) status->SetTimerActive(true);
}

void DebugStream::Stop() {
    timer_.SetEnabled(false);
    if (status) status->SetTimerActive(false);
}

std::string DebugStream::EndLine() const {
    std::string t;
    AppendTimeMs(t, clock_.Local());
    t += ' ';
    return Fmt(kEndLine, lang_, t.c_str());
}

void DebugStream::OnReceive(std::string_view chunk) {
    timerCount = 0;
    if (chunk.empty()) return;
    // A chunk starting with NUL is shown only as <0OH>, and the rest of it is dropped.
    if (chunk[0] == '\0') {
        AppendMarked("<0OH>");
        return;
    }
    AppendMarked(chunk);
}

// Names control characters and puts the PC time where the device marked it; only the
// part before a NUL is searched, the rest passes unchanged.
void DebugStream::AppendMarked(std::string_view chunk) {
    const std::size_t searched = BeforeNul(chunk).size();
    marked_.clear();
    std::string time;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        const std::string_view name = i < searched ? kNames.names[static_cast<unsigned char>(c)] : std::string_view{};
        if (!name.empty()) {
            marked_ += name;
        } else if (c == kTimeMark && i < searched) {
            // The time is read once per chunk, so every mark in one chunk gets the same stamp.
            if (time.empty()) {
                AppendTimeMs(time, clock_.Local());
                time += ' ';
            }
            marked_ += time;
        } else {
            marked_.push_back(c);
        }
    }
    // A line stops growing at kLineMax. While the start timeout runs, extra characters are
    // dropped; after it, the full line is sent and a new one begins.
    for (char c : marked_) {
        if (c == '\r' || c == '\n') {
            EndOfLine();
        } else if (DebugLine.size() < kLineMax) {
            DebugLine.push_back(c);
        } else if (!timer_.Enabled()) {
            // A line without end while data flows: shown in pieces instead of growing.
            EndOfLine();
            DebugLine.push_back(c);
        }
    }
}

void DebugStream::EndOfLine() {
    // The bus check runs before the line is added, so an error note comes ahead of its line. An
    // empty line yields no report.
    if (boxes.Vexo_Data) ReportBus();
    if (!DebugLine.empty()) {
        // The first complete line ends the start phase and turns the timeout off; only Start turns
        // it on again.
        startActive = false;
        timer_.SetEnabled(false);
        AddLine(ReadableCp1252(DebugLine));
        ++msgCount;
    }
    DebugLine.clear();
}

void DebugStream::ReportBus() {
    const BusReport r = ParseBusReport(DebugLine);
    switch (r.kind) {
        case BusReport::Kind::None: return;
        case BusReport::Kind::BadData: AddLine(Fmt(kErrData, lang_, ReadableCp1252(DebugLine))); return;
        case BusReport::Kind::BadChannelOrAddress:
            AddLine(Fmt(kErrChannel, lang_, ReadableCp1252(DebugLine)));
            return;
        case BusReport::Kind::Ok:
            if (status) {
                status->SetData(r.sender, r.channel, 0);
                // The sender proves the channel alive, while the addressed device only gets the
                // tentative mark.
                status->SetData(r.addressed, r.channel, 1);
            }
            return;
    }
}

void DebugStream::AddLine(const std::string& utf8) {
    if (ev_.addLine) ev_.addLine(utf8);
}

void DebugStream::Poll() {
    timer_.Poll([this] { OnTimeoutTick(); });
}

void DebugStream::OnTimeoutTick() {
    if (!timer_.Enabled()) return;
    // With 200 ms ticks this acts on the sixth tick, about 1.2 s after the last receipt.
    if (++timerCount <= kTimeoutTicks) return;
    timerCount = 0;
    // More than 80 unended characters trigger the fallback. The line is kept and the timer stays
    // on, so without a line end the fallback repeats six ticks later.
    if (DebugLine.size() > kGarbageAbove) {
        AddLine(Fmt(kWrnFallback, lang_));
        boxes.Speed = false;
        if (ev_.fallbackTo19200) ev_.fallbackTo19200();
        return;
    }
    if (!DebugLine.empty()) {
        AddLine(Fmt(kWrnTimeout, lang_, ReadableCp1252(DebugLine), static_cast<int>(DebugLine.size())));
        ++msgCount;
        // A lone <ACK> while still starting is handled like silence: the older start command is
        // offered.
        if (startActive && DebugLine == "<ACK>") DebugStartFallback();
    } else if (startActive) {
        DebugStartFallback();
    }
    DebugLine.clear();
}

void DebugStream::DebugStartFallback() {
    startActive = false;
    AddLine(Fmt(kInfNoStart, lang_));
    // Any answer but No, Cancel included, sends the older command. startActive is already off, so
    // this happens at most once per Start.
    if (dialogs_.Show(DialogKind::YesNo, Fmt(kInfOldFirmware, lang_)) == DialogAnswer::No) return;
    if (ev_.sendOldStart) ev_.sendOldStart(DebugParaOf(boxes));
}

}  // namespace qx
