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
    // Collecting gathers every log line the reader writes; this file in the original layout should
    // produce none.
    ASSERT_EQ(LoadProjectFile(s, Fixture("written_small.qpf"), c.ctx).status, LoadStatus::Ok);
    // Record texts stay single-byte: the name's 0xFC is one byte, and PrjInfo keeps its CRLF and
    // the byte 0x80.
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
    // The clean file logged nothing.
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
    // The expected name breaks off mid-word at 40 characters, so a longer stored name is cut to
    // that width.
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
    // An LZ word the reader does not know is logged as ERR1054 with element and value, LZ 7 reads
    // as tLzNo, and the load still ends Ok.
    EXPECT_TRUE(c.Has("E ERR1054 File problem reading LZ variable >LZNr_7<  value >Unsinn<"));

    const TCfgEspa& e = d.cfgEspa;
    ASSERT_EQ(e.RegelAnz, 3);
    EXPECT_EQ(e.RegelArr[0].Name, "R001 Rauch");
    EXPECT_EQ(e.RegelArr[1].Name, "R002 Wasser");
    EXPECT_EQ(e.RegelArr[2].Name, "R003 Brand");
    // A BeepCode of 12 is replaced by 0, and the debug line records the old value.
    EXPECT_EQ(e.RegelArr[2].BeepCode, 0);
    EXPECT_TRUE(c.Has("D DBG9059 DEBUG ESPA BeepCode 12 set to 0 "));
    EXPECT_EQ(e.E_Header[0], "") << "a missing header element gives an empty header";
    EXPECT_EQ(e.cfgPort.Baudrate, br_19200) << "no Schnittstelle keeps the defaults";

    ASSERT_EQ(d.FatTexte.size(), 2u) << "only Meldung elements are rows";
    // Compared as JSON so a mismatch shows every field: the first row carries only three values
    // and its other eight fields stay empty.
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
    // The lookup takes the first four characters of the firmware string (BOSC from
    // BOSC_FPA5_QFAT_12a01) and sets the manufacturer, leaving Zentrale empty so the file's value
    // fills it.
    c.ctx.decodeFirmware = [](TDevInfoRec& i, std::string_view fw) {
        i.ShortH = fw.substr(0, 4);
        i.Hersteller = "from catalogue";
    };
    // Only the name "QFAT Anzeige" maps to type 5, so DeviceType 5 shows the reader passed that
    // stored name to the lookup.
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
    // The element name is placed as both open and close tag through {0}; the declaration says
    // iso-8859-1, and Devices and Device carry typeIndex 3 and 4.
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<FAT2xml>\n<Devices NODE_TYPE=\"Devices\" typeIndex=\"3\">\n"
        "<Device NODE_TYPE=\"Device\" typeIndex=\"4\">\n<{0} NODE_TYPE=\"x\" typeIndex=\"{1}\">\n{2}</{0}>\n"
        "</Device>\n</Devices>\n</FAT2xml>\n",
        element, typeIndex, body);
}

// Concatenates f(1) to f(n) in order; n of 0 or less gives an empty string.
std::string Repeat(int n, const std::function<std::string(int)>& f) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += f(k);
    return s;
}

TEST(ProjectReader, NeverStoresBeyondTheRecordLimits) {
    Collecting c;
    // Eleven references, one more than a rule's target list or a group's member list holds.
    const std::string refs = Repeat(11, [](int k) { return fmt::format("<GRP Name=\"P{:03d}\"/>", k); });
    // Each list is one over its limit: 401 rules for 400, 51 groups and 201 pagers, so exactly the
    // last of each is skipped with WRN1063.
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
    // The last rule kept still has its tenth target, P010; P011 is the one dropped.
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
    // Each body holds element names whose index is unusable; the reader skips them with WRN1064
    // and still loads.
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
        // Areas and Bluetooth users also check that nothing of the skipped elements reached the
        // record: areas equal a new device's and users stay the zero array, while the LZ case
        // rests on its warning alone.
        if (k.typeIndex == 12) {
            EXPECT_EQ(t.devices[0]->BereichArr, fresh.devices[0]->BereichArr);
        }
        if (k.typeIndex == 15) {
            EXPECT_TRUE(t.devices[0]->cfg.deviceInfo.BlueUserArr == TBlueUsrArray{});
        }
    }
}

// A document without elements: "No XML Node found" alone. Any other failure: two boxes, the error
// class with what went wrong first, then ERR1060 with the path.
TEST(ProjectReader, DamagedFilesGiveTheirMessageAndNeverCrash) {
    struct Case {
        const char* name;
        std::string bytes;
        LoadStatus status;
        std::string detail;  // start of the first box; empty: only "No XML Node found"
    };
    // An empty file, a lone declaration and binary bytes have no element at all; every other case
    // fails to parse, holds a number field that is not a number (an empty ProtDef counts), or has
    // a root other than FAT2xml, even with project sections beneath it.
    const Case cases[] = {
        {"empty", "", LoadStatus::NoXmlNode, ""},
        {"declaration only", "<?xml version=\"1.0\"?>", LoadStatus::NoXmlNode, ""},
        {"binary", std::string("\x00\xFF\xFE<\x01>", 6), LoadStatus::NoXmlNode, ""},
        {"truncated", "<?xml version=\"1.0\"?><FAT2xml><Devices NODE_TYPE=\"D\" typeIndex=\"3\"><Dev",
         LoadStatus::Failed, "Error (XmlParseError): \r\n"},
        {"two roots", "<a/><b/>", LoadStatus::Failed, "Error (XmlParseError): \r\n"},
        {"ProtDef not a number", OneSection("ESPA", 14, "<ProtDef>x</ProtDef>"), LoadStatus::Failed,
         "Error (NumberFormatError): \r\n'x' is not a valid number in >ESPA/ProtDef<"},
        {"ProtDef empty", OneSection("ESPA", 14, "<ProtDef/>"), LoadStatus::Failed, "Error (NumberFormatError): "},
        {"Index not a number", OneSection("ESPA", 14, "<Schnittstelle><Parity Index=\"z\"/></Schnittstelle>"),
         LoadStatus::Failed, "Error (NumberFormatError): "},
        {"web page", "<!DOCTYPE html>\n<html><head><title>Projekt</title></head><body><p>x</p></body></html>",
         LoadStatus::Failed,
         "Error (NotAProjectFile): \r\nERR1068 The file is not a project file: its root element is >html<, "
         "not >FAT2xml<\r\nPlease choose a project file (.qpf)."},
        {"settings document", "<?xml version=\"1.0\"?><QuelixXML><QuelixPro/></QuelixXML>", LoadStatus::Failed,
         "Error (NotAProjectFile): \r\nERR1068 The file is not a project file: its root element is >QuelixXML<"},
        {"project sections under another root",
         "<Projekt><Devices NODE_TYPE=\"Devices\" typeIndex=\"3\"><Device NODE_TYPE=\"Device\" typeIndex=\"4\"/>"
         "</Devices></Projekt>",
         LoadStatus::Failed, "Error (NotAProjectFile): "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh folder per case; ScriptedDialogs records every box the reader shows, in order.
        ScratchDir dir;
        const std::string path = dir.File("damaged.qpf");
        WriteBytes(path, k.bytes);
        ScriptedDialogs dialogs;
        Collecting c;
        c.ctx.dialogs = &dialogs;
        ProjectState s;
        const LoadResult r = LoadProjectFile(s, path, c.ctx);
        EXPECT_EQ(r.status, k.status);
        std::vector<std::string> shown;
        for (const auto& d : dialogs.shown) shown.push_back(d.text);
        if (k.detail.empty()) {
            // With no element at all, the single "No XML Node found" box is shown and is also the
            // message.
            EXPECT_EQ(shown, std::vector<std::string>{"No XML Node found"});
            EXPECT_EQ(r.message, "No XML Node found");
        } else {
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0].rfind(k.detail, 0), 0u) << shown[0];
            EXPECT_EQ(shown[1], "ERR1060 Error loading the project file \r\n\r\nPlease check the project file\r\n" + path);
            // The load result's message joins the two box texts with CRLF.
            EXPECT_EQ(r.message, shown[0] + "\r\n" + shown[1]);
        }
        // loaded stays false on every failure.
        EXPECT_FALSE(s.loaded);
        // Devices are checked empty only where no project was recognised; a parse or number
        // failure may keep devices read before it, as the bad_espa_index case shows.
        if (k.detail.empty() || k.detail.rfind("Error (NotAProjectFile)", 0) == 0) {
            EXPECT_TRUE(s.devices.empty());
        }
        EXPECT_EQ(ReadBytes(path), k.bytes) << "the file stays as it was";
    }
}

// A device record is large; a file may not make the reader allocate more of them than a bus holds.
TEST(ProjectReader, MoreDevicesThanABusHoldsAreRefusedBeforeAnyIsAllocated) {
    // Builds n Device elements under one Devices, either side by side or each nested in the one
    // before, which makes the document n levels deep.
    auto devices = [](int n, bool nested) {
        std::string s = "<FAT2xml><Devices NODE_TYPE=\"Devices\" typeIndex=\"3\">";
        for (int i = 0; i < n; ++i) s += nested ? "<Device NODE_TYPE=\"Device\" typeIndex=\"4\">" : "<Device NODE_TYPE=\"Device\" typeIndex=\"4\"/>";
        for (int i = 0; nested && i < n; ++i) s += "</Device>";
        return s + "</Devices></FAT2xml>";
    };
    ProjectState full;
    // Exactly kMaxProjectDevices still loads; the message below shows that limit as 32.
    ASSERT_EQ(LoadProjectBytes(full, devices(kMaxProjectDevices, false), "x.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(full.devices.size(), static_cast<std::size_t>(kMaxProjectDevices));

    struct Case {
        const char* name;
        std::string bytes;
        const char* count;
    } cases[] = {
        {"one too many", devices(kMaxProjectDevices + 1, false), "33"},
        {"5000 empty devices", devices(5000, false), "5000"},
        {"50000 nested devices", devices(50000, true), "50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ProjectReadContext ctx;
        ctx.dialogs = &dialogs;
        ProjectState s;
        const LoadResult r = LoadProjectBytes(s, c.bytes, "many.qpf", ctx);
        EXPECT_EQ(r.status, LoadStatus::Failed);
        // The list stays empty even for 50000 nested elements: the count is checked before any
        // device record is made.
        EXPECT_TRUE(s.devices.empty());
        ASSERT_EQ(dialogs.shown.size(), 2u);
        // With a default context the message is German and names the number counted, 33 for one
        // over the limit.
        EXPECT_EQ(dialogs.shown[0].text, std::string("Error (TooManyDevices): \r\nERR1069 Die Projektdatei enthält ") +
                                             c.count +
                                             " Geräte, höchstens 32 sind möglich\r\nBitte teilen Sie das Projekt auf "
                                             "oder entfernen Sie überzählige Geräte.");
    }

    // Devices already in the list count too.
    ProjectState more;
    // One device already present plus 32 from the file makes 33, so the load fails and the
    // existing device stays alone.
    AddNewDevice(more);
    EXPECT_EQ(LoadProjectBytes(more, devices(kMaxProjectDevices, false), "x.qpf", {}).status, LoadStatus::Failed);
    EXPECT_EQ(more.devices.size(), 1u);
}

// The zelvarQ numbers whose default is 1 take it for a missing element as for an unusable text.
TEST(ProjectReader, ZelvarQNumbersDefaultToOne) {
    // Empty or non-numeric text such as x or - gives the same defaults as a missing element, while
    // a stored 0 is kept, as IpOptionB shows in "only some".
    struct Case {
        const char* name;
        std::string body;
        int connection, dhcp, optionA, optionB;
    } cases[] = {
        {"all missing", "<Project>p</Project>", tmLAN, tmDHCP, 1, 1},
        {"empty and not numbers", "<Connection/><IpUseDhcp>x</IpUseDhcp><IpOptionA></IpOptionA><IpOptionB>-</IpOptionB>",
         tmLAN, tmDHCP, 1, 1},
        {"stored values", "<Connection>3</Connection><IpUseDhcp>0</IpUseDhcp><IpOptionA>0</IpOptionA><IpOptionB>7</IpOptionB>",
         tmSER, tmMaunell, 0, 7},
        {"only some", "<Connection>2</Connection><IpOptionB>0</IpOptionB>", tmLte, tmDHCP, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectState s;
        ASSERT_EQ(LoadProjectBytes(s, OneSection("zelvarQ", 13, c.body), "z.qpf", {}).status, LoadStatus::Ok);
        const TCfgZelvarQ& z = s.devices[0]->cfgZelvarQ;
        EXPECT_EQ(z.tConnection, c.connection);
        EXPECT_EQ(z.IpUseDhcp, c.dhcp);
        EXPECT_EQ(z.IpOptionA, c.optionA);
        EXPECT_EQ(z.IpOptionB, c.optionB);
    }
    // These defaults come only with a zelvarQ section; without one the whole record stays zero.
    ProjectState none;
    ASSERT_EQ(LoadProjectBytes(none, OneSection("RuheText", 10, ""), "z.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(none.devices[0]->cfgZelvarQ, TCfgZelvarQ{}) << "a device without zelvarQ section keeps the zero record";
}

TEST(ProjectReader, MissingFileDoesNothingAndUnreadablePathIsAnError) {
    ScratchDir dir;
    ScriptedDialogs dialogs;
    ProjectReadContext ctx;
    ctx.dialogs = &dialogs;
    ProjectState s;
    // A missing file ends as NotFound without any box; FileNotFoundMessage builds the ERR1051 text
    // in the given language.
    EXPECT_EQ(LoadProjectFile(s, dir.File("none.qpf"), ctx).status, LoadStatus::NotFound);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FileNotFoundMessage("x.qpf", Lang::De), "ERR1051 Datei x.qpf nicht gefunden");

    // A folder given as the project path cannot be read and gives both boxes, FileReadError then
    // ERR1060, in German with the default context.
    const LoadResult r = LoadProjectFile(s, dir.path().string(), ctx);
    EXPECT_EQ(r.status, LoadStatus::Failed);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, "Error (FileReadError): \r\n" + dir.path().string() + ": is a folder");
    EXPECT_EQ(dialogs.shown[1].text.rfind("ERR1060 Fehler beim Laden der Projektdatei", 0), 0u);
}

TEST(ProjectReader, DevicesReadBeforeAFailureStayAndTheFailedSectionLeavesItsRecord) {
    ProjectState s;
    // The fixture holds two devices and fails inside the second device's ESPA section.
    const LoadResult r = LoadProjectFile(s, Fixture("bad_espa_index.qpf"), {});
    EXPECT_EQ(r.status, LoadStatus::Failed);
    ASSERT_EQ(s.devices.size(), 2u);
    // The first device was read whole and keeps its values after the failure.
    EXPECT_EQ(s.devices[0]->cfg.deviceConf.cBmzAdr, 42);
    TCfgEspa defaults;
    // The reference is what ClearEspa(defaults, true) gives, so none of the partly read section
    // may reach the second device.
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
    // Under an iso-8859-1 declaration, references to characters Windows-1252 has become its bytes
    // (8364 gives 0x80, 0x2122 gives 0x99), raw bytes 0x80 and 0x81 pass through, and 9731 has no
    // such byte.
    ProjectState s;
    ASSERT_EQ(LoadProjectBytes(s, latin1, "x.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(s.project.Prj_Name, "\x80\x80\x81\xE4");
    EXPECT_EQ(s.project.Prj_Nr, "\x99?") << "a character Windows-1252 lacks becomes '?'";

    const std::string undeclared =
        "<FAT2xml><ProjektInfo NODE_TYPE=\"PRJ_Info\" typeIndex=\"2\"><Prj_Name>B\xFCro \xC3\xA4</Prj_Name>"
        "</ProjektInfo></FAT2xml>";
    // Without a declaration a valid UTF-8 pair (C3 A4) becomes the single byte 0xE4, while a lone
    // byte that is no UTF-8 (0xFC) is kept as it was.
    ProjectState u;
    ASSERT_EQ(LoadProjectBytes(u, undeclared, "x.qpf", {}).status, LoadStatus::Ok);
    EXPECT_EQ(u.project.Prj_Name, "B\xFCro \xE4");
}

// The reader converts iso-8859-1 documents itself; whatever the declaration looks like, a text must
// come out as the parser's own encoding detection and conversion give it.
TEST(ProjectReader, OwnLatin1ConversionMatchesTheParsersDetection) {
    const std::string body = "<FAT2xml><ProjektInfo NODE_TYPE=\"PRJ_Info\" typeIndex=\"2\"><Prj_Name>"
                             "\xC3\xA4\x80&#8364;\xFF</Prj_Name></ProjektInfo></FAT2xml>";
    // The declarations include malformed ones (a tab after xml, mismatched quotes, no space before
    // version) and other encodings; on each, well-formed or not, the reader's own handling must
    // give the same text as pugixml's detection.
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
        // The reference parses the same bytes with pugixml's automatic encoding detection and
        // converts its text with XmlTextToRecord.
        ASSERT_TRUE(ref.load_buffer(doc.data(), doc.size())) << decl;
        const std::string want = XmlTextToRecord(ref.child("FAT2xml").child("ProjektInfo").child_value("Prj_Name"));
        ProjectState s;
        ASSERT_EQ(LoadProjectBytes(s, doc, "x.qpf", {}).status, LoadStatus::Ok) << decl;
        EXPECT_EQ(s.project.Prj_Name.view(), want) << decl;
    }
}

}  // namespace
}  // namespace qx::test
