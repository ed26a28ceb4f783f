/*
 * Turns the text of a peer script into EspaPeerSteps, one command per line, with every problem
 * collected as a numbered error instead of stopping at the first one. Parser::Line splits off the
 * first word and hands the rest to a handler for that command. Each handler validates its
 * argument, converts UTF-8 text to the bytes the line or modem expects, and only then appends a
 * step, so a faulty line adds no step. The caller runs the script only when errors is empty.
 * EspaMessageBytes and SmsBytes do the byte conversion and are also available outside this file.
 */
#include "espa_peer_script.h"

#include <algorithm>
#include <charconv>

#include "model/codepage.h"

namespace qx::sim {

namespace {

constexpr Text kErrUnknown{
    "ERR9181 Zeile %d: unbekannter Befehl \"%s\". Erlaubt sind timeout, retries, poll, call, block, corrupt-bcc, "
    "raw, wait, pin, modem, gsm-sms.",
    "ERR9181 Line %d: unknown command \"%s\". Use one of timeout, retries, poll, call, block, corrupt-bcc, raw, "
    "wait, pin, modem, gsm-sms."};
constexpr Text kErrNumber{"ERR9182 Zeile %d: \"%s\" erwartet eine Zahl von %d bis %d.",
                          "ERR9182 Line %d: \"%s\" takes a number from %d to %d."};
constexpr Text kErrRecords{
    "ERR9183 Zeile %d: Datensätze werden als ZIFFER=TEXT geschrieben, z. B. call 1=123 2=Feuer.",
    "ERR9183 Line %d: records are written as DIGIT=TEXT, for example call 1=123 2=Fire."};
constexpr Text kErrHex{"ERR9184 Zeile %d: raw erwartet Bytes als zwei Hex-Ziffern, durch Leerzeichen getrennt (raw 05 31).",
                       "ERR9184 Line %d: raw takes bytes as two hex digits separated by blanks (raw 05 31)."};
constexpr Text kErrControl{
    "ERR9185 Zeile %d: der Text enthält ein Steuerzeichen. Steuerzeichen nur mit raw senden.",
    "ERR9185 Line %d: the text holds a control character. Send control characters with raw only."};
constexpr Text kErrTooLong{"ERR9186 Zeile %d: zu lang (höchstens %d Zeichen). Text kürzen.",
                           "ERR9186 Line %d: too long (at most %d characters). Shorten the text."};
constexpr Text kErrNumberText{
    "ERR9187 Zeile %d: gsm-sms erwartet eine Rufnummer aus Ziffern (mit + davor) und dann den Text.",
    "ERR9187 Line %d: gsm-sms takes a phone number of digits (optionally with + in front), then the text."};
constexpr Text kErrArgument{"ERR9188 Zeile %d: \"%s\" erwartet ein Argument.",
                            "ERR9188 Line %d: \"%s\" needs an argument."};
constexpr Text kErrFileSize{"ERR9189 Die Skriptdatei ist größer als %d Bytes. Skript aufteilen.",
                            "ERR9189 The script file is larger than %d bytes. Split the script."};
constexpr Text kErrHeader{"ERR9190 Zeile %d: block erwartet eine Kopfziffer und Datensätze (block 2 7=1).",
                          "ERR9190 Line %d: block takes a header digit and records (block 2 7=1)."};

using Kind = EspaPeerStep::Kind;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// CR counts as blank here, so files with CR LF line ends parse like LF files.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Tested on the UTF-8 text before conversion; bytes of multibyte characters are never below 0x20,
// so only real control characters are refused.
bool HasControl(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// Maps c to the character at the same position in to; characters not in from are returned
// unchanged.
char Substitute(char c, std::string_view from, std::string_view to) {
    const std::size_t i = from.find(c);
    return i == std::string_view::npos ? c : to[i];
}

// Windows-1252 bytes of Ä Ö Ü ä ö ü ß.
constexpr std::string_view kGermanLetters{"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", 7};

struct Parser {
    Lang lang;
    EspaPeerScript script;
    int lineNo = 0;

    template <typename... Args>
    void Error(const Text& t, const Args&... args) {
        // At most kPeerScriptMaxErrors messages are kept; later errors are dropped but the script
        // still fails.
        if (script.errors.size() < kPeerScriptMaxErrors) script.errors.push_back({lineNo, Fmt(t, lang, args...)});
    }

    EspaPeerStep Step(Kind kind) {
        EspaPeerStep s;
        s.kind = kind;
        s.line = lineNo;
        return s;
    }

    bool Number(std::string_view arg, std::string_view word, int lo, int hi, int& out) {
        const char* end = arg.data() + arg.size();
        const auto r = std::from_chars(arg.data(), end, out);
        // from_chars accepts a partial number, so the end-pointer check is what rejects input such
        // as "10s". Empty input and values outside lo..hi give the same error.
        if (arg.empty() || r.ec != std::errc() || r.ptr != end || out < lo || out > hi) {
            Error(kErrNumber, lineNo, std::string(word), lo, hi);
            return false;
        }
        return true;
    }

    // "1=123 2=Fire detector 12": a record starts at DIGIT= at the start or after a blank.
    bool Records(std::string_view s, std::vector<std::pair<char, std::string>>& out) {
        // Example: "1=123 2=Fire detector 12" gives ('1',"123") and ('2',"Fire detector 12"),
        // because "12" is not followed by '=' and so starts no record.
        auto startsRecord = [&](std::size_t i) {
            return i + 1 < s.size() && IsDigit(s[i]) && s[i + 1] == '=' && (i == 0 || IsBlank(s[i - 1]));
        };
        // Empty text or text that does not begin with DIGIT= is refused as a whole.
        if (!startsRecord(0)) return false;
        std::size_t i = 0;
        while (i < s.size()) {
            const char id = s[i];
            std::size_t end = i + 2;
            while (end < s.size() && !startsRecord(end)) ++end;
            out.emplace_back(id, std::string(Trim(s.substr(i + 2, end - i - 2))));
            i = end;
        }
        return true;
    }

    void Block(char header, std::string_view rest) {
        EspaPeerStep st = Step(Kind::Block);
        st.header = header;
        if (!Records(rest, st.records)) return Error(kErrRecords, lineNo);
        std::size_t size = 5;  // SOH, header, STX, ETX, BCC
        for (auto& [id, data] : st.records) {
            if (HasControl(data)) return Error(kErrControl, lineNo);
            // Record 2 goes through EspaMessageBytes and so gets the letter substitution; all
            // other records only go through Utf8ToCp1252.
            data = id == '2' ? EspaMessageBytes(data) : Utf8ToCp1252(data);
            size += data.size() + 2;  // identifier and US (or RS before the next record)
        }
        if (size > kPeerBlockMax) return Error(kErrTooLong, lineNo, static_cast<int>(kPeerBlockMax));
        script.steps.push_back(std::move(st));
    }

    void Raw(std::string_view rest) {
        EspaPeerStep st = Step(Kind::Raw);
        while (!rest.empty()) {
            std::size_t n = 0;
            while (n < rest.size() && !IsBlank(rest[n])) ++n;
            unsigned value = 0;
            const auto r = std::from_chars(rest.data(), rest.data() + n, value, 16);
            // Each token must be exactly two hex digits; "5" or "0x5" fails because n or the end
            // pointer do not match. Example: "raw 05 31" gives the two bytes 0x05 and 0x31.
            if (n != 2 || r.ptr != rest.data() + n) return Error(kErrHex, lineNo);
            st.bytes.push_back(static_cast<char>(value));
            rest = Trim(rest.substr(n));
        }
        if (st.bytes.empty()) return Error(kErrHex, lineNo);
        if (st.bytes.size() > kPeerBlockMax) return Error(kErrTooLong, lineNo, static_cast<int>(kPeerBlockMax));
        script.steps.push_back(std::move(st));
    }

    void Sms(std::string_view rest) {
        std::size_t n = 0;
        while (n < rest.size() && !IsBlank(rest[n])) ++n;
        const std::string_view number = rest.substr(0, n);
        // The number is stored with its '+' and is checked for 1 to 20 digits. The text after it
        // may be empty.
        const std::string_view digits = number.starts_with('+') ? number.substr(1) : number;
        if (digits.empty() || digits.size() > 20 || !std::all_of(digits.begin(), digits.end(), IsDigit))
            return Error(kErrNumberText, lineNo);
        const std::string_view text = Trim(rest.substr(n));
        if (HasControl(text)) return Error(kErrControl, lineNo);
        EspaPeerStep st = Step(Kind::GsmSms);
        st.bytes = std::string(number);
        st.text = SmsBytes(text);
        // The limit applies after conversion, to the bytes the modem will receive.
        if (st.text.size() > kPeerSmsMax) return Error(kErrTooLong, lineNo, static_cast<int>(kPeerSmsMax));
        script.steps.push_back(std::move(st));
    }

    void Text(Kind kind, std::string_view word, std::string_view rest, std::size_t max) {
        if (rest.empty()) return Error(kErrArgument, lineNo, std::string(word));
        if (HasControl(rest)) return Error(kErrControl, lineNo);
        // Unlike the limit in Sms, this one counts UTF-8 bytes, before Utf8ToCp1252.
        if (rest.size() > max) return Error(kErrTooLong, lineNo, static_cast<int>(max));
        EspaPeerStep st = Step(kind);
        st.bytes = Utf8ToCp1252(rest);
        script.steps.push_back(std::move(st));
    }

    void Numbered(Kind kind, std::string_view word, std::string_view rest, int lo, int hi) {
        EspaPeerStep st = Step(kind);
        if (Number(rest, word, lo, hi, st.value)) script.steps.push_back(std::move(st));
    }

    void Line(std::string_view line) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') return;
        std::size_t n = 0;
        while (n < line.size() && !IsBlank(line[n])) ++n;
        const std::string_view word = line.substr(0, n);
        const std::string_view rest = Trim(line.substr(n));
        if (word == "timeout") return Numbered(Kind::Timeout, word, rest, 10, 600000);
        if (word == "retries") return Numbered(Kind::Retries, word, rest, 0, 100);
        if (word == "wait") return Numbered(Kind::Wait, word, rest, 0, 3600000);
        // A bare corrupt-bcc means 1.
        if (word == "corrupt-bcc") return Numbered(Kind::CorruptBcc, word, rest.empty() ? "1" : rest, 1, 100);
        // poll takes no argument; anything after it is ignored.
        if (word == "poll") return script.steps.push_back(Step(Kind::Poll));
        if (word == "call") return Block('1', rest);
        if (word == "block") {
            // Example: "block 2 7=1" has header '2' and records "7=1". At least one character must
            // follow the digit and its blank.
            if (rest.size() < 3 || !IsDigit(rest[0]) || !IsBlank(rest[1])) return Error(kErrHeader, lineNo);
            return Block(rest[0], Trim(rest.substr(2)));
        }
        if (word == "raw") return Raw(rest);
        if (word == "pin") return Text(Kind::Pin, word, rest, 16);
        if (word == "modem") return Text(Kind::Modem, word, rest, kPeerBlockMax);
        if (word == "gsm-sms") return Sms(rest);
        // The unknown word is cut to 40 bytes and passed through both conversions before it is
        // shown in the message.
        Error(kErrUnknown, lineNo, Cp1252ToUtf8(Utf8ToCp1252(word.substr(0, 40))));
    }
};

}  // namespace

// Ä becomes '[' and so on, position by position through the two strings.
std::string EspaMessageBytes(std::string_view utf8) {
    std::string s = Utf8ToCp1252(utf8);
    for (char& c : s) c = Substitute(c, kGermanLetters, "[\\]{|}~");
    return s;
}

std::string SmsBytes(std::string_view utf8) {
    std::string s = Utf8ToCp1252(utf8);
    for (char& c : s) c = Substitute(c, kGermanLetters, "[\\^{|~\x1E");
    return s;
}

EspaPeerScript ParseEspaPeerScript(std::string_view text, Lang lang) {
    Parser p{lang, {}, 0};
    // An oversized file gets a single error and no line is parsed.
    if (text.size() > kPeerScriptMaxBytes) {
        p.Error(kErrFileSize, static_cast<int>(kPeerScriptMaxBytes));
        return p.script;
    }
    while (!text.empty()) {
        ++p.lineNo;
        const std::size_t nl = text.find('\n');
        p.Line(text.substr(0, nl));
        // A final line without a newline is still parsed; a trailing newline adds no empty line.
        // Line numbers start at 1.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    return p.script;
}

}  // namespace qx::sim
