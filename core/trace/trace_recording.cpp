/*
 * Builds the pieces of a trace save. Header and footer lines are labelled in the chosen language
 * and converted to Windows-1252, and a recording collects line pairs with their raw bytes. The
 * three file names come from one base, and the raw, text and hex files are written atomically in
 * turn. MayOverwrite asks about each existing file before a save. PumpStream is the receive loop:
 * it reads the port until a stop, a deadline or a read error, and hands bytes and idle turns to
 * callbacks.
 */
#include "trace/trace_recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "model/atomic_file.h"
#include "model/codepage.h"
#include "trace/trace_text.h"

namespace qx {

namespace {

constexpr Text kStarted{"Trace gestartet : ", "Trace started: "};
constexpr Text kEnded{"Trace beendet : ", "Trace ended  : "};
constexpr Text kDevice{"Gerät       : ", "Device       : "};
constexpr Text kLabel{"Bezeichnung : ", "Label        : "};
constexpr Text kBuild{"Build       : ", "Build        : "};
constexpr Text kDeviceId{"Geräte ID   : ", "Device ID    : "};
constexpr Text kManufacturer{"Hersteller  : ", "Manufacturer : "};
constexpr Text kControlUnit{"Zentrale    : ", "Control Unit : "};
constexpr Text kRelease{"Release     : ", "Release      : "};
constexpr Text kIfVersion{"IF Version  : ", "IF Version   : "};
constexpr Text kOption{"Option      : ", "Option       : "};
constexpr Text kFatTrace{"FAT-Trace : ", "FAT Trace    : "};
constexpr Text kCannotWrite{"ERR3062 Datei %s kann nicht geschrieben werden (%s). Bitte Ordner und Schreibrechte prüfen.",
                            "ERR3062 Cannot write the file %s (%s). Check the folder and the write permission."};
constexpr Text kLineGone{"ERR3063 Die Verbindung über %s ist abgerissen. Kabel und Adapter prüfen, dann neu starten.",
                         "ERR3063 The line on %s is gone. Check the cable and the adapter, then start again."};
constexpr Text kOverwrite{"Datei %s überschreiben", "Overwrite file %s"};
constexpr Text kNotSaved{"INF3064 Nicht gespeichert: %s besteht schon und bleibt.",
                         "INF3064 Not saved: %s exists already and stays."};

// Width of the separator line that opens the header and frames the footer.
constexpr std::size_t kHyphens = 46;

struct NamedInterface {
    std::string_view name;
    TraceInterface iface;
};
constexpr NamedInterface kInterfaces[] = {{"bmz", TraceInterface::Bmz},
                                          {"vexo", TraceInterface::VexoBus},
                                          {"espa", TraceInterface::Espa},
                                          {"zelvarq", TraceInterface::ZelvarQ},
                                          {"frontend", TraceInterface::Frontend}};

// Only the label is converted; the value must already be Windows-1252.
std::string Label(const Text& t, Lang lang, std::string_view cp1252Value) {
    return Utf8ToCp1252(t.in(lang)) + std::string(cp1252Value);
}

}  // namespace

std::optional<TraceInterface> TraceInterfaceOfName(std::string_view name) {
    for (const auto& i : kInterfaces)
        if (i.name == name) return i.iface;
    return std::nullopt;
}

// The interface decides first; only Bmz and Frontend fall through to the control unit's short
// name.
TraceDecoderKind TraceDecoderFor(std::string_view shortBmz, TraceInterface iface) {
    switch (iface) {
        case TraceInterface::VexoBus: return TraceDecoderKind::Redbus;
        case TraceInterface::Espa: return TraceDecoderKind::Espa;
        case TraceInterface::ZelvarQ: return TraceDecoderKind::Default;
        case TraceInterface::Bmz:
        case TraceInterface::Frontend: break;
    }
    if (shortBmz == "IQ80" || shortBmz == "ESSE") return TraceDecoderKind::Esser;
    if (shortBmz == "FLEX") return TraceDecoderKind::Flex;
    return TraceDecoderKind::Default;
}

// A plain lexicographic compare, so a build at or after kFirstTraceV2Build in character order
// qualifies; e.g. "10" sorts before "9".
bool SupportsTraceVersion2(std::string_view build) { return !(build < kFirstTraceV2Build); }

std::string_view TraceVersionTag(bool version2) { return version2 ? "trcVersion2" : "trcVersion1"; }

std::string TraceHeaderTime(const LocalTime& t) {
    // Day and month are zero-padded to two digits and the year to four, followed by two blanks,
    // what AppendTimeMs adds, and one trailing blank.
    std::string s = fmt::format("{:02}.{:02}.{:04}  ", t.day, t.month, t.year);
    AppendTimeMs(s, t);
    s += ' ';
    return s;
}

std::string TraceHyphenLine() { return std::string(kHyphens, '-'); }

std::vector<std::string> TraceHeaderLines(const TDevInfoRec& i, const LocalTime& start, Lang lang,
                                          std::string_view programVersion) {
    // Fifteen lines, with blank entries between the device, control-unit and program groups; every
    // value is taken as Windows-1252 except the program version, which is converted from UTF-8.
    return {TraceHyphenLine(),
            Label(kStarted, lang, TraceHeaderTime(start)),
            "",
            Label(kDevice, lang, i.ShortDevice.str()),
            Label(kLabel, lang, i.szFirmware.str()),
            Label(kBuild, lang, i.Build.str()),
            Label(kDeviceId, lang, i.DeviceId.str()),
            "",
            Label(kManufacturer, lang, i.ShortH.str()),
            Label(kControlUnit, lang, i.ShortBMZ.str()),
            Label(kRelease, lang, i.szDevRel.str()),
            Label(kIfVersion, lang, i.devVer.str()),
            Label(kOption, lang, i.devOpt.str()),
            "",
            Label(kFatTrace, lang, Utf8ToCp1252(programVersion))};
}

std::string TraceVersionLine(bool version2) { return "TraceVersion: " + std::string(TraceVersionTag(version2)); }

std::vector<std::string> TraceEndLines(const LocalTime& end, Lang lang) {
    return {TraceHyphenLine(), Label(kEnded, lang, TraceHeaderTime(end)), TraceHyphenLine()};
}

std::string TraceProposedBaseName(std::string_view label, const LocalTime& today) {
    // Takes at most the first 15 characters; each that is not alphanumeric, a hyphen or an
    // underscore becomes an underscore, and then year, month and day follow as eight digits.
    std::string name(label.substr(0, std::min<std::size_t>(label.size(), 15)));
    // The label comes from the device: nothing in it may lead out of the folder or hide the file.
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_')) c = '_';
    }
    return name + fmt::format("{:04}{:02}{:02}", today.year, today.month, today.day);
}

void TraceRecording::AddLine(std::string_view asciiLine, std::string_view hexLine, std::string_view rawBytes) {
    // A pair whose lines are both empty adds no line, but its raw bytes are still kept.
    if (!asciiLine.empty() || !hexLine.empty()) {
        ascii.emplace_back(asciiLine);
        hex.emplace_back(hexLine);
    }
    raw.append(rawBytes);
}

void TraceRecording::AddHeaderLine(std::string_view text, std::string_view rawBytes) {
    // Header text goes into both panes alike.
    ascii.emplace_back(text);
    hex.emplace_back(text);
    raw.append(rawBytes);
}

TraceFileNames TraceFileNamesOf(const std::filesystem::path& base) {
    std::filesystem::path b = base;
    std::string ext = b.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only a .trc extension, in any case, is stripped; e.g. log.TRC gives log.TRC, log.txt and
    // log.hex, while log.dat gives log.dat.TRC.
    if (ext == ".trc") b.replace_extension();
    const auto with = [&](const char* e) {
        std::filesystem::path p = b;
        p += e;
        return p;
    };
    return {with(".TRC"), with(".txt"), with(".hex")};
}

std::string TracePaneText(const std::vector<std::string>& cp1252Lines) {
    std::string out;
    for (const auto& l : cp1252Lines) {
        // Each line is ended with a newline, the last one too, the same form TraceLineJournal
        // writes.
        out += ReadableCp1252(l);
        out += '\n';
    }
    return out;
}

bool SaveTraceRecording(const TraceRecording& rec, const TraceFileNames& names, std::string* failedPath,
                        std::string* error) {
    return SaveTraceFiles(rec.raw, TracePaneText(rec.ascii), TracePaneText(rec.hex), names, failedPath, error);
}

bool SaveTraceFiles(std::string_view raw, std::string_view text, std::string_view hex, const TraceFileNames& names,
                    std::string* failedPath, std::string* error) {
    const std::pair<const std::filesystem::path*, std::string_view> files[] = {
        {&names.raw, raw}, {&names.text, text}, {&names.hex, hex}};
    // Files are written raw, then text, then hex; the first failure stops the loop, so earlier
    // files stay written and later ones are not touched.
    for (const auto& [path, bytes] : files) {
        if (!WriteFileAtomically(path->string(), bytes, error)) {
            if (failedPath) *failedPath = path->string();
            return false;
        }
    }
    return true;
}

std::string CannotWriteText(Lang lang, const std::string& path, const std::string& reason) {
    return Fmt(kCannotWrite, lang, path, reason);
}

std::string LineGoneText(Lang lang, const std::string& port) { return Fmt(kLineGone, lang, port); }

bool MayOverwrite(UserDialogs& dialogs, Lang lang, const std::vector<std::filesystem::path>& files,
                  std::string* refusal) {
    for (const auto& f : files) {
        std::error_code ec;
        // A file that is absent, or whose existence cannot be checked, needs no question.
        if (!std::filesystem::exists(f, ec)) continue;
        if (dialogs.Show(DialogKind::YesNo, Fmt(kOverwrite, lang, f.string())) == DialogAnswer::Yes) continue;
        // The first No ends the check, and files after it are not asked about.
        if (refusal) *refusal = Fmt(kNotSaved, lang, f.string());
        return false;
    }
    return true;
}

StreamEnd PumpStream(SerialPort& port, const Clock& clock, const StreamPump& pump) {
    // A duration of zero or less means no deadline, which end 0 marks.
    const std::int64_t end = pump.durationMs > 0 ? clock.NowMs() + pump.durationMs : 0;
    std::uint8_t buf[TraceDecoder::kReadBufferSize];
    for (;;) {
        // Stop is checked before each read, so it takes effect at most one read wait late.
        if (pump.stop && pump.stop()) return StreamEnd::Stopped;
        int wait = pump.readTimeoutMs;
        if (end) {
            const std::int64_t left = end - clock.NowMs();
            if (left <= 0) return StreamEnd::TimeUp;
            // The wait shrinks to the time left, e.g. a timeout of 500 with 120 left waits 120.
            wait = static_cast<int>(std::min<std::int64_t>(wait, left));
        }
        const int n = port.Read(buf, sizeof buf, wait);
        // A negative count ends the stream as a lost line.
        if (n < 0) return StreamEnd::LineGone;
        if (n > 0 && pump.onBytes) pump.onBytes(std::string_view(reinterpret_cast<const char*>(buf), n));
        // onIdle runs after every read, with or without data.
        if (pump.onIdle) pump.onIdle();
    }
}

}  // namespace qx
