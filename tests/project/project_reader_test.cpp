// Reading project files as the original program writes them, their edge cases and damaged files.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fmt/format.h>

#include "model/espa_config.h"
#include "model/record_json.h"
#include "model/xml_latin1.h"
#include "project_test_support.h"

namespace qx::test {
namespace {

std::string Fixture(const char* name) { return std::string(QX_TEST_DATA_DIR) + "/project/" + name; }

TEST(ProjectReader, FileOfTheOriginalLayoutLoadsEveryField) {
    Collecting c;
    ProjectState s;
    ASSERT_EQ(LoadProjectFile(s, Fixture("written_small.qpf"), c.ctx).status, LoadStatus::Ok);
    EXPECT_EQ(s.project.Prj_Name, "Halle S\xFC" "d");
    EXPECT_EQ(s.project.Kde_Name, "Stadtwerke & Bad");
    EXPECT_EQ(s.project.PrjInfo, "Zeile 1\r\nPreis 5 \x80");
    EXPECT_EQ(s.project.Prj_File, "written_small");
    EXPECT_EQ(s.project.changeDate, "03.04.2026");
    ASSERT_EQ(s.devices.size(), 1u);
    const TDeviceData& d = *s.devices[0];
    EXPECT_EQ(d.cfg.deviceInfo.szFirmware, "BOSC_FPA5_QFAT_12a01");
    EXPECT_EQ(d.cfg.deviceConf.cSpecialOption, 131);
    EXPECT_EQ(d.cfg.deviceConf.cRedbAnz, 8);
    EXPECT_EQ(d.cfg.msgConf.cTxtformat, 3);
    EXPECT_EQ(d.LzArr[200], tLzVorAl);
    EXPECT_EQ(d.LzArr[12], tLzStoer);
    EXPECT_EQ(d.LzArr[16], tLzNo) << "a stored LZ table replaces the defaults";
    EXPECT_EQ(d.cfgZelvarQ.tConnection, tmLte);
    EXPECT_EQ(d.cfgZelvarQ.sPrjPw, "geheim");
    EXPECT_EQ(d.cfgEspa.cfgPort.Baudrate, br_9600);
    EXPECT_EQ(d.cfgEspa.cfgPort.eHwPort, p_RS485VD);
    ASSERT_EQ(d.cfgEspa.RegelAnz, 1);
    EXPECT_EQ(d.cfgEspa.RegelArr[0].Name, "R001 Brand");
    EXPECT_EQ(d.cfgEspa.RegelArr[0].Target[1], "P002 Meier");
    EXPECT_EQ(d.cfgEspa.PagerArr[1].Number, "102");
    ASSERT_EQ(d.FatTexte.size(), 2u);
    EXPECT_EQ(d.FatTexte[1].AlText1, "B\xFCro");
    EXPECT_TRUE(c.lines.empty());
}

TEST(ProjectReader, EdgeCasesOfTheOriginalFiles) {
    Collecting c;
    ProjectState s;
    ASSERT_EQ(LoadProjectFile(s, Fixture("original_edge_cases.qpf"), c.ctx).status, LoadStatus::Ok);
    EXPECT_EQ(s.createVersion.size(), 40u);
    EXPECT_EQ(s.project.PrjInfo, "a\r\nb\r\nc\r\nd");
    ASSERT_EQ(s.devices.size(), 2u);
    const TDeviceData& d = *s.devices[0];

    EXPECT_EQ(d.cfg.deviceConf.cBmzAdr, 0) << "non-numeric BMZ_Adresse";
    EXPECT_EQ(d.cfg.deviceConf.cVexoAnz, 0) << "empty RED_Anzahl";
    EXPECT_EQ(d.cfg.deviceConf.cDevIf, 3) << "missing element keeps the new-device value";
    EXPECT_EQ(d.cfg.deviceConf.szDeviceName, "Ein Name der viel laenger ist als vierzi");
    EXPECT_EQ(d.cfg.msgConf.cAppMsg1, 7) << "non-numeric bAppMsg1";
    EXPECT_EQ(d.cfgZelvarQ.tConnection, tmLAN) << "non-numeric Connection";
    EXPECT_EQ(d.cfgZelvarQ.IpUseDhcp, tmDHCP) << "empty IpUseDhcp";

    EXPECT_EQ(d.BereichArr[11].AdrStart, "100");
    EXPECT_EQ(d.BereichArr[11].Attrib1, 0x0A);
    EXPECT_EQ(d.BereichArr[0].AdrEnd, "5");
    EXPECT_EQ(d.BereichArr[0].Attrib1, 0xFF);
    EXPECT_EQ(d.BereichArr[1].AdrStart, "0") << "areas without element keep the default";

    EXPECT_EQ(d.LzArr[5], tLzAlarm);
    EXPECT_EQ(d.LzArr[7], tLzNo);
    EXPECT_EQ(d.LzArr[14], tLzNo);
    EXPECT_TRUE(c.Has("E ERR1054 File problem reading LZ variable >LZNr_7<  value >Unsinn<"));

    const TCfgEspa& e = d.cfgEspa;
    ASSERT_EQ(e.RegelAnz, 3);
    EXPECT_EQ(e.RegelArr[0].Name, "R001 Rauch");
    EXPECT_EQ(e.RegelArr[1].Name, "R002 Wasser");
    EXPECT_EQ(e.RegelArr[2].Name, "R003 Brand");
    EXPECT_EQ(e.RegelArr[2].BeepCode, 0);
    EXPECT_TRUE(c.Has("D DBG9059 DEBUG ESPA BeepCode 12 set to 0 "));
    EXPECT_EQ(e.E_Header[0], "") << "a missing header element gives an empty header";
    EXPECT_EQ(e.cfgPort.Baudrate, br_19200) << "no Schnittstelle keeps the defaults";

    ASSERT_EQ(d.FatTexte.size(), 2u) << "only Meldung elements are rows";
    EXPECT_EQ(ToJson(d.FatTexte[0]), ToJson(TFatDataType{"7", "3", "Halle", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(d.FatTexte[1].AlText1, "0123456789012345678901234567890123456789");
    EXPECT_EQ(d.FatTexte[1].StText1, "Defekt");
    EXPECT_EQ(d.FatTexte[1].AbText3, "Aus");
    EXPECT_EQ(d.FatTexte[1].sLinie, "8");

    const TDeviceData& two = *s.devices[1];
    EXPECT_EQ(two.cfg.deviceInfo.DeviceName, "Zwei");
    EXPECT_EQ(two.cfg.deviceInfo.ShortH, "") << "DeviceData starts from an empty identity";
    EXPECT_EQ(two.cfg.deviceConf.cVexoAnz, 1);
    EXPECT_EQ(s.activeDevice, 1);
}

TEST(ProjectReader, IdentityIsDerivedThroughTheInjectedLookups) {
    Collecting c;
    c.ctx.decodeFirmware = [](TDevInfoRec& i, std::string_view fw) {
        i.ShortH = fw.substr(0, 4);
        i.Hersteller = "from catalogue";
    };
    c.ctx.deviceTypeOfName = [](std::string_view name) { return name == "QFAT Anzeige" ? TGeraet(5) : grUnbekannt; };
    ProjectState s;
    ASSERT_EQ(LoadProjectFile(s, Fixture("written_small.qpf"), c.ctx).status, LoadStatus::Ok);
    const TDevInfoRec& i = s.devices[0]->cfg.deviceInfo;
    EXPECT_EQ(i.Hersteller, "from catalogue") << "the firmware string wins over the stored name";
    EXPECT_EQ(i.Zentrale, "FPA 5000") << "fields the firmware string left empty come from the file";
    EXPECT_EQ(i.DeviceType, 5);
}

// A file with one device whose given section holds `body`.
std::string OneSection(const char* element, int typeIndex, const std::string& body) {
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<FAT2xml>\n<Devices NODE_TYPE=\"Devices\" typeIndex=\"3\">\n"
        "<Device NODE_TYPE=\"Device\" typeIndex=\"4\">\n<{0} NODE_TYPE=\"x\" typeIndex=\"{1}\">\n{2}</{0}>\n"
        "</Device>\n</Devices>\n</FAT2xml>\n",
        element, typeIndex, body);
}

std::string Repeat(int n, const std::function<std::string(int)>& f) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += f(k);
    return s;
}

TEST(ProjectReader, NeverStoresBeyondTheRecordLimits) {
    Collecting c;
    const std::string refs = Repeat(11, [](int k) { return fmt::format("<GRP Name=\"P{:03d}\"/>", k); });
    const std::string espa =
        "<Regeln>" + Repeat(401, [&](int k) { return fmt::format("<R{:03d} Name=\"r\" AlTyp=\"1\">{}</R{:03d}>", k, refs, k); }) +
        "</Regeln><Gruppen>" + Repeat(51, [&](int k) { return fmt::format("<G{:03d} Name=\"G\">{}</G{:03d}>", k, refs, k); }) +
        "</Gruppen><Pager>" + Repeat(201, [](int k) { return fmt::format("<P{:03d} Name=\"p\" Nummer=\"{}\"/>", k, k); }) +
        "</Pager>";
    ProjectState s;
    ASSERT_EQ(LoadProjectBytes(s, OneSection("ESPA", 14, espa), "limits.qpf", c.ctx).status, LoadStatus::Ok);
    const TCfgEspa& e = s.devices[0]->cfgEspa;
    EXPECT_EQ(e.RegelAnz, kEspaRuleCount);
    EXPECT_EQ(e.GruppeAnz, kEspaGroupCount);
    EXPECT_EQ(e.PagerAnz, kEspaPagerCount);
    EXPECT_EQ(e.RegelArr[399].Target[9], "P010");
    EXPECT_EQ(e.GruppeArr[49].Member[9], "P010");
    EXPECT_TRUE(c.Has("W WRN1063 Project file: >R401< in >Regeln< skipped, at most 400 possible"));
    EXPECT_TRUE(c.Has("W WRN1063 Project file: >GRP< in >R001< skipped, at most 10 possible"));
    EXPECT_TRUE(c.Has("W WRN1063 Project file: >G051< in >Gruppen< skipped"));
    EXPECT_TRUE(c.Has("W WRN1063 Project file: >P201< in >Pager< skipped"));

    struct Case {
        const char* element;
        int typeIndex;
        std::string body;
        const char* logged;
    };
    const Case cases[] = {
        {"AnzeigeBereiche", 12, "<Bereich_25 AdrStart=\"9\"/><Bereich_0 AdrStart=\"9\"/><Bereich_x AdrStart=\"9\"/>",
         "W WRN1064 Project file: >Bereich_25< in >AnzeigeBereiche< skipped, invalid number"},
        {"LZ_Kodierung", 11, "<LZNr_256>Ruhe</LZNr_256><LZNr_>Ruhe</LZNr_><LZNr_-1>Ruhe</LZNr_-1>",
         "W WRN1064 Project file: >LZNr_256< in >LZ_Kodierung< skipped, invalid number"},
        {"BluetoothUser", 15, "<BlueUser_x>AAAA</BlueUser_x><Blue>AAAA</Blue>",
         "W WRN1064 Project file: >BlueUser_x< in >BluetoothUser< skipped, invalid number"},
    };
    for (const Case& k : cases) {
        Collecting cc;
        ProjectState t;
        ASSERT_EQ(LoadProjectBytes(t, OneSection(k.element, k.typeIndex, k.body), "x.qpf", cc.ctx).status,
                  LoadStatus::Ok)
            << k.element;
        EXPECT_TRUE(cc.Has(k.logged)) << k.element;
        ProjectState fresh;
        AddNewDevice(fresh);
        if (k.typeIndex == 12) {
            EXPECT_EQ(t.devices[0]->BereichArr, fresh.devices[0]->BereichArr);
        }
        if (k.typeIndex == 15) {
            EXPECT_TRUE(t.devices[0]->cfg.deviceInfo.BlueUserArr == TBlueUsrArray{});
        }
    }
}

TEST(ProjectReader, DamagedFilesGiveTheirMessageAndNeverCrash) {
    struct Case {
        const char* name;
        std::string bytes;
        LoadStatus status;
        const char* messageStart;
    };
    const Case cases[] = {
        {"empty", "", LoadStatus::NoXmlNode, "ERR1052 File "},
        {"declaration only", "<?xml version=\"1.0\"?>", LoadStatus::NoXmlNode, "ERR1052 File "},
        {"truncated", "<?xml version=\"1.0\"?><FAT2xml><Devices NODE_TYPE=\"D\" typeIndex=\"3\"><Dev",
         LoadStatus::Failed, "ERR1060 Error loading the project file"},
        {"binary", std::string("\x00\xFF\xFE<\x01>", 6), LoadStatus::NoXmlNode, "ERR1052 "},
        {"two roots", "<a/><b/>", LoadStatus::Failed, "ERR1060 "},
        {"ProtDef not a number", OneSection("ESPA", 14, "<ProtDef>x</ProtDef>"), LoadStatus::Failed, "ERR1060 "},
        {"ProtDef empty", OneSection("ESPA", 14, "<ProtDef/>"), LoadStatus::Failed, "ERR1060 "},
        {"Index not a number", OneSection("ESPA", 14, "<Schnittstelle><Parity Index=\"z\"/></Schnittstelle>"),
         LoadStatus::Failed, "ERR1060 "},
    };
    for (const Case& k : cases) {
        ScratchDir dir;
        const std::string path = dir.File("damaged.qpf");
        WriteBytes(path, k.bytes);
        ScriptedDialogs dialogs;
        Collecting c;
        c.ctx.dialogs = &dialogs;
        ProjectState s;
        const LoadResult r = LoadProjectFile(s, path, c.ctx);
        EXPECT_EQ(r.status, k.status) << k.name;
        EXPECT_EQ(r.message.rfind(k.messageStart, 0), 0u) << k.name << ": " << r.message;
        EXPECT_NE(r.message.find(path), std::string::npos) << k.name;
        ASSERT_EQ(dialogs.shown.size(), 1u) << k.name;
        EXPECT_EQ(dialogs.shown[0].text, r.message);
        EXPECT_FALSE(s.loaded) << k.name;
        EXPECT_EQ(ReadBytes(path), k.bytes) << k.name << ": the file stays as it was";
    }
}

TEST(ProjectReader, MissingFileDoesNothingAndUnreadablePathIsAnError) {
    ScratchDir dir;
    ScriptedDialogs dialogs;
    ProjectReadContext ctx;
    ctx.dialogs = &dialogs;
    ProjectState s;
    EXPECT_EQ(LoadProjectFile(s, dir.File("none.qpf"), ctx).status, LoadStatus::NotFound);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FileNotFoundMessage("x.qpf", Lang::De), "ERR1051 Datei x.qpf nicht gefunden");

    const LoadResult r = LoadProjectFile(s, dir.path().string(), ctx);
    EXPECT_EQ(r.status, LoadStatus::Failed);
    EXPECT_EQ(r.message.rfind("ERR1060 Fehler beim Laden der Projektdatei", 0), 0u);
}

TEST(ProjectReader, DevicesReadBeforeAFailureStayAndTheFailedSectionLeavesItsRecord) {
    ProjectState s;
    const LoadResult r = LoadProjectFile(s, Fixture("bad_espa_index.qpf"), {});
    EXPECT_EQ(r.status, LoadStatus::Failed);
    ASSERT_EQ(s.devices.size(), 2u);
    EXPECT_EQ(s.devices[0]->cfg.deviceConf.cBmzAdr, 42);
    TCfgEspa defaults;
    ClearEspa(defaults, true);
    EXPECT_TRUE(s.devices[1]->cfgEspa == defaults) << "ESPA is copied only when its section was read whole";
    EXPECT_TRUE(s.devices[1]->FatTexte.empty()) << "reading stops at the failure";
    EXPECT_FALSE(s.loaded);
}

TEST(ProjectReader, CodePageBytesSurviveAndRawBytesOfOtherWritersAreKept) {
    // Character references for the Windows-1252 extras, raw C1 bytes, and a file without declaration
    // that carries raw single-byte text.
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><FAT2xml>"
        "<ProjektInfo NODE_TYPE=\"PRJ_Info\" typeIndex=\"2\"><Prj_Name>&#8364;\x80\x81\xE4</Prj_Name>"
        "<Prj_Nr>&#x2122;&#9731;</Prj_Nr></ProjektInfo></FAT2xml>";
    ProjectState s;
    ASSERT_EQ(LoadProjectBytes(s, latin1, "x.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(s.project.Prj_Name, "\x80\x80\x81\xE4");
    EXPECT_EQ(s.project.Prj_Nr, "\x99?") << "a character Windows-1252 lacks becomes '?'";

    const std::string undeclared =
        "<FAT2xml><ProjektInfo NODE_TYPE=\"PRJ_Info\" typeIndex=\"2\"><Prj_Name>B\xFCro \xC3\xA4</Prj_Name>"
        "</ProjektInfo></FAT2xml>";
    ProjectState u;
    ASSERT_EQ(LoadProjectBytes(u, undeclared, "x.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(u.project.Prj_Name, "B\xFCro \xE4");
}

// The reader converts iso-8859-1 documents itself; whatever the declaration looks like, a text must
// come out as the parser's own encoding detection and conversion give it.
TEST(ProjectReader, OwnLatin1ConversionMatchesTheParsersDetection) {
    const std::string body = "<FAT2xml><ProjektInfo NODE_TYPE=\"PRJ_Info\" typeIndex=\"2\"><Prj_Name>"
                             "\xC3\xA4\x80&#8364;\xFF</Prj_Name></ProjektInfo></FAT2xml>";
    const std::string declarations[] = {
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>",  "<?xml version='1.0' encoding='ISO-8859-1'?>",
        "<?xml version=\"1.0\" encoding = \"LATIN1\"?>",   "<?xml version=\"1.0\" encoding=\"latin1\"?>",
        "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
        "<?xml version=\"1.0\"?>",                          "",
        "<?xml\tversion=\"1.0\" encoding=\"iso-8859-1\"?>", "<?xml version=\"1.0\" encoding=\"iso-8859-1'?>",
        "<?xmlversion=\"1.0\" encoding=\"iso-8859-1\"?>",
    };
    for (const std::string& decl : declarations) {
        const std::string doc = decl + body;
        pugi::xml_document ref;
        ASSERT_TRUE(ref.load_buffer(doc.data(), doc.size())) << decl;
        const std::string want = XmlTextToRecord(ref.child("FAT2xml").child("ProjektInfo").child_value("Prj_Name"));
        ProjectState s;
        ASSERT_EQ(LoadProjectBytes(s, doc, "x.qpf", {}).status, LoadStatus::Ok) << decl;
        EXPECT_EQ(s.project.Prj_Name.view(), want) << decl;
    }
}

}  // namespace
}  // namespace qx::test
