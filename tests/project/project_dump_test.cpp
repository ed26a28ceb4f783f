// quelix project dump against the JSON the command printed when it built the whole document as
// a tree first (checked in under data/project_dump), for every test project.
#include <gtest/gtest.h>

#include <filesystem>

#include "project_test_support.h"
#include "run_program.h"

namespace qx::test {
namespace {

const std::string kQuelix = std::string(QX_BINARY_DIR) + "/cli/quelix";
const std::string kData = std::string(QX_TEST_DATA_DIR) + "/";

TEST(ProjectDump, PrintsTheSameJsonAsTheDocumentTree) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    for (const char* name : {"written_small", "written_edge_bytes", "original_edge_cases", "all_sections"}) {
        SCOPED_TRACE(name);
        const ProgramResult r =
            RunProgram(QuelixCommand("project dump " + kData + "project/" + name + ".qpf 2>/dev/null"));
        EXPECT_EQ(r.rc, 0);
        const std::string want = ReadBytes(kData + "project_dump/" + name + ".json");
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(r.out, want);
    }
}

TEST(ProjectDump, OutputThatCannotBeWrittenIsSaid) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    const ProgramResult r =
        RunProgram(QuelixCommand("project dump " + kData + "project/all_sections.qpf 2>&1 >/dev/full"));
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("ERR3065 Cannot write the output ("), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx::test
