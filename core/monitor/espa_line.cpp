/*
 * Emulates the answering side of an ESPA line, or a GSM modem, one byte at a time. OnReceive
 * routes each byte to EspaChar or GsmChar, which collect it in ReceiveStr, recognise a finished
 * block, command or SMS text, answer through Io and show the exchange. ShowLine makes a hex line
 * and a data line, and ShowTelegram adds the decoded telegram; these go to the Views callbacks
 * and, with logging on, to the log sink. Every answer resets an error count that each OnErrorTimer
 * tick raises; Poll hands that callback to the timer.
 */
#include "monitor/espa_line.h"

#include <array>

#include "model/codepage.h"
#include "trace/trace_text.h"

namespace qx {

namespace {

constexpr char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kEOT = 0x04, kENQ = 0x05, kACK = 0x06, kLF = 0x0A,
               kCR = 0x0D, kNAK = 0x15, kCAN = 0x18, kSUB = 0x1A, kRS = 0x1E, kUS = 0x1F;

// The box names no code: the ERR1044 line follows at the next timer tick.
constexpr Text kGsmSeen{"Empfangen wurde ein GSM Protokoll\r\n\r\nBitte richtiges Protokoll einstellen",
                        "A GSM protocol was received\r\n\r\nPlease set the correct protocol"};
constexpr Text kEspaSeen{"Empfangen wurde ein ESPA Protokoll\r\n\r\nBitte richtiges Protokoll einstellen",
                         "An ESPA protocol was received\r\n\r\nPlease set the correct protocol"};
constexpr Text kWrongProtocol{"ERR1044 Falsches Protokoll Bitte Prüfen  Verbindung wird geschlossen",
                              "ERR1044 Wrong protocol, please check  Closing the connection"};
constexpr Text kPortProblem{"ERR1045 Problem mit ESPA Schnittstelle %s Verbindung wird geschlossen",
                            "ERR1045 Problem with the ESPA interface %s Closing the connection"};
constexpr Text kStarted{"Aufzeichnung gestartet", "Recording started"};
constexpr Text kNoPeerAtStart{
    "WRN4620 An %s meldet sich keine Gegenstelle (CTS aus). Prüfen Sie: Kabel und Stecker, ob RTS der "
    "Gegenstelle auf CTS liegt, ob das Gerät eingeschaltet ist und die richtige Schnittstelle gewählt ist",
    "WRN4620 No partner answers on %s (CTS off). Check: cable and plugs, that the partner's RTS is wired "
    "to CTS, that the device is switched on and the right interface is chosen"};
constexpr Text kNoTraffic{
    "WRN4621 %s: seit 30 Sekunden keine Anfrage der Gegenstelle. Prüfen Sie: Kabel und Stecker, ob das Gerät "
    "eingeschaltet ist und seine Ausgabe aktiv ist, Geschwindigkeit und Format unter Einstellungen",
    "WRN4621 %s: no request from the partner for 30 seconds. Check: cable and plugs, that the device is "
    "switched on and its output active, speed and format under Settings"};
constexpr Text kStopped{"Aufzeichnung beendet", "Recording stopped"};

// The digit after SOH picks the header. Every label has the same width so the fields line up, and
// '1' and '4' share one label.
std::string_view HeaderText(char digit) {
    switch (digit) {
        case '1': return "Call to pager      ";
        case '2': return "Status Information ";
        case '3': return "Status Request     ";
        case '4': return "Call to pager      ";
        default: return "Unbekannt          ";
    }
}

// Identifiers '1' to '8' map to the labels in order. Any other identifier gives an empty view,
// which DecodeTelegram shows as unknown.
std::string_view IdentifierLabel(char id) {
    static constexpr std::array<std::string_view, 8> kLabels{" Pager Nr. ", " Message ",      " Beep ",
                                                             " Call type ", " Transm. ",      " Priority ",
                                                             " Call Status ", " System Status "};
    if (id < '1' || id > '8') return {};
    return kLabels[static_cast<std::size_t>(id - '1')];
}

// German national variant of 7-bit ASCII, as the paging message uses it (Windows-1252 result).
char MessageChar(char c) {
    switch (c) {
        case '[': return '\xC4';
        case '\\': return '\xD6';
        case ']': return '\xDC';
        case '{': return '\xE4';
        case '|': return '\xF6';
        case '}': return '\xFC';
        case '~': return '\xDF';
        default: return c;
    }
}

// GSM alphabet positions the modem text uses for the German letters.
char SmsChar(char c) {
    switch (c) {
        case '[': return '\xC4';
        case '\\': return '\xD6';
        case '^': return '\xDC';
        case '{': return '\xE4';
        case '|': return '\xF6';
        case '~': return '\xFC';
        case kRS: return '\xDF';
        default: return c;
    }
}

// An empty result means the byte is shown as itself or, when it follows ETX, as hex.
std::string_view DataName(char c) {
    switch (c) {
        case kSOH: return "<SOH> ";
        case kSTX: return "<STX> ";
        case kETX: return "<ETX> ";
        case kEOT: return "<EOT> ";
        case kCAN: return "<CAN> ";
        case kENQ: return "<ENQ> ";
        case kACK: return "<ACK> ";
        case kLF: return "<LF> ";
        case kCR: return "<CR> ";
        case kNAK: return "<NAK> ";
        case kSUB: return "<CTRLZ> ";
        case kUS: return "<US> ";
        case kRS: return "<RS> ";
        default: return {};
    }
}

bool Contains(std::string_view s, std::string_view marker) { return s.find(marker) != std::string_view::npos; }

constexpr std::string_view kPinCommand = "+CPIN=";

// The SIM PIN the device hands to the modem never reaches a view or a log in the clear.
std::string MaskPin(std::string_view line) {
    // Only the first "+CPIN=" is masked, from after it to the line end, keeping the length:
    // AT+CPIN=1234\r gives AT+CPIN=****\r.
    std::string out(line);
    const std::size_t at = out.find(kPinCommand);
    if (at == std::string::npos) return out;
    for (std::size_t i = at + kPinCommand.size(); i < out.size() && out[i] != kCR && out[i] != kLF; ++i) out[i] = '*';
    return out;
}

void AppendBounded(std::string& s, char c, std::size_t max) {
    if (s.size() < max) s.push_back(c);
}

}  // namespace

// Example: for SOH 'A' 'B' ETX x, the result is 0x41^0x42^0x03 = 0x00. A block of two bytes or
// fewer gives 0.
std::uint8_t EspaBcc(std::string_view block) {
    std::uint8_t bcc = 0;
    for (std::size_t i = 1; i + 1 < block.size(); ++i) bcc ^= static_cast<std::uint8_t>(block[i]);
    return bcc;
}

std::string EspaBccCheck(std::string_view block, bool* ok) {
    const std::uint8_t bcc = EspaBcc(block);
    // An empty block never passes; otherwise its last byte must equal the computed BCC, which the
    // error text shows as hex.
    const bool good = !block.empty() && static_cast<std::uint8_t>(block.back()) == bcc;
    if (ok) *ok = good;
    if (good) return "   CS  OK";
    return "   CS  ERROR  Soll " + std::string(ByteToHex(bcc));
}

std::string EspaDataText(std::string_view line) {
    std::string out;
    char prev = 0;
    for (char c : line) {
        const std::string_view name = DataName(c);
        if (!name.empty()) {
            out += name;
        } else if (prev == kETX) {
            out += ByteToHex(static_cast<std::uint8_t>(c));
        } else {
            out.push_back(c);
        }
        prev = c;
    }
    return out;
}

std::string DecodeTelegram(std::string_view s) {
    // Bytes before the first SOH are skipped; SOH plus the header digit is the least that can give
    // a result.
    const std::size_t soh = s.find(kSOH);
    s = soh == std::string_view::npos ? std::string_view{} : s.substr(soh);
    if (s.size() < 2) return {};
    s.remove_prefix(1);
    std::string out(HeaderText(s[0]));
    const std::size_t stx = s.find(kSTX);
    // Without an STX, or with nothing after it, there is no telegram.
    if (stx == std::string_view::npos || s.size() - stx < 2) return {};
    s.remove_prefix(stx + 1);
    bool last = false;
    // Each field is an identifier, US, the data, then RS or ETX. A field without US is taken as
    // the last one.
    while (!s.empty() && !last) {
        const std::size_t us = s.find(kUS);
        if (us == std::string_view::npos) last = true;
        const char id = s[0];
        const std::string_view label = IdentifierLabel(id);
        if (label.empty()) {
            // An unknown identifier replaces everything gathered so far, the header included, with
            // the unknown label.
            out = "Unbekannt          ";
        } else {
            out += label;
        }
        if (us != std::string_view::npos) s.remove_prefix(us + 1);
        std::size_t sep = s.find(kRS);
        if (sep == std::string_view::npos) {
            sep = s.find(kETX);
            // Data followed by neither RS nor ETX yields no telegram at all.
            if (sep == std::string_view::npos) return {};
            last = true;
        }
        std::string data(s.substr(0, sep));
        if (id == '2')
            for (char& c : data) c = MessageChar(c);
        // Example: SOH '1' STX '1' US "123" RS '2' US "Hi" ETX gives the pager header, then "
        // Pager Nr. >123<" and " Message >Hi<", each followed by four blanks.
        out += '>';
        out += data;
        out += "<    ";
        s.remove_prefix(sep + 1);
    }
    return out;
}

EspaLine::EspaLine(const Clock& clock, UserDialogs& dialogs, Lang lang, Io io, Views views, EspaLogSink* logs)
    : clock_(clock),
      dialogs_(dialogs),
      lang_(lang),
      io_(std::move(io)),
      views_(std::move(views)),
      logs_(logs),
      timer_(clock, kErrorTimerMs) {}

void EspaLine::SetMode(int myDevice) {
    MyDevice_ = myDevice == 1 ? 1 : 2;
    GeraetName_ = MyDevice_ == 1 ? "ESPA" : "GSM";
}

std::string EspaLine::TimeSec() const {
    std::string t;
    AppendTimeSec(t, clock_.Local());
    t += ' ';
    return t;
}

void EspaLine::Start() {
    ReceiveStr.clear();
    WrongProtocoll_ = false;
    pinAsked_ = false;
    FEspaErrorCount = 0;
    FEspaError = false;
    listening_ = true;
    if (views_.status) views_.status(3, " Status " + GeraetName_ + " OK ");
    timer_.SetEnabled(true);
    InfoLine(kStarted.in(lang_));
    // Only a CTS read as off gives the warning; an unreadable status gives none here.
    if (io_.readCts && io_.readCts() == std::optional<bool>(false)) InfoLine(Fmt(kNoPeerAtStart, lang_, portName_));
}

void EspaLine::Stop() {
    // The timer goes off first, so no tick runs on the stopped line; CAN is shown as a TX line,
    // then sent.
    timer_.SetEnabled(false);
    SendChar(kCAN);
    listening_ = false;
    if (views_.status) views_.status(3, " Status");
    InfoLine(kStopped.in(lang_));
}

void EspaLine::InfoLine(std::string_view utf8Text) {
    const std::string line = TimeSec() + std::string(utf8Text);
    for (const auto* view : {&views_.hex, &views_.data, &views_.telegram})
        if (*view) (*view)(line);
    if (logs_) logs_->InfoLine(line);
}

void EspaLine::ShowLine(Dir dir, std::string_view rawLine, std::string_view suffix) {
    // In GSM mode the PIN is masked before any hex, data or log line is made.
    const std::string masked = MyDevice_ == 1 ? std::string() : MaskPin(rawLine);
    const std::string_view line = MyDevice_ == 1 ? rawLine : std::string_view(masked);
    const std::string_view dirText = dir == Dir::Rx ? "RX: " : "TX: ";
    const std::string time = TimeSec();

    std::string hex(dirText);
    AppendHexBlank(hex, line);
    // Log lines depend on the logging switch; views get every line.
    if (logging && logs_) logs_->HexLine(hex);
    if (views_.hex) views_.hex(time + hex);

    const std::string data = std::string(dirText) + ReadableCp1252(EspaDataText(line) + std::string(suffix));
    if (logging && logs_) logs_->DataLine(data);
    if (views_.data) views_.data(time + data);

    // A call is listed only for a block taken (EspaChar): a refused block comes again and is one call.
    if (MyDevice_ != 1 && !GSM_Text.empty()) {
        // GSM_Text is non-empty only during GsmTextEnd's ShowLine call, so each SMS is listed
        // once.
        ShowTelegram("  SMS to :  " + GSM_Nr + "     Text >" + GSM_Text + "<");
    }
}

void EspaLine::ShowTelegram(std::string_view body) {
    if (body.empty()) return;
    const std::string line = TimeSec() + ReadableCp1252(body);
    if (logging && logs_) logs_->TelegramLine(line);
    if (views_.telegram) views_.telegram(line);
}

void EspaLine::SendChar(char c) { SendText(std::string_view(&c, 1)); }

void EspaLine::SendText(std::string_view text) {
    // Shown before it is sent, so the TX line comes before any reply.
    ShowLine(Dir::Tx, text);
    if (io_.send) io_.send(text);
}

void EspaLine::ShowAndEmpty() {
    ShowLine(Dir::Rx, ReceiveStr);
    ReceiveStr.clear();
}

void EspaLine::WrongProtocolBox(const Text& text) {
    WrongProtocoll_ = true;
    dialogs_.Show(DialogKind::Error, text.in(lang_));
}

std::size_t EspaLine::OnReceive(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Read before the byte is handled, so one more byte is taken after the flag is set.
        // Flagged at byte 3 of 10, the result is 5.
        const bool stopAfterThis = WrongProtocoll_;
        if (MyDevice_ == 1) {
            EspaChar(bytes[i]);
        } else {
            GsmChar(bytes[i]);
        }
        if (stopAfterThis) return i + 1;
    }
    return bytes.size();
}

void EspaLine::EspaChar(char c) {
    if (logging && logs_) logs_->RawBytes(std::string_view(&c, 1));
    // A new block while something is pending: the pending part is shown, the block starts clean.
    if (c == kSOH && !ReceiveStr.empty() && ReceiveStr.back() != kETX) ShowAndEmpty();  // not a BCC of 01
    // A full line that no rule took is shown and, if it was a block, refused, so that the
    // device repeats it instead of the monitor going deaf.
    if (ReceiveStr.size() >= kLineMax) {
        const bool block = InBlock();
        ShowAndEmpty();
        if (block) SendChar(kNAK);
    }
    ReceiveStr.push_back(c);
    if (WrongProtocoll_) return;

    // EOT '2' ENQ inside the buffer is shown as a line of its own.
    if (Contains(ReceiveStr, "\x04" "2\x05")) ShowAndEmpty();
    if (Contains(ReceiveStr, "AT\r")) WrongProtocolBox(kGsmSeen);
    // The leading EOT is shown at once below, so EOT, '2', ENQ arrives here as exactly '2' ENQ and
    // is answered with EOT.
    if (ReceiveStr == "2\x05") {
        ShowAndEmpty();
        SendChar(kEOT);
        Answered();
    }
    // Any buffer whose fourth byte is ENQ is answered with ACK.
    if (ReceiveStr.size() > 3 && ReceiveStr[3] == kENQ) {
        ShowAndEmpty();
        SendChar(kACK);
        Answered();
    }
    if (!ReceiveStr.empty() && ReceiveStr[0] == kEOT) ShowAndEmpty();
    const std::size_t n = ReceiveStr.size();
    // A second-last ETX means the last byte is the BCC: SOH '1' STX x ETX bcc has n = 6 and ETX at
    // index 4.
    if (n > 4 && ReceiveStr[n - 2] == kETX) {
        bool ok = false;
        const std::string suffix = EspaBccCheck(ReceiveStr, &ok);
        ShowLine(Dir::Rx, ReceiveStr, suffix);
        if (ok) ShowTelegram(DecodeTelegram(ReceiveStr));
        ReceiveStr.clear();
        SendChar(ok ? kACK : kNAK);  // a corrupt block is refused so that the device repeats it
        Answered();
    }
    // Outside a block, CR LF ends a text line.
    if (!InBlock() && Contains(ReceiveStr, "\r\n")) ShowAndEmpty();
}

void EspaLine::GsmChar(char c) {
    // Every byte is echoed before it is handled.
    if (io_.send) io_.send(std::string_view(&c, 1));  // echo, as a modem does
    // Once the buffer holds "+CPIN=", the raw log gets '*' for each byte until the line ends. This
    // log does not check the logging switch.
    const bool secret = Contains(ReceiveStr, kPinCommand) && c != kCR && c != kLF;
    if (logs_) logs_->RawBytes(secret ? std::string_view("*") : std::string_view(&c, 1));
    if (c != kLF) AppendBounded(ReceiveStr, c, kLineMax);
    if (WrongProtocoll_) return;
    // The ESPA sequences 1 ENQ 2 ENQ or EOT 2 ENQ on a modem line flag the wrong protocol.
    if (Contains(ReceiveStr, "1\x05" "2\x05") || Contains(ReceiveStr, "\x04" "2\x05")) {
        WrongProtocolBox(kEspaSeen);
    }
    if (c == kCR) GsmCommandEnd();
    if (c == kSUB) GsmTextEnd();
}

void EspaLine::GsmCommandEnd() {
    const std::string line = ReceiveStr;
    ShowLine(Dir::Rx, line);
    SendText("\r\n");
    // Example: AT+CMGS="12345" sets GSM_Nr to 12345 and, after the wait, prompts with '>'. Without
    // two quotes the number is empty.
    const bool cmgs = Contains(line, "+CMGS");
    if (cmgs) {
        const std::size_t q1 = line.find('"');
        const std::size_t q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        GSM_Nr = q2 == std::string::npos ? std::string() : line.substr(q1 + 1, q2 - q1 - 1);
        if (io_.wait) io_.wait(kModemWaitMs);
        SendText(">");
    }
    if (Contains(line, "+CPIN?")) {
        // The first query is answered SIM PIN, every later one READY.
        SendText(pinAsked_ ? "+CPIN: READY\r\n" : "+CPIN: SIM PIN\r\n");
        pinAsked_ = true;
        if (io_.wait) io_.wait(kModemWaitMs);
    }
    // Every other AT line, the PIN query included, gets OK and counts as an answer; a CMGS line
    // waits for its text instead.
    if (Contains(line, "AT") && !cmgs) {
        SendText("OK\r\n");
        Answered();
    }
    ReceiveStr.clear();
}

void EspaLine::GsmTextEnd() {
    // Each CR line clears the buffer, so it holds the text after the last CR, up to SUB.
    for (char& c : ReceiveStr) c = SmsChar(c);
    GSM_Text = ReceiveStr;
    if (!GSM_Text.empty() && GSM_Text.back() == kSUB) GSM_Text.pop_back();
    ShowLine(Dir::Rx, ReceiveStr);
    // Cleared right after ShowLine, so later lines do not list the SMS again.
    GSM_Nr.clear();
    GSM_Text.clear();
    SendText("+CMGS \r\n");
    if (io_.wait) io_.wait(kModemWaitMs);
    SendText("OK\r\n");
    Answered();
    ReceiveStr.clear();
}

void EspaLine::Poll() {
    timer_.Poll([this] { OnErrorTimer(); });
}

void EspaLine::OnErrorTimer() {
    if (!listening_) return;
    // The box appeared on receive; the ERR1044 line and Stop follow on the next tick.
    if (WrongProtocoll_) {
        InfoLine(kWrongProtocol.in(lang_));
        Stop();
        return;
    }
    if (io_.readCts) {
        const std::optional<bool> cts = io_.readCts();
        // An unreadable CTS ends listening through PortFailed.
        if (!cts) return PortFailed();
        if (views_.status) views_.status(4, *cts ? " RTS  OK " : " RTS  ERROR ");
    }
    // The count is capped at kCountCap. Thirty 1000 ms ticks without an answer raise the error,
    // and the first tick after Answered clears it.
    if (FEspaErrorCount < kCountCap) ++FEspaErrorCount;
    SetEspaError(FEspaErrorCount >= kErrorAfterTicks);
}

void EspaLine::PortFailed() {
    if (!listening_) return;
    InfoLine(Fmt(kPortProblem, lang_, portName_));
    Stop();
}

void EspaLine::SetEspaError(bool v) {
    // Acts only on a change, so the status and the WRN4621 line appear once per transition.
    if (v == FEspaError) return;
    FEspaError = v;
    if (views_.status) views_.status(3, " Status " + GeraetName_ + (v ? " ERROR " : " OK "));
    if (v) InfoLine(Fmt(kNoTraffic, lang_, portName_));
}

}  // namespace qx
