/*
 * Holds the fixed German/English text pairs that the message-text read and write in
 * text_transfers.cpp post, log or show in dialogs. Each pair gives the German text first and the
 * English second. Callers pick one with `.in(lang)`, or fill the `%d`/`%s` places through
 * `Fmt(text, lang, ...)` in the order they appear in the string. The code prefixes INF, WRN and
 * ERR mark information, warnings and errors.
 */
#pragma once
// Texts of the message-text read and write (German, English).
#include "model/language.h"

namespace qx::texttransfer {

// Operation names passed to `Guarded` alongside ERR9084 (read) and ERR9085 (write).
inline constexpr Text kOpRead{"ReadTexte", "ReadTexts"};
inline constexpr Text kOpWrite{"WriteTexte", "WriteTexts"};

// Filled with the port name and the flash speed the port refused; answering Yes cancels, because
// ToFastSpeed then returns false.
inline constexpr Text kWrn9076{"WRN9076 ACHTUNG\r\nCOM Schnittstelle %s unterstützt %s Baud nicht\r\nÜbertragung abbrechen ?",
                               "WRN9076 WARNING\r\nCOM Interface %s do not support %s baud\r\nCancel Transmission ?"};

// Progress label of the read, filled with the device address.
inline constexpr Text kInf9035{"INF9035 Gerät %d Lesen FAT Texte", "INF9035 Device %d Reading FAT texts"};
// Posted when the user cancels the read, with the count of entries read so far.
inline constexpr Text kWrn9021{"WRN9021 ReadTexte Benutzer Abbruch bei Text Nummer %d",
                               "WRN9021 ReadTexts user canceled at text number %d"};
// Used as the log label of the 'J' frame sent on cancel, not shown as a dialog.
inline constexpr Text kWrn9022{"WRN9022 cmdCancel Benutzer Abbruch Texte lesen",
                               "WRN9022 cmdCancel User canceled reading texts"};
// Posted once the entry loop has ended, whether it ran out, met a non-"TXT" header or was
// cancelled.
inline constexpr Text kInf9021{"INF9021 COM Gerät %d Lesen >Anzeigetexte<", "INF9021 COM Device %d Reading >Display texts<"};
// Shown when no header came during the read.
inline constexpr Text kWrn9052{"WRN9052 ACHTUNG  Keine Texte vorhanden", "WRN9052 WARNING  No texts available"};
// Arguments run announced count first, then entries actually read: 120 announced and 118 read
// gives "Soll 120 / Ist 118".
inline constexpr Text kWrn9053{"WRN9053 ACHTUNG  Problem mit Anzahl \r\n    Anzahl Texte Soll %d\r\n    Anzahl Texte Ist  %d",
                               "WRN9053 WARNING  Problem with number of texts\r\n    Expected number: %d\r\n    Actual "
                               "number:   %d"};

// Filled by IncompleteReadText with the count read, the count announced, and one of the two reason
// texts below for the `%s`.
inline constexpr Text kWrn9241{
    "WRN9241 Texte nicht vollständig gelesen: %d von %d (%s).\r\nDiese Liste in das Gerät geschrieben löscht dort die "
    "übrigen Texte. Bitte lesen Sie die Texte noch einmal.",
    "WRN9241 Texts not read completely: %d of %d (%s).\r\nWritten to the device, this list would delete its other "
    "texts there. Please read the texts again."};
// Chosen when the report says the user cancelled.
inline constexpr Text kWhyCancelled{"abgebrochen", "cancelled"};
// Chosen in every other incomplete case.
inline constexpr Text kWhyEndedEarly{"das Gerät hat die Liste früher beendet", "the device ended its list early"};

// Filled with the capacity and the excess: capacity 500 with 520 texts gives 500 and 20.
inline constexpr Text kErr9062{
    "ACHTUNG  ERR9062 Anzahl der Meldungen überschreitet das\r\nMaximum von %d Meldungen\r\nEs sind %d Meldungen zu "
    "viel\r\n\r\n         Übertragung wird abgebrochen",
    "WARNING ERR9062 Number of messages exceeds the\r\nmaximum of %d messages\r\nThere are %d messages too "
    "many\r\n\r\n         Transmission will be aborted"};
// Yes/No question; only Yes lets the write go on.
inline constexpr Text kWrn9055{"WRN9055 ACHTUNG Geraete Informationen sind nicht lesbar \r\nMit der Programmierung fortfahren ? ",
                               "WRN9055 WARNING  Device information is not readable\r\nContinue with programming?"};
// Progress label of the write, set after the device information has been read.
inline constexpr Text kInf9050{"INF9050 Gerät %d Schreiben FAT Texte", "INF9050 Device %d Writing FAT texts"};
// Shown when the built image holds a three-digit detector; the write then stops before anything is
// sent.
inline constexpr Text kErr9045{
    "ERR9045 Warnung\r\n\r\nDie Geräte Firmware unterstützt keine 3 stelligen Melder \r\nAktualisieren Sie die Firmware "
    "\r\nOder entfernen Sie die 3 stelligen Melder",
    "ERR9045 Warning\r\n\r\nDevice firmware does not support 3-digit detectors\r\nUpdate the firmware\r\nOr remove the "
    "3-digit detectors"};
// Shown once for each cut entry, so several cut entries repeat the same dialog.
inline constexpr Text kErr001{"ERR001 Mindestens 1 Alarm Text war zu lang und wurde gekürzt",
                              "ERR001 At least one alarm text was too long and was truncated"};
// Arguments are the format name, the number of lines dropped, and the list of places.
inline constexpr Text kWrn9244{
    "WRN9244 Das Textformat \"%s\" hat keine 3. Zeile: die 3. Zeile von %d Texten wurde nicht übertragen "
    "(Gruppe/Melder %s).\r\nWählen Sie in der Meldungskonfiguration ein Format mit 3 Zeilen, oder bringen Sie die "
    "Texte in 2 Zeilen unter.",
    "WRN9244 The text format \"%s\" has no line 3: line 3 of %d texts was not transferred (group/detector %s).\r\n"
    "Choose a format with 3 lines in the message configuration, or fit the texts into 2 lines."};
// The argument order differs from WRN9244: the line count comes before the format name.
inline constexpr Text kWrn9245{
    "WRN9245 %d Textzeilen waren länger, als das Textformat \"%s\" erlaubt, und wurden gekürzt übertragen "
    "(Gruppe/Melder %s).\r\nKürzen Sie die Texte, oder wählen Sie ein Format mit längeren Zeilen.",
    "WRN9245 %d text lines were longer than the text format \"%s\" allows and were transferred cut "
    "(group/detector %s).\r\nShorten the texts, or choose a format with longer lines."};

// Error dialog shown when the image builder skipped entries; the write still goes on.
inline constexpr Text kErr9102{"ERR9102 Zu viele Datensätze \r\n      Es wurden nicht alle übertragen",
                               "ERR9102 Too many records\r\n      Not all were transferred"};
// Filled with the skipped count and written plus skipped, so 10 skipped out of 410 texts reads "10
// von 410".
inline constexpr Text kWrn9384{
    "WRN9384 %d von %d Texten wurden nicht übertragen: sie passen nicht mehr in den Textspeicher des Geräts. Das Gerät "
    "hat nur die Texte davor.\r\nLesen Sie die Texte zur Kontrolle zurück (Texte lesen, oder quelix read-texts) und "
    "entfernen Sie Texte, bis alle passen.",
    "WRN9384 %d of %d texts were not transferred: they do not fit into the device's text memory. The device holds "
    "only the texts before them.\r\nRead the texts back to check (Read texts, or quelix read-texts) and remove texts "
    "until all of them fit."};
// A write that stopped after the device was told to take texts: what it holds now is not known.
inline constexpr Text kWrn9385{
    "WRN9385 Das Schreiben der Texte endete nach %d von %d Blöcken: der Textspeicher des Geräts ist jetzt "
    "vielleicht unvollständig (es zeigt dann falsche oder keine Texte).\r\nSchreiben Sie die Texte noch einmal in das "
    "Gerät.",
    "WRN9385 The text write ended after %d of %d blocks: the device's text memory may be incomplete now (it then "
    "shows wrong texts or none).\r\nWrite the texts to the device again."};
// Posted on cancel during the text write with the zero-based index of the last acknowledged block.
inline constexpr Text kWrn9023{"WRN9023 WriteFirmware Benutzer Abbruch bei Block %d",
                               "WRN9023 WriteFirmware user canceled at block %d"};
// Log label of the 'J' frame sent when a write is cancelled.
inline constexpr Text kWrn9024{"WRN9024 cmdCancel Benutzer Abbruch Texte schreiben",
                               "WRN9024 cmdCancel User canceled writing texts"};
// Posted after a write only when no entries were skipped.
inline constexpr Text kInf9030{"INF9030 COM Gerät %d  Schreiben >Anzeigetexte< OK",
                               "INF9030 COM Device %d Writing >Display texts< OK"};

}  // namespace qx::texttransfer
