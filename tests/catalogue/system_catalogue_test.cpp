/*
 * Exercises loading of the system catalogue XML into a SystemCatalogue. The catalogue holds web
 * settings, system message texts, device input and output lists, network settings, and a
 * manufacturer and panel tree whose panels carry system messages. Each load goes through
 * LoadSystemCatalogue (from a path) or LoadSystemCatalogueFromBytes, and reports to a
 * ScriptedDialogs whose shown list records every message text, so tests compare the texts exactly.
 * The CatalogueLoad result separates Loaded, Faulty (read, with reported problems), Invalid (no
 * usable document) and Missing (no file). The tests cover duplicate checks, caps on messages,
 * attribute length and depth, reloading, hostile input and the installed data file.
 */
#include <gtest/gtest.h>

#include "build_info.h"
#include "catalogue/catalogue_fixture.h"
#include "model/codepage.h"
#include "model/installed_data.h"
#include "model/system_catalogue.h"

namespace qx {
namespace {

using test::LoadSmallCatalogue;
using test::TempDir;

// Returns the first sub-tree entry under parent with this caption. Message entries have no info
// and are skipped. A missing caption throws, so the test fails naming the caption instead of
// dereferencing null.
const TBMZInfo& Child(const TBMZInfo& parent, const std::string& caption) {
    for (const auto& e : parent.cList)
        if (e.info && e.caption == caption) return *e.info;
    throw std::runtime_error("no entry " + caption);
}

// Gives a fragment a declaration naming iso-8859-1 and a Root element, so it loads as a whole
// document in that encoding.
std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<Root>" + body + "</Root>";
}

TEST(SystemCatalogue, ReadsEveryPartOfTheFile) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    ASSERT_TRUE(cat.loaded());
    // A clean load shows no dialog at all.
    EXPECT_TRUE(dialogs.shown.empty());

    EXPECT_EQ(cat.web.InfoDomain, "info.example.invalid");
    EXPECT_EQ(cat.web.DownloadPath, "/d/");
    // System messages are kept as "MsgId=MsgText" strings in file order. An empty text still
    // yields an entry, as "E400=" shows.
    EXPECT_EQ(cat.systemMessages,
              (std::vector<std::string>{"E123=Gruppe %s Melder %s", "E200=Neustart", "E300=%s%s|%s", "E400="}));

    ASSERT_EQ(cat.DeviceIn1.size(), 3u) << "the item without Idx adds nothing";
    EXPECT_EQ(cat.DeviceIn1[0].Caption_EN, "Not used");
    // An item whose Idx is not a number, or does not fit in a byte, is kept with Idx 0 rather than
    // dropped.
    EXPECT_EQ(cat.DeviceIn1[1].Idx, 0) << "Idx that is not a number";
    EXPECT_EQ(cat.DeviceIn1[1].Caption, "T\xFCr") << "iso-8859-1 text arrives as Windows-1252";
    EXPECT_EQ(cat.DeviceIn1[2].Idx, 0) << "Idx beyond a byte";
    ASSERT_EQ(cat.DeviceIn2.size(), 1u);
    EXPECT_EQ(cat.DeviceIn2[0].Idx, 4);
    EXPECT_TRUE(cat.DeviceOut1.empty());

    // networks is indexed by network. A network the file does not describe stays not present.
    EXPECT_FALSE(cat.networks[netD1].present);
    ASSERT_TRUE(cat.networks[netD2].present);
    EXPECT_EQ(cat.networks[netD2].GsmAPN, "apn.example.invalid");
    EXPECT_EQ(cat.networks[netD2].GsmPW, "p");

    ASSERT_EQ(cat.root->cList.size(), 4u) << "LanguageDevice is not read";
    const TBMZInfo& bosc = Child(*cat.root, "Boscaro Meldesysteme");
    EXPECT_EQ(bosc.ShortName, "BOSC");
    const TBMZInfo& b400 = Child(bosc, "BMC 400");
    EXPECT_EQ(b400.Anpassung, "seriell");
    EXPECT_EQ(b400.BmzAdr, 7);
    EXPECT_EQ(b400.BmzIf, 2);
    const TBMZInfo& b800 = Child(bosc, "BMC 800");
    // Empty numbers take defaults: BMZAdr becomes 1 and BMZIf becomes 0.
    EXPECT_EQ(b800.BmzAdr, 1) << "empty BMZAdr";
    EXPECT_EQ(b800.BmzIf, 3);
    EXPECT_EQ(Child(Child(*cat.root, "Unbekannt"), "Unbekannt").BmzIf, 0) << "empty BMZIf";
}

TEST(SystemCatalogue, SystemTextsOfAPanel) {
    ScriptedDialogs dialogs;
    const SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    const TBMZInfo& b400 = Child(Child(*cat.root, "Boscaro Meldesysteme"), "BMC 400");
    // The panel's cList holds its three system message entries in file order, each with msg set
    // and info empty.
    ASSERT_EQ(b400.cList.size(), 3u);
    struct Expect {
        const char* key;
        std::uint8_t modus;
        const char* group;
        const char* detector;
    } expect[] = {{"S 7 1", 0x88, "7", "1"}, {"A 7 1", 0x90, "7", "1"}, {"S 0 0", 0x88, "0", "0"}};
    // The caption is a letter for the message kind followed by group and detector, and each kind
    // has its own bModus. Group and detector are kept as text.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& e = b400.cList[i];
        SCOPED_TRACE(expect[i].key);
        EXPECT_EQ(e.caption, expect[i].key);
        ASSERT_TRUE(e.msg.has_value());
        EXPECT_FALSE(e.info);
        EXPECT_EQ(e.msg->bModus, expect[i].modus);
        EXPECT_EQ(e.msg->sGruppe, expect[i].group);
        EXPECT_EQ(e.msg->sMelder, expect[i].detector);
    }
    EXPECT_EQ(b400.cList[0].msg->sText1, "Systemst\xF6rung");
}

// The message exists in German only and carries no code; both interface languages show it so.
TEST(SystemCatalogue, DuplicatesGiveOneMessagePerPair) {
    const std::string p = "Achtung in SYSTEM.XML  Zentrale P\r\n\r\n5 ist doppelt vorhanden";
    struct Case {
        const char* name;
        std::string body;
        // MG and MD are compared as numbers, so "012"/"3" and "12"/"03" collide, and the message
        // names the panel and the group as a number. Duplicates are reported per pair, so three
        // equal entries give three messages (1-2, 1-3, 2-3). A repeated panel caption is reported
        // under its manufacturer's name.
        std::vector<std::string> messages;
    } cases[] = {
        {"same fault twice",
         R"(<Hersteller Caption="M"><Zentrale Caption="P1"><SysStoerung MG="012" MD="3"/><SysStoerung MG="12" MD="03"/></Zentrale></Hersteller>)",
         {"Achtung in SYSTEM.XML  Zentrale P1\r\n\r\n12 ist doppelt vorhanden"}},
        {"fault and disablement differ",
         R"(<Hersteller Caption="M"><Zentrale Caption="P1"><SysStoerung MG="1" MD="3"/><SysAbschaltung MG="1" MD="3"/></Zentrale></Hersteller>)",
         {}},
        {"three equal entries are three pairs",
         R"(<Hersteller Caption="M"><Zentrale Caption="P"><SysStoerung MG="5" MD="1"/><SysStoerung MG="5" MD="1"/><SysStoerung MG="5" MD="1"/></Zentrale></Hersteller>)",
         {p, p, p}},
        {"panel captions under one manufacturer",
         R"(<Hersteller Caption="Maker"><Zentrale Caption="X"/><Zentrale Caption="Y"/><Zentrale Caption="X"/></Hersteller>)",
         {"Achtung in SYSTEM.XML  Zentrale Maker\r\n\r\nX ist doppelt vorhanden"}},
        {"same panel under two manufacturers is fine",
         R"(<Hersteller Caption="A"><Zentrale Caption="X"/></Hersteller><Hersteller Caption="B"><Zentrale Caption="X"/></Hersteller>)",
         {}},
    };
    for (const auto& c : cases) {
        for (const Lang lang : {Lang::De, Lang::En}) {
            SCOPED_TRACE(std::string(c.name) + (lang == Lang::De ? " de" : " en"));
            SystemCatalogue cat;
            ScriptedDialogs dialogs;
            EXPECT_EQ(LoadSystemCatalogueFromBytes(cat, Wrap(c.body), "t", dialogs, lang), CatalogueLoad::Loaded);
            std::vector<std::string> shown;
            for (const auto& d : dialogs.shown) shown.push_back(d.text);
            EXPECT_EQ(shown, c.messages);
            // Duplicates stay in the list.
            ASSERT_TRUE(cat.loaded());
        }
    }
}

TEST(SystemCatalogue, ManyDuplicatesAreCappedAndCheap) {
    std::string body = "<Hersteller Caption=\"M\"><Zentrale Caption=\"P\">";
    for (int i = 0; i < 5000; ++i) body += "<SysStoerung MG=\"1\" MD=\"1\"/>";
    body += "</Zentrale></Hersteller>";
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    LoadSystemCatalogueFromBytes(cat, Wrap(body), "t", dialogs, Lang::En);
    // 5000 equal entries form 12,497,500 pairs. Only kCatalogueMaxDuplicateMessages of them are
    // shown, plus one closing ERR8042 message, and all 5000 entries are still loaded.
    ASSERT_EQ(dialogs.shown.size(), static_cast<std::size_t>(kCatalogueMaxDuplicateMessages) + 1);
    EXPECT_EQ(dialogs.shown.back().text.rfind("ERR8042 Further duplicate", 0), 0u);
    EXPECT_EQ(cat.root->cList[0].info->cList[0].info->cList.size(), 5000u);
}

TEST(SystemCatalogue, UnusableValuesAreReportedAndTheRestIsRead) {
    const std::string body =
        R"(<Hersteller Caption="A" ShortName="AAAA"><Zentrale Caption="P" BMZAdr="zwei"/><Zentrale Caption="Q" BMZAdr="300" BMZIf="USB"/></Hersteller>)"
        R"(<Hersteller Caption="B" ShortName="BBBB"><Zentrale Caption="R" BMZAdr=" 4 "/></Hersteller>)";
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    // Faulty means the file was read but some values were replaced.
    EXPECT_EQ(LoadSystemCatalogueFromBytes(cat, Wrap(body), "t", dialogs, Lang::En), CatalogueLoad::Faulty);
    ASSERT_EQ(cat.root->cList.size(), 2u) << "loading goes on after a bad number";
    const TBMZInfo& a = *cat.root->cList[0].info;
    // Unusable numbers take the defaults: BMZAdr 1 both for "zwei" and for 300, which does not fit
    // in a byte, and BMZIf 0 for "USB". Blanks around a number (" 4 ") are accepted.
    EXPECT_EQ(a.cList[0].info->BmzAdr, 1);
    EXPECT_EQ(a.cList[1].info->BmzAdr, 1);
    EXPECT_EQ(a.cList[1].info->BmzIf, 0);
    EXPECT_EQ(cat.root->cList[1].info->cList[0].info->BmzAdr, 4);
    // Each unusable value: the detail with its error class, then the general message.
    ASSERT_EQ(dialogs.shown.size(), 6u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Error (ValueError): \r\n'zwei' is not a valid number for BMZAdr of \"P\"; 1 is used");
    EXPECT_NE(dialogs.shown[2].text.find("'300'"), std::string::npos);
    EXPECT_NE(dialogs.shown[4].text.find("'USB'"), std::string::npos);
    // Even indices hold each detail and odd ones the general ERR1061 text, so three bad values
    // give six messages.
    for (std::size_t i = 0; i < dialogs.shown.size(); i += 2) {
        EXPECT_EQ(dialogs.shown[i].text.rfind("Error (ValueError): \r\n", 0), 0u) << dialogs.shown[i].text;
        EXPECT_EQ(dialogs.shown[i + 1].text,
                  "ERR1061 Error loading the System.xml \r\n\r\nPlease check the System.xml");
    }
}

TEST(SystemCatalogue, BadFilesGiveAMessageAndNoCatalogue) {
    TempDir dir;
    // Without any element: the one German-only message. A document that cannot be parsed: the
    // error class and detail, then ERR1061.
    const std::vector<std::string> noElement{"Keine gueltige XML Datei"};
    const std::string err1061 = "ERR1061 Error loading the System.xml \r\n\r\nPlease check the System.xml";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> starts;  // of each message shown
    } cases[] = {
        {"empty", "", noElement},
        {"only a declaration", "<?xml version=\"1.0\"?>\n", noElement},
        {"text, not XML", "Hersteller;Zentrale\nA;B\n", noElement},
        {"truncated", Wrap("<Hersteller Caption=\"A\"><Zentrale Cap").substr(0, 80),
         {"Error (XmlParseError): \r\n", err1061}},
        {"binary", std::string("\0\xFF\xFE<\x01", 5), noElement},
        {"mismatched end tag", "<r><Hersteller></r>", {"Error (XmlParseError): \r\n", err1061}},
    };
    // Every case must give Invalid and leave cat.loaded() false. Only the start of each message is
    // compared, because the parse detail can vary.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemCatalogue cat;
        ScriptedDialogs dialogs;
        EXPECT_EQ(LoadSystemCatalogue(cat, dir.Write("bad.xml", c.bytes), dialogs, Lang::En), CatalogueLoad::Invalid);
        EXPECT_FALSE(cat.loaded());
        ASSERT_EQ(dialogs.shown.size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(dialogs.shown[i].text.rfind(c.starts[i], 0), 0u) << dialogs.shown[i].text;
    }
}

TEST(SystemCatalogue, MissingFileAndFolderInsteadOfFile) {
    TempDir dir;
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    const std::string missing = dir.PathOf("System/system.xml");
    // A missing file gives Missing and an ERR8041 text with the full path, in German for both
    // languages, once per call.
    EXPECT_EQ(LoadSystemCatalogue(cat, missing, dialogs, Lang::De), CatalogueLoad::Missing);
    EXPECT_EQ(LoadSystemCatalogue(cat, missing, dialogs, Lang::En), CatalogueLoad::Missing);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& s : dialogs.shown)
        EXPECT_EQ(s.text, "ERR8041 Datei " + missing +
                              " nicht gefunden\r\nBitte beenden Sie QuelixPro und installieren Sie die System.xml")
            << "German only";

    ScriptedDialogs dialogs2;
    // A folder path exists but cannot be read as a file, so the result is Invalid, not Missing,
    // with two messages.
    EXPECT_EQ(LoadSystemCatalogue(cat, dir.PathOf(""), dialogs2, Lang::En), CatalogueLoad::Invalid);
    EXPECT_EQ(dialogs2.shown.size(), 2u);
}

TEST(SystemCatalogue, ReloadingReplacesTheOldCatalogue) {
    ScriptedDialogs dialogs;
    SystemCatalogue cat = LoadSmallCatalogue(dialogs);
    // Loading into a catalogue that already holds data replaces it. The tree and device lists of
    // the small catalogue are gone, and only the new system message remains.
    LoadSystemCatalogueFromBytes(cat, Wrap("<QPF_SystemMeldungen><M MsgId=\"A\" MsgText=\"b\"/></QPF_SystemMeldungen>"),
                                 "t", dialogs, Lang::De);
    EXPECT_TRUE(cat.root->cList.empty());
    EXPECT_EQ(cat.systemMessages, std::vector<std::string>{"A=b"});
    EXPECT_TRUE(cat.DeviceIn1.empty());
}

TEST(SystemCatalogue, HostileShapes) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"deeply nested manufacturers", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "<Hersteller Caption=\"x\">";
             for (int i = 0; i < 5000; ++i) s += "</Hersteller>";
             return Wrap(s);
         }()},
        {"deeply nested unknown elements", [] {
             std::string s;
             for (int i = 0; i < 20000; ++i) s += "<a>";
             for (int i = 0; i < 20000; ++i) s += "</a>";
             return Wrap(s);
         }()},
        {"huge attributes", Wrap("<Hersteller Caption=\"" + std::string(1 << 20, 'C') + "\" ShortName=\"" +
                                 std::string(100000, 'S') + "\"><SysStoerung MG=\"" + std::string(100000, '0') +
                                 "7\" T1=\"" + std::string(5000, 't') + "\"/></Hersteller>")},
        {"entity declarations", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r><Hersteller Caption=\"&b;\"/></r>"},
    };
    // Each shape must give some result other than Missing. Every message shown must be one of the
    // loader's own, starting with "ERR" or "Error (".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemCatalogue cat;
        ScriptedDialogs dialogs;
        const CatalogueLoad r = LoadSystemCatalogueFromBytes(cat, c.bytes, "t", dialogs, Lang::En);
        EXPECT_NE(r, CatalogueLoad::Missing);
        for (const auto& s : dialogs.shown)
            EXPECT_TRUE(s.text.rfind("ERR", 0) == 0 || s.text.rfind("Error (", 0) == 0) << s.text.substr(0, 200);
    }
}

TEST(SystemCatalogue, HugeAttributesAreCut) {
    const std::string body = "<Hersteller Caption=\"" + std::string(1000, 'C') + "\"><Zentrale Caption=\"P\">" +
                             "<SysStoerung MG=\"" + std::string(300, '0') + "7\" T1=\"" + std::string(300, 't') +
                             "\"/></Zentrale></Hersteller>";
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    ASSERT_EQ(LoadSystemCatalogueFromBytes(cat, Wrap(body), "t", dialogs, Lang::En), CatalogueLoad::Loaded);
    // Captions are cut to 255 characters and message texts to 40. The group with 300 leading zeros
    // still reads as "7", and the load stays Loaded.
    const TBMZEntry& maker = cat.root->cList.at(0);
    EXPECT_EQ(maker.caption.size(), 255u);
    const TFatMsg& m = *maker.info->cList.at(0).info->cList.at(0).msg;
    EXPECT_EQ(m.sGruppe, "7");
    EXPECT_EQ(m.sText1.size(), 40u);
}

TEST(SystemCatalogue, DeepNestingIsReportedNotFollowed) {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "<Hersteller Caption=\"L" + std::to_string(i) + "\">";
    for (int i = 0; i < 100; ++i) s += "</Hersteller>";
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    // Nesting beyond kCatalogueMaxDepth is reported and makes the load Faulty, and the deeper
    // levels are not added. Following first children from the root counts exactly
    // kCatalogueMaxDepth levels.
    EXPECT_EQ(LoadSystemCatalogueFromBytes(cat, Wrap(s), "t", dialogs, Lang::En), CatalogueLoad::Faulty);
    int depth = 0;
    for (const TBMZInfo* p = cat.root.get(); !p->cList.empty(); p = p->cList[0].info.get()) ++depth;
    EXPECT_EQ(depth, kCatalogueMaxDepth);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_NE(dialogs.shown[0].text.find("deeper than"), std::string::npos);
}

TEST(SystemCatalogue, InstalledCatalogueLoadsCleanly) {
    const auto path = InstalledDataFile("System/system.xml");
    // InstalledDataFile resolves the name under QX_SOURCE_DATA_DIR in this build.
    EXPECT_EQ(path.string(), std::string(QX_SOURCE_DATA_DIR) + "/System/system.xml");
    SystemCatalogue cat;
    ScriptedDialogs dialogs;
    // The shipped file must load with no dialog at all, so every text shown is reported as a
    // failure.
    ASSERT_EQ(LoadSystemCatalogue(cat, path.string(), dialogs, Lang::De), CatalogueLoad::Loaded);
    for (const auto& s : dialogs.shown) ADD_FAILURE() << s.text;
    for (const auto& n : cat.networks) EXPECT_TRUE(n.present);
    EXPECT_FALSE(cat.DeviceIn1.empty());
    EXPECT_FALSE(cat.DeviceIn2.empty());
    EXPECT_FALSE(cat.DeviceOut1.empty());
    // The shipped web domain uses the reserved .invalid top-level domain.
    EXPECT_NE(cat.web.InfoDomain.find(".invalid"), std::string::npos);
    EXPECT_GE(cat.root->cList.size(), 6u);
}

}  // namespace
}  // namespace qx
