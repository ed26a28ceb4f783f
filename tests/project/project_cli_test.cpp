// The quelix project commands: exit codes and messages (skipped when the program is not built).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "project_test_support.h"

namespace qx::test {
namespace {

const std::string kQuelix = std::string(QX_BINARY_DIR) + "/cli/quelix";
const std::string kData = std::string(QX_TEST_DATA_DIR) + "/project/";

int RunQuelix(const std::string& args, const std::string& errFile) {
    const int rc = std::system((kQuelix + " --lang en " + args + " >/dev/null 2>" + errFile).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ProjectCli, ExitCodesAndMessages) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    ScratchDir dir;
    WriteBytes(dir.File("bad.qpf"), "<FAT2xml><Devices");
    const std::string copy = dir.File("copy.qpf");
    struct Case {
        std::string args;
        int exitCode;
        const char* stderrStart;
    };
    const Case cases[] = {
        {"project show " + dir.File("none.qpf"), 2, "ERR1051 File "},
        {"project dump " + dir.File("bad.qpf"), 2, "ERR1060 Error loading the project file"},
        {"project show " + kData + "written_small.qpf", 0, ""},
        {"project resave " + kData + "written_small.qpf " + copy, 0, ""},
        {"project diff " + kData + "written_small.qpf " + copy, 1, ""},  // the change date is today's
        {"project diff " + copy + " " + copy, 0, ""},
        {"project resave " + kData + "bad_espa_index.qpf " + dir.File("never.qpf"), 2, "ERR1060 "},
        {"--no project new " + copy, 2, "File "},
    };
    for (const Case& c : cases) {
        const std::string err = dir.File("stderr.txt");
        EXPECT_EQ(RunQuelix(c.args, err), c.exitCode) << c.args;
        EXPECT_EQ(ReadBytes(err).rfind(c.stderrStart, 0), 0u) << c.args << ": " << ReadBytes(err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.qpf"))) << "nothing is written after a failed load";
}

}  // namespace
}  // namespace qx::test
