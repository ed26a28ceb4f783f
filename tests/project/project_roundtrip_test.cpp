// Saving and loading a project: what is stored comes back, what is not comes back as the loader sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/espa_config.h"
#include "model/project_file_names.h"
#include "model/record_json.h"
#include "model/version_info.h"
#include "project_test_support.h"

namespace qx::test {
namespace {

// What the loader makes of a device that was saved: the fields the file does not hold.
TDeviceData AsReloaded(const TDeviceData& saved) {
    // A newly defaulted device stands for what the loader fills in wherever the file holds
    // nothing; MaxMsg, the LZ table, the areas and the ESPA block below fall back to it.
    TDeviceData fresh;
    ApplyNewDeviceDefaults(fresh, NewDeviceNames{});
    // The expectation starts as the saved device, and each later step overwrites only a part the
    // file does not keep, so every other field must come back exactly as saved.
    TDeviceData d = saved;
    auto& i = d.cfg.deviceInfo;
    // deviceInfo is rebuilt from a blank record taking just the nine fields copied below; every
    // other deviceInfo field, such as those FillDevice marks derived, is expected as a default
    // TDevInfoRec holds it.
    TDevInfoRec stored;
    stored.DeviceId = i.DeviceId, stored.szFirmware = i.szFirmware, stored.Build = i.Build;
    stored.Hersteller = i.Hersteller, stored.ShortH = i.ShortH, stored.Zentrale = i.Zentrale;
    stored.ShortBMZ = i.ShortBMZ, stored.Prozessor = i.Prozessor, stored.DeviceName = i.DeviceName;
    // Bluetooth users survive only when slot 0 has a user name, the condition the section cases
    // below test, and come back disabled; in FullProject the second device, whose slot 0 is empty,
    // loses its slot 3 user.
    if (!i.BlueUserArr[0].szUser.empty()) {
        stored.BlueUserArr = i.BlueUserArr;
        for (auto& u : stored.BlueUserArr) u.enabled = false;
    }
    i = stored;
    // Neither version byte is written, so FillDevice's values are expected back as 0.
    d.cfg.deviceConf.cESPAVersion = 0;
    d.cfg.deviceConf.czelvarQVersion = 0;
    auto& m = d.cfg.msgConf;
    // Message counters reload as zero, and MaxMsg takes the new-device default instead of the
    // saved value.
    m.iCountAll = m.iCountAl = m.iCountSt = m.iCountAb = m.iCountSysSt = m.iCountSysAb = 0;
    m.MaxMsg = fresh.cfg.msgConf.MaxMsg;
    // The LZ table is kept only for this exact upper-case ShortH, so FullProject's first device
    // keeps its table and the second reloads the default one.
    if (i.ShortH != "BOSC") d.LzArr = fresh.LzArr;
    // Areas are kept only when bit 0x02 of cAppSys2 is set: FillDevice gives the first device 0x02
    // and the second 0x01, so only the first keeps its areas.
    if ((m.cAppSys2 & 0x02) == 0) d.BereichArr = fresh.BereichArr;
    // Each text row is expected in the form TextAsStored gives it, since saving empties texts that
    // equal their defaults, as the next test shows.
    for (auto& t : d.FatTexte) t = TextAsStored(t);
    // Attrib2 is not kept even where the areas are, so every area reloads it as 0.
    for (auto& b : d.BereichArr) b.Attrib2 = 0;
    // The zelvarQ version reloads as this fixed text whatever was saved; the three fields after it
    // are not in the file.
    d.cfgZelvarQ.zelvarQVer = "zelvarQ02";
    d.cfgZelvarQ.GsmNetz = "";
    d.cfgZelvarQ.devVersion = "";
    d.cfgZelvarQ.CSzelvarQ = 0;
    // The ESPA block is kept only for cExtDevice 1 or 2, matching the section cases below where
    // value 4 writes no ESPA element.
    if (d.cfg.deviceConf.cExtDevice != 1 && d.cfg.deviceConf.cExtDevice != 2) d.cfgEspa = fresh.cfgEspa;
    d.SysTexte.clear();
    d.mustReboot = false;
    return d;
}

// Compares block by block first so a failure names the block that differs; Reveal is passed so
// secret fields are part of the compared JSON text.
void ExpectSameDevice(const TDeviceData& want, const TDeviceData& got) {
    EXPECT_EQ(ToJson(want.cfg, JsonSecrets::Reveal), ToJson(got.cfg, JsonSecrets::Reveal));
    EXPECT_EQ(want.LzArr, got.LzArr);
    EXPECT_EQ(ToJson(want.cfgZelvarQ, JsonSecrets::Reveal), ToJson(got.cfgZelvarQ, JsonSecrets::Reveal));
    EXPECT_EQ(ToJson(want.cfgEspa, JsonSecrets::Reveal), ToJson(got.cfgEspa, JsonSecrets::Reveal));
    // ASSERT stops on a size mismatch so the row loop never indexes past the end of got.
    ASSERT_EQ(want.FatTexte.size(), got.FatTexte.size());
    for (std::size_t k = 0; k < want.FatTexte.size(); ++k)
        EXPECT_EQ(ToJson(want.FatTexte[k]), ToJson(got.FatTexte[k])) << "row " << k;
    // Whole-device equality catches what the compared blocks leave out, such as BereichArr,
    // SysTexte and mustReboot.
    EXPECT_TRUE(want == got) << "some field outside the compared blocks differs";
}

// Saves the two-device FullProject to a real file, loads it back and checks each device against
// what AsReloaded says the loader must make of it.
TEST(ProjectRoundTrip, EveryStoredFieldComesBackAndTheOthersAsTheLoaderSetsThem) {
    ScratchDir dir;
    const std::string path = dir.File("Anlage Nord.qpf");
    ProjectState saved = FullProject();
    std::string error;
    ASSERT_TRUE(SaveProjectFile(saved, path, FixedWriterInfo(), &error)) << error;

    Collecting c;
    ProjectState loaded;
    const LoadResult r = LoadProjectFile(loaded, path, c.ctx);
    ASSERT_EQ(r.status, LoadStatus::Ok) << r.message;
    // The streamed message is evaluated only when the check fails, so front() runs only when lines
    // is not empty.
    EXPECT_TRUE(c.lines.empty()) << c.lines.front();
    EXPECT_TRUE(loaded.loaded);
    // createVersion is stored in the file, so it comes back as FullProject set it, not as
    // FixedWriterInfo's version.
    EXPECT_EQ(loaded.createVersion, "0.9.1");

    // The project record comes back whole except Prj_File, which the loader takes from the file's
    // stem instead of FullProject's text, and changeDate, which becomes FixedWriterInfo's today.
    TProjectRec wantProject = saved.project;
    wantProject.Prj_File = "Anlage Nord";
    wantProject.changeDate = "03.04.2026";
    EXPECT_EQ(ToJson(wantProject), ToJson(loaded.project));

    ASSERT_EQ(loaded.devices.size(), 2u);
    EXPECT_EQ(loaded.activeDevice, 1);
    for (std::size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE("device " + std::to_string(n + 1));
        ExpectSameDevice(AsReloaded(*saved.devices[n]), *loaded.devices[n]);
    }
}

// Saving must write empty texts where a row's texts equal the defaults, without changing the
// in-memory device it was given.
TEST(ProjectRoundTrip, SavingEmptiesDefaultTextsInTheFileAndLeavesTheProjectAsItWas) {
    ProjectState s;
    AddNewDevice(s);
    s.devices[0]->FatTexte = {
        {"1", "1", "Halle", "EG", "Nord", "St\xF6rung", "EG", "Nord", "Abschaltung", "EG", "Nord"},
        {"2", "1", "Halle", "EG", "", "Defekt", "OG", "Nord", "Aus", "OG", "x"},
    };
    const TDeviceData before = *s.devices[0];
    const std::string bytes = ProjectFileBytes(s, FixedWriterInfo());
    // Equality with the copy taken before shows the save left the device untouched.
    EXPECT_TRUE(*s.devices[0] == before) << "an editor's copy of what it loaded would differ after a save";
    EXPECT_EQ(ProjectFileBytes(s, FixedWriterInfo()), bytes);
    // Row 1's StText and AbText triples are written empty while its AlText triple stays, as one
    // self-closed Meldung element with attributes in this order.
    EXPECT_NE(bytes.find("<Meldung MG=\"1\" MD=\"1\" AlText1=\"Halle\" AlText2=\"EG\" AlText3=\"Nord\" StText1=\"\" "
                         "StText2=\"\" StText3=\"\" AbText1=\"\" AbText2=\"\" AbText3=\"\"/>"),
              std::string::npos);
    // Row 2's StText triple is written as given, so the emptying does not reach its texts.
    EXPECT_NE(bytes.find("StText1=\"Defekt\" StText2=\"OG\" StText3=\"Nord\""), std::string::npos);
}

// Compares the first load with the load of its own save, not with the original, because the first
// load already resets what the file does not hold; after that a save and load must change nothing.
TEST(ProjectRoundTrip, SaveLoadSaveGivesTheSameFile) {
    ScratchDir dir;
    ProjectState saved = FullProject();
    const std::string first = ProjectFileBytes(saved, FixedWriterInfo());
    WriteBytes(dir.File("a.qpf"), first);
    Collecting c;
    ProjectState loaded;
    ASSERT_EQ(LoadProjectFile(loaded, dir.File("a.qpf"), c.ctx).status, LoadStatus::Ok);
    ProjectState reloaded;
    WriteBytes(dir.File("a.qpf"), ProjectFileBytes(loaded, FixedWriterInfo()));
    ASSERT_EQ(LoadProjectFile(reloaded, dir.File("a.qpf"), c.ctx).status, LoadStatus::Ok);
    ASSERT_EQ(loaded.devices.size(), reloaded.devices.size());
    for (std::size_t n = 0; n < loaded.devices.size(); ++n)
        EXPECT_TRUE(*loaded.devices[n] == *reloaded.devices[n]) << "device " << n;
    EXPECT_TRUE(loaded.project == reloaded.project);
}

// Each case starts from a fresh device, changes one field and checks whether the named element
// appears in the written bytes.
TEST(ProjectRoundTrip, OptionalSectionsAreWrittenOnlyWhenTheirConditionHolds) {
    struct Case {
        const char* name;
        void (*setup)(TDeviceData&);
        const char* section;
        bool written;
    };
    // Cases pair each condition with its opposite: a user only in slot 3 is not enough, ShortH
    // must match case exactly, 0xFD sets every cAppSys2 bit except 0x02, and cExtDevice 4 writes
    // no ESPA element while 1 and 2 do.
    const Case cases[] = {
        {"slot 0 empty, slot 3 used", [](TDeviceData& d) { d.cfg.deviceInfo.BlueUserArr[3].szUser = "x"; },
         "<BluetoothUser ", false},
        {"slot 0 used", [](TDeviceData& d) { d.cfg.deviceInfo.BlueUserArr[0].szUser = "x"; }, "<BluetoothUser ", true},
        {"ShortH not BOSC", [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "bosc"; }, "<LZ_Kodierung ", false},
        {"ShortH BOSC", [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "BOSC"; }, "<LZ_Kodierung ", true},
        {"areas off", [](TDeviceData& d) { d.cfg.msgConf.cAppSys2 = 0xFD; }, "<AnzeigeBereiche ", false},
        {"areas on", [](TDeviceData& d) { d.cfg.msgConf.cAppSys2 = 0x02; }, "<AnzeigeBereiche ", true},
        {"no external protocol", [](TDeviceData&) {}, "<ESPA ", false},
        {"ESPA", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 1; }, "<ESPA ", true},
        {"SMS", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 2; }, "<ESPA ", true},
        {"web connector", [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 4; }, "<ESPA ", false},
        {"always: zelvarQ", [](TDeviceData&) {}, "<zelvarQ ", true},
    };
    for (const Case& c : cases) {
        ProjectState s;
        AddNewDevice(s);
        c.setup(*s.devices[0]);
        const std::string bytes = ProjectFileBytes(s, FixedWriterInfo());
        EXPECT_EQ(bytes.find(c.section) != std::string::npos, c.written) << c.name;
    }
}

// A new device writes no LZ section, so a table changed in memory is lost on save and the reload
// must equal a new device's default table.
TEST(ProjectRoundTrip, DeviceWithoutLzSectionReloadsWithTheDefaultTable) {
    ProjectState s;
    AddNewDevice(s);
    s.devices[0]->LzArr.fill(tLzVorAl);
    ProjectState loaded;
    ASSERT_EQ(LoadProjectBytes(loaded, ProjectFileBytes(s, FixedWriterInfo()), "x.qpf", {}).status, LoadStatus::Ok);
    ProjectState fresh;
    AddNewDevice(fresh);
    EXPECT_EQ(loaded.devices[0]->LzArr, fresh.devices[0]->LzArr);
}

TEST(ProjectRoundTrip, WrittenFileHasTheExpectedLayoutByteForByte) {
    // The same project as the hand-written fixture.
    ProjectState s;
    s.createVersion = "1.0.0";
    TProjectRec& p = s.project;
    // String concatenation splits a hex escape from the next letter, since the escape would
    // otherwise take a following hex digit into itself.
    p.Prj_Name = "Halle S\xFC" "d", p.Prj_Nr = "4711", p.Prj_Sachb = "Erika Muster", p.Prj_EMail = "erika@example.org";
    p.Kde_Name = "Stadtwerke & Bad", p.Kde_Ort = "Neustadt", p.Kde_Tel = "0123 456";
    p.createDate = "01.02.2026", p.PrjInfo = "Zeile 1\r\nPreis 5 \x80";
    AddNewDevice(s);
    TDeviceData& d = *s.devices[0];
    auto& i = d.cfg.deviceInfo;
    i.DeviceId = "A1B2C3D4E5F6", i.szFirmware = "BOSC_FPA5_QFAT_12a01", i.Build = "240101", i.Hersteller = "Bosch";
    i.ShortH = "BOSC", i.Zentrale = "FPA 5000", i.ShortBMZ = "FPA5", i.Prozessor = "RX63N", i.DeviceName = "QFAT Anzeige";
    i.DeviceType = static_cast<TGeraet>(3);
    auto& c = d.cfg.deviceConf;
    c.szDeviceId = "A1B2C3D4E5F6", c.szDeviceName = "Foyer";
    c.cDevIf = 3, c.cDevSys = 1, c.cBmzAdr = 12, c.cBmzIfDef = 2, c.cBmzArg1 = 3, c.cBmzArg2 = 1, c.cVexoAdr = 2;
    c.cVexoAnz = 4, c.cRedDef1 = 1, c.cDevOptA = 2, c.cFbfPara1 = 1, c.cOptIf1 = 64, c.cOptIf2 = 5;
    c.cSpecialOption = 131, c.cLanguage = 2, c.cExtDevice = 1, c.cDeviceIn1 = 4, c.cDeviceIn2 = 5, c.cDeviceOut1 = 6;
    c.cViewRText = 1, c.cViewCursor = 2, c.cRedbAdr = 7, c.cRedbAnz = 8;
    c.recRuheText = {"Willkommen", "Feuerwehr", "", ">>"};
    auto& m = d.cfg.msgConf;
    m.cAppPlugPlay = 2, m.cAppMsg1 = 255, m.cAppMsg2 = 9, m.cAppSys1 = 8, m.cAppSys2 = 5, m.cAppSummer = 80;
    m.cAppLed = 3, m.cAppPar1 = 17, m.cAppExt1 = 1, m.cAppExt2 = 2, m.cAppExt3 = 3, m.cAppExt4 = 4, m.cTxtformat = 3;
    m.szTxtFormat = "000", m.szTxtOffset = "100";
    d.LzArr.fill(tLzNo);
    d.LzArr[3] = tLzAb, d.LzArr[5] = tLzRuhe, d.LzArr[12] = tLzStoer, d.LzArr[14] = tLzAlarm, d.LzArr[200] = tLzVorAl;
    auto& z = d.cfgZelvarQ;
    z.tConnection = tmLte, z.sProject = "P1", z.sPrjUser = "admin", z.sPrjPw = "geheim", z.sQPEID = "QPE-9";
    z.sDatenServer = "srv.example.org", z.GsmAPN = "internet", z.GsmDNS1 = "8.8.8.8", z.GsmUser = "gsm";
    z.GsmPW = "gsmpw", z.GsmPin = "1234", z.IpUseDhcp = tmMaunell, z.IpAdr = "192.168.1.20";
    z.IpSubnetMask = "255.255.255.0", z.IpGateWay = "192.168.1.1", z.IpOptionA = 0, z.IpOptionB = 3;
    auto& e = d.cfgEspa;
    e.ProtDef = 128;
    e.cfgPort = {COM_7, br_9600, pa_Even, db_7, sb_2, p_RS485VD, "0000"};
    e.RegelAnz = 1;
    e.RegelArr[0].Name = "R001 Brand", e.RegelArr[0].AlTyp = 17, e.RegelArr[0].GrpStart = "1";
    e.RegelArr[0].GrpEnde = "99", e.RegelArr[0].NewText = "Feuer im Haus", e.RegelArr[0].BeepCode = 3;
    e.RegelArr[0].Target[0] = "G01 Alle", e.RegelArr[0].Target[1] = "P002 Meier";
    e.GruppeAnz = 1;
    e.GruppeArr[0].Name = "G01 Alle", e.GruppeArr[0].Member[0] = "P001 Schulz";
    e.PagerAnz = 2;
    e.PagerArr[0] = {"Schulz", "101"}, e.PagerArr[1] = {"Meier", "102"};
    d.FatTexte = {{"1", "1", "Halle", "Erdgeschoss", "", "St\xF6rung", "Erdgeschoss", "", "Abschaltung", "", ""},
                  {"2", "12", "B\xFCro", "OG", "", "Defekt", "Melder", "", "Aus", "", ""}};

    // ReadBytes returns an empty string when the file cannot be opened, so the ASSERT turns a
    // missing fixture into a clear failure instead of a long byte mismatch.
    const std::string want = ReadBytes(std::string(QX_TEST_DATA_DIR) + "/project/written_small.qpf");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(ProjectFileBytes(s, FixedWriterInfo()), want);
}

// Every byte value, line breaks, quotes and markup in texts and attributes, a zero byte, empty
// sections and lists: the file matches the one the earlier DOM-based writer produced.
TEST(ProjectRoundTrip, EscapesAndEmptyElementsAreWrittenByteForByte) {
    ProjectState s = EdgeBytesProject();
    const std::string want = ReadBytes(std::string(QX_TEST_DATA_DIR) + "/project/written_edge_bytes.qpf");
    ASSERT_FALSE(want.empty());
    const std::string got = ProjectFileBytes(s, FixedWriterInfo());
    EXPECT_EQ(got, want);
    // std::mismatch with four iterators stops at the shorter range, so the position is reported
    // only for a difference inside got; when got is a prefix of want, only the EXPECT_EQ above
    // fails.
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    if (diff.first != got.end())
        ADD_FAILURE() << "first difference at byte " << (diff.first - got.begin()) << ": "
                      << got.substr(static_cast<std::size_t>(diff.first - got.begin()), 60);
}

// The save must fail with a message, leave the blocking folder's content alone and remove its
// temporary file.
TEST(ProjectRoundTrip, FailedSaveReportsAndDestroysNothing) {
    ScratchDir dir;
    // A folder in the way: the rename fails after the whole file was written.
    const std::string path = dir.File("keep.qpf");
    std::filesystem::create_directory(path);
    WriteBytes(path + "/inside", "previous content");
    ProjectState s = FullProject();
    std::string error;
    EXPECT_FALSE(SaveProjectFile(s, path, FixedWriterInfo(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path + "/inside"), "previous content");
    int entries = 0;
    // The scratch folder must hold only the blocking directory, so a count of 1 means no temporary
    // file remained.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1) << "temporary file left behind";
    // rfind at position 0 tests for a prefix: the English message must start with its error code.
    EXPECT_EQ(SaveErrorMessage(path, error, Lang::En).rfind("ERR1062 ", 0), 0u);
}

// "The previous file is unchanged" only where there was a previous file.
TEST(ProjectRoundTrip, SaveErrorMentionsThePreviousFileOnlyWhenThereWasOne) {
    // The paths cover an existing file, a new name, a name in a folder that does not exist and a
    // directory, which does not count as a previous file.
    ScratchDir dir;
    WriteBytes(dir.File("old.qpf"), "x");
    std::filesystem::create_directory(dir.File("folder.qpf"));
    struct Case {
        std::string path;
        bool previous;
    } cases[] = {
        {dir.File("old.qpf"), true},
        {dir.File("new.qpf"), false},
        {dir.File("missing/new.qpf"), false},
        {dir.File("folder.qpf"), false},
    };
    for (const Case& c : cases) {
        for (const Lang lang : {Lang::De, Lang::En}) {
            const std::string m = SaveErrorMessage(c.path, "reason", lang);
            const bool said = m.find(lang == Lang::En ? "The previous file is unchanged. "
                                                      : "Die vorherige Datei ist unverändert. ") != std::string::npos;
            EXPECT_EQ(said, c.previous) << m;
            EXPECT_NE(m.find(lang == Lang::En ? "Please check the free space" : "Bitte prüfen Sie Speicherplatz"),
                      std::string::npos)
                << m;
        }
    }
}

// The root attribute Version_Date has the program's date form, as the settings document.
TEST(ProjectRoundTrip, VersionDateIsDayMonthYear) {
    const std::string date = CurrentWriterInfo().versionDate;
    ASSERT_EQ(date.size(), 10u) << date;
    for (std::size_t i = 0; i < date.size(); ++i)
        EXPECT_TRUE(i == 2 || i == 5 ? date[i] == '.' : std::isdigit(static_cast<unsigned char>(date[i]))) << date;
    EXPECT_EQ(date, ProgramVersionInfo().LblVersionDate);
    ProjectState s;
    const std::string bytes = ProjectFileBytes(s, CurrentWriterInfo());
    EXPECT_NE(bytes.find("Version_Date=\"" + date + "\""), std::string::npos);
}

// DefaultProjectFileName picks the lowest unused number, padded to two digits: a gap is filled
// first, so 1 and 3 give 02, and with 1 to 99 taken it gives 100.
TEST(ProjectFileNames, FirstFreeNumberOrHundred) {
    struct Case {
        std::vector<int> existing;
        const char* expected;
    };
    std::vector<int> all(99);
    for (int k = 0; k < 99; ++k) all[k] = k + 1;
    const Case cases[] = {
        {{}, "Projekt_01.qpf"},
        {{1, 2}, "Projekt_03.qpf"},
        {{1, 3}, "Projekt_02.qpf"},
        {all, "Projekt_100.qpf"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        for (int n : c.existing) WriteBytes(dir.File(fmt::format("Projekt_{:02d}.qpf", n)), "x");
        EXPECT_EQ(DefaultProjectFileName(dir.path().string()), dir.File(c.expected));
    }
    EXPECT_EQ(ProjectFileStem("/a/b/Projekt_07.qpf"), "Projekt_07");
}

// The record's file name is Windows-1252 like every record text: the project page and the device
// get "Büro Süd", never the bytes of its UTF-8 spelling.
TEST(ProjectFileNames, RecordFileNameIsTheStemInWindows1252) {
    struct Case {
        std::string path, recordName;
    };
    // Only the final .qpf is removed, so the inner .x stays; a multi-byte UTF-8 character becomes
    // one byte, each character Windows-1252 lacks becomes one question mark, and so does an
    // invalid byte.
    const Case cases[] = {
        {"/a/b/Projekt_07.qpf", "Projekt_07"},
        {"/home/u/B\xC3\xBCro S\xC3\xBC" "d.qpf", "B\xFCro S\xFC" "d"},
        {"Kosten \xE2\x82\xAC.x.qpf", "Kosten \x80.x"},
        {"/p/\xE6\x97\xA5\xE6\x9C\xAC.qpf", "??"},  // characters Windows-1252 lacks
        {"/p/bad\xFF.qpf", "bad?"},                     // a name that is no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RecordFileName(c.path), c.recordName);
    }
    // A project read from such a file carries the same name.
    ScratchDir dir;
    // Saved under a UTF-8 file name, the loaded Prj_File is the Windows-1252 stem, not the text
    // FullProject stored.
    const std::string path = dir.File("B\xC3\xBCro S\xC3\xBC" "d.qpf");
    ProjectState saved = FullProject();
    std::string error;
    ASSERT_TRUE(SaveProjectFile(saved, path, FixedWriterInfo(), &error)) << error;
    Collecting c;
    ProjectState read;
    ASSERT_EQ(LoadProjectFile(read, path, c.ctx).status, LoadStatus::Ok);
    EXPECT_EQ(read.project.Prj_File.str(), "B\xFCro S\xFC" "d");
}

}  // namespace
}  // namespace qx::test
