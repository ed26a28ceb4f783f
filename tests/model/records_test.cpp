/*
 * Tests the record building blocks: fixed-capacity strings, the defaults a new device gets, the
 * message capacity of each text format, the text settings of the active device, the Windows-1252
 * conversion, the CRC-16 and the atomic file write. The atomic-write tests work in their own
 * temporary folders and check what ends up on disk, including leftovers of earlier writes and
 * symbolic links.
 */
#include <gtest/gtest.h>

#include "model/codepage.h"
#include "model/project_state.h"

namespace qx {
namespace {

TEST(ShortString, TruncatesToCapacityAndComparesOnlyTheUsedBytes) {
    // A longer text keeps only its first 40 bytes.
    str40 s = std::string(50, 'x');
    EXPECT_EQ(s.size(), 40u);
    EXPECT_EQ(s.view(), std::string(40, 'x'));

    str40 a = "abc", b = "abcdef";
    b = "abc";  // leaves no stale bytes behind, but equality must not depend on that
    // A byte past the used size is set by hand, so equality must read only the first size() bytes.
    b.data[10] = 'z';
    EXPECT_EQ(a, b);
    EXPECT_NE(a, str40("abd"));
}

TEST(NewDevice, CarriesTheDocumentedDefaults) {
    ProjectState st;
    st.newDeviceNames = {"UNKN", "Unknown", "Unknown", "Unknown"};
    // AddNewDevice returns the index of the added device and makes that device active.
    EXPECT_EQ(AddNewDevice(st), 0);
    EXPECT_EQ(AddNewDevice(st), 1);
    EXPECT_EQ(st.activeDevice, 1);
    const TDeviceData& d = *st.devices[1];

    const auto& c = d.cfg.deviceConf;
    EXPECT_EQ(c.cDevIf, 3);
    EXPECT_EQ(c.cBmzAdr, 1);
    EXPECT_EQ(c.cVexoAdr, 1);
    EXPECT_EQ(c.cVexoAnz, 1);
    EXPECT_EQ(c.cViewCursor, 1);
    EXPECT_EQ(c.recRuheText.Zeile4, ">>");
    EXPECT_TRUE(c.recRuheText.Zeile1.empty());
    EXPECT_EQ(d.cfg.msgConf.cAppMsg1, 7);
    EXPECT_EQ(d.cfg.msgConf.szTxtOffset, "0");

    const auto& i = d.cfg.deviceInfo;
    // The first of the new device names fills all three short fields.
    EXPECT_EQ(i.ShortH, "UNKN");
    EXPECT_EQ(i.ShortBMZ, "UNKN");
    EXPECT_EQ(i.ShortDevice, "UNKN");
    EXPECT_EQ(i.szDevRel, "00");
    EXPECT_EQ(i.devVer, "a");
    EXPECT_EQ(i.devOpt, "00");
    EXPECT_EQ(i.Hersteller, "Unknown");

    // Exactly 16 entries of LzArr differ from tLzNo; four of them are checked by index.
    int nonZero = 0;
    for (auto v : d.LzArr) nonZero += v != tLzNo;
    EXPECT_EQ(nonZero, 16);
    EXPECT_EQ(d.LzArr[80], tLzAlarm);
    EXPECT_EQ(d.LzArr[67], tLzRuhe);
    EXPECT_EQ(d.LzArr[31], tLzAb);
    EXPECT_EQ(d.LzArr[24], tLzSysRuhe);

    EXPECT_EQ(d.BereichArr[23].AdrStart, "0");
    EXPECT_EQ(d.cfgEspa.cfgPort.EspaPort, COM_7);
    EXPECT_EQ(d.cfgEspa.E_Header[6], "Ruhe Abschaltung ");
    // cfgZelvarQ must equal a value-initialised record.
    EXPECT_EQ(d.cfgZelvarQ, TCfgZelvarQ{});
}

TEST(TextFormats, MaxMsgFollowsTheFormat) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 15550}, {2, 11100}, {3, 10300}, {4, 8192},
                                         {5, 15550}, {6, 10300}, {7, 0}, {-1, 0}};
    // Formats 0 and 7 and the out-of-range -1 allow no messages. Formats 1 and 5 share one limit,
    // and so do formats 3 and 6.
    for (auto [fmt, max] : cases) EXPECT_EQ(MaxMsgOfFormat(fmt), max) << fmt;
    EXPECT_STREQ(FatInputMask(6).Text, "3 Zeilen Standard Melder 3");
    EXPECT_TRUE(FatInputMask(4).FreierText);
    EXPECT_EQ(FatInputMask(4).LT3, 20);
}

TEST(ActiveDevice, TextCapacityFollowsTheSelectedDevice) {
    ProjectState st;
    EXPECT_EQ(st.textCapacity, 15500);
    AddNewDevice(st);
    st.devices[0]->cfg.msgConf.cTxtformat = 3;
    SetActiveDevice(st, 0);
    // Selecting the device replaces the starting capacity with that of the device's format, 10300
    // for format 3, and the format's mask along with it.
    EXPECT_EQ(st.textCapacity, 10300);
    EXPECT_STREQ(st.textFormat.Text, "3 Zeilen Standard");
}

TEST(Codepage, RoundTripsEveryByteAndMapsTheSpecialRange) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // All 256 byte values survive the round trip through UTF-8, including the range 0x80 to 0x9F,
    // where Windows-1252 differs from Latin-1.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "€");
    EXPECT_EQ(Cp1252ToUtf8("St\xF6rung"), "Störung");
    EXPECT_EQ(Utf8ToCp1252("Störung €"), "St\xF6rung \x80");
    // Each character with no Windows-1252 byte becomes one "?". A cut or invalid sequence gives
    // one "?" per byte.
    EXPECT_EQ(Utf8ToCp1252("日本"), "??");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");  // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");  // surrogate is not UTF-8
}

}  // namespace
}  // namespace qx

#include "model/atomic_file.h"
#include "model/crc16.h"
#include "settings/temp_dir.h"
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qx {
namespace {

TEST(Crc16, MatchesTheModbusCheckValue) {
    const std::string s = "123456789";
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    // 0x4B37 is the standard CRC-16/MODBUS check value for "123456789". Crc16(b, 0, 8) covers all
    // nine bytes, so the end index is inclusive. Empty input and a range whose end lies past the
    // data both give the initial value 0xFFFF.
    EXPECT_EQ(Crc16(b), 0x4B37);
    EXPECT_EQ(Crc16(b, 0, 8), 0x4B37);
    EXPECT_EQ(Crc16(std::span<const std::uint8_t>{}), 0xFFFF);
    EXPECT_EQ(Crc16(b, 5, 20), 0xFFFF);
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
    const test::TempDir tmp;  // its own folder: two builds may run their tests at once
    const auto dir = tmp.path();
    const std::string path = (dir / "a.txt").string();
    ASSERT_TRUE(WriteFileAtomically(path, "first"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "second");
    std::string err;
    // A target in a folder that does not exist fails and fills the error text.
    EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "b.txt").string(), "x", &err));
    EXPECT_FALSE(err.empty());
}

// A save killed midway leaves its hidden temporary file; the next save of the same file removes it, but
// not one a live save still writes (it holds a lock) nor anything else that merely looks alike.
TEST(AtomicFile, NextSaveRemovesLeftoversOfTheSameFileOnly) {
    namespace fs = std::filesystem;
    const test::TempDir tmp;
    const fs::path dir = tmp.path();
    const auto put = [&](const std::string& name) {
        std::ofstream(dir / name) << std::string(1000, 'x');
        return dir / name;
    };
    // A leftover is named with a dot, the target's name, a dot and exactly six letters or digits.
    // The kept names each break that pattern by naming another target, using five or seven
    // characters, lacking the leading dot or holding a hyphen.
    const fs::path stale[] = {put(".a.qpf.Ab12Z9"), put(".a.qpf.000000")};
    const fs::path kept[] = {put(".b.qpf.Ab12Z9"), put(".a.qpf.Ab12Z"), put(".a.qpf.Ab12Z9x"), put("a.qpf.Ab12Z9"),
                             put(".a.qpf.Ab-2Z9")};
    const fs::path live = put(".a.qpf.LiVe01");
    const int liveFd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(liveFd, 0);
    // The exclusive lock held here makes this leftover look like one a running save still writes.
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    std::string err;
    ASSERT_TRUE(WriteFileAtomically((dir / "a.qpf").string(), "project", &err)) << err;
    for (const fs::path& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(live));
    ::close(liveFd);
    ASSERT_TRUE(WriteFileAtomically((dir / "a.qpf").string(), "again", &err)) << err;
    EXPECT_FALSE(fs::exists(live));  // its writer is gone now
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    // After the second save only the kept files and the target itself remain.
    EXPECT_EQ(files, std::size(kept) + 1);
}

// A path that is a symbolic link: the file it leads to gets the bytes and the link stays a link.
TEST(AtomicFile, WritesThroughSymbolicLinks) {
    namespace fs = std::filesystem;
    // The folder name carries the process id, so separate test runs get separate folders.
    const fs::path dir = fs::temp_directory_path() / ("qx_atomic_link_" + std::to_string(::getpid()));
    fs::create_directories(dir / "real");
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    struct Case {
        const char* name;
        fs::path link;
        fs::path linkTo;  // as stored in the link
        fs::path file;    // where the bytes must land
    } cases[] = {
        {"absolute", dir / "abs.qpf", dir / "real" / "a.qpf", dir / "real" / "a.qpf"},
        {"relative to the link's folder", dir / "rel.qpf", "real/b.qpf", dir / "real" / "b.qpf"},
        {"link to a link", dir / "chain.qpf", "abs.qpf", dir / "real" / "a.qpf"},
        {"dangling", dir / "new.qpf", "real/c.qpf", dir / "real" / "c.qpf"},
    };
    std::ofstream(dir / "real" / "a.qpf") << "old";
    std::ofstream(dir / "real" / "b.qpf") << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_symlink(c.linkTo, c.link);
        std::string err;
        ASSERT_TRUE(WriteFileAtomically(c.link.string(), c.name, &err)) << err;
        EXPECT_TRUE(fs::is_symlink(c.link));
        // The link must still hold its stored target unchanged, with the bytes written to the file
        // it leads to.
        EXPECT_EQ(fs::read_symlink(c.link), c.linkTo);
        EXPECT_EQ(read(c.file), c.name);
    }
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    std::string err;
    // Two links that point at each other cannot be resolved. The write fails, names the path in
    // its error and leaves the link in place.
    EXPECT_FALSE(WriteFileAtomically((dir / "loop1").string(), "x", &err));
    EXPECT_NE(err.find("loop1"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qx
