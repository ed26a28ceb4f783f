/*
 * German and English caption pairs for the import source dialog and the text import wizard.
 * Several arrays are read by position and must keep the order of what they label: kSourceItems and
 * kFilterNames follow the source table, kColumns the preview model's columns, and kTextModes,
 * kSelections and kSeparators the ids of their radio groups. Framing blanks and & mnemonic marks
 * are shown as written, and Label drops them from accessible names.
 */
#pragma once
// Captions of the import source dialog and the text import wizard.
#include "model/language.h"

namespace qx::ui::import_text {

inline constexpr Text kSourceTitle{"Import Quelle ", "Import Source "};
inline constexpr Text kSourceGroup{" Daten Quelle ", " Data Source "};
// One caption per source item; the source dialog reads kImportSourceCount entries from this list.
inline constexpr Text kSourceItems[] = {
    {"Tabcon", "Tabcon"}, {"Textdateien", "Text files"}, {"Algorex", "Algorex"}, {"Esser", "Esser"}, {"Daitem", "Daitem"}};
inline constexpr Text kNext{"&weiter", "&Next"};
inline constexpr Text kCancel{"Abbrechen", "Cancel"};

inline constexpr Text kFileTitle{"Auswahl Import Datei", "Select import file"};
// File dialog filters in source order; the patterns come from the core's source table.
inline constexpr Text kFilterNames[] = {{"Tabcon", "Tabcon"}, {"Textdateien", "Text files"}, {"Algorex", "Algorex"},
                                        {"Esser", "Esser"},   {"Daitem", "Daitem"}};

inline constexpr Text kWizardTitle{"Textkonvertierungs-Assistent", "Text Conversion Wizard"};
// Group, detector and Text1-3, in the order of the preview model's fields.
inline constexpr Text kColumns[] = {{"Gruppe", "Group"}, {"Melder", "Detector"}, {"Text1", "Text1"},
                                    {"Text2", "Text2"},  {"Text3", "Text3"}};
inline constexpr Text kPreviewList{"Vorschau der importierten Texte", "Preview of the imported texts"};
// %d receives the row count; e.g. 12 rows show "Anzahl   12", and zero uses kCountNone instead.
inline constexpr Text kCount{"Anzahl   %d", "Count   %d"};
inline constexpr Text kCountNone{"Anzahl  0", "Count  0"};
inline constexpr Text kPreview{"&Vorschau", "&Preview"};
inline constexpr Text kImport{"&Importieren", "&Import"};

inline constexpr Text kEsserIntro{"In diesem Dialogfeld können Sie festlegen, wie die Daten importiert werden. ",
                                  "In this dialog you can choose how the data are imported. "};
inline constexpr Text kTextModeGroup{" TextMode ", " Text Mode "};
// Position i is the radio id that the wizard casts to TTextMode.
inline constexpr Text kTextModes[] = {
    {"Esser          Einlesen der Export Datei", "Esser          Read the export file"},
    {"Esser          Einlesen der Export Datei (Meldepunktname in Text2)",
     "Esser          Read the export file (point name in Text2)"},
    {"Esser          Einlesen der Export Datei (Meldepunktname in Text1 und Text2)",
     "Esser          Read the export file (point name in Text1 and Text2)"}};
// Shown as the tooltip of all three text-mode items.
inline constexpr Text kTextModeHint{
    "Format der Textdatei \n\rMP-Nummer, Meldepunktname, MPTypen-ID, WINMAG-Zusatztext, ID1, ID2,\n\r"
    "10004;     AM 1/3 rechts;  300800016;  Gruppe 1 Melder 3; 1;   3;|",
    "Format of the text file \n\rpoint number, point name, point type ID, WINMAG additional text, ID1, ID2,\n\r"
    "10004;     AM 1/3 rechts;  300800016;  Gruppe 1 Melder 3; 1;   3;|"};
inline constexpr Text kControlLines{"Esser Steuerlinien importieren", "Import Esser control lines"};
inline constexpr Text kControlLinesHint{"Esser Steuerlinien Ident 3000 - 3999", "Esser control lines ident 3000 - 3999"};
inline constexpr Text kSelectionGroup{" Auswahl  ", " Selection  "};
// Position i is the radio id that the wizard casts to TDataSelection.
inline constexpr Text kSelections[] = {{"Gruppen und Melder", "Groups and detectors"},
                                       {"Gruppen (Melder=0)", "Groups (detector=0)"},
                                       {"Melder    (Melder<>0)", "Detectors    (detector<>0)"}};
inline constexpr Text kSeparatorGroup{" Trennzeichen ", " Separator "};
// The order must match the wizard's delimiter table: comma, semicolon, tab.
inline constexpr Text kSeparators[] = {{"Komma", "Comma"}, {"Semikolon", "Semicolon"}, {"Tabstop", "Tab"}};
inline constexpr Text kStartRow{"Import ab Zeile ", "Import from line "};

}  // namespace qx::ui::import_text
