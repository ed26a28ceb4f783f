// Importing message texts from the files of other systems: each reader over a small hand-made file
// with the edge rows of its format, and the rules that decide which rows reach the device.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "model/codepage.h"
#include "model/text_import.h"

namespace qx {
namespace {

// Group, detector and texts 1-3 of a row, as UTF-8.
using Values = std::vector<std::string>;

// Turns imported rows into UTF-8 values for comparison, checking on the way that no row carries
// fault or disablement texts.
std::vector<Values> Of(const ImportRows& rows) {
    std::vector<Values> out;
    for (const auto& r : rows) {
        EXPECT_TRUE(r.StText1.empty() && r.StText2.empty() && r.AbText1.empty() && r.AbText2.empty());
        out.push_back({Cp1252ToUtf8(r.sLinie), Cp1252ToUtf8(r.sMelder), Cp1252ToUtf8(r.AlText1),
                       Cp1252ToUtf8(r.AlText2), Cp1252ToUtf8(r.AlText3)});
    }
    return out;
}

// Reads a file from the import folder under QX_TEST_DATA_DIR as raw bytes; an empty result fails
// the test.
std::string Fixture(const char* name) {
    std::ifstream in(std::string(QX_TEST_DATA_DIR) + "/import/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << name;
    return s.str();
}

TEST(TextImportFields, NextFieldAndNextNumberTakeFromTheFront) {
    struct {
        std::string line;
        char delimiter;
        std::string field, rest;
    } fields[] = {
        {"12;3;Halle", ';', "12", "3;Halle"},
        {";x", ';', "", "x"},
        {"no delimiter at all", ';', "no delimiter at all", ""},
        {std::string(45, 'a') + "\tb", '\t', std::string(40, 'a'), "b"},  // cut only before a delimiter
        {std::string(45, 'a'), '\t', std::string(45, 'a'), ""},
        {"\"a,b\",c", ',', "\"a", "b\",c"},  // no quoting
    };
    // NextField takes the field and its delimiter off the front of the line. A field of more than
    // 40 characters is cut to 40 only when a delimiter follows it, and quotes have no meaning.
    for (auto& c : fields) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        EXPECT_EQ(NextField(line, c.delimiter), c.field);
        EXPECT_EQ(line, c.rest);
    }
    struct {
        std::string text, digits, rest;
    } numbers[] = {
        {": 007   ELEMENT 3", "007", "ELEMENT 3"},
        {"12", "12", ""},
        {"abc", "", ""},
        {"x1y2", "1", "y2"},
        {"", "", ""},
    };
    // NextNumber skips to the first digit and takes the run of digits, keeping leading zeros, then
    // drops the blanks after it. Text without digits is used up entirely.
    for (auto& c : numbers) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(NextNumber(text), c.digits);
        EXPECT_EQ(text, c.rest);
    }
}

TEST(TextImportTabcon, TakesFixedColumnsOfTheKnownKindsAfterLineTwenty) {
    // Line 20 holds a valid "AS" row: it is ignored like the rest of the preamble. "AX" and the
    // lower-case "as" are skipped; the last row's group overflows its columns, which stay fixed.
    const std::vector<Values> want = {
        {"12", "3", "Halle Nord", "Eingang West", ""},
        {"7", "1", "Büro 1. OG", "Text zwei ist länger als vierzig Zeichen", ""},
        {"5", "", "", "", ""},
        {"12345678901", "345", "255 Gruppe zu breit", "x", ""},
    };
    // The third expected row shows that a known row holding only a group gives an empty detector
    // and empty texts.
    EXPECT_EQ(Of(ReadTabcon(Fixture("tabcon.tkd"))), want);
}

TEST(TextImportTextFile, SplitsAtTheSeparatorFromTheStartRow) {
    const std::string file = Fixture("texte.csv");
    const Values header{"Gruppe", "Melder", "Text1", "Text2", "Text3"};
    const std::vector<Values> body = {
        {"5", "0", "Nur ein Text", "", ""},
        {"12", "3", " Halle ", "Nord", "Süd"},  // texts keep their blanks
        {"7", "0", "", "", ""},
        {"8", "1", std::string(40, 'A'), std::string(40, 'B'), ""},
    };
    std::vector<Values> all = {header};
    all.insert(all.end(), body.begin(), body.end());
    struct {
        std::string bytes;
        char delimiter;
        int firstRow;
        std::vector<Values> want;
    } cases[] = {
        {file, ';', 2, body},
        {file, ';', 1, all},
        {file, ';', 0, all},
        {file, ',', 2,  // no comma: a whole line is the group, with the blanks inside
         {{"5;;Nur ein Text", "0", "", "", ""},
          {"12 ; 3 ; Halle ;Nord;Süd", "0", "", "", ""},
          {";4;ohne Gruppe", "0", "", "", ""},
          {"7", "0", "", "", ""},
          {"8;1;" + std::string(36, 'A'), "0", "", "", ""}}},
        {"1\t2\tdrei\tvier\n\n3\t\tx", '\t', 1, {{"1", "2", "drei", "vier", ""}, {"3", "0", "x", "", ""}}},
        {"9,1,a,b,c,d", ',', 1, {{"9", "1", "a", "b", "c"}}},
    };
    // A first row of 0 or 1 both start at the top, so the header becomes a row; 2 skips it. A
    // missing detector becomes "0", empty lines are skipped, and fields after text 3 are dropped.
    // Read with ";", the line without a group is left out. Read with ",", that line becomes a
    // group, and the long last line's group is cut to 40 characters.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.delimiter) + " from row " + std::to_string(c.firstRow));
        EXPECT_EQ(Of(ReadTextFile(c.bytes, c.delimiter, c.firstRow)), c.want);
    }
}

TEST(TextImportAlgorex, AsksBeforeCuttingTextsOverTwentyCharacters) {
    using A = DialogAnswer;
    const std::string file = Fixture("algorex.cfg");
    // The four long texts in file order: row 1 text 1, row 2 texts 1 and 2, row 3 text 1.
    const std::string l1 = "Treppenhaus Nord Ebene 1", l2 = "Treppenhaus Süd Ebene 2", l3 = "Aufzugsvorraum Keller 2",
                      l4 = "Staircase north level 3";
    // cut shortens to 20 Windows-1252 bytes, so an umlaut counts as one character.
    auto cut = [](const std::string& s) { return Cp1252ToUtf8(Utf8ToCp1252(s).substr(0, 20)); };
    struct {
        const char* name;
        std::vector<A> script;
        std::size_t questions;
        std::string t1, t2, t3, t4;
    } cases[] = {
        {"each answered", {A::Yes, A::No, A::Yes, A::No}, 4, cut(l1), l2, cut(l3), l4},
        {"yes to all", {A::YesToAll}, 1, cut(l1), cut(l2), cut(l3), cut(l4)},
        {"no to all", {A::NoToAll}, 1, l1, l2, l3, l4},
        {"no, then yes to all", {A::No, A::YesToAll}, 2, l1, cut(l2), cut(l3), cut(l4)},
        {"cancelled boxes cut nothing", {A::Cancel, A::Cancel, A::Cancel, A::Cancel}, 4, l1, l2, l3, l4},
    };
    // The script answers the questions in order. YesToAll and NoToAll end the questions for the
    // rest of the file, and a cancelled question leaves its text uncut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs(c.script);
        const std::vector<Values> want = {
            {"1", "2", c.t1, "Kurz", ""},
            {"1", "3", c.t2, c.t3, ""},
            {"12", "7", c.t4, "Short", ""},  // "LCD Zeile 2" without a group line before adds nothing
        };
        EXPECT_EQ(Of(ReadAlgorex(file, dialogs, Lang::De)), want);
        ASSERT_EQ(dialogs.shown.size(), c.questions);
        // Each question quotes the whole text between ">" and "<", before any cut.
        EXPECT_EQ(dialogs.shown[0].kind, DialogKind::YesNoAll);
        EXPECT_EQ(dialogs.shown[0].text, "Text1 >" + l1 + "< länger als 20 Zeichen  Abschneiden ?");
        if (c.questions == 4) {
            EXPECT_EQ(dialogs.shown[1].text, "Text1 >" + l2 + "< länger als 20 Zeichen  Abschneiden ?");
            EXPECT_EQ(dialogs.shown[2].text, "Text2 >" + l3 + "< länger als 20 Zeichen Abschneiden ?");
        }
    }
}

TEST(TextImportAlgorex, LinesAreReadUpTo255Characters) {
    // The script is empty, so the default answer No meets every question.
    ScriptedDialogs dialogs({}, DialogAnswer::No);
    const std::string pad(240, ' ');
    const std::string file = "Meldergruppe 4 Elementnummer 9\nLCD Zeile 1:" + pad + "abcdefghijklmnop\n" +
                             "LCD Zeile 2: x" + std::string(300, 'y') + "\n";
    const auto rows = Of(ReadAlgorex(file, dialogs, Lang::En));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "abc");  // 12 + 240 + 3 characters
    // Text 2 is cut to 40 characters before the 20-character question is asked, and the question
    // quotes that cut text.
    EXPECT_EQ(rows[0][3], "x" + std::string(39, 'y'));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Text2 >x" + std::string(39, 'y') + "< longer than 20 characters Cut off ?");
}

TEST(TextImportEsser, PointRangesTextModesAndSelection) {
    const std::string file = Fixture("esser.csv");
    struct {
        const char* name;
        TextImportOptions options;
        std::vector<Values> want;
    } cases[] = {
        {"name in text 1, points only",
         {';', 1, EsserT1, S_Normal, false},
         {{"1", "3", "AM 1/3 rechts", " Gruppe 1 Melder 3", ""},
          {"2", "0", "Sprinklerzentrale Halle", "Zusatz", ""},
          {"2", "007", "Halle 12345 Ost", "", ""}}},
        {"name in text 2, with control lines",
         {',', 1, EsserT2, S_Normal, true},
         {{"1", "3", "", "AM 1/3 rechts", ""},
          {"2", "0", "", "Sprinklerzentrale Halle", ""},
          {"2", "007", "", "Halle 12345 Ost", ""},
          {"4", "0", "", "Steuerlinie Anfang", ""},
          {"4", "64", "", "Steuerlinie Ende", ""}}},
        {"name split, groups only",
         {';', 1, EsserT3, S_Gruppen, true},
         {{"2", "0", "", "Sprinklerzentrale Halle", ""}, {"4", "0", "", "Steuerlinie Anfang", ""}}},
        {"name split, detectors only",
         {';', 1, EsserT3, S_Melder, true},
         {{"1", "3", "AM 1/3", "rechts", ""},
          {"2", "007", "Halle 12345", "Ost", ""},  // 5 + 5 letters fit: the joining blank is not counted
          {"4", "64", "", "Steuerlinie Ende", ""}}},
    };
    // The text mode decides where the name lands: whole in text 1 with the next column in text 2,
    // whole in text 2, or split into texts 1 and 2. The selection keeps only groups (detector 0)
    // or only detectors, and the last flag adds the control lines. Detector numbers keep their
    // leading zeros.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(ReadEsser(file, c.options)), c.want);
    }
}

TEST(TextImportDaitem, ReadsColumnsFoundInTheHeaderUntilTheTextsSection) {
    const std::vector<Values> want = {{"01", "001", "Büro Erdgeschoss", "", ""}, {"2", "002", "Flur", "", ""}};
    // The group comes from the Bereich column and the detector from the Nr. column, both located
    // through the header line.
    EXPECT_EQ(Of(ReadDaitem(Fixture("daitem.txt"))), want);
    struct {
        const char* name;
        std::string bytes;
        std::vector<Values> want;
    } cases[] = {
        {"header not at the line start", " Nr. Typ Bereich Text\r001 M 01 0001abc\r", {}},
        {"no header", "001 Melder 01 0001abc\n", {}},
        {"lone CR ends lines, the last line needs no end", "Nr. Typ Bereich Text\r001 M   01      0001abc",
         {{"01", "001", "abc", "", ""}}},
    };
    // A header must start its line; without one no row is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(ReadDaitem(c.bytes)), c.want);
    }
}

TEST(TextImportFile, AMissingOrUnreadableFileSaysSoAndGivesNoRows) {
    const auto dir = std::filesystem::temp_directory_path();
    struct {
        std::string path, code;
    } cases[] = {
        {(dir / "qx_no_such_import.tkd").string(), "ERR4901"},
        {dir.string(), "ERR4902"},
    };
    // A missing file and a folder give different codes. In both languages the one error message
    // starts with the code, the word for file and the path, and asks the user to act.
    for (const auto& c : cases) {
        for (Lang lang : {Lang::De, Lang::En}) {
            ScriptedDialogs dialogs;
            EXPECT_TRUE(ReadImportFile(ImportSource::Tabcon, c.path, {}, dialogs, lang).empty());
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Error);
            const std::string& text = dialogs.shown[0].text;
            EXPECT_EQ(text.rfind(c.code + (lang == Lang::De ? " Datei " : " File ") + c.path, 0), 0u) << text;
            EXPECT_NE(text.find(lang == Lang::De ? "Bitte" : "Please"), std::string::npos) << text;
        }
    }
    ScriptedDialogs dialogs;
    const auto rows = ReadImportFile(ImportSource::Daitem, std::string(QX_TEST_DATA_DIR) + "/import/daitem.txt", {},
                                     dialogs, Lang::De);
    // A readable file gives its rows and shows no dialog.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(TextImportAdd, KeepsEveryRowAlreadyThereAndDropsRepeatedKeys) {
    std::vector<TFatDataType> device(2);
    device[0].sLinie = "12";
    device[0].sMelder = "3";
    device[0].StText1 = "own fault text";
    device[1].sLinie = "1";
    device[1].sMelder = "0";
    const auto before = device;
    // Rows 1/2 and 1/3 are new, 12/7 too; "0012"/"03" has the key of 12/3; 1/02 repeats 1/2 of this run.
    ImportRows preview(5);
    const char* keys[][2] = {{"1", "2"}, {"0012", "03"}, {"1", "3"}, {"1", "02"}, {"12", "7"}};
    for (std::size_t i = 0; i < preview.size(); ++i) {
        preview[i].sLinie = keys[i][0];
        preview[i].sMelder = keys[i][1];
        preview[i].AlText1 = "Text " + std::to_string(i);
        preview[i].StText1 = "not taken over";
    }
    ScriptedDialogs first;
    // New rows are appended after the existing ones, which stay untouched. Keys compare as
    // numbers, so leading zeros make no new key, and only group, detector and alarm texts are
    // taken over.
    const ImportCounts n = addImportMsg(device, preview, first, Lang::De);
    EXPECT_EQ(n.imported, 3);
    EXPECT_EQ(n.duplicates, 2);
    ASSERT_EQ(device.size(), 5u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), device.begin()));
    EXPECT_EQ(device[2].AlText1, "Text 0");
    EXPECT_EQ(device[3].AlText1, "Text 2");
    EXPECT_EQ(device[4].AlText1, "Text 4");
    EXPECT_TRUE(device[2].StText1.empty());
    // Two dialogs follow: a warning whose details name one duplicate per line, then the count of
    // imported texts.
    ASSERT_EQ(first.shown.size(), 2u);
    EXPECT_EQ(first.shown[0].kind, DialogKind::Warning);
    const auto [warning, which] = SplitDetails(first.shown[0].text);
    EXPECT_EQ(warning, "ACHTUNG  2 Texte sind doppelt \r\nSie wurden nicht eingefügt");
    EXPECT_EQ(std::count(which.begin(), which.end(), '\n'), 2) << "the details name each duplicate: " << which;
    EXPECT_TRUE(which.starts_with("Linie ")) << which;
    EXPECT_EQ(first.shown[1].kind, DialogKind::Information);
    EXPECT_EQ(first.shown[1].text, "3 Texte wurden importiert ");

    // The same rows again: nothing is added and only the duplicate warning counts all of them.
    ScriptedDialogs second;
    // Now every row, including those added by the first run, is a duplicate. With nothing
    // imported, no count message is shown.
    const ImportCounts again = addImportMsg(device, preview, second, Lang::En);
    EXPECT_EQ(again.imported, 0);
    EXPECT_EQ(again.duplicates, 5);
    EXPECT_EQ(device.size(), 5u);
    ASSERT_EQ(second.shown.size(), 1u);
    EXPECT_EQ(SplitDetails(second.shown[0].text).first, "WARNING  5 texts are duplicates \r\nThey were not inserted");
    EXPECT_NE(SplitDetails(second.shown[0].text).second.find("Group "), std::string::npos);

    ScriptedDialogs none;
    // An empty preview shows no dialog at all.
    EXPECT_EQ(addImportMsg(device, {}, none, Lang::De).imported, 0);
    EXPECT_TRUE(none.shown.empty());
}

// The import takes only what the message texts editor would take; the rest is counted and named.
TEST(TextImportChecks, RowsTheEditorWouldRefuseAreLeftOutAndTold) {
    struct Case {
        const char* name;
        std::string bytes;
        char delimiter;
        std::vector<Values> want;
        std::string warning;  // the start of the one warning, empty for none
    };
    const Case cases[] = {
        {"good rows only", "5;1;Halle\n7;0;Flur\n", ';', {{"5", "1", "Halle", "", ""}, {"7", "0", "Flur", "", ""}}, ""},
        {"numbers the editor refuses",
         "0;1;Gruppe null\nx;1;Buchstaben\n5;256;Melder zu gro\xDF\n5;-1;negativ\n6;2;gut\n", ';',
         {{"6", "2", "gut", "", ""}},
         "WRN9316 4 rows of the file were not taken: the group or detector is no valid number (group above 0, "
         "detector 0 to 255) or a text holds control characters. The first: group \"0\", detector \"1\"."},
        {"control characters in a text", "5;1;\x1B[2Jweg\n6;1;a\x07\n7;1;;;\x9B ok\n", ';',
         {{"7", "1", "", "", "\xE2\x80\xBA ok"}}, "WRN9316 2 rows"},  // 0x9B is a character in Windows-1252
        {"a semicolon file read with commas", "5;1;Halle\n7;0;Flur\n", ',', {},
         "WRN9316 2 rows of the file were not taken: the group or detector is no valid number (group above 0, "
         "detector 0 to 255) or a text holds control characters. The first: group \"5;1;Halle\", detector \"0\"."},
    };
    // Rows must pass the editor's checks: a group above 0, a detector from 0 to 255 and no control
    // characters in any text. One warning counts the refused rows and quotes the group and
    // detector of the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextImportOptions o;
        o.delimiter = c.delimiter;
        ScriptedDialogs dialogs;
        EXPECT_EQ(Of(ReadImportBytes(ImportSource::Text, c.bytes, o, dialogs, Lang::En)), c.want);
        ASSERT_EQ(dialogs.shown.size(), c.warning.empty() ? 0u : 1u);
        if (!c.warning.empty()) {
            EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
            EXPECT_EQ(dialogs.shown[0].text.rfind(c.warning, 0), 0u) << dialogs.shown[0].text;
        }
    }
}

// The file is read up to the device's capacity and no further, whatever it holds: memory stays bounded.
TEST(TextImportChecks, ReadingStopsAtTheDevicesCapacity) {
    std::string big;
    for (int i = 1; i <= 20000; ++i) big += std::to_string(i) + ";1;Text\n";
    struct Case {
        std::size_t limit, rows;
        bool told;
    };
    // With a limit of 20000 the file fits exactly and no warning appears. With 5 or with
    // kMaxImportRows it is cut and the warning names the limit.
    const Case cases[] = {{5, 5, true}, {20000, 20000, false}, {kMaxImportRows, kMaxImportRows, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TextImportOptions o;
        o.delimiter = ';';
        o.maxRows = c.limit;
        ScriptedDialogs dialogs;
        const ImportRows rows = ReadImportBytes(ImportSource::Text, big, o, dialogs, Lang::En);
        EXPECT_EQ(rows.size(), c.rows);
        // A capacity of at most twice the limit shows that reading stops growing the vector at the
        // limit.
        EXPECT_LE(rows.capacity(), 2 * c.limit);
        ASSERT_EQ(dialogs.shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(dialogs.shown[0].text.rfind("WRN9317 The file holds more texts than the device can take: the "
                                                  "first " + std::to_string(c.limit) + " were read",
                                                  0),
                      0u)
                << dialogs.shown[0].text;
        }
    }
}

TEST(TextImportAdd, StopsWhenTheDeviceIsFull) {
    std::vector<TFatDataType> device(3);
    for (std::size_t i = 0; i < device.size(); ++i) device[i].sLinie = std::to_string(i + 1);
    ImportRows preview(4);
    for (std::size_t i = 0; i < preview.size(); ++i) preview[i].sLinie = std::to_string(i + 10);
    ScriptedDialogs dialogs;
    // The last argument caps the device at 5 texts. With 3 already present, only the first 2 of
    // the 4 preview rows fit; the rest count as noRoom, not as duplicates.
    const ImportCounts n = addImportMsg(device, preview, dialogs, Lang::En, 5);
    EXPECT_EQ(n.imported, 2);
    EXPECT_EQ(n.noRoom, 2);
    ASSERT_EQ(device.size(), 5u);
    EXPECT_EQ(device[4].sLinie, "11");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              "WRN9318 2 texts were not inserted: the device holds at most 5 texts.\r\nDelete texts that are not "
              "needed or choose a text format with more room.");
    EXPECT_EQ(dialogs.shown[1].text, "2 texts were imported ");
}

}  // namespace
}  // namespace qx
