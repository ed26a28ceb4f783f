// The text memory image a text write sends and the entry answers a text read gets back.
#include <gtest/gtest.h>

#include "block_test_util.h"
#include "link/blocks/text_entry.h"
#include "link/blocks/text_memory_image.h"

namespace qx::blocks::test {
namespace {

// Fills the row through comma-chained assignments. Omitted arguments are empty strings: an empty
// first line leaves out that kind's entry, as row 2 of the next test gets no 0x81 entry, and an
// empty second line is taken from the Al line.
TFatDataType Row(const char* g, const char* d, const char* al1, const char* al2 = "", const char* st1 = "",
                 const char* st2 = "", const char* ab1 = "") {
    TFatDataType r;
    r.sLinie = g, r.sMelder = d, r.AlText1 = al1, r.AlText2 = al2;
    r.StText1 = st1, r.StText2 = st2, r.AbText1 = ab1;
    return r;
}

// Pads with spaces to the field width n, the way entries store their lines, so "Nord" at n=20
// becomes 4 letters and 16 spaces; a longer string is cut to n.
std::string Pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// One mebibyte, far more than any image here needs, so no entry is ever skipped for lack of room.
constexpr std::size_t kRoom = 1 << 20;

// Builds up to and including 240126.0000, and the empty build, give tMdFormat2; any later build
// gives tMdFormat3.
TEST(TextMemoryImage, DetectorDigitsFollowTheBuild) {
    struct Case {
        const char* build;
        TMdFormat md;
    } cases[] = {{"240126.0000", tMdFormat2}, {"240126.0001", tMdFormat3}, {"250101.0000", tMdFormat3},
                 {"211126.0000", tMdFormat2}, {"", tMdFormat2}};
    for (const auto& c : cases) EXPECT_EQ(MdFormatOfBuild(c.build), c.md) << c.build;

    // In these cases tMdFormat3 turns formats 1 and 3 into 5 and 6 and tMdFormat2 turns 5 and 6
    // back into 1 and 3; 0 becomes 1 and 9 becomes 5.
    struct Wire {
        int format;
        TMdFormat md;
        int wire;
    } wires[] = {{1, tMdFormat3, 5}, {3, tMdFormat3, 6}, {5, tMdFormat2, 1}, {6, tMdFormat2, 3}, {1, tMdFormat2, 1},
                 {5, tMdFormat3, 5}, {2, tMdFormat2, 2}, {4, tMdFormat3, 4}, {0, tMdFormat2, 1}, {9, tMdFormat3, 5}};
    for (const auto& w : wires) EXPECT_EQ(WireTextFormat(w.format, w.md), w.wire) << w.format;
}

TEST(TextMemoryImage, ThreeDigitDetectorNeedsA3DigitFormat) {
    const std::vector<TFatDataType> rows{Row("1", "2", "A"), Row("1", "123", "B")};
    // Build exactly "240126.0000": 2-digit detectors, so format 5 is written as 1 and 123 cannot go.
    const TextImage refused = BuildTextMemoryImage(rows, 5, MdFormatOfBuild("240126.0000"), kRoom);
    EXPECT_TRUE(refused.threeDigitDetector);
    EXPECT_TRUE(refused.bytes.empty());
    // A build one day later gives tMdFormat3, so format 1 is sent as 5. The size counts no end
    // bytes: header plus 2 entries.
    const TextImage built = BuildTextMemoryImage(rows, 1, MdFormatOfBuild("240127.0000"), kRoom);
    EXPECT_FALSE(built.threeDigitDetector);
    EXPECT_EQ(built.format, 5);
    EXPECT_EQ(built.bytes.size(), kTextHeaderSize + 2 * TextEntrySize(5));
}

TEST(TextMemoryImage, HeaderAndEntriesInKindOrder) {
    const std::vector<TFatDataType> rows{Row("12", "3", "Halle", "Nord", "Stoer"), Row("7", "", "", "", "", "", "Aus")};
    const TextImage img = BuildTextMemoryImage(rows, 1, tMdFormat2, kRoom);
    // Format 1 entry: 2 bytes (zero, kind) + 5 group digits + 2 detector digits + 11 + 20 line
    // bytes = 40.
    ASSERT_EQ(TextEntrySize(1), 40u);
    ASSERT_EQ(img.bytes.size(), kTextHeaderSize + 3 * 40);
    EXPECT_EQ(img.bytes, [] {
        // The expected image is spelled out byte by byte: the header, then each entry as a zero
        // byte, its kind byte and its fixed-width text.
        Bytes h = B("TXT\0\x01\x03\0xxxxxxx\0");
        auto add = [&h](std::uint8_t mode, const std::string& rest) {
            h.push_back(0);
            h.push_back(mode);
            h.insert(h.end(), rest.begin(), rest.end());
        };
        // Group "12" is zero-filled to five digits and detector "3" to two, giving "00012" + "03";
        // the first line is padded to 11 and the second to 20.
        add(0x81, "0001203" + Pad("Halle", 11) + Pad("Nord", 20));
        // An empty fault line is the alarm's.
        add(0x82, "0001203" + Pad("Stoer", 11) + Pad("Nord", 20));
        // Row 2 has an empty detector, written as "00", and no second Ab line, so the 20-byte
        // field is all spaces.
        add(0x84, "0000700" + Pad("Aus", 11) + Pad("", 20));
        return h;
    }());
    // One entry per kind; CountTextEntries gives the same counts from the rows alone, without
    // building bytes.
    EXPECT_EQ(img.count, (std::array<int, kTextKinds>{1, 1, 1}));
    EXPECT_EQ(CountTextEntries(rows), img.count);
}

TEST(TextMemoryImage, CutLinesAreReportedByKindAndEntriesThatDoNotFitAreSkipped) {
    const std::vector<TFatDataType> rows{Row("1", "1", "kurz", "", "eine viel zu lange Zeile"), Row("2", "1", "B"),
                                         Row("3", "1", "C")};
    const TextImage img = BuildTextMemoryImage(rows, 1, tMdFormat2, kRoom);
    // The 24-letter St line is longer than the 11-byte field, so only the fault kind (index 1) is
    // marked cut.
    EXPECT_EQ(img.cut, (std::array<bool, kTextKinds>{false, true, false}));

    // Room for the header, two entries and the end bytes: the third alarm and the fault are skipped.
    const TextImage full = BuildTextMemoryImage(rows, 1, tMdFormat2, kTextHeaderSize + 2 * 40 + 2);
    // The 2 end bytes take room but are not part of the returned bytes, so only the header and the
    // two entries come back.
    EXPECT_EQ(full.skipped, 2);
    EXPECT_EQ(full.bytes.size(), kTextHeaderSize + 2 * 40);
    // The header counts only the entries written, 2 of the 4 planned.
    EXPECT_EQ(DecodeTextHeader(MakeTextAnswer(Sub(full.bytes, 0, kTextHeaderSize))).count, 2);
}

// Only the stored size decides the kind: 0–1 bytes End, 2–35 Header, 36 and above Entry.
TEST(TextAnswers, ClassifiedBySize) {
    struct Case {
        std::size_t stored;
        TextAnswerKind kind;
    } cases[] = {{0, TextAnswerKind::End}, {1, TextAnswerKind::End}, {2, TextAnswerKind::Header},
                 {15, TextAnswerKind::Header}, {35, TextAnswerKind::Header}, {36, TextAnswerKind::Entry},
                 {76, TextAnswerKind::Entry}};
    for (const auto& c : cases) EXPECT_EQ(ClassifyTextAnswer(MakeTextAnswer(Bytes(c.stored, 'x'))), c.kind) << c.stored;
}

TEST(TextAnswers, HeaderCarriesFormatAndCount) {
    std::vector<TFatDataType> many;
    // 300 rows is more than one byte can count, so the decoded count of 300 shows it crosses the
    // header intact.
    for (int i = 0; i < 300; ++i) many.push_back(Row(std::to_string(i + 1).c_str(), "1", "T"));
    const TextImage img = BuildTextMemoryImage(many, 4, tMdFormat3, kRoom);
    const TextHeader h = DecodeTextHeader(MakeTextAnswer(Sub(img.bytes, 0, kTextHeaderSize)));
    EXPECT_EQ(h.text, "TXT");
    EXPECT_EQ(h.format, 4);
    EXPECT_EQ(h.count, 300);
    // A stored answer too short for a header decodes with format kTextFormatNone.
    EXPECT_EQ(DecodeTextHeader(MakeTextAnswer(B("NIX"))).format, kTextFormatNone);
}

TEST(TextAnswers, Format2EntryWithElevenDigitGroup) {
    // A format 2 entry: group in 11 digits, detector in 3, then two 20-byte lines. Leading zeros
    // are stripped and trailing spaces trimmed on decode.
    Bytes stored = B("\0\x81" "00000012345" "007");
    const std::string lines = Pad("Halle Nord", 20) + Pad("Tor 3", 20);
    stored.insert(stored.end(), lines.begin(), lines.end());
    const TextEntry e = DecodeTextEntry(MakeTextAnswer(stored), 2);
    EXPECT_EQ(e.mode, 0x81);
    EXPECT_EQ(e.group, "12345");
    EXPECT_EQ(e.detector, "7");
    EXPECT_EQ(e.lines[0], "Halle Nord");
    EXPECT_EQ(e.lines[1], "Tor 3");

    std::vector<TFatDataType> fat;
    std::vector<SysTextEntry> sys;
    // Kind 0x81 fills the alarm fields of a new row, giving exactly the row Row would have built.
    TextListBuilder(fat, sys).Add(e);
    ASSERT_EQ(fat.size(), 1u);
    EXPECT_EQ(fat[0], Row("12345", "7", "Halle Nord", "Tor 3"));
}

// Entries as a device sends them, one answer each, back into the lists.
void ReadBack(const TextImage& img, std::vector<TFatDataType>& fat, std::vector<SysTextEntry>& sys) {
    TextListBuilder b(fat, sys);
    // Steps entry by entry behind the header; a trailing piece smaller than one entry is never
    // decoded.
    const std::size_t size = TextEntrySize(img.format);
    for (std::size_t at = kTextHeaderSize; at + size <= img.bytes.size(); at += size)
        b.Add(DecodeTextEntry(MakeTextAnswer(Sub(img.bytes, at, size)), img.format));
}

TEST(TextAnswers, FaultLineEqualToTheAlarmLineStaysEmpty) {
    const std::vector<TFatDataType> rows{Row("5", "2", "Brand", "Halle", "", "Kabel", "Wartung")};
    std::vector<TFatDataType> fat;
    std::vector<SysTextEntry> sys;
    ReadBack(BuildTextMemoryImage(rows, 3, tMdFormat2, kRoom), fat, sys);
    ASSERT_EQ(fat.size(), 1u);
    TFatDataType want = Row("5", "2", "Brand", "Halle", "", "Kabel", "Wartung");
    want.AbText2 = "Halle";  // sent as the alarm's line, read back as written
    EXPECT_EQ(fat[0], want);
    // No kind here is a system kind, so nothing goes to the system list.
    EXPECT_TRUE(sys.empty());
}

TEST(TextAnswers, SystemTextsAndLoneKinds) {
    struct Case {
        std::uint8_t mode;
        std::size_t fatRows;
        const char* sysKey;
    } cases[] = {{0x88, 0, "S 12 3"}, {0x90, 0, "A 12 3"}, {0x82, 1, ""}, {0x84, 1, ""}, {0x20, 0, ""}};
    for (const auto& c : cases) {
        Bytes stored{0, c.mode};
        // Adjacent literals join into the 7 digits of a format 1 entry: group 12, detector 3.
        const std::string f = "00012" "03" + Pad("  Eins ", 11) + Pad("Zwei", 20);
        stored.insert(stored.end(), f.begin(), f.end());
        std::vector<TFatDataType> fat;
        std::vector<SysTextEntry> sys;
        TextListBuilder(fat, sys).Add(DecodeTextEntry(MakeTextAnswer(stored), 1));
        EXPECT_EQ(fat.size(), c.fatRows) << int(c.mode);
        EXPECT_EQ(sys.empty() ? "" : sys[0].key, std::string(c.sysKey)) << int(c.mode);
        if (!sys.empty()) {
            // The system text is trimmed on both sides, while the St field at 169 keeps its
            // leading spaces and loses only the trailing ones.
            EXPECT_EQ(sys[0].msg.sText1, "Eins");
        }
        if (c.mode == 0x82) {
            EXPECT_EQ(fat[0].StText1, "  Eins");
        }
    }
}

}  // namespace
}  // namespace qx::blocks::test
