/*
 * Tests decoding of device-information and connect answers into their records. Answers are built
 * with BuildFrame and lose their first byte, as ReadAnswer keeps them. Identification places each
 * field at the fixed data position the decoder reads, and the cases vary the answer length, the
 * ID= tag and the position of VER= to show which fields are taken, which are cleared and which
 * stay as they were.
 */
#include <gtest/gtest.h>

#include "link/device_info.h"
#include "link/frame.h"

namespace qx {
namespace {

// An information answer as ReadAnswer keeps it (LEN first) with the given data bytes.
Bytes Answer(const std::string& data) {
    Bytes f = BuildFrame('A', 1, Bytes(data.begin(), data.end()));
    return Bytes(f.begin() + 1, f.end());
}

// Writes text at a fixed data position, first padding the string with '-' when it is too short, so
// each field lands at its offset.
std::string Place(std::string d, std::size_t pos, const std::string& text) {
    if (d.size() < pos + text.size()) d.resize(pos + text.size(), '-');
    d.replace(pos, text.size(), text);
    return d;
}

std::string Identification() {
    // The dashes are filler; only the placed fields matter. Position 38 holds a compiler-style
    // date that becomes the build stamp, and 67 holds the checksum.
    std::string d(30, '-');
    d = Place(d, 4, "QLXH");
    d = Place(d, 9, "PNL1");
    d = Place(d, 14, "A");
    d = Place(d, 20, "QFAT");
    d = Place(d, 25, "24");
    d = Place(d, 28, "00");
    d = Place(d, 38, "Mar  5 2023 14:07:09");
    d = Place(d, 67, "BEEF");
    return d;
}

TEST(DeviceInfo, IdentificationBuildAndChecksum) {
    TDevInfoRec info;
    EXPECT_TRUE(DecodeDeviceInfoAnswer(Answer(Identification()), info));
    // The firmware name joins the short fields with underscores and appends release, version and
    // option: QLXH_PNL1_QFAT_ then 24, A, 00.
    EXPECT_EQ(info.szFirmware, "QLXH_PNL1_QFAT_24A00");
    EXPECT_EQ(info.ShortH, "QLXH");
    EXPECT_EQ(info.ShortBMZ, "PNL1");
    EXPECT_EQ(info.ShortDevice, "QFAT");
    EXPECT_EQ(info.szDevRel, "24");
    EXPECT_EQ(info.devRelease, 24);
    EXPECT_EQ(info.devVer, "A");
    EXPECT_EQ(info.devOpt, "00");
    EXPECT_EQ(info.Build, "230305.1407");  // blank-padded day becomes 05
    EXPECT_EQ(info.Checksum, "BEEF");
}

TEST(DeviceInfo, BuildStamps) {
    const std::pair<const char*, const char*> cases[] = {
        {"Nov 26 2021 00:00:00", "211126.0000"},
        {"Jan  1 2030 23:59:00", "300101.2359"},
        {"Xyz 12 2024 10:11:12", "240012.1011"},  // no month found
        {"short", ""},
    };
    // Stamps are YYMMDD.HHMM: Nov 26 2021 00:00 gives 211126.0000; an unknown month leaves 00 in
    // its place, and text too short gives an empty stamp.
    for (const auto& [text, stamp] : cases) EXPECT_EQ(BuildStampOfText(text), stamp) << text;
}

TEST(DeviceInfo, DeviceIdPositionDependsOnLengthAndTag) {
    struct Case {
        const char* what;
        std::size_t answerLen;  // LEN through CS
        bool tagged;
        const char* id;
    };
    const Case cases[] = {
        {"87 bytes: too short", 87, false, ""},
        {"88 bytes without ID= from data byte 71", 88, false, "ABCDEFGHIJKL"},
        {"92 bytes with ID= from data byte 75", 92, true, "ABCDEFGHIJKL"},
        {"88 bytes with ID=: what fits before ETX", 88, true, "ABCDEFGH"},
    };
    for (const auto& c : cases) {
        std::string d = Identification();
        // answerLen counts LEN, command, address, data, ETX and checksum, five bytes more than the
        // data, so the data is sized to answerLen - 5.
        d.resize(c.answerLen - 5, '-');
        if (c.tagged) {
            d = Place(d, 71, " ID=");
            d = Place(d, 75, "ABCDEFGHIJKL");
        } else {
            d = Place(d, 71, "ABCDEFGHIJKL");
        }
        // Cutting again trims the ID when the tag pushed it past the end: at 88 bytes the data is
        // 83 long, so only eight of the twelve characters placed at 75 remain.
        d.resize(c.answerLen - 5);
        const Bytes a = Answer(d);
        ASSERT_EQ(a.size(), c.answerLen) << c.what;
        TDevInfoRec info;
        // The stale preset shows that the too-short answer clears DeviceId instead of keeping it.
        info.DeviceId = "stale";
        DecodeDeviceInfoAnswer(a, info);
        EXPECT_EQ(info.DeviceId, c.id) << c.what;
    }
}

TEST(DeviceInfo, MinimumProgramVersion) {
    struct Case {
        const char* what;
        std::size_t verAt;  // data position of "VER="
        std::string tail;
        const char* ver;
        int rel;
    };
    // Data byte k is position k + 4 counted from 1 at LEN.
    const Case cases[] = {
        {"after position 70", 80, "VER=2.4.17", "2.4.17", 17},
        {"trailing zero bytes removed", 80, std::string("VER=3.1\0\0", 9), "3.1", 1},
        {"not numeric after the dot", 80, "VER=2.x", "2.x", 0},
        {"at position 70 ignored", 66, "VER=2.4.17", "", 0},
    };
    // By the rule above, verAt 80 is position 84, while verAt 66 is position 70, which is not
    // after 70, so that version is ignored and both fields are reset.
    for (const auto& c : cases) {
        std::string d = Identification();
        d.resize(c.verAt, '-');
        d += c.tail;
        TDevInfoRec info;
        info.minQuelixVer = "old";
        info.minQuelixRel = 99;
        DecodeDeviceInfoAnswer(Answer(d), info);
        EXPECT_EQ(info.minQuelixVer, c.ver) << c.what;
        EXPECT_EQ(info.minQuelixRel, c.rel) << c.what;
    }
}

TEST(DeviceInfo, ShortAnswerKeepsFieldsItDoesNotCarry) {
    TDevInfoRec info;
    info.szFirmware = "KEEP";
    info.Checksum = "KEEP";
    // An answer too short to hold the identification fails and leaves every field as it was.
    EXPECT_FALSE(DecodeDeviceInfoAnswer(Answer("FW: QL"), info));
    EXPECT_EQ(info.szFirmware, "KEEP");
    EXPECT_EQ(info.Checksum, "KEEP");
    // Long enough, but the identification is blank: no device information either.
    EXPECT_FALSE(DecodeDeviceInfoAnswer(Answer(std::string(30, ' ')), info));
}

TEST(ConnectAnswer, AddressCountAndExtra) {
    struct Case {
        Bytes answer;
        bool ok;
        int adr, count, extra;
    };
    const Case cases[] = {
        {{0x05, '@', 3, 2, 0x03, 0x00}, true, 3, 2, 0},
        {{0x06, '@', 3, 2, 9, 0x03, 0x00}, true, 3, 2, 9},
        {{0x03, '@', 3}, false, 0, 0, 0},
    };
    // A connect answer is LEN, '@', address, device count, an optional extra byte, ETX and
    // checksum; three bytes are too few, so decoding fails and all outputs stay zero.
    for (const auto& c : cases) {
        ConnectAnswer ca;
        EXPECT_EQ(DecodeConnectAnswer(c.answer, ca), c.ok);
        EXPECT_EQ(ca.adr, c.adr);
        EXPECT_EQ(ca.devicesOnBus, c.count);
        EXPECT_EQ(ca.busInfoExtra, c.extra);
    }
}

}  // namespace
}  // namespace qx
