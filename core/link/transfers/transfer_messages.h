/*
 * Holds the message texts that the block, clock and log transfers post, log or show. Each is a
 * Text pair with the German wording first and the English second, and the current language picks
 * one through Fmt or Text::in. The printf-style placeholders must match the arguments the caller
 * passes: %d is mostly the device address, and %s a name, code or exception text. Read and write
 * labels of the same block carry different INF codes, so a log line tells which direction ran. The
 * captions name the block on the flash progress, and the ones with %d count its parts.
 */
#pragma once
// Texts of the block, clock and log transfers (German, English).
#include "model/language.h"

namespace qx::transfertext {

// Block reads and writes: labels, success lines and flash captions.
inline constexpr Text kInf9037{"INF9037 Gerät %d Lesen Geräte Konfiguration", "INF9037 Device %d Reading device configuration"};
// The write label of a block stands beside its read label, with its own code, and takes the same
// single %d device address.
inline constexpr Text kInf9053{"INF9053 Gerät %d Schreiben Geräte Konfiguration",
                               "INF9053 Device %d Writing device configuration"};
inline constexpr Text kInf9046{"INF9046 Gerät %d Lesen Projekt Konfiguration", "INF9046 Device %d Reading project configuration"};
inline constexpr Text kInf9054{"INF9054 Gerät %d Schreiben Projekt Informationen",
                               "INF9054 Device %d Writing project information"};
// The labels with "COM" and the block name in angle brackets are a second set of read labels
// beside the plain ones; each takes only the device address.
inline constexpr Text kInf9014{"INF9014 COM Gerät %d Lesen >Ruhetexte<", "INF9014 COM Device %d Reading >Idle texts<"};
inline constexpr Text kInf9056{"INF9056 Gerät %d Schreiben Ruhetexte", "INF9056 Device %d Writing idle texts"};
inline constexpr Text kInf9030{"INF9030 Gerät %d Lesen LZ Konfiguration", "INF9030 Device %d Reading LZ configuration"};
inline constexpr Text kInf9057{"INF9057 Gerät %d Schreiben LZ Konfiguration", "INF9057 Device %d Writing LZ configuration"};
inline constexpr Text kInf9031{"INF9031 Gerät %d Lesen Bluetooth Benutzer", "INF9031 Device %d Reading Bluetooth users"};
inline constexpr Text kInf9058{"INF9058 Gerät %d Schreiben BlueUser Konfiguration",
                               "INF9058 Device %d Writing BlueUser configuration"};
// Area, zelvarQ and ESPA blocks follow the same pattern of one read and one write label each.
inline constexpr Text kInf9032{"INF9032 Gerät %d Lesen Bereichs Konfiguration", "INF9032 Device %d Reading area configuration"};
inline constexpr Text kInf9059{"INF9059 Gerät %d Schreiben Bereichs Parameter", "INF9059 Device %d Writing area parameters"};
inline constexpr Text kInf9033{"INF9033 Gerät %d Lesen zelvarQ Konfiguration", "INF9033 Device %d Reading zelvarQ configuration"};
inline constexpr Text kInf9060{"INF9060 Gerät %d Schreiben zelvarQ Parameter", "INF9060 Device %d Writing zelvarQ parameters"};
inline constexpr Text kInf9034{"INF9034 Gerät %d Lesen ESPA Konfiguration", "INF9034 Device %d Reading ESPA configuration"};
inline constexpr Text kInf9061{"INF9061 Gerät %d Schreiben ESPA Parameter", "INF9061 Device %d Writing ESPA parameters"};

// Reads of the configuration and project information blocks; like the others, they are formatted
// with the device address alone.
inline constexpr Text kInf9023{"INF9023 COM Gerät %d Lesen >Konfiguration<", "INF9023 COM Device %d Reading >Configuration<"};
inline constexpr Text kInf9013{"INF9013 COM Gerät %d Lesen >Projekt Informationen<",
                               "INF9013 COM Device %d Reading >Project information<"};
inline constexpr Text kInf9016{"INF9016 COM Gerät %d Lesen >Bosch LZ<", "INF9016 COM Device %d Reading >Bosch LZ<"};
inline constexpr Text kInf9017{"INF9017 COM Gerät %d Lesen >BlueUser<", "INF9017 COM Device %d Reading >BlueUser<"};
inline constexpr Text kInf9018{"INF9018 COM Gerät %d Lesen >Anzeigebereiche<", "INF9018 COM Device %d Reading >Display areas<"};
inline constexpr Text kInf9019{"INF9019 COM Gerät %d Lesen >zelvarQ Konfiguration<",
                               "INF9019 COM Device %d Reading >zelvarQ configuration<"};
inline constexpr Text kInf9020{"INF9020 COM Gerät %d Lesen >ESPA Konfiguration<",
                               "INF9020 COM Device %d Reading >ESPA configuration<"};

// The single %d takes the length of the data the configuration read received and rejected.
inline constexpr Text kErr9040{"ERR9040 COM Read Konfiguration Falsche Datenlänge %d",
                               "ERR9040 COM Read configuration Invalid data length %d"};

// The captions without a placeholder are for single-part blocks; those with "%d" take a part
// number, so a block sent in several parts shows one caption per part.
inline constexpr Text kCapConfig{"Projekt Konfiguration", "Project configuration"};
inline constexpr Text kCapPrjInfo{"Projekt Informationen", "Project information"};
inline constexpr Text kCapIdle{"Ruhetexte", "Idle texts"};
inline constexpr Text kCapLz{"LZ Zuweisung Teil %d", "LZ assignment part %d"};
inline constexpr Text kCapBlueUser{"BlueUser Teil %d", "BlueUser part %d"};
inline constexpr Text kCapAreas{"Anzeigebereiche Teil %d", "Display areas part %d"};
inline constexpr Text kCapZelvarQ{"zelvarQ Part %d", "zelvarQ part %d"};
inline constexpr Text kCapEspa{"ESPA Part %d", "ESPA part %d"};

// "<code> <operation> aborted\r\nError %s"
inline constexpr Text kAborted{"%s %s abgebrochen\r\nFehler %s", "%s %s aborted\r\nError %s"};

// Clock and logs.
inline constexpr Text kInf9012{"INF9012 COM Gerät %d Lesen >Uhrzeit<", "INF9012 COM Device %d Reading >Time<"};
// %d is the deviation in seconds between the device clock and the PC clock; the three texts below
// report a year, month or day the device returned as invalid.
inline constexpr Text kRtcDeviation{"Geräte Uhr Abweichung %d Sekunden", "Device clock deviation %d seconds"};
inline constexpr Text kRtcBadYear{"Geräte Uhr  Falsches Jahr", "Device clock  Invalid year"};
inline constexpr Text kRtcBadMonth{"Geräte Uhr  Falscher Monat", "Device clock  Invalid month"};
inline constexpr Text kRtcBadDay{"Geräte Uhr  Falscher Tag", "Device clock  Invalid day"};
// kRtcDevice ends in a space so that text can follow it directly; kRtcAskSet is the question
// whether to set the device clock to PC time.
inline constexpr Text kRtcDevice{"Gerät: ", "Device: "};
inline constexpr Text kRtcAskSet{"Geräte Uhrzeit auf PC Zeit setzen? ", "Set device time to PC time?"};

// Log reads of pending messages and system events, each labelled with the device address.
inline constexpr Text kInf9010{"INF9010 COM Gerät %d Lesen >anstehender Meldungen<",
                               "INF9010 COM Device %d Reading >Pending messages<"};
inline constexpr Text kInf9026{"INF9026 COM Gerät %d Lesen >System Ereignisse<", "INF9026 COM Device %d Reading >System events<"};
// %d counts the transmission errors met while reading messages; ERR9050 below carries the error
// text in %s and asks the user to try again.
inline constexpr Text kWrn9002{"WRN9002 COM READ_Messages Anzahl Stoerungen bei Datenübertragung %d",
                               "WRN9002 COM READ_Messages Number of transmission errors: %d"};
inline constexpr Text kErr9050{"ERR9050 ReadMessages abgebrochen\r\nFehler %s\r\n\r\nVersuchen Sie es nochmal",
                               "ERR9050 ReadMessages aborted\r\nError %s\r\n\r\nTry again"};

// The cancel of a multi-answer read (the user pressed Cancel).
inline constexpr Text kWrn9029{"WRN9029 COM Gerät %d %s durch Benutzer abgebrochen. Die Daten wurden nicht übernommen.",
                               "WRN9029 COM Device %d %s cancelled by the user. The data was not taken over."};

// Progress dialog.
inline constexpr Text kPgbTitle{"Datentransfer", "Data Transfer"};
// The question put before a firmware write starts; it has no placeholder.
inline constexpr Text kPgbFirmwareAsk{"Schreiben der Firmware starten ", "Start writing firmware"};
// Shown when a device operation is asked for while another is still running; kInf9277 below is the
// notice for a job that waits behind that operation instead.
inline constexpr Text kErr9088{"ERR9088 Es läuft bereits eine Geräte-Operation. Warten Sie, bis sie beendet ist.",
                               "ERR9088 A device operation is already running. Wait until it has finished."};
// A tool window's job queued behind another device operation.
inline constexpr Text kInf9277{"INF9277 Wartet, bis die laufende Geräte-Operation beendet ist ...",
                               "INF9277 Waiting for the running device operation to finish ..."};

}  // namespace qx::transfertext
