/*
 * Each Text pairs a German wording with an English one, German first, and both must take the same
 * placeholders in the same order. Numbered messages begin with their code, and a \r\n splits each
 * into a statement and an advice line. The reason texts below have no number and fill a
 * placeholder of another message; WebTextTables lists every text in two tables.
 */
#pragma once
// Texts of the web service client, its command and the downloads window, beside the program-wide
// ERR1102 ... WRN1115 of model/program_messages.h.
#include <vector>

#include "model/language.h"
#include "model/text_table.h"

namespace qx {

// Has no placeholder; the advice names the settings key and its form, e.g. "host:8443".
inline constexpr Text kErr1120NoHost{
    "ERR1120 Für den Webdienst ist keine Adresse eingestellt\r\n"
    "Bitte tragen Sie sie in der Einstellungsdatei unter [WebService] Host ein (Rechner[:Port]).",
    "ERR1120 No address is set for the web service\r\n"
    "Please enter it in the settings file under [WebService] Host (host[:port])."};
inline constexpr Text kInf1121Cancelled{"INF1121 Anfrage an den Webdienst abgebrochen",
                                        "INF1121 Web service request cancelled"};
// Takes two strings: first what was downloaded, then why it failed.
inline constexpr Text kErr1122DownloadFailed{
    "ERR1122 Download von %s fehlgeschlagen: %s\r\nEs wurde keine Datei gespeichert. "
    "Bitte versuchen Sie es später noch einmal.",
    "ERR1122 Download of %s failed: %s\r\nNo file was saved. Please try again later."};
// Takes two strings: the file, then the failure text.
inline constexpr Text kErr1123CannotWrite{
    "ERR1123 Datei %s konnte nicht geschrieben werden: %s\r\n"
    "Bitte prüfen Sie Speicherplatz und Schreibrechte des Ordners.",
    "ERR1123 File %s could not be written: %s\r\nPlease check the free space and the write permission of the folder."};
// The first %s is the item asked about and the second is the kind of file.
inline constexpr Text kInf1124NoFilesOfKind{
    "INF1124 Der Webdienst bietet für %s keine Dateien der Art %s an",
    "INF1124 The web service offers no files for %s of the kind %s"};
// Takes two ints: the number of files offered first, then the number shown, e.g. "offers 40 files;
// the first 25 are shown".
inline constexpr Text kWrn1131TooManyFiles{
    "WRN1131 Der Webdienst bietet %d Dateien an; gezeigt werden die ersten %d. Fehlt eine gesuchte Datei, wenden Sie "
    "sich bitte an den Hersteller.",
    "WRN1131 The web service offers %d files; the first %d are shown. If a file you need is missing, please contact "
    "the maker."};
// The device id goes between > and <, so leading or trailing blanks in it stay visible.
inline constexpr Text kErr2401InvalidDeviceId{"ERR2401 Ungültige Device ID >%s< \r\nDaten können nicht gelesen werden",
                                              "ERR2401 Invalid Device ID >%s<\r\nData cannot be read"};
inline constexpr Text kErr2402InvalidJson{"ERR2402 Ungültiges JSON Format", "ERR2402 Invalid JSON format"};

// Why a request failed, filled into ERR1102: what happened and what to do.
inline constexpr Text kWhyResolve{
    "Rechner %s nicht gefunden (%s). Bitte prüfen Sie die Adresse des Webdienstes und die Netzwerkverbindung.",
    "Host %s not found (%s). Please check the address of the web service and the network connection."};
// Takes the host first and then the detail of the failure, as kWhyResolve does.
inline constexpr Text kWhyConnect{
    "Keine Verbindung zu %s (%s). Bitte prüfen Sie die Adresse und ob der Dienst erreichbar ist.",
    "No connection to %s (%s). Please check the address and whether the service can be reached."};
// The order is string then int: the host first and then the timeout in seconds.
inline constexpr Text kWhyTimeout{
    "%s hat nicht innerhalb von %d s geantwortet. Bitte prüfen Sie die Netzwerkverbindung oder erhöhen Sie "
    "[WebService] TimeoutSeconds.",
    "%s did not answer within %d s. Please check the network connection or raise [WebService] TimeoutSeconds."};
inline constexpr Text kWhyCertificate{
    "Das Zertifikat von %s wurde nicht bestätigt (%s); die Verbindung wurde abgelehnt. Bitte prüfen Sie die "
    "Adresse oder tragen Sie die Zertifizierungsstelle des Dienstes unter [WebService] CaFile ein.",
    "The certificate of %s could not be verified (%s); the connection was refused. Please check the address or "
    "enter the service's certificate authority under [WebService] CaFile."};
inline constexpr Text kWhyTls{
    "Keine sichere Verbindung zu %s (%s). Der Dienst muss TLS 1.2 oder neuer anbieten.",
    "No secure connection to %s (%s). The service must offer TLS 1.2 or later."};
inline constexpr Text kWhyCaFile{"Die CA-Datei %s ist nicht lesbar. Bitte prüfen Sie [WebService] CaFile.",
                                 "The CA file %s cannot be read. Please check [WebService] CaFile."};
// Takes the proxy first and then the detail; the advice names all four proxy keys because any of
// them can cause the refusal.
inline constexpr Text kWhyProxy{
    "Der Proxy %s ist nicht erreichbar oder lehnt ab (%s). Bitte prüfen Sie [WebService] ProxyServer, ProxyPort, "
    "ProxyUser und ProxyPassword.",
    "The proxy %s cannot be reached or refuses (%s). Please check [WebService] ProxyServer, ProxyPort, ProxyUser "
    "and ProxyPassword."};
// Unlike the other reasons, the int comes first (the redirect limit) and the starting address
// second.
inline constexpr Text kWhyTooManyRedirects{"Mehr als %d Weiterleitungen ab %s",
                                           "More than %d redirects from %s"};
// Takes one string, the refused target, shown between > and <.
inline constexpr Text kWhyInsecureRedirect{"Weiterleitung nach >%s< abgelehnt: nur https ist erlaubt",
                                           "Redirect to >%s< refused: only https is allowed"};
// Takes the size limit as an already formatted string. The text starts in lower case so that it
// reads as the tail of a sentence.
inline constexpr Text kWhyFileTooLarge{
    "die Datei ist größer als %s, die Grenze für Downloads. Bitte prüfen Sie die Adresse des Webdienstes "
    "([WebService] Host)",
    "the file is larger than %s, the limit for downloads. Please check the address of the web service "
    "([WebService] Host)"};
// Both languages share the same wording: a label, then the detail.
inline constexpr Text kWhyOther{"%s: %s", "%s: %s"};
// The answer is passed as a string, not as an int.
inline constexpr Text kWhyStatus{"Antwort %s", "Answer %s"};

// The downloads window's captions, which the command line shares (trimmed).
inline constexpr Text kCapDeviceInformation{"  Geräte Informationen", "Device Information"};
inline constexpr Text kCapDeviceId{"Geräte ID ", "Device ID"};
inline constexpr Text kCapManuals{" Anleitungen ", "Manuals"};
inline constexpr Text kCapFirmware{"  Firmware  ", "Firmware"};
inline constexpr Text kCapDescription{"  Beschreibung  ", "Description"};

// The downloads window.
inline constexpr Text kOverwriteQuestion{"Datei %s existiert Überschreiben", "File %s already exists. Overwrite?"};
// Has no placeholder.
inline constexpr Text kDocumentation{"Dokumentation", "Documentation"};

// Returns the two tables defined in web_messages.cpp.
std::vector<TextTable> WebTextTables();

}  // namespace qx
