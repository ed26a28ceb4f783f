// Firmware files: size classes, the header block, the name, the memory-size plan of an update and the
// data files beside them.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "firmware_maker.h"
#include "model/firmware_file.h"

namespace qx::test {
namespace {

// The file's length alone decides the image size class, whether standard parameters are present
// and how many bytes are sent; the content only fills the image and the areas behind it.
TEST(FirmwareFile, SizeClassAndStandardParametersByFileLength) {
    struct Case {
        std::size_t size;
        bool image256K, params;
        std::size_t transferLen;
    };
    // Traced from the table: 261888 bytes still counts as the 192K class and sends kImage192K
    // bytes, while 261889 is the first length taken as 256K and, being shorter than that image,
    // sends all 261889. 264321 has no parameters because it is one byte past 264320, but it still
    // sends no more than kImage256K.
    const Case cases[] = {
        {0, false, false, 0},
        {1000, false, false, 1000},
        {kImage192K + kVectorTableLen, false, false, kImage192K},
        {198784, false, true, kImage192K},
        {261888, false, false, kImage192K},
        {261889, true, false, 261889},
        {kImage256K + kVectorTableLen, true, false, kImage256K},
        {264320, true, true, kImage256K},
        {264321, true, false, kImage256K},
    };
    for (const Case& c : cases) {
        FirmwareBytes file(c.size);
        // A position-dependent pattern, so each check below compares a byte taken from a known
        // place in the file.
        for (std::size_t i = 0; i < c.size; ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const FirmwareImage fw = ParseFirmwareFile(file);
        SCOPED_TRACE(c.size);
        EXPECT_EQ(fw.image256K, c.image256K);
        EXPECT_EQ(fw.hasStdParams, c.params);
        EXPECT_EQ(fw.transferLen, c.transferLen);
        // This is an ASSERT because the indexing below relies on imageSize() matching the size
        // class; a wrong size could read past the image.
        ASSERT_EQ(fw.imageSize(), c.image256K ? kImage256K : kImage192K);
        // Bytes beyond the file are erased; the vector table and parameters come from behind the image.
        if (c.size < fw.imageSize()) {
            // An image is padded out with erased bytes, so a 1000-byte file leaves image[1000] at
            // 0xFF.
            EXPECT_EQ(fw.image[c.size], 0xFF);
        }
        if (c.size > fw.imageSize()) {
            // The vector table starts right at the image end, so its first byte is the file byte
            // at imageSize().
            EXPECT_EQ(fw.vectors[0], file[fw.imageSize()]);
        }
        if (c.params) {
            // The parameters end with the file, so their last byte is the file's last byte.
            EXPECT_EQ(fw.stdParams.back(), file[c.size - 1]);
        }
    }
}

// Only a file of a complete size goes without a question; one without a vector table never goes: a
// download cut short would otherwise be flashed with 0xFF where the reset vector and ID code belong.
TEST(FirmwareFile, CompleteSizesPassOthersAreQuestionedNoVectorTableIsRefused) {
    using V = FirmwareFileVerdict;
    // Only image256K and stdParams are set here; big and bigParams keep the recipe's defaults,
    // which the expected lengths 262272 and 264320 show to be the 256 KB image.
    sim::FirmwareRecipe small, smallParams, big, bigParams;
    small.image256K = smallParams.image256K = false;
    smallParams.stdParams = bigParams.stdParams = true;
    const FirmwareBytes whole = sim::MakeFirmwareFile(bigParams);
    // Truncates the full 256 KB file with parameters to its first n bytes.
    const auto cut = [&](std::size_t n) { return FirmwareBytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)); };
    FirmwareBytes blankVectors = sim::MakeFirmwareFile(big);
    // The length stays complete, but every byte from the vector table onward is erased.
    std::fill(blankVectors.begin() + kImage256K, blankVectors.end(), 0xFF);
    FirmwareBytes padded = whole;
    padded.push_back(0);
    struct Case {
        const char* name;
        FirmwareBytes file;
        V verdict;
    };
    // 264319 still holds the whole vector table and is only questioned; 262000 ends inside the
    // image, so there is no vector table and the file is refused.
    const Case cases[] = {
        {"196736", sim::MakeFirmwareFile(small), V::Complete},
        {"198784", sim::MakeFirmwareFile(smallParams), V::Complete},
        {"262272", sim::MakeFirmwareFile(big), V::Complete},
        {"264320", whole, V::Complete},
        {"one byte short of the parameters", cut(264319), V::UnusualSize},
        {"one byte too many", padded, V::UnusualSize},
        {"cut inside the vector table", cut(kImage256K + 64), V::UnusualSize},
        {"cut inside the image (no vector table)", cut(262000), V::NoVectorTable},
        {"vector table of 0xFF at a complete size", blankVectors, V::NoVectorTable},
        {"empty", {}, V::NoVectorTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JudgeFirmwareFile(c.file), c.verdict);
    }
    // rfind with position 0 checks the message as a prefix. It names the path, the actual length
    // and all four complete lengths.
    const std::string refusal = FirmwareFileRefusal(V::UnusualSize, "/fw/a.cde", 264319, Lang::En);
    EXPECT_EQ(refusal.rfind("ERR9310 The firmware file /fw/a.cde has 264319 bytes; a complete firmware file has "
                            "196736, 198784, 262272 or 264320 bytes.",
                            0),
              0u)
        << refusal;
    EXPECT_NE(FirmwareSizeQuestion("/fw/a.cde", 264319, Lang::De).find("264319 Bytes groß"), std::string::npos);
    EXPECT_NE(FirmwareSizeQuestion("/fw/a.cde", 264319, Lang::En).find("Send it anyway?"), std::string::npos);
    // The no-vector-table refusal has its own code, ERR9312, not the unusual-size one, ERR9310.
    EXPECT_EQ(FirmwareFileRefusal(V::NoVectorTable, "/fw/a.cde", 262000, Lang::En).rfind("ERR9312", 0), 0u);
}

// The header sits 0x100 bytes below the end of the 192K or 256K image. The release number comes
// from the identity's digits, so "07b01" gives 7.
TEST(FirmwareFile, HeaderBlockPlaceVersionAndRelease) {
    sim::FirmwareRecipe r;
    r.identity = "BOSC_B400_QDSP_07b01";
    r.version = "1234";
    for (const bool big : {false, true}) {
        r.image256K = big;
        const FirmwareHeader h = ReadFirmwareHeader(sim::MakeFirmwareFile(r));
        EXPECT_TRUE(h.found);
        EXPECT_EQ(h.offset, big ? 0x3FF00u : 0x2FF00u);
        EXPECT_EQ(h.version, "1234");
        EXPECT_EQ(h.releaseNumber(), 7);
    }
    // A file of exactly 0x3FF00 bytes is looked at 0x2FF00; without "PRO " there is no header.
    FirmwareBytes blank(0x3FF00, 0xFF);
    const FirmwareHeader none = ReadFirmwareHeader(blank);
    EXPECT_EQ(none.offset, 0x2FF00u);
    EXPECT_FALSE(none.found);
    // When no header is found, the version falls back to "0000" and does not stay empty.
    EXPECT_EQ(none.version, "0000");
    EXPECT_FALSE(ReadFirmwareHeader({}).found);
}

// The checks run in order: a missing header comes first, then a missing device release, then the
// comparison with the file's release "05".
TEST(FirmwareFile, HeaderVerdicts) {
    FirmwareHeader h;
    EXPECT_EQ(JudgeFirmwareHeader(h, 3), HeaderVerdict::NoHeader);
    h.found = true;
    h.release = "05";
    EXPECT_EQ(JudgeFirmwareHeader(h, std::nullopt), HeaderVerdict::NoActiveDevice);
    // The device is on release 6, newer than the file's 05, so the user is asked before going back
    // to the older firmware.
    EXPECT_EQ(JudgeFirmwareHeader(h, 6), HeaderVerdict::AskOlder);
    EXPECT_EQ(JudgeFirmwareHeader(h, 5), HeaderVerdict::Accept);
    // A device release at or below the file's release is accepted without a question.
    EXPECT_EQ(JudgeFirmwareHeader(h, 1), HeaderVerdict::Accept);
}

TEST(FirmwareFile, NameAndBuildFromTheFileName) {
    // The directory and extension are dropped, and the text after the last underscore is the
    // build.
    const FirmwareFileName n = SplitFirmwareFileName("/fw/BOSC_B400_QDSP_12b01_240115.cde");
    EXPECT_EQ(n.firmware, "BOSC_B400_QDSP_12b01");
    EXPECT_EQ(n.build, "240115");
    FirmwareHeader h;
    h.version = "0102";
    // The build from the name and the header's version are joined with a dot.
    EXPECT_EQ(BuildAfterFirmware(n, h), "240115.0102");
    // For odd names, the test only requires that the split never yields more text than the input
    // holds.
    for (const char* odd : {"", ".cde", "x", "/a/b/", "abc.cde"}) {
        const FirmwareFileName o = SplitFirmwareFileName(odd);
        EXPECT_LE(o.firmware.size() + o.build.size(), std::string_view(odd).size()) << odd;
    }
}

// What the update asks, shows or refuses, and the last block it sends, depend on the image class,
// on whether the code fits below 0x2FE80 and on the device release.
TEST(FirmwareFile, MemorySizePlanByDeviceRelease) {
    using fwtext::kWrn9070, fwtext::kWrn9071, fwtext::kWrn9072, fwtext::kWrn9073, fwtext::kWrn9074,
        fwtext::kWrn9075;
    sim::FirmwareRecipe small;
    small.image256K = false;
    sim::FirmwareRecipe bigFits;  // 256 KB whose code leaves 0x2FE80..0x2FF00 empty
    bigFits.codeEnd = 0x2F000;
    // The default recipe fills the 256 KB image too far to fit a smaller memory.
    const sim::FirmwareRecipe bigFull;
    struct Case {
        const sim::FirmwareRecipe* recipe;
        int release;
        std::vector<std::pair<SizeStep, const Text*>> notices;
        int lastBlock;
    };
    const Case cases[] = {
        {&bigFits, 1, {{SizeStep::Ask, &kWrn9071}, {SizeStep::Show, &kWrn9072}, {SizeStep::Show, &kWrn9073}}, 1536},
        {&bigFits, 2, {{SizeStep::Ask, &kWrn9071}, {SizeStep::Show, &kWrn9072}, {SizeStep::Show, &kWrn9073}}, 1536},
        {&bigFull, 2, {{SizeStep::Refuse, &kWrn9070}}, 2047},
        {&bigFull, 3, {}, 2047},
        {&small, 1, {}, 1535},
        {&small, 3, {{SizeStep::Ask, &kWrn9074}, {SizeStep::Show, &kWrn9075}}, 1535},
    };
    for (const Case& c : cases) {
        const SizePlan plan = PlanFirmwareUpdate(ParseFirmwareFile(sim::MakeFirmwareFile(*c.recipe)), c.release);
        SCOPED_TRACE(c.release);
        // This is an ASSERT so that the loop below never indexes past plan.notices.
        ASSERT_EQ(plan.notices.size(), c.notices.size());
        for (std::size_t i = 0; i < c.notices.size(); ++i) {
            EXPECT_EQ(plan.notices[i].step, c.notices[i].first);
            EXPECT_EQ(plan.notices[i].text, c.notices[i].second);
        }
        // A refused plan sends nothing, so its lastBlock is not checked.
        if (plan.notices.empty() || plan.notices[0].step != SizeStep::Refuse) {
            EXPECT_EQ(plan.lastBlock, c.lastBlock);
        }
    }
}

TEST(FirmwareFile, IdCodeText) {
    // '#' comments and CR/LF are skipped, and hex pairs may be spaced or run together; here 8
    // spaced bytes plus 16 joined digits make the 16 bytes of the code.
    const auto code = ParseIdCodeText("# ours\n45 51 58 2D 42 4F 4F 54\r\n2d49442d434f4445 # tail\n");
    ASSERT_TRUE(code);
    EXPECT_EQ((*code)[0], 0x45);
    EXPECT_EQ((*code)[15], 0x45);
    // Rejected are: nothing, one byte, 17 bytes, and non-hex text.
    for (const char* bad : {"", "45", "45 51 58 2D 42 4F 4F 54 2D 49 44 2D 43 4F 44 45 00", "zz"})
        EXPECT_FALSE(ParseIdCodeText(bad)) << bad;
}

TEST(FirmwareFile, DataFilesNameTheFileWhenMissingOrMalformed) {
    // The process id in the folder name keeps runs that happen at the same time from sharing
    // files.
    const std::string dir = ::testing::TempDir() + "fwdata_" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir + name, std::ios::binary) << content;
        return dir + name;
    };
    const IdCodeLoad missing = LoadIdCode(dir + "none.txt", Lang::En);
    EXPECT_FALSE(missing.code);
    // A missing file gives ERR9170, and the message names the full path.
    EXPECT_EQ(missing.error.rfind("ERR9170 File " + dir + "none.txt", 0), 0u) << missing.error;
    const IdCodeLoad bad = LoadIdCode(write("bad.txt", "12 34"), Lang::De);
    // The German message for malformed content names the file and the 32 hex digits it needs.
    EXPECT_NE(bad.error.find("ERR9171 Datei " + dir + "bad.txt ist ungültig: 32 Hex-Ziffern"), std::string::npos);
    // The parameter file must be exactly 2048 bytes; 2047 is refused and 2048 of any value is
    // taken.
    const StdParamLoad shortParams = LoadStdParams(write("Header.cde", std::string(2047, '\0')), Lang::En);
    EXPECT_NE(shortParams.error.find("exactly 2048 bytes"), std::string::npos);
    const StdParamLoad good = LoadStdParams(write("Header2.cde", std::string(2048, 'x')), Lang::En);
    EXPECT_TRUE(good.error.empty());
    EXPECT_EQ(good.params.size(), 2048u);
    std::filesystem::remove_all(dir);
}

TEST(FirmwareFile, ShippedDataFilesAreValid) {
    // The shipped data folder sits two levels above the test data folder.
    const std::string system = std::string(QX_TEST_DATA_DIR) + "/../../data/";
    EXPECT_TRUE(LoadIdCode(system + std::string(kIdCodeFile), Lang::En).code);
    EXPECT_TRUE(LoadStdParams(system + std::string(kStdParamFile), Lang::En).error.empty());
}

}  // namespace
}  // namespace qx::test
