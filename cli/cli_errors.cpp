/*
 * Turns the core's message texts into plain terminal texts, each paired with an outcome that
 * decides the exit code. PlainCoreMessage gets the seven-character code with CodeOf and looks it
 * up in kEntries. Filled then builds the localized text for the matching entry, using the address
 * or port from the MessageScene or the last number of the core's text, or keeps the core's own
 * text from a marker onward. Texts without a known code pass through with terminal line ends.
 * ExitCodeOf maps the outcome to the process exit code, and the remaining functions return the
 * fixed texts for a wrong address, a cancellation, a missing terminal and a declined question.
 */
#include "cli_errors.h"

#include <cctype>
#include <string_view>

#include "cli_dialogs.h"
#include "exit_codes.h"

namespace qx::cli {

namespace {

// What a plain text is filled with.
enum class Fill {
    Address,   // %d: the device addressed
    Port,      // %s: the port
    Count,     // %d: the last number of the core's text
    // Filled keeps the core's text from its first "ERR914" onward, or the whole text when that
    // marker is absent.
    Embedded,  // the port-opening message the core's text carries, as it stands
    AsIs,      // already plain; only the outcome is known
};

// One row of the lookup table. `code` is compared with the seven characters CodeOf returns, and
// `outcome` decides the exit code. `text` is the German/English pair; it is empty for Embedded and
// AsIs rows, whose text comes from the core's message instead.
struct Entry {
    std::string_view code;
    Outcome outcome;
    Fill fill;
    Text text;
};

// Searched front to back by PlainCoreMessage. Every code appears only once, so the first match is
// the only one. WRN9020 has Outcome::None, so that warning is shown without changing the exit
// code. Codes not listed here take the pass-through path.
constexpr Entry kEntries[] = {
    {"ERR9120", Outcome::NoDevice, Fill::Port,
     {"ERR9120 An %s antwortet kein Gerät. Kabel und Stromversorgung des Geräts prüfen, dann erneut versuchen.",
      "ERR9120 No device answers on %s. Check the cable and that the device has power, then try again."}},
    {"ERR9123", Outcome::NoDevice, Fill::Address,
     {"ERR9123 Gerät %d antwortet nicht. Kabel und Adresse prüfen (quelix read-bus listet die Geräte), dann erneut "
      "versuchen.",
      "ERR9123 Device %d does not answer. Check the cable and the address (quelix read-bus lists the devices), then "
      "try again."}},
    {"ERR9121", Outcome::Failed, Fill::Address,
     {"ERR9121 Gerät %d hat den Befehl abgelehnt. Erneut versuchen; lehnt es weiter ab, Kabel und Geschwindigkeit "
      "prüfen.",
      "ERR9121 Device %d refused the command. Try again; if it keeps refusing, check the cable and the line speed."}},
    {"ERR9122", Outcome::Failed, Fill::Address,
     {"ERR9122 Die Antwort von Gerät %d passt nicht zum Befehl. Erneut versuchen; -v zeigt die Übertragung.",
      "ERR9122 The answer of device %d does not fit the command. Try again; -v shows the transfer."}},
    {"ERR9125", Outcome::Failed, Fill::Address,
     {"ERR9125 Gerät %d hat eine leere Antwort geschickt. Erneut versuchen.",
      "ERR9125 Device %d sent an empty answer. Try again."}},
    {"ERR9124", Outcome::Failed, Fill::Address,
     {"ERR9124 Die Daten von Gerät %d kamen beschädigt an (Prüfsumme falsch). Erneut versuchen; wiederholt es sich, "
      "das Kabel prüfen.",
      "ERR9124 The data of device %d arrived damaged (wrong checksum). Try again; if it repeats, check the cable."}},
    {"ERR9126", Outcome::Failed, Fill::Address,
     {"ERR9126 Die Daten von Gerät %d kamen beschädigt an (zu lang). Erneut versuchen.",
      "ERR9126 The data of device %d arrived damaged (too long). Try again."}},
    {"ERR9043", Outcome::Failed, Fill::Address,
     {"ERR9043 Die Konfigurationsfelder von Gerät %d sind beschädigt. Die Konfiguration neu schreiben (quelix "
      "write-device).",
      "ERR9043 The configuration fields of device %d are damaged. Write the configuration again (quelix "
      "write-device)."}},
    {"ERR9127", Outcome::Failed, Fill::Address,
     {"ERR9127 Gerät %d hat die Daten nicht gespeichert. Erneut schreiben.",
      "ERR9127 Device %d did not store the data. Write it again."}},
    {"ERR9132", Outcome::Failed, Fill::Address,
     {"ERR9132 Gerät %d hat das Speichern nicht bestätigt: ob es die Daten hat, ist unbekannt. Die Daten "
      "zurücklesen, um zu sehen, was es enthält.",
      "ERR9132 Device %d did not confirm the write: whether it stored the data is unknown. Read the data back to "
      "see what it holds."}},
    {"ERR9128", Outcome::Cancelled, Fill::Address,
     {"ERR9128 Abgebrochen, während Gerät %d beschrieben wurde: es arbeitet erst wieder sicher, wenn das "
      "Schreiben wiederholt wurde.",
      "ERR9128 Cancelled while device %d was written: it works reliably again only after the write was repeated."}},
    {"ERR9129", Outcome::NoDevice, Fill::Port,
     {"ERR9129 Die Schnittstelle %s ist nicht vorhanden. Adapter einstecken oder eine andere wählen (quelix ports "
      "listet sie).",
      "ERR9129 The port %s does not exist. Plug in the adapter or choose another port (quelix ports lists them)."}},
    {"ERR9064", Outcome::Failed, Fill::Address,
     {"ERR9064 Die Geräteinformation von Gerät %d wurde nicht vollständig gelesen. Verbindung prüfen und erneut "
      "versuchen.",
      "ERR9064 The device information of device %d was not read completely. Check the connection and try again."}},
    {"ERR9063", Outcome::Failed, Fill::Address,
     {"ERR9063 Gerät %d wurde nicht neu gestartet. Verbindung prüfen und erneut versuchen.",
      "ERR9063 Device %d was not restarted. Check the connection and try again."}},
    {"WRN9020", Outcome::None, Fill::Count,
     {"WRN9020 %d Übertragungen mussten wiederholt werden: die Leitung ist gestört oder zu lang.",
      "WRN9020 %d transmissions had to be repeated: the line is disturbed or too long."}},
    {"ERR9006", Outcome::NoDevice, Fill::Embedded, {"", ""}},
    {"ERR7045", Outcome::NoDevice, Fill::Embedded, {"", ""}},
    {"ERR9140", Outcome::NoDevice, Fill::AsIs, {"", ""}},
    {"ERR9141", Outcome::NoDevice, Fill::AsIs, {"", ""}},
    {"ERR9142", Outcome::NoDevice, Fill::AsIs, {"", ""}},
    {"ERR9143", Outcome::NoDevice, Fill::AsIs, {"", ""}},
};

constexpr Text kNotOnBus{
    "ERR9281 Adresse %d ist nicht am Bus (%d Geräte). Eine Adresse von 1 bis %d angeben, oder 0 für das Gerät am "
    "Kabel.",
    "ERR9281 Address %d is not on the bus (%d devices). Give an address from 1 to %d, or 0 for the device on the "
    "cable."};
// The texts below have no placeholders and are returned as they stand in the chosen language by
// the *Text functions at the end of the file.
constexpr Text kCancelled{"ERR9282 Abgebrochen (Strg-C): der Befehl wurde nicht beendet. Zum Vervollständigen erneut "
                          "ausführen.",
                          "ERR9282 Cancelled (Ctrl-C): the command did not finish. Run it again to complete it."};
constexpr Text kCancelling{"INF9287 Abbruch: die laufende Übertragung endet noch (erneut Strg-C beendet sofort).",
                           "INF9287 Cancelling: the exchange under way ends first (Ctrl-C again quits at once)."};
constexpr Text kNotATerminal{"ERR9283 Nichts ausgeführt, kein Terminal: --yes angeben (oder --no zum Ablehnen).",
                             "ERR9283 Nothing done, not a terminal: use --yes (or --no to decline)."};
constexpr Text kDeclined{"INF9284 Nichts ausgeführt: mit Nein beantwortet.", "INF9284 Nothing done: answered No."};

// "ERR9123" of "E ERR9123 COM ..." or "ERR9123 COM ..."; empty when the text carries no code.
std::string_view CodeOf(std::string_view t) {
    // A single uppercase letter and a blank in front, as in "E ERR9123 COM", are dropped first,
    // leaving "ERR9123 COM". The size check keeps a text that is only "E " from being cut to
    // nothing.
    if (t.size() > 2 && t[1] == ' ' && std::isupper(static_cast<unsigned char>(t[0]))) t.remove_prefix(2);
    // Fewer than seven characters cannot hold a code.
    if (t.size() < 7) return {};
    // The first three characters must be uppercase letters and the next four digits. "ERR9123"
    // passes; "Err9123" or "ERR91a3" gives an empty code.
    for (std::size_t i = 0; i < 7; ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (i < 3 ? !std::isupper(c) : !std::isdigit(c)) return {};
    }
    return t.substr(0, 7);
}

// Returns the last run of digits in the text, or 0 when there are none. For "3 of 17 repeated",
// end lands on '7', begin walks back to '1', and the result is 17.
int LastNumber(std::string_view t) {
    std::size_t end = t.find_last_of("0123456789");
    if (end == std::string_view::npos) return 0;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(t[begin - 1]))) --begin;
    // At most the first nine digits of the run are converted, so stoi stays inside the int range;
    // a twelve-digit run reads as its leading nine digits.
    return std::stoi(std::string(t.substr(begin, std::min<std::size_t>(end - begin + 1, 9))));
}

// Address and Port fill the entry's own text from the scene, and Count fills it from the core's
// text. Embedded and AsIs return part of the core's text after TerminalText turns its "\r\n" into
// plain line ends.
std::string Filled(const Entry& e, const std::string& core, const MessageScene& s) {
    switch (e.fill) {
        case Fill::Address: return Fmt(e.text, s.lang, s.address);
        case Fill::Port: return Fmt(e.text, s.lang, s.port);
        case Fill::Count: return Fmt(e.text, s.lang, LastNumber(core));
        case Fill::Embedded: {
            const auto at = core.find("ERR914");
            return TerminalText(at == std::string::npos ? core : core.substr(at));
        }
        // AsIs falls through to keep the core's text from the entry's own code onward. This drops
        // the "E " or "W " prefix and anything else before the code; when the code is not found,
        // the whole text is kept.
        case Fill::AsIs: break;
    }
    const auto code = core.find(e.code);
    return TerminalText(code == std::string::npos ? core : core.substr(code));
}

}  // namespace

PlainMessage PlainCoreMessage(const std::string& coreText, bool isError, const MessageScene& scene) {
    const std::string_view code = CodeOf(coreText);
    for (const auto& e : kEntries)
        if (!code.empty() && e.code == code) return {Filled(e, coreText, scene), e.outcome};
    // Unknown or missing codes keep the whole text. The outcome is Failed only for errors, so
    // warnings and information leave the exit code alone.
    return {TerminalText(coreText), isError ? Outcome::Failed : Outcome::None};
}

int ExitCodeOf(Outcome o) {
    switch (o) {
        case Outcome::None: return kExitDone;
        case Outcome::Failed: return kExitFailed;
        case Outcome::NoDevice: return kExitNoDevice;
        case Outcome::Cancelled: return kExitCancelled;
    }
    // Reached only for a value outside the four enumerators; it counts as a failure.
    return kExitFailed;
}

std::string NotOnBusText(int address, int devicesOnBus, Lang lang) {
    // devicesOnBus fills two placeholders: the device count and the top of the valid range.
    // Address 9 with 4 devices gives "Address 9 is not on the bus (4 devices). Give an address
    // from 1 to 4, or 0 ...".
    return Fmt(kNotOnBus, lang, address, devicesOnBus, devicesOnBus);
}
std::string CancelledText(Lang lang) { return kCancelled.in(lang); }
std::string CancellingText(Lang lang) { return kCancelling.in(lang); }
std::string NotATerminalText(Lang lang) { return kNotATerminal.in(lang); }
std::string DeclinedText(Lang lang) { return kDeclined.in(lang); }

}  // namespace qx::cli
