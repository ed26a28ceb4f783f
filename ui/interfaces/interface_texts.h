/*
 * Each caption is a Text holding a German and an English string. Tr picks one by language and
 * reads it as UTF-8, so umlauts show correctly. The inline constexpr entries have a single
 * definition in every file that includes this header. Both namespaces define kTitle and kCaption,
 * so callers qualify a name or open one namespace, as the port dialog's Relabel does with
 * espa_text.
 */
#pragma once
// Captions of the ESPA and zelvarQ pages and their dialogs, German and English.
#include <QString>
#include <string>

#include "model/language.h"

namespace qx::ui {

// t.in(l) supplies the UTF-8 bytes for the chosen language, and fromUtf8 turns them into a
// QString.
inline QString Tr(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// Record bytes (Windows-1252) as shown, and typed text back as record bytes.
QString ShowBytes(const std::string& bytes);
// Characters that Windows-1252 cannot hold depend on how Utf8ToCp1252 treats them.
std::string TypedBytes(const QString& text);

namespace espa_text {
inline constexpr Text kTitle{"ESPA Pager  Konfiguration", "ESPA Pager Configuration"};
inline constexpr Text kColNumber{"Nummer", "Number"};
inline constexpr Text kColName{"Name", "Name"};
inline constexpr Text kColPagerNo{"Pager Nr.", "Pager No."};
// The English caption of the reset command reads "&Cancel", the same as kCancel. Only the German
// captions tell the two apart.
inline constexpr Text kReset{"&Rücksetzen", "&Cancel"};
inline constexpr Text kResetHint{"Änderungen verwerfen", "Cancel"};
inline constexpr Text kHelp{"&Hilfe", "&Help"};
inline constexpr Text kMenuRules{"&Regeln", "&Rules"};
inline constexpr Text kMenuGroups{"&Gruppen", "&Groups"};
inline constexpr Text kMenuPager{"&Pager", "&Pager"};
inline constexpr Text kMenuInterface{"&Schnittstelle", "&Interface"};
inline constexpr Text kMenuPort{"&ESPA Konfiguration", "&ESPA Configuration"};
inline constexpr Text kMenuHeader{"&Header", "&Header"};
inline constexpr Text kMenuEditHeader{"&Header bearbeiten", "&Edit Header"};
inline constexpr Text kNewRule{"&Neue Regel", "&New Rule"};
inline constexpr Text kEditRule{"&Regel bearbeiten", "&Edit Rule"};
inline constexpr Text kDeleteRule{"Regel &löschen", "&Delete Rule"};
inline constexpr Text kRemove{"&Entfernen", "&Remove"};
inline constexpr Text kNewGroup{"&Neue Gruppe", "&New Group"};
inline constexpr Text kEditGroup{"&Gruppe bearbeiten", "&Edit Group"};
inline constexpr Text kDeleteGroup{"Gruppe &löschen", "&Delete Group"};
inline constexpr Text kNewPager{"&Neuer Pager", "&New Pager"};
inline constexpr Text kEditPager{"&Pager bearbeiten", "&Edit Pager"};
inline constexpr Text kDeletePager{"Pager &löschen", "&Delete Pager"};
inline constexpr Text kOpenTree{"&Baum öffnen", "&Open Tree"};
inline constexpr Text kCloseTree{"B&aum schliessen", "&Close Tree"};
inline constexpr Text kRootRules{"Regeln", "Rules"};
inline constexpr Text kRootGroups{"Gruppen", "Groups"};
inline constexpr Text kNewRuleName{"Regel ", "Rule "};
inline constexpr Text kStatusHelp{"Hilfe", "Help"};
inline constexpr Text kStatusFree{"Frei", "Free"};
inline constexpr Text kStatusPagers{"PG Frei", "PG Free"};
inline constexpr Text kStatusGroups{"Grp Frei", "Grp Free"};
inline constexpr Text kStatusMemory{"Speicher Frei", "Memory Free"};
inline constexpr Text kCaption{" ESPA Konfiguration ", " ESPA Configuration "};
inline constexpr Text kDropHint{"Pager auf Gruppen und Regeln ziehen, Gruppen auf Regeln",
                                "Drag pagers onto groups and rules, groups onto rules"};

// Rule editor.
inline constexpr Text kRuleTitle{"ESPA Alarmierungs Definition", "ESPA Alarm Definition"};
inline constexpr Text kRaised{"Ausgelöst", "Triggered"};
inline constexpr Text kIdle{"Ruhe", "Idle"};
inline constexpr Text kManualText{"Manueller Text", "Manual Text"};
inline constexpr Text kOptions{"Benachrichtigungs Optionen", "Notification Options"};
inline constexpr Text kBeepCode{"Beep Code", "Beep Code"};
inline constexpr Text kPagerDisplay{"Pager Anzeige", "Pager Display"};
inline constexpr Text kSave{"&Sichern", "&Save"};
inline constexpr Text kCancel{"&Abbrechen", "&Cancel"};
inline constexpr Text kRule{"Regel", "Rule"};
inline constexpr Text kGroupStart{"Gruppe Start:", "Group Start:"};
inline constexpr Text kGroupEnd{"Gruppe Ende:", "Group End:"};
inline constexpr Text kRuleName{"Regel Name:", "Rule Name:"};
// Six rows, in the order the rule editor lays out its event rows.
inline constexpr Text kEventRows[6] = {
    {"Alarme", "Alarms"},
    {"Störungen", "Faults"},
    {"Abschaltungen", "Shutdowns"},
    {"System Störungen", "System Faults"},
    {"System Abschaltungen", "System Shutdowns"},
    {"Technische Alarme", "Technical Alarms"},
};

// Header editor.
inline constexpr Text kHeaderTitle{"ESPA Header Definitionen", "ESPA Header Definitions"};
// Four rows, which is fewer than kEventRows. The idle caption sits apart in kHeaderIdle.
inline constexpr Text kHeaderRows[4] = {
    {"Alarme", "Alarms"}, {"Störungen", "Faults"}, {"Abschaltungen", "Shutdowns"}, {"Tech. Alarme", "Technical Alarms"}};
inline constexpr Text kHeaderIdle{"Ruhe ", "Idle"};
inline constexpr Text kDefault{"&Default", "&Default"};
inline constexpr Text kKeyword{"Schlüsselwort einfügen", "Insert Keyword"};

// Pager and group editors (the group editor speaks German in both languages).
inline constexpr Text kPagerTitle{"EditPager", "EditPager"};
inline constexpr Text kPagerName{"Pager Name", "Pager Name"};
inline constexpr Text kPagerNumber{"Pager  Nummer", "Pager Number"};
inline constexpr Text kStore{"&Speichern", "&Save"};
inline constexpr Text kGroupTitle{"Gruppe", "Gruppe"};
inline constexpr Text kGroup{"Gruppe", "Gruppe"};
inline constexpr Text kGroupStore{"&Speichern", "&Speichern"};
inline constexpr Text kGroupCancel{"&Abbrechen", "&Abbrechen"};

// Port parameters.
inline constexpr Text kPortTitle{"ESPA Schnittstellen Parameter", "ESPA Interface Parameters"};
// The German group titles keep padding spaces. The port dialog trims them only for accessible
// names, so the visible titles stay padded.
inline constexpr Text kPortGroup{" ESPA Schnittstelle ", "ESPA Interface"};
inline constexpr Text kHwGroup{"  Hardware  Schnittstelle ", "Hardware Interface"};
inline constexpr Text kBaudGroup{" BaudRate ", "Baud Rate"};
inline constexpr Text kDataGroup{" Databits ", "Data Bits"};
inline constexpr Text kStopGroup{" Stopp Bits ", "Stop Bits"};
inline constexpr Text kParityGroup{" Parity ", "Parity"};
inline constexpr Text kGsmPin{"GSM PIN ", "GSM PIN"};
// Array order is button order: LabelGroup gives items[i] to button id i. The dialog stores the
// checked id as the record's enum value, so each list must follow its enum's order. That lets the
// "COM 0" button, id 0, control the hardware group.
inline constexpr Text kPorts[2] = {{"COM 0", "COM 0"}, {"COM 7", "COM 7"}};
inline constexpr Text kHwPorts[3] = {
    {"RS232", "RS232"}, {"RS485 Halbduplex", "RS485 Half-Duplex"}, {"RS 485 Vollduplex", "RS485 Full-Duplex"}};
// Eight entries, matching the eight baud buttons made by the port dialog.
inline constexpr Text kBauds[8] = {{"600", "600"},     {"1200", "1200"},   {"2400", "2400"},   {"4800", "4800"},
                                   {"9600", "9600"},   {"19200", "19200"}, {"38400", "38400"}, {"57600", "57600"}};
inline constexpr Text kDatabits[2] = {{"7 bit", "7 bits"}, {"8 bit", "8 bits"}};
inline constexpr Text kStopbits[2] = {{"1 Stoppbit", "1 Stop Bit"}, {"2 Stoppbit", "2 Stop Bits"}};
// Three entries for the three parity buttons.
inline constexpr Text kParities[3] = {{"keine", "None"}, {"grade", "Even"}, {"ungrade", "Odd"}};
}  // namespace espa_text

namespace zelvarq_text {
inline constexpr Text kTitle{"zelvarQ Definition", "zelvarQ Definition"};
inline constexpr Text kVersion{"Version", "Version"};
inline constexpr Text kHttps{"  HTTPS Protokoll verwenden ", "  Use HTTPS protocol "};
inline constexpr Text kConnection{" Verbindung ", " Connection "};
// Three connection choices. The leading spaces are part of the captions.
inline constexpr Text kConnections[3] = {
    {" Keine", " None"}, {"Teltronika TRB255", "Teltonika TRB255"}, {" LTE-M /  NB-IoT", " LTE-M / NB-IoT"}};
inline constexpr Text kMobileGroup{"  LTE-M / NB-IoT ", "  LTE-M / NB-IoT "};
inline constexpr Text kMobileGroupShown{" LTE-M / NB-IoT ", " LTE-M / NB-IoT "};
inline constexpr Text kApn{"Access Point Name", "Access Point Name"};
inline constexpr Text kDns1{"Erster DNS Server", "Primary DNS Server"};
inline constexpr Text kDns2{"Zweiter DNS Server", "Secondary DNS Server"};
inline constexpr Text kUser{"Benutzer", "User"};
inline constexpr Text kGsmPw{"Kennwort", "Password"};
inline constexpr Text kPin{"PIN", "PIN"};
inline constexpr Text kProjectGroup{" Projekt Daten ", " Project Data "};
inline constexpr Text kServer{"Datenserver", "Data Server"};
inline constexpr Text kProject{"Projekt", "Project"};
inline constexpr Text kPrjPw{"Passwort", "Password"};
inline constexpr Text kQpeId{"QPE-ID", "QPE-ID"};
inline constexpr Text kLanGroup{"  LAN  ", "  LAN  "};
inline constexpr Text kDhcp{" IP-Adresse automatisch beziehen", " Obtain IP address automatically"};
inline constexpr Text kManual{"Folgende IP-Adresse verwenden  ", " Use the following IP address "};
inline constexpr Text kIpAdr{"IP Adresse", "IP Address"};
inline constexpr Text kSubnet{"Subnetzmaske", "Subnet Mask"};
inline constexpr Text kGateway{"Standardgateway", "Default Gateway"};
inline constexpr Text kNetworkDefaults{"Netz Vorgaben:", "Network defaults:"};
inline constexpr Text kCaption{" zelvarQ Konfiguration ", " zelvarQ Configuration "};
}  // namespace zelvarq_text

}  // namespace qx::ui
