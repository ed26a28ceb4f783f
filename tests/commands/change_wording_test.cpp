/*
 * Checks that WordChange turns one FieldChange into the lines of the confirmation shown before a
 * write, in German or English, naming each field as its page shows it. A byte of several boxes
 * gives one line per changed bit, and a field with no known label keeps its raw name.
 */
#include "commands/change_wording.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// The confirmation before a write speaks the pages' language; field names stay for the details.
TEST(ChangeWording, FieldsReadAsTheirPagesShowThem) {
    struct Case {
        FieldChange change;
        Lang lang;
        std::vector<std::string> lines;
    };
    // Each change is field, new value, then old value, printed old -> new. For cBmzArg1, 129 has
    // bits 0 and 7 set and 2 has bit 1, so three bits flip and three lines come out.
    const Case cases[] = {
        {{"szDeviceName", "Nord", "Halle"}, Lang::De, {"Geräte Konfiguration: Geräte Name: \"Halle\" -> \"Nord\""}},
        {{"cBmzIfDef", "1", "0"}, Lang::De,
         {"Geräte Konfiguration: Schnittstellen Definition: keine Auswahl (0) -> RS232"}},
        {{"cBmzIfDef", "3", "2"}, Lang::En, {"Device Configuration: Interface Definition: RS485 Half Duplex -> RS485 Full Duplex"}},
        {{"cExtDevice", "8", "0"}, Lang::En, {"Device Configuration: External Protocol: No -> Forward FACP Protocol"}},
        // Two boxes of one byte changed, and a bit no box shows.
        {{"cBmzArg1", "2", "129"}, Lang::De,
         {"Geräte Konfiguration: BMZ Zeit übernehmen wenn unterstützt: ein -> aus",
          "Geräte Konfiguration: Nur Datenverkehr mit BMZ Abhören: aus -> ein",
          "Geräte Konfiguration: cBmzArg1 Bit 7: ein -> aus"}},
        {{"cAppPlugPlay", "2", "1"}, Lang::De, {"Meldungs Konfiguration: Meldungstexte: Plug and Play -> Quelix Texte"}},
        {{"cAppMsg1", "9", "1"}, Lang::En, {"Message Configuration: Pre-alarms: off -> on"}},
        {{"Bereich 3 AdrStart", "12", "10"}, Lang::De, {"FAT Anzeigebereiche: Bereich 3 Startadresse: 10 -> 12"}},
        {{"Bluetooth 2 szPw", "", "", true}, Lang::En, {"Bluetooth users: User 2 Password: changed"}},
        {{"GsmAPN", "b", "a"}, Lang::De, {"GsmAPN: a -> b"}},
    };
    // The field name is streamed so that a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(WordChange(c.change, c.lang), c.lines) << c.change.field;
}

}  // namespace
}  // namespace qx
