/*
 * Tests the fixed 544-byte zelvarQ stream built from a TCfgZelvarQ and the reader that rebuilds
 * the record from the device's answers. BuildZelvarQStream writes each field into a fixed
 * NUL-padded slot, puts 0x55 at byte 541 and ends with a CRC over bytes 0..541, high byte first.
 * It refuses a too-long field with FieldTooLong, naming the first field in its check order.
 * Reading is a loop: each answer goes to ZelvarQReader::Take until a step other than Next comes
 * back. Finish then returns the record with its hasVersion, damaged, checksumMismatch and
 * stopError flags.
 */
#include <gtest/gtest.h>

#include "block_test_util.h"
#include "link/blocks/block_frames.h"
#include "link/blocks/zelvarq_block.h"

namespace qx::blocks {
namespace {

using test::Answer;
using test::B;
using test::ReferenceCrc;
using test::Str;

// Several values sit at their limits: project at 80 and APN at 100 characters, one below their
// slot widths, while network and PIN fill their 21- and 10-byte slots completely.
TCfgZelvarQ Populated() {
    TCfgZelvarQ z;
    z.zelvarQVer = "zelvarQ02 1.4";
    z.tConnection = tmLte;
    z.sProject = std::string(80, 'p');
    z.sPrjUser = "operator";
    z.sPrjPw = "s3cret";
    z.sQPEID = "Q17";
    z.sDatenServer = "data.example.net";
    z.GsmPin = "1234567890";
    z.GsmNetz = std::string(21, 'n');
    z.GsmAPN = std::string(100, 'a');
    z.GsmDNS1 = "10.0.0.1";
    z.GsmDNS2 = "10.0.0.2";
    z.GsmUser = "gsm user";
    z.GsmPW = "gsm pass";
    z.devVersion = "V2.3";
    z.IpUseDhcp = tmDHCP;
    z.IpAdr = "192.168.100.200";
    z.IpSubnetMask = "255.255.255.0";
    z.IpGateWay = "192.168.100.1";
    // Two different option bytes, so the checks at bytes 539 and 540 can tell them apart.
    z.IpOptionA = 0x5A;
    z.IpOptionB = 0xA5;
    return z;
}

TEST(ZelvarQStream, AllEmptyRecord) {
    // Even an empty record gives the full 544 bytes, with the version prefix and the 0x55 byte in
    // place.
    const auto r = BuildZelvarQStream(TCfgZelvarQ{});
    ASSERT_TRUE(r.ok());
    const Bytes& s = r.value.bytes;
    ASSERT_EQ(s.size(), 544u);
    EXPECT_EQ(Str(s, 0, 10), std::string("zelvarQ02") + '\0');
    EXPECT_EQ(s[541], 0x55);
    // The CRC covers bytes 0..541; the test util computes it on its own, apart from the builder.
    const std::uint16_t crc = ReferenceCrc(std::span(s).first(542));
    EXPECT_EQ(r.value.crc, crc);
    EXPECT_EQ(s[542], crc >> 8);
    EXPECT_EQ(s[543], crc & 0xFF);
    // SplitPayloads cuts the 544 bytes into five payloads for sending.
    EXPECT_EQ(SplitPayloads(BlockKind::ZelvarQ, s).size(), 5u);
}

TEST(ZelvarQStream, FieldsSitInTheirSlots) {
    const TCfgZelvarQ z = Populated();
    const auto r = BuildZelvarQStream(z);
    ASSERT_TRUE(r.ok());
    const Bytes& s = r.value.bytes;
    struct Case {
        std::size_t at, slot;
        std::string text;
    };
    // The slots are contiguous. For example, the server starts at 11 and takes 81 bytes, so the
    // project starts at 92, the user at 173, and so on up to the gateway at 518. That leaves byte
    // 10 for the connection kind, 475 for DHCP and 539–540 for the options.
    const Case cases[] = {
        {11, 81, z.sDatenServer.str()}, {92, 81, z.sProject.str()}, {173, 21, z.sPrjUser.str()},
        {194, 21, z.sPrjPw.str()},      {215, 4, z.sQPEID.str()},   {219, 21, z.GsmNetz.str()},
        {240, 101, z.GsmAPN.str()},     {341, 21, z.GsmDNS1.str()}, {362, 21, z.GsmDNS2.str()},
        {383, 41, z.GsmUser.str()},     {424, 41, z.GsmPW.str()},   {465, 10, z.GsmPin.str()},
        {476, 21, z.IpAdr.str()},       {497, 21, z.IpSubnetMask.str()}, {518, 21, z.IpGateWay.str()},
    };
    for (const Case& c : cases) {
        std::string expected = c.text;
        // A slot holds the text followed by NUL bytes; a value as wide as its slot, like the
        // 21-character network, keeps no terminator.
        expected.resize(c.slot, '\0');
        EXPECT_EQ(Str(s, c.at, c.slot), expected) << "offset " << c.at;
    }
    EXPECT_EQ(s[10], tmLte);
    EXPECT_EQ(s[475], tmDHCP);
    EXPECT_EQ(s[539], 0x5A);
    EXPECT_EQ(s[540], 0xA5);
}

TEST(ZelvarQStream, LengthChecksReportTheFirstFieldInCheckOrder) {
    struct Case {
        const char* name;
        void (*mutate)(TCfgZelvarQ&);
        const char* label;
        int limit;
    };
    // Where two fields are too long, the one checked first is reported: the server before the APN,
    // the QPEId before the user. The error carries the German label and the allowed length; for
    // the QPEId, "1234" exceeds the limit of 3.
    const Case cases[] = {
        {"project", [](TCfgZelvarQ& z) { z.sProject = std::string(81, 'x'); }, "Projekt", 80},
        {"server before APN", [](TCfgZelvarQ& z) { z.GsmAPN = std::string(101, 'x'); z.sDatenServer = std::string(81, 'x'); },
         "Datenserver", 80},
        {"QPEId before user", [](TCfgZelvarQ& z) { z.sPrjUser = std::string(21, 'x'); z.sQPEID = "1234"; }, "QPEId", 3},
        {"password", [](TCfgZelvarQ& z) { z.GsmPW = std::string(41, 'x'); }, "Kennwort", 40},
        {"gateway", [](TCfgZelvarQ& z) { z.IpGateWay = std::string(21, 'x'); }, "GateWay", 20},
    };
    for (const Case& c : cases) {
        TCfgZelvarQ z = Populated();
        c.mutate(z);
        const auto r = BuildZelvarQStream(z);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error.code, BlockErrc::FieldTooLong);
        EXPECT_EQ(r.error.name, c.label);
        EXPECT_EQ(r.error.number, c.limit);
        EXPECT_EQ(BlockErrorText(r.error, Lang::En),
                  std::string("ERR9031 Problem Field >>") + c.label + "<< too long Allowed " + std::to_string(c.limit) +
                      " characters");
    }
}

// Network and PIN are not length-checked but cut to their slots.
TEST(ZelvarQStream, NetworkAndPinAreCutWithoutCheck) {
    TCfgZelvarQ z;
    z.GsmNetz = std::string(30, 'n');
    z.GsmPin = std::string(12, '9');
    const auto r = BuildZelvarQStream(z);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Str(r.value.bytes, 219, 21), std::string(21, 'n'));
    EXPECT_EQ(r.value.bytes[240], 0);  // the APN slot behind it is untouched
    // Twelve digits become ten. The 11th byte read is the DHCP byte at 475, still zero in an empty
    // record.
    EXPECT_EQ(Str(r.value.bytes, 465, 11), std::string(10, '9') + '\0');
}

// Feeds every answer until the reader ends (an empty one stands for the device's end answer);
// gives the result and the steps taken.
ZelvarQReadResult ReadAll(const std::vector<Bytes>& data, std::vector<TaggedStep>* steps = nullptr) {
    ZelvarQReader rd;
    for (const Bytes& d : data) {
        // An empty entry stands for the device's end answer; any other entry is sent as an answer
        // of type 'N'.
        const TaggedStep s = rd.Take(d.empty() ? ZelvarQEndAnswer() : Answer('N', d));
        if (steps) steps->push_back(s);
        // Entries after the first step other than Next are never fed in.
        if (s != TaggedStep::Next) break;
    }
    return rd.Finish();
}

TEST(ZelvarQRead, RoundTripOfAFullRecord) {
    const TCfgZelvarQ z = Populated();
    // Only the CRC is taken from the unchecked stream; the record itself is split into 22 tagged
    // answers.
    const std::uint16_t crc = ZelvarQStreamUnchecked(z).crc;
    auto data = ZelvarQAnswerData(z, crc);
    ASSERT_EQ(data.size(), 22u);
    data.push_back({});
    std::vector<TaggedStep> steps;
    const ZelvarQReadResult r = ReadAll(data, &steps);
    // The end answer ends the read with Short, and the record comes back with CSzelvarQ set to the
    // sent CRC.
    EXPECT_EQ(steps.back(), TaggedStep::Short);
    TCfgZelvarQ expected = z;
    expected.CSzelvarQ = crc;
    EXPECT_EQ(r.record, expected);
    EXPECT_TRUE(r.hasVersion);
    EXPECT_FALSE(r.damaged);
    EXPECT_FALSE(r.checksumMismatch);
    EXPECT_FALSE(r.stopError);
    EXPECT_TRUE(ZelvarQWarningTexts(r, Lang::En).empty());
}

TEST(ZelvarQRead, Outcomes) {
    struct Case {
        const char* name;
        std::vector<Bytes> data;
        bool hasVersion, damaged, mismatch;
        BlockErrc stop;
        TaggedStep lastStep;
    };
    const Bytes version = B("Azelvarq02");
    const Bytes good = B("AzelvarQ02");
    // The first byte of each answer's data selects what it holds. A version with a lower-case q is
    // not accepted, so the read ends with Last as no data. Two FF bytes in a row damage the
    // record, while one is kept as data. X and Y stop with an error, and a checksum that differs
    // or is too short sets the mismatch flag. A connection kind of 9 damages the record, and
    // unknown tags change nothing.
    const Case cases[] = {
        {"version without prefix ends as no data", {version, B("Dproject")}, false, false, false, BlockErrc::None,
         TaggedStep::Last},
        {"no answer at all", {Bytes{}}, false, false, false, BlockErrc::None, TaggedStep::Short},
        {"double FF damages", {good, B("Dpro\xFF\xFFject"), Bytes{}}, true, true, false, BlockErrc::None,
         TaggedStep::Short},
        {"single FF is data", {good, B("Dpro\xFFject"), Bytes{}}, true, false, false, BlockErrc::None, TaggedStep::Short},
        {"not active", {good, B("X")}, true, false, false, BlockErrc::ZelvarQNotActive, TaggedStep::Last},
        {"corrupted", {good, B("Y")}, true, false, false, BlockErrc::ZelvarQCorrupted, TaggedStep::Last},
        {"checksum differs", {good, B("V\x12\x34"), Bytes{}}, true, false, true, BlockErrc::None, TaggedStep::Short},
        {"checksum too short", {good, B("V\x12"), Bytes{}}, true, false, true, BlockErrc::None, TaggedStep::Short},
        {"unknown connection kind", {good, B("B\x09"), Bytes{}}, true, true, false, BlockErrc::None, TaggedStep::Short},
        {"unknown tags are ignored", {good, B("Zzz"), B("U"), Bytes{}}, true, false, false, BlockErrc::None,
         TaggedStep::Short},
    };
    for (const Case& c : cases) {
        std::vector<TaggedStep> steps;
        const ZelvarQReadResult r = ReadAll(c.data, &steps);
        EXPECT_EQ(r.hasVersion, c.hasVersion) << c.name;
        EXPECT_EQ(r.damaged, c.damaged) << c.name;
        EXPECT_EQ(r.checksumMismatch, c.mismatch) << c.name;
        EXPECT_EQ(r.stopError.code, c.stop) << c.name;
        EXPECT_EQ(steps.back(), c.lastStep) << c.name;
        if (c.damaged) {
            // A damaged record has CSzelvarQ set to -1.
            EXPECT_EQ(r.record.CSzelvarQ, -1) << c.name;
        }
    }
}

TEST(ZelvarQRead, DamagedDataComesBackFlaggedWithTheWarning) {
    // The project read before the damaged F answer is kept, and the damaged password stays empty.
    // The German text starts with WRN9050.
    const ZelvarQReadResult r = ReadAll({B("AzelvarQ02"), B("Dproject"), B("F\xFF\xFFpw"), Bytes{}});
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.record.sProject, "project");
    EXPECT_EQ(r.record.sPrjPw, "");
    const auto texts = ZelvarQWarningTexts(r, Lang::De);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("WRN9050 Warnung", 0), 0u);
}

TEST(ZelvarQRead, ADeviceThatNeverStopsIsCutOffAfter22Items) {
    ZelvarQReader rd;
    int n = 0;
    while (rd.Take(Answer('N', B("Dproject"))) == TaggedStep::Next) ASSERT_LT(++n, 100);
    EXPECT_EQ(n, 22);
    EXPECT_TRUE(rd.Finish().damaged);
}

TEST(ZelvarQRead, MessagesNameTheirCodes) {
    // The expected text has two spaces after the device number.
    EXPECT_EQ(ZelvarQNoDataText(3, Lang::En), "WRN0420 COM device 3  >zelvarQ< configuration has no data available");
    ZelvarQReadResult r;
    r.checksumMismatch = true;
    EXPECT_EQ(ZelvarQWarningTexts(r, Lang::En).at(0).rfind("WRN9051 Warning", 0), 0u);
    EXPECT_EQ(BlockErrorText(test::Err(BlockErrc::ZelvarQNotActive), Lang::En).rfind("ERR9051 zelvarQ is not activated", 0), 0u);
}

}  // namespace
}  // namespace qx::blocks
