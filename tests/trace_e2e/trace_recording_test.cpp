// What a trace recording decides and saves: decoder, trace version, file names and contents.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "trace/trace_recording.h"

namespace qx {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    // Read in binary so the raw file's bytes are compared exactly.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Panel code ESSE or IQ80 selects Esser, and the exact text FLEX selects Flex, for the BMZ and
// front-end interfaces. ESPA and VexoBus choose Espa and Redbus whatever the panel is. ZelvarQ
// gives Default even for IQ80.
TEST(TraceRecording, DecoderByPanelCodeUnlessTheInterfaceDecides) {
    const struct {
        const char* panel;
        TraceInterface iface;
        TraceDecoderKind expected;
    } cases[] = {
        {"IQ80", TraceInterface::Bmz, TraceDecoderKind::Esser},
        {"ESSE", TraceInterface::Frontend, TraceDecoderKind::Esser},
        {"FLEX", TraceInterface::Bmz, TraceDecoderKind::Flex},
        {"FLEXI", TraceInterface::Bmz, TraceDecoderKind::Default},  // whole-text match only
        {"B400", TraceInterface::Bmz, TraceDecoderKind::Default},
        {"ESSE", TraceInterface::Espa, TraceDecoderKind::Espa},
        {"FLEX", TraceInterface::VexoBus, TraceDecoderKind::Redbus},
        {"IQ80", TraceInterface::ZelvarQ, TraceDecoderKind::Default},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TraceDecoderFor(c.panel, c.iface), c.expected) << c.panel << " " << int(c.iface);
    EXPECT_EQ(TraceInterfaceOfName("zelvarq"), TraceInterface::ZelvarQ);
    // Lookup by name finds "zelvarq" and gives nothing for "BMZ".
    EXPECT_FALSE(TraceInterfaceOfName("BMZ"));
}

TEST(TraceRecording, VersionTwoFromTheBuildOfSeptember18th2023) {
    const struct {
        const char* build;
        bool v2;
    } cases[] = {{"230918.0000", true}, {"230917.2359", false}, {"240115.1200", true}, {"", false}, {"9", true}};
    for (const auto& c : cases) EXPECT_EQ(SupportsTraceVersion2(c.build), c.v2) << c.build;
    EXPECT_EQ(TraceVersionTag(true).size(), kTraceVersionTagLen);
    // The version-one tag is recognised as a tag too.
    EXPECT_TRUE(StartsWithTraceVersionTag(TraceVersionTag(false)));
}

// An extension .trc or .TRC is replaced by the raw and text extensions. Any other extension, such
// as .b, is kept, and the new one is added after it.
TEST(TraceRecording, FileNamesAndTheProposedBase) {
    const struct {
        const char* base;
        const char* raw;
        const char* text;
    } cases[] = {{"/tmp/a", "/tmp/a.TRC", "/tmp/a.txt"},
                 {"/tmp/a.trc", "/tmp/a.TRC", "/tmp/a.txt"},
                 {"/tmp/a.TRC", "/tmp/a.TRC", "/tmp/a.txt"},
                 {"/tmp/a.b", "/tmp/a.b.TRC", "/tmp/a.b.txt"}};
    for (const auto& c : cases) {
        const TraceFileNames n = TraceFileNamesOf(c.base);
        EXPECT_EQ(n.raw, c.raw);
        EXPECT_EQ(n.text, c.text);
    }
    const LocalTime day{2024, 3, 7, 9, 0, 0, 0, 4};
    // The part after the last underscore is replaced by the day as yyyymmdd.
    EXPECT_EQ(TraceProposedBaseName("BOSC_B400_QDSP_12b01", day), "BOSC_B400_QDSP_20240307");
    // A label from the device never leads out of the folder.
    EXPECT_EQ(TraceProposedBaseName("../../etc/x", day), "______etc_x20240307");
    EXPECT_EQ(TraceProposedBaseName("", day), "20240307");
}

TEST(TraceRecording, HeaderLinesInBothLanguages) {
    TDevInfoRec i;
    i.ShortDevice = "QDSP";
    i.DeviceId = "QX1";
    const LocalTime t{2024, 3, 7, 9, 5, 1, 42, 4};
    const auto de = TraceHeaderLines(i, t, Lang::De, "1.2.3");
    const auto en = TraceHeaderLines(i, t, Lang::En, "1.2.3");
    ASSERT_EQ(de.size(), en.size());
    EXPECT_EQ(de[0], std::string(46, '-'));
    // Date as dd.mm.yyyy, two spaces, time with milliseconds, and a trailing space. The
    // millisecond field 42 prints as 042.
    EXPECT_EQ(en[1], "Trace started: 07.03.2024  09:05:01.042 ");
    EXPECT_EQ(de[3], "Ger\xE4t       : QDSP");  // the panes hold Windows-1252
    EXPECT_EQ(en[6], "Device ID    : QX1");
    EXPECT_EQ(en.back(), "FAT Trace    : 1.2.3");
    EXPECT_EQ(TraceEndLines(t, Lang::En)[1], "Trace ended  : 07.03.2024  09:05:01.042 ");
}

TEST(TraceRecording, SavesRawExactlyAndTheTextPanesAsUtf8) {
    TraceRecording rec;
    rec.AddHeaderLine("TraceVersion: trcVersion2", "trcVersion2");
    rec.AddLine("12:00:00.000 TX > \xC4rger<STX>\x1B[2J", "12:00:00.000 TX > 02 ", std::string("A\x02\x00\xFF", 4));
    rec.AddLine({}, {}, "B\x06");  // raw bytes without a line
    // The header and one line: a call with empty texts adds raw bytes but no pane line.
    ASSERT_EQ(rec.ascii.size(), 2u);

    const auto dir = std::filesystem::temp_directory_path() / ("qx_trace_rec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const TraceFileNames names = TraceFileNamesOf(dir / "run");
    std::string failed;
    ASSERT_TRUE(SaveTraceRecording(rec, names, &failed)) << failed;
    // "trcVersion2" (11) + 4 + 2 = 17 bytes. The raw bytes of the line without text are saved too.
    EXPECT_EQ(ReadFile(names.raw), std::string("trcVersion2A\x02\x00\xFF" "B\x06", 17));
    // Control bytes a decoder left as they were are named in the text file.
    EXPECT_EQ(ReadFile(names.text), "TraceVersion: trcVersion2\n12:00:00.000 TX > \xC3\x84rger<STX><1B>[2J\n");
    EXPECT_EQ(ReadFile(names.hex), "TraceVersion: trcVersion2\n12:00:00.000 TX > 02 \n");

    // A folder that does not exist: the failing file is named, nothing is left behind.
    const TraceFileNames bad = TraceFileNamesOf(dir / "missing" / "run");
    std::string error;
    EXPECT_FALSE(SaveTraceRecording(rec, bad, &failed, &error));
    // The raw file is reported as the one that failed, and CannotWriteText turns it into an
    // ERR3062 message.
    EXPECT_EQ(failed, bad.raw.string());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(CannotWriteText(Lang::En, failed, error).starts_with("ERR3062 "));

    // Existing files are overwritten only with the user's Yes; a missing file is not asked about.
    const struct {
        DialogAnswer answer;
        bool may;
    } answers[] = {{DialogAnswer::Yes, true}, {DialogAnswer::No, false}};
    for (const auto& a : answers) {
        ScriptedDialogs dialogs({a.answer});
        std::string refusal;
        // Of the two paths, only the existing raw file is asked about: one dialog. Only the No
        // answer gives an INF3064 refusal.
        EXPECT_EQ(MayOverwrite(dialogs, Lang::En, {dir / "new.TRC", names.raw}, &refusal), a.may);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, "Overwrite file " + names.raw.string());
        EXPECT_EQ(refusal.empty(), a.may);
        EXPECT_EQ(refusal.starts_with("INF3064 "), !a.may) << refusal;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx
