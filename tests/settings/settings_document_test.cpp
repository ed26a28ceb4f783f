/*
 * Tests the XML settings document that holds window geometry and recent projects: its path under
 * the program folder, writing in Latin-1 with a fixed element order and reading it back, which
 * paths are left out, the status and message of each read failure, how parsing treats bad values,
 * pins, missing files and nesting, and the defaults for window geometry. ParseSettingsDocument
 * takes the text plus an existence check for project files, so most tests need no files on disk,
 * while ReadSettingsDocument and WriteSettingsDocument go through a real file.
 */
#include "model/settings_document.h"

#include <gtest/gtest.h>

#include "model/app_settings.h"
#include "temp_dir.h"

namespace qx {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

bool AllExist(const std::string&) { return true; }

TEST(SettingsDocument, WrittenDocumentReadsBack) {
    TempDir dir;
    std::filesystem::create_directory(dir / "system");
    // The project files are created so that both recent entries exist when the document is read
    // back from disk.
    WriteAll(dir / "Prüfung.qpf", "x");
    WriteAll(dir / "b.qpf", "x");
    const std::string path = SettingsDocumentPath(dir.Slash());
    EXPECT_EQ(path, dir.Slash() + "system/quelixPro.xml");

    // A negative left value must come back unchanged.
    const WindowGeometry geometry{-5, 20, 1024, 768, 180, 300};
    const RecentProjects recent{{"Prüfung.qpf", (dir / "Prüfung.qpf").string(), true},
                                {"b.qpf", (dir / "b.qpf").string(), false}};
    ASSERT_TRUE(WriteSettingsDocument(path, {"/usr/bin/quelixpro", "0.1.0.0", "31.12.2024"}, geometry, recent,
                                      Lang::En));

    const std::string xml = ReadAll(path);
    // rfind from position 0 can match only at the start, so the declaration must be the first
    // bytes of the document.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", 0), 0u);
    // The literal is split so the escape ends after FC; written as one piece, the f would be read
    // as a further hex digit.
    EXPECT_NE(xml.find("Pr\xFC" "fung.qpf"), std::string::npos);  // Latin-1 on disk
    EXPECT_NE(xml.find("<QuelixXML app=\"/usr/bin/quelixpro\" Version=\"0.1.0.0\" Version_Date=\"31.12.2024\">"),
              std::string::npos);
    const char* order[] = {"<QuelixPro>",    "<WindowPos>",  "<Quelix_Left>-5<", "<Quelix_Top>20<",
                           "<Quelix_Width>1024<", "<Quelix_Height>768<", "<Pnl_Height>180<", "<Tree_Width>300<",
                           "<RecentProjekts>", "PINNED=\"true\"", "PINNED=\"false\""};
    // Each piece is searched from where the one before it was found, so the list fixes the element
    // order, with the pinned entry before the unpinned one.
    std::size_t at = 0;
    for (const char* piece : order) {
        const std::size_t found = xml.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        at = found;
    }

    WindowGeometry g;
    RecentProjects r;
    ASSERT_EQ(ReadSettingsDocument(path, g, r), SettingsDocStatus::Ok);
    EXPECT_EQ(g, geometry);
    // The UTF-8 name and path come back unchanged from the Latin-1 file.
    EXPECT_EQ(r, recent);
}

// A path the Latin-1 document cannot hold exactly is left out; it once came out as a raw zero byte and
// the next start found the whole document corrupted.
TEST(SettingsDocument, PathsLatin1CannotHoldAreLeftOutAndTheRestReadsBack) {
    const RecentProjects recent{{"a.qpf", "/home/j\xC3\xB6rg/a.qpf", false},
                                {"b.qpf", "/x/\xC0\x80/b.qpf", false},        // overlong zero
                                {"c.qpf", "/home/\xC5\x82ukasz/c.qpf", false},  // beyond Latin-1
                                {"d.qpf", "/x/\xFF\xFE/d.qpf", false},        // no UTF-8 at all
                                {"e.qpf", "/x/tab\there/e.qpf", false}};
    const std::string xml = SettingsDocumentXml({"/x", "1", "01.01.1970"}, WindowGeometry{}, recent);
    // No zero byte may reach the document text.
    EXPECT_EQ(xml.find('\0'), std::string::npos);
    WindowGeometry g;
    RecentProjects read;
    ASSERT_EQ(ParseSettingsDocument(xml, g, read, AllExist), SettingsDocStatus::Ok);
    // Only the entry whose path holds ö comes back; the other four, including the plain tab path,
    // are left out.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], recent[0]);
}

TEST(SettingsDocument, ReadFailuresNameTheirCode) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file
        SettingsDocStatus status;
        const char* de;
        const char* en;
    };
    // Each case has its own file name inside one folder; the missing case writes nothing, so its
    // path does not exist.
    const Case cases[] = {
        {"missing", nullptr, SettingsDocStatus::NotFound, "ERR1051 Datei %s nicht gefunden",
         "ERR1051 File %s not found"},
        {"empty", "", SettingsDocStatus::NotXml, "ERR1052 Datei %s keine gueltige XML Datei",
         "ERR1052 File %s is not a valid XML file"},
        {"comment only", "<!-- nothing -->", SettingsDocStatus::NotXml, "ERR1052 Datei %s keine gueltige XML Datei",
         "ERR1052 File %s is not a valid XML file"},
        {"broken", "<QuelixXML><QuelixPro>", SettingsDocStatus::Corrupted, "ERR1053 Datei %s XML Datei defekt",
         "ERR1053 File %s XML file is corrupted"},
        {"binary", "\x01\x02<\xff>", SettingsDocStatus::Corrupted, "ERR1053 Datei %s XML Datei defekt",
         "ERR1053 File %s XML file is corrupted"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        if (c.bytes) WriteAll(path, c.bytes);
        WindowGeometry g;
        RecentProjects r;
        const SettingsDocStatus status = ReadSettingsDocument(path, g, r);
        EXPECT_EQ(status, c.status) << c.name;
        // The message is the table text with the path put in for %s, in each language.
        EXPECT_EQ(SettingsDocumentMessage(status, path, Lang::De), fmt::sprintf(c.de, path)) << c.name;
        EXPECT_EQ(SettingsDocumentMessage(status, path, Lang::En), fmt::sprintf(c.en, path)) << c.name;
    }
}

TEST(SettingsDocument, BadGeometryValueStopsAfterTheValuesBeforeIt) {
    // The recent list comes before WindowPos, so it is read before the bad value stops the parse.
    const std::string xml =
        "<QuelixXML><QuelixPro>"
        "<RecentProjekts><RecentPrj File=\"/p/a.qpf\" PINNED=\"true\"/></RecentProjekts>"
        "<WindowPos><Quelix_Left>10</Quelix_Left><Other>abc</Other><Quelix_Top>abc</Quelix_Top>"
        "<Quelix_Width>900</Quelix_Width></WindowPos>"
        "</QuelixPro></QuelixXML>";
    WindowGeometry g;
    RecentProjects r;
    // Other also holds abc, but it is not a geometry element, so only Quelix_Top stops the parse;
    // Left is kept and Width, which comes after it, is never read.
    EXPECT_EQ(ParseSettingsDocument(xml, g, r, AllExist), SettingsDocStatus::Corrupted);
    EXPECT_EQ(g.left, 10);
    EXPECT_EQ(g.width, 0);
    ASSERT_EQ(r.size(), 1u);  // read before the bad value
}

TEST(SettingsDocument, RecentEntriesAreCheckedAndPinnedOnlyByExactTrue) {
    const std::string xml =
        "<QuelixXML><QuelixPro><RecentProjekts>"
        "<RecentPrj File=\"/p/one.qpf\" PINNED=\"True\"/>"
        "<RecentPrj File=\"/gone/two.qpf\" PINNED=\"true\"/>"
        "<RecentPrj File=\"/p/three.qpf\" PINNED=\"true\"/>"
        "<RecentPrj PINNED=\"true\"/>"
        "<RecentPrj File=\"/p/one.qpf\" PINNED=\"true\"/>"
        "</RecentProjekts></QuelixPro></QuelixXML>";
    WindowGeometry g;
    // The old entry is gone afterwards, so parsing replaces the list instead of adding to it.
    RecentProjects r{{"old", "/old", false}};
    const auto exists = [](const std::string& f) { return f.rfind("/p/", 0) == 0; };
    ASSERT_EQ(ParseSettingsDocument(xml, g, r, exists), SettingsDocStatus::Ok);
    // Trace: one with "True" is unpinned, /gone/two fails the check, the entry without File is
    // skipped, and the second one is not added again and does not take its pin; three is the only
    // pinned entry, so it ends in front.
    const RecentProjects expected{{"three.qpf", "/p/three.qpf", true}, {"one.qpf", "/p/one.qpf", false}};
    EXPECT_EQ(r, expected);
}

TEST(SettingsDocument, ElementsAreFoundAtAnyDepth) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
        "<A><B><C><WindowPos><Tree_Width>77</Tree_Width><Pnl_Height>+5</Pnl_Height></WindowPos></C></B></A>";
    WindowGeometry g;
    RecentProjects r;
    ASSERT_EQ(ParseSettingsDocument(xml, g, r, AllExist), SettingsDocStatus::Ok);
    EXPECT_EQ(g.treeWidth, 77);
    EXPECT_EQ(g.panelHeight, 5);
}

TEST(SettingsDocument, DeepNestingIsHarmless) {
    std::string xml;
    constexpr int kDepth = 100000;
    // 100000 nested WindowPos elements; the parse must still return Ok and find the value inside
    // them.
    for (int i = 0; i < kDepth; ++i) xml += "<WindowPos>";
    xml += "<Tree_Width>9</Tree_Width>";
    for (int i = 0; i < kDepth; ++i) xml += "</WindowPos>";
    WindowGeometry g;
    RecentProjects r;
    EXPECT_EQ(ParseSettingsDocument(xml, g, r, AllExist), SettingsDocStatus::Ok);
    EXPECT_EQ(g.treeWidth, 9);
}

TEST(SettingsDocument, UnwritableTargetGivesErr1050) {
    TempDir dir;
    // A plain file named file stands where a folder is needed, so no document can be created below
    // it.
    WriteAll(dir / "file", "x");
    std::string error;
    EXPECT_FALSE(WriteSettingsDocument((dir / "file" / "quelixPro.xml").string(), {}, {}, {}, Lang::De, &error));
    // With Lang::De the error begins with the German ERR1050 text.
    EXPECT_EQ(error.rfind("ERR1050 Datei Problem Konfiguration zu speichern", 0), 0u) << error;
}

TEST(WindowGeometry, DefaultsApply) {
    struct Case {
        WindowGeometry in, out;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, {0, 0, 800, 600, 240, 240}},
        {{10, 20, 1000, 700, 100, 200}, {10, 20, 1000, 700, 100, 200}},
        {{1820, 980, 640, 480, 1, 1}, {1820, 980, 640, 480, 1, 1}},  // exactly width/height - 100
        {{1821, 981, 640, 480, 1, 1}, {0, 0, 640, 480, 1, 1}},
        {{-50, -50, 640, 480, 1, 1}, {-50, -50, 640, 480, 1, 1}},
    };
    for (const auto& c : cases) {
        WindowGeometry g = c.in;
        ApplyWindowDefaults(g, 1920, 1080);
        EXPECT_EQ(g, c.out) << c.in.left << "," << c.in.top;
    }
}

}  // namespace
}  // namespace qx
