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

int RunQuelix(const std::string& args, const std::string& errFile, bool fullDisk = false) {
    const std::string limit = fullDisk ? "trap '' XFSZ; ulimit -f 1; " : "";
    const int rc = std::system((limit + kQuelix + " --lang en " + args + " >/dev/null 2>" + errFile).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(ProjectCli, ExitCodesAndMessages) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    ScratchDir dir;
    WriteBytes(dir.File("bad.qpf"), "<FAT2xml><Devices");
    const std::string copy = dir.File("copy.qpf");
    WriteBytes(dir.File("empty.qpf"), "");
    struct Case {
        std::string args;
        int exitCode;
        std::string stderrStart;
        bool fullDisk = false;  // writes past the first 1024 bytes fail (EFBIG), as a full disk fails them
    };
    const Case cases[] = {
        // A file that is there but no project fails (1); only a path to nothing is a wrong command line (2).
        {"project show " + dir.File("empty.qpf"), 1, dir.File("empty.qpf") + ": No XML Node found\n"},
        {"project show " + dir.File("none.qpf"), 2, "ERR1051 File "},
        {"project dump " + dir.File("bad.qpf"), 1, "Error (XmlParseError): "},
        {"project show " + kData + "written_small.qpf", 0, ""},
        {"project resave " + kData + "written_small.qpf " + copy, 0, ""},
        {"project diff " + kData + "written_small.qpf " + copy, 1, ""},  // the change date is today's
        {"project diff " + copy + " " + copy, 0, ""},
        {"project resave " + kData + "bad_espa_index.qpf " + dir.File("never.qpf"), 1, "Error (NumberFormatError): "},
        // A save that cannot be written: no folder, and a write cut short as on a full disk.
        {"project resave " + kData + "written_small.qpf " + dir.File("no/such/folder.qpf"), 1, "ERR"},
        {"project resave " + kData + "written_small.qpf " + dir.File("full.qpf"), 1, "ERR", true},
        {"--no project new " + copy, 2, "File "},
    };
    for (const Case& c : cases) {
        const std::string err = dir.File("stderr.txt");
        EXPECT_EQ(RunQuelix(c.args, err, c.fullDisk), c.exitCode) << c.args;
        EXPECT_EQ(ReadBytes(err).rfind(c.stderrStart, 0), 0u) << c.args << ": " << ReadBytes(err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.qpf"))) << "nothing is written after a failed load";
    EXPECT_FALSE(std::filesystem::exists(dir.File("full.qpf")));
    for (const auto& e : std::filesystem::directory_iterator(dir.File("")))
        EXPECT_NE(e.path().filename().string().rfind(".full.qpf.", 0), 0u) << "a failed save leaves no temporary file";
}

// A well-formed file that is no project (a web page) must not replace a project as an empty one.
TEST(ProjectCli, ResaveRefusesAFileThatIsNoProject) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    ScratchDir dir;
    const std::string page = dir.File("page.html"), target = dir.File("project.qpf"), err = dir.File("err.txt");
    WriteBytes(page, "<!DOCTYPE html>\n<html><head><title>x</title></head><body>Projekt</body></html>\n");
    const std::string before = ReadBytes(kData + "written_small.qpf");
    WriteBytes(target, before);
    EXPECT_EQ(RunQuelix("--yes project resave " + page + " " + target, err), 1);
    EXPECT_NE(ReadBytes(err).find("ERR1068 The file is not a project file: its root element is >html<"),
              std::string::npos)
        << ReadBytes(err);
    EXPECT_EQ(ReadBytes(target), before);
}

// New devices are called "Unbekannt" whatever the language; manufacturer and panel follow it.
TEST(ProjectCli, NewProjectNamesItsDeviceAsTheCoreDoes) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    ScratchDir dir;
    const std::string out = dir.File("new.qpf"), err = dir.File("err.txt");
    ASSERT_EQ(RunQuelix("project new " + out, err), 0) << ReadBytes(err);
    ProjectState s;
    ASSERT_EQ(LoadProjectFile(s, out, {}).status, LoadStatus::Ok);
    ASSERT_EQ(s.devices.size(), 1u);
    const TDevInfoRec& i = s.devices[0]->cfg.deviceInfo;
    EXPECT_EQ(i.DeviceName, "Unbekannt");
    EXPECT_EQ(i.Hersteller, "Unknown");
    EXPECT_EQ(i.ShortH, "UNKN");
}

// Saving onto a symbolic link writes the file it leads to; the link stays.
TEST(ProjectCli, ResaveOntoALinkWritesItsTarget) {
    if (!std::filesystem::exists(kQuelix)) GTEST_SKIP() << "quelix not built";
    ScratchDir dir;
    const std::string target = dir.File("real.qpf"), link = dir.File("link.qpf"), err = dir.File("err.txt");
    WriteBytes(target, "old");
    std::filesystem::create_symlink("real.qpf", link);
    ASSERT_EQ(RunQuelix("--yes project resave " + kData + "written_small.qpf " + link, err), 0) << ReadBytes(err);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    ProjectState s;
    ASSERT_EQ(LoadProjectFile(s, target, {}).status, LoadStatus::Ok);
    EXPECT_EQ(s.project.Prj_Name, "Halle S\xFC" "d");
}

}  // namespace
}  // namespace qx::test
