/*
 * Tests the catalogue lookups against the fixture catalogue, an unloaded catalogue and a loaded
 * but empty one. LookupPanelNames matches short codes exactly. FindPanelInfo and FillPanelChoice
 * match names without regard to letter case and fall back to the first manufacturer or first
 * panel. SystemEventText fills a catalogue message with the words of an event.
 * ContactFunctionCaption and NewDeviceNamesFor pick texts by language. The lookups report a
 * missing catalogue through the dialogs seam and stay silent about an empty one, and the tests
 * check both.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "model/catalogue_lookup.h"

namespace qx {
namespace {

using test::LoadSmallCatalogue;

// A device record with only the manufacturer, panel and firmware strings set; every other field
// keeps its default.
TDevInfoRec Identity(const char* hersteller, const char* zentrale, const char* firmware = "") {
    TDevInfoRec i;
    i.Hersteller = hersteller;
    i.Zentrale = zentrale;
    i.szFirmware = firmware;
    return i;
}

// The manufacturer whose list holds `panel`.
std::string ManufacturerOf(const SystemCatalogue& cat, const TBMZInfo* panel) {
    // Compares by pointer identity; manufacturers without info are skipped, and an empty string
    // comes back when no list holds the panel.
    for (const auto& m : cat.root->cList)
        if (m.info)
            for (const auto& p : m.info->cList)
                if (p.info.get() == panel) return m.info->Name.str();
    return {};
}

TEST(CatalogueLookup, PanelNamesByShortCodes) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    const SystemCatalogue none;
    struct Case {
        const SystemCatalogue* cat;
        const char* shortH;
        const char* shortBMZ;
        Lang lang;
        const char* hersteller;
        const char* zentrale;
    } cases[] = {
        {&cat, "BOSC", "B400", Lang::De, "Boscaro Meldesysteme", "BMC 400"},  // first panel with the code
        {&cat, "BOSC", "ZZZZ", Lang::De, "Boscaro Meldesysteme", "Unbekannt"},
        {&cat, "BOSC", "ZZZZ", Lang::En, "Boscaro Meldesysteme", "Unknown"},
        {&cat, "XXXX", "B400", Lang::De, "Unbekannt", "Unbekannt"},
        {&cat, "bosc", "B400", Lang::De, "Unbekannt", "Unbekannt"},  // exact comparison
        {&cat, "DORN", "REDB", Lang::En, "Dornfeld Systemtechnik", "Redundanzbus"},
        {&cat, "DORN", "ESPA", Lang::De, "Dornfeld Systemtechnik", "ESPA 4.4.4"},
        {&none, "BOSC", "B400", Lang::En, "Unknown", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shortH) + "/" + c.shortBMZ);
        const PanelNames n = LookupPanelNames(*c.cat, c.shortH, c.shortBMZ, c.lang);
        EXPECT_EQ(n.Hersteller, c.hersteller);
        EXPECT_EQ(n.Zentrale, c.zentrale);
    }
}

TEST(CatalogueLookup, FindPanelInfo) {
    ScriptedDialogs dialogs;
    SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    struct Case {
        const char* hersteller;
        const char* zentrale;
        const char* manufacturer;
        const char* panel;
    } cases[] = {
        {"Boscaro Meldesysteme", "BMC 800", "Boscaro Meldesysteme", "BMC 800"},
        {"BOSCARO MELDESYSTEME", "bmc 800", "Boscaro Meldesysteme", "BMC 800"},  // letter case ignored
        {"Boscaro Meldesysteme", "", "Boscaro Meldesysteme", "Unbekannt"},       // empty means "Unbekannt"
        {"Boscaro Meldesysteme", "nope", "Boscaro Meldesysteme", "Unbekannt"},   // first panel
        {"", "", "Unbekannt", "Unbekannt"},
        {"Nobody", "Redundanzbus", "Unbekannt", "Unbekannt"},  // first manufacturer, its first panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hersteller) + "/" + c.zentrale);
        const TBMZInfo* panel = FindPanelInfo(cat, Identity(c.hersteller, c.zentrale), dialogs, Lang::De);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Name, c.panel);
        EXPECT_EQ(ManufacturerOf(cat, panel), c.manufacturer);
    }
    // BMZAdr="7" in the catalogue is read back as the number 7.
    EXPECT_EQ(FindPanelInfo(cat, Identity("Boscaro Meldesysteme", "BMC 400"), dialogs, Lang::De)->BmzAdr, 7);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(CatalogueLookup, WithoutCatalogueOrEntries) {
    SystemCatalogue none;
    ScriptedDialogs dialogs;
    // With no catalogue loaded, both calls fail and each shows a German error, ERR8061 from
    // FindPanelInfo and ERR8060 from FillPanelChoice.
    EXPECT_EQ(FindPanelInfo(none, Identity("A", "B"), dialogs, Lang::En), nullptr);
    EXPECT_FALSE(FillPanelChoice(none, Identity("A", "B"), dialogs, Lang::En).has_value());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // German only, in an English interface too.
    EXPECT_EQ(dialogs.shown[0].text,
              "ERR8061 Hersteller Liste nicht vorhanden \r\nSystem.xml nicht vorhanden oder beschädigt. ");
    EXPECT_EQ(dialogs.shown[1].text,
              "ERR8060 Hersteller Liste nicht vorhanden \r\nSystem.xml nicht vorhanden oder beschädigt. ");

    SystemCatalogue empty;
    // A catalogue that loads but holds no manufacturers gives null and the indices -1, with no
    // dialog shown.
    LoadSystemCatalogueFromBytes(empty, "<r/>", "t", dialogs, Lang::De);
    EXPECT_EQ(FindPanelInfo(empty, Identity("A", "B"), dialogs, Lang::De), nullptr);
    const auto choice = FillPanelChoice(empty, Identity("A", "B"), dialogs, Lang::De);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->manufacturer, -1);
    EXPECT_EQ(choice->panel, -1);
    EXPECT_EQ(dialogs.shown.size(), 2u) << "an empty catalogue is no error";
}

TEST(CatalogueLookup, FillPanelChoice) {
    ScriptedDialogs dialogs;
    SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    struct Case {
        const char* name;
        Lang lang;
        TDevInfoRec identity;
        int manufacturer;
        int panel;
    } cases[] = {
        {"named panel", Lang::De, Identity("Boscaro Meldesysteme", "BMC 800"), 1, 2},
        {"unknown panel name", Lang::De, Identity("Boscaro Meldesysteme", "Gibt es nicht"), 1, 0},
        {"empty names", Lang::De, Identity("", ""), 0, 0},
        {"unlisted manufacturer", Lang::De, Identity("Nobody", "BMC 800"), 0, 0},
        {"unknown decoded from the firmware string", Lang::De,
         Identity("Boscaro Meldesysteme", "Unbekannt", "BOSC_B800_QDSP_12b01"), 1, 2},
        {"short firmware string is not decoded", Lang::De,
         Identity("Boscaro Meldesysteme", "Unbekannt", "BOSC_B800_QDSP_12b0"), 1, 0},
        {"English unknown, nothing named so: first panel", Lang::En, Identity("Dornfeld Systemtechnik", "Unknown"),
         2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = FillPanelChoice(cat, c.identity, dialogs, c.lang);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->manufacturers,
                  (std::vector<std::string>{"Unbekannt", "Boscaro Meldesysteme", "Dornfeld Systemtechnik", "Unknown"}));
        EXPECT_EQ(choice->manufacturer, c.manufacturer);
        EXPECT_EQ(choice->panel, c.panel);
        // The chosen manufacturer's index is used to check that the panel list offered is its own
        // captions.
        const TBMZInfo* chosen = cat.root->cList[static_cast<std::size_t>(c.manufacturer)].info.get();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(choice->panels, PanelCaptions(*chosen));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(CatalogueLookup, SystemEventText) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    struct Case {
        const char* event;
        const char* shown;
    } cases[] = {
        {"E123 4 17", "E123 Gruppe 4 Melder 17"},
        {"E123   4    17  ", "E123 Gruppe 4 Melder 17"},
        {"E123 4", "E123 Gruppe 4 Melder "},     // words run out
        {"E123 4 17 99", "E123 Gruppe 4 Melder 17"},  // words left over
        {"E200", "E200 Neustart"},
        {"E300 %s b c", "E300 %sb|c"},  // a word holding %s is not filled again
        {"E400 x", "E400 x"},           // empty catalogue text: shown raw
        {"E999 1 2", "E999 1 2"},
        {"e123 4 17", "e123 4 17"},
        {"", ""},
        {"   ", "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemEventText(cat, c.event), c.shown) << c.event;
    EXPECT_EQ(SystemEventText(SystemCatalogue{}, "E123 4 17"), "E123 4 17");
}

TEST(CatalogueLookup, ContactFunctionCaption) {
    // The English caption is used only when it is not empty; otherwise the German one is shown.
    TDeviceIOItem both{1, "Tür offen", "Door open"};
    TDeviceIOItem germanOnly{2, "Blitzleuchte", ""};
    EXPECT_EQ(ContactFunctionCaption(both, Lang::De), "Tür offen");
    EXPECT_EQ(ContactFunctionCaption(both, Lang::En), "Door open");
    EXPECT_EQ(ContactFunctionCaption(germanOnly, Lang::En), "Blitzleuchte");
}

TEST(CatalogueLookup, NewDeviceNames) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    // German takes the entries coded UNBE, English those coded UNKN. The device name is Unbekannt
    // in both languages.
    const NewDeviceNames de = NewDeviceNamesFor(cat, Lang::De);
    EXPECT_EQ(de.unknownShort, "UNBE");
    EXPECT_EQ(de.hersteller, "Unbekannt");
    EXPECT_EQ(de.zentrale, "Unbekannt");
    EXPECT_EQ(de.deviceName, "Unbekannt");
    const NewDeviceNames en = NewDeviceNamesFor(cat, Lang::En);
    EXPECT_EQ(en.unknownShort, "UNKN");
    EXPECT_EQ(en.hersteller, "Unknown");
    EXPECT_EQ(en.zentrale, "Unknown");
    EXPECT_EQ(en.deviceName, "Unbekannt");

    // The names come from the catalogue, not from the language alone.
    SystemCatalogue renamed;
    LoadSystemCatalogueFromBytes(
        renamed, R"(<r><Hersteller Caption="Ohne BMZ" ShortName="UNBE"><Zentrale Caption="Keine" ShortName="UNBE"/></Hersteller></r>)",
        "t", dialogs, Lang::De);
    const NewDeviceNames r = NewDeviceNamesFor(renamed, Lang::De);
    EXPECT_EQ(r.hersteller, "Ohne BMZ");
    EXPECT_EQ(r.zentrale, "Keine");
}

}  // namespace
}  // namespace qx
