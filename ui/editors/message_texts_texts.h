/*
 * Holds every caption, hint and question of the message-text page, its text input dialog and its
 * display format dialog as Text constants. Each constant pairs a German form with an English one,
 * and the page picks one with in(lang).
 */
#pragma once
// Captions, hints and questions of the message-text page and its two dialogs.
#include "model/language.h"

namespace qx::ui::msgtext {

// The spaces at both ends are part of the caption.
inline constexpr Text kCaption{" Meldungseingabe ", " Message Input "};
inline constexpr Text kColGroup{"Melder Gruppe", "Detector Group"};
inline constexpr Text kColDetector{"Melder", "Detector"};
inline constexpr Text kColText1{"Text 1", "Text 1"};
inline constexpr Text kColText2{"Text 2", "Text 2"};
inline constexpr Text kColText3{"Text 3", "Text 3"};
inline constexpr Text kColDuplicate{"Doppelt", "Duplicate"};
// Upper-case, kept apart from the column header kColDuplicate.
inline constexpr Text kDuplicate{"DOPPELT", "DUPLICATE"};
inline constexpr Text kGrid{"Meldungs Texte", "Message Texts"};

inline constexpr Text kTabAlarm{"Alarm", "Alarm"};
inline constexpr Text kTabFault{"Störung", "Fault"};
inline constexpr Text kTabDisable{"Abschaltung", "Shutdown"};
inline constexpr Text kViews{"Ansicht", "View"};

inline constexpr Text kActNewMsg{"Neuer Text", "New Text"};
inline constexpr Text kActEditMsg{"Text bearbeiten", "Edit Text"};
inline constexpr Text kActDelMsg{"Texte löschen", "Delete Texts"};
// The clear button also uses this as its accessible name, while its tooltip and description come
// from the kHintClear texts.
inline constexpr Text kBtnClear{"Löschen", "Delete"};
inline constexpr Text kHintClearFault{"Eigene Störungs Texte löschen", "Delete Custom Fault Texts"};
inline constexpr Text kHintClearDisable{"Eigene Abschaltungs Texte löschen", "Delete Custom Shutdown Texts"};
// The %s is filled in by Fmt with kKindFault or kKindDisable in the same language.
inline constexpr Text kReplaceQuestion{"Möchten Sie alle eigenen %s Texte durch die Standard Texte ersetzen ?",
                                       "Do you want to replace all your custom %s texts with the standard texts?"};
inline constexpr Text kKindFault{"Störungs", "Fault"};
inline constexpr Text kKindDisable{"Abschaltungs", "Shutdown"};
inline constexpr Text kCellEditor{"Zelle bearbeiten", "Edit cell"};

// The input dialog.
inline constexpr Text kInputTitle{"Text Eingabe", "Text Input"};
inline constexpr Text kLblGroup{"Meldergr.", "Group"};
inline constexpr Text kLblDetector{"Melder", "Detector"};
inline constexpr Text kLblText1{"Text 1", "Text 1"};
inline constexpr Text kLblText2{"Text 2", "Text 2"};
inline constexpr Text kLblText3{"Text 3", "Text 3"};
// These labels are padded with spaces as shown.
inline constexpr Text kLblAlarm{"  Alarm  ", "  Alarm  "};
inline constexpr Text kLblFault{"  Störung  ", "  Fault  "};
inline constexpr Text kLblDisable{"  Abschaltung  ", "  Shutdown  "};
// In the dialog buttons, & marks the mnemonic letter, as Qt does.
inline constexpr Text kBtnSave{"&Speichern", "&Save"};
inline constexpr Text kBtnCopy{"&Kopieren", "&Copy"};
inline constexpr Text kBtnCancel{"&Abbrechen", "&Cancel"};
inline constexpr Text kBtnHelp{"&Hilfe", "&Help"};
// kBtnExtend and kBtnCompact differ only in the direction of their arrows.
inline constexpr Text kBtnExtend{"&Erweitert  >>", "&Advanced  >>"};
inline constexpr Text kBtnCompact{"&Erweitert  <<", "&Advanced  <<"};

// The display format dialog.
inline constexpr Text kFormatTitle{"Anzeige Format", "Display Format"};
inline constexpr Text kGroupAlign{"Meldergruppe", "Detector Group"};
inline constexpr Text kDetectorAlign{"Melder", "Detector"};
inline constexpr Text kAlignItems[] = {
    {"Linksbündig", "Left-aligned"},
    {"Rechtsbündig", "Right-aligned"},
    {"Rechtsbündig mit 0", "Right-aligned with 0"},
    {"Rechtsbündig mit 00", "Right-aligned with 00"},
    {"Rechtsbündig mit 000", "Right-aligned with 000"},
    {"Rechtsbündig mit 0000", "Right-aligned with 0000"},
};
// Offers only the first three of the alignments in kAlignItems.
inline constexpr Text kDetectorAlignItems[] = {
    {"Linksbündig", "Left-aligned"},
    {"Rechtsbündig", "Right-aligned"},
    {"Rechtsbbündig mit 0", "Right-aligned with 0"},
};
inline constexpr Text kSeparator{"Trennzeichen", "Separator"};
inline constexpr Text kTestGroup{"Test Gruppe", "Test group"};
inline constexpr Text kTestDetector{"Test Melder", "Test detector"};
inline constexpr Text kBtnTest{"Test", "Test"};
inline constexpr Text kBtnApply{"Übernehmen", "Apply"};
inline constexpr Text kBtnDefault{"Standard", "Default"};
inline constexpr Text kBtnFormatCancel{"Abbrechen", "Cancel"};

}  // namespace qx::ui::msgtext
