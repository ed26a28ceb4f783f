// Bus backups before a write: names, the ten kept per project, loading one back, `quelix backups list`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <fmt/format.h>

#include "model/codepage.h"
#include "model/project_backups.h"
#include "project_test_support.h"
#include "run_program.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Given both to SaveBusBackup and to the reader's blueUserKey, so the round trip below uses one
// key on both sides.
constexpr std::string_view kOtherKey = "0123456789abcdefghijklmnopqrstuv";

// File names and stamps in UTC, so that a time in the test names its file.
class Backups : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembers whether TZ was set at all, because TearDown must unset it again rather than
        // set it to some value; tzset makes the change reach the C time functions at once.
        const char* tz = std::getenv("TZ");
        oldTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        if (oldTz_) ::setenv("TZ", oldTz_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

    // 2026-12-13 08:mm:ss UTC
    static system_clock::time_point At(int minute, int second = 0) {
        // At(5, 30) is 08:05:30, which a backup file name writes as 20261213-080530.
        return sys_days{year{2026} / 12 / 13} + hours{8} + minutes{minute} + seconds{second};
    }
    // Always ends in :00, so it only matches the stamp of an At(minute) with no seconds.
    static std::string Stamp(int minute) { return fmt::format("2026-12-13 08:{:02d}:00", minute); }

    // Fails the running test when no path comes back or an error text is left, and then returns ""
    // so the test can go on to its later checks.
    std::string Save(const std::string& name, system_clock::time_point t, const ProjectState& bus = ProjectState{}) {
        std::string error;
        const auto path = SaveBusBackup(dir_.path().string(), name, bus.project, bus.devices, t, Lang::En, &error);
        EXPECT_TRUE(path) << error;
        EXPECT_EQ(error, "");
        return path.value_or("");
    }
    fs::path Folder() const { return dir_.path() / "backups"; }

    ScratchDir dir_;

private:
    std::optional<std::string> oldTz_;
};

TEST_F(Backups, KeepsTheNewestTenOfEachProject) {
    std::vector<std::string> halle;
    // Halle gets backups at 08:00 to 08:11; after the twelfth save only the ten newest, 08:11 down
    // to 08:02, may remain, so 08:00 and 08:01 are deleted.
    for (int m = 0; m < 12; ++m) halle.push_back(Save("Halle", At(m)));
    const std::string werk = Save("Werk", At(5, 30));
    // Names that do not follow project_YYYYMMDD-HHMMSS.qpf exactly (no stamp, empty or hidden
    // project, a trailing dash, an extra digit) must neither count towards Halle's ten nor show in
    // the list.
    for (const char* foreign : {"notes.txt", "Halle_2026.qpf", "_20261213-080000.qpf", ".x_20261213-080000.qpf",
                                "Halle_20261213-080000-.qpf", "Halle_20261213-0800001.qpf"})
        WriteBytes((Folder() / foreign).string(), "x");

    const std::vector<BackupEntry> kept = ListBackups(dir_.path().string(), "Halle");
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kBackupsKept));
    for (int k = 0; k < kBackupsKept; ++k) {
        const int m = 11 - k;
        EXPECT_EQ(kept[k].stamp, Stamp(m));
        EXPECT_EQ(kept[k].path, halle[m]);
        EXPECT_EQ(kept[k].project, "Halle");
        EXPECT_TRUE(fs::exists(halle[m]));
    }
    EXPECT_FALSE(fs::exists(halle[0]));
    EXPECT_FALSE(fs::exists(halle[1]));

    const std::vector<BackupEntry> all = ListBackups(dir_.path().string());
    // Ten Halle plus one Werk; Halle 08:11 to 08:06 fill indices 0 to 5, so Werk at 08:05:30 lands
    // at 6.
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[6].path, werk);  // between Halle 08:06 and 08:05
    EXPECT_EQ(all[6].project, "Werk");
    EXPECT_EQ(ListBackups(dir_.path().string(), "Werk").size(), 1u);
    EXPECT_TRUE(ListBackups(dir_.path().string(), "Nirgends").empty());
}

TEST_F(Backups, SameSecondKeepsEveryBackupInOrder) {
    std::vector<std::string> paths;
    // Three saves in the same second, with one, two and three devices, must get distinct files;
    // the device count tells which save a listed file came from.
    for (int n = 1; n <= 3; ++n) {
        ProjectState bus;
        for (int d = 0; d < n; ++d) AddNewDevice(bus);
        paths.push_back(Save("Halle", At(0, 7), bus));
    }
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
    const std::vector<BackupEntry> list = ListBackups(dir_.path().string(), "Halle");
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // Within one second the later save lists first: list[0] is the third save, with three
        // devices.
        EXPECT_EQ(list[k].path, paths[2 - k]);
        EXPECT_EQ(list[k].stamp, "2026-12-13 08:00:07");
        ProjectState back;
        ASSERT_EQ(LoadProjectFile(back, list[k].path, {}).status, LoadStatus::Ok);
        EXPECT_EQ(back.devices.size(), 3 - k);
    }
    // nothing half-written or hidden is left beside them
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 3);
}

TEST_F(Backups, HostileProjectNamesStayInsideTheFolder) {
    const std::string names[] = {"../x",    "a/b", "\x01",         "..",  "",           "   ",
                                 ".hidden", "C:\\x", "a\x1b[2Jb", "\xC2\x9B" "31m", std::string(300, 'z'),
                                 "S\xFC" "d/../.."};
    // The canonical folder is compared with the canonical parent of each result, so a name with ..
    // or a separator cannot place the file elsewhere.
    const fs::path folder = fs::weakly_canonical(Folder());
    int second = 0;
    for (const std::string& name : names) {
        // Each name gets its own second, so no two saves share a file name even when names reduce
        // to the same project.
        const fs::path path = Save(name, At(0, second++));
        EXPECT_EQ(fs::weakly_canonical(path).parent_path(), folder) << name;
        const std::string file = path.filename().string();
        EXPECT_NE(file[0], '.') << name;
        // The project part may be at most 60 bytes; the 300-character name checks the cut.
        EXPECT_LE(file.size(), 60u + std::string("_20261213-080000.qpf").size()) << name;
        for (const unsigned char c : file) EXPECT_GE(c, 0x20) << name;
        EXPECT_EQ(file.find("\xC2\x9B"), std::string::npos) << name;
        // BackupProjectName must give back its own output unchanged when applied a second time.
        EXPECT_EQ(BackupProjectName(BackupProjectName(name)), BackupProjectName(name)) << name;
    }
    EXPECT_EQ(ListBackups(dir_.path().string()).size(), std::size(names));
    EXPECT_EQ(BackupProjectName(""), "Unbekannt");
    // A CP1252 byte such as 0xFC is turned into UTF-8, while text already in UTF-8 is kept.
    EXPECT_EQ(BackupProjectName("S\xFC" "d"), Cp1252ToUtf8("S\xFC" "d"));  // as a device record holds it
    EXPECT_EQ(BackupProjectName("S\xC3\xBC" "d"), "S\xC3\xBC" "d");      // as a terminal types it
}

TEST_F(Backups, ABackupLoadsAsTheProjectItWasMadeOf) {
    const ProjectState bus = FullProject();
    std::string error;
    const auto path = SaveBusBackup(dir_.path().string(), bus.project.Prj_Name.str(), bus.project, bus.devices, At(3),
                                    Lang::De, &error, kOtherKey);
    ASSERT_TRUE(path) << error;
    // The file name takes the project name in UTF-8 and the stamp of At(3), 08:03:00.
    EXPECT_EQ(fs::path(*path).filename().string(), Cp1252ToUtf8(bus.project.Prj_Name.str()) + "_20261213-080300.qpf");

    ProjectState back;
    ProjectReadContext ctx;
    ctx.blueUserKey = std::string(kOtherKey);
    const LoadResult r = LoadProjectFile(back, *path, ctx);
    ASSERT_EQ(r.status, LoadStatus::Ok) << r.message;
    // With the same key on both sides, the reader reports no sealed credentials.
    EXPECT_EQ(r.sealedCredentials, 0);
    EXPECT_EQ(back.project.Prj_Name, bus.project.Prj_Name);
    EXPECT_EQ(back.project.Kde_Name, bus.project.Kde_Name);
    ASSERT_EQ(back.devices.size(), bus.devices.size());
    for (std::size_t k = 0; k < bus.devices.size(); ++k) {
        const TDeviceData& want = *bus.devices[k];
        const TDeviceData& got = *back.devices[k];
        EXPECT_EQ(got.cfg.deviceInfo.DeviceId, want.cfg.deviceInfo.DeviceId);
        EXPECT_EQ(got.cfg.deviceInfo.szFirmware, want.cfg.deviceInfo.szFirmware);
        EXPECT_EQ(got.cfg.deviceInfo.BlueUserArr[0].szUser, want.cfg.deviceInfo.BlueUserArr[0].szUser);
        EXPECT_EQ(got.cfg.deviceConf.cExtDevice, want.cfg.deviceConf.cExtDevice);
        EXPECT_EQ(got.FatTexte.size(), want.FatTexte.size());
    }
}

TEST_F(Backups, AFolderThatCannotBeMadeSaysSoInBothLanguages) {
    // A plain file stands where the data folder would be, so the backups folder beneath it cannot
    // be created.
    WriteBytes(dir_.File("file"), "not a folder");
    for (const Lang lang : {Lang::De, Lang::En}) {
        std::string error;
        EXPECT_FALSE(SaveBusBackup(dir_.File("file"), "Halle", {}, {}, At(0), lang, &error));
        EXPECT_TRUE(error.starts_with("ERR9176 ")) << error;
        // The message names the folder it tried to make, file/backups.
        EXPECT_NE(error.find(dir_.File("file/backups")), std::string::npos) << error;
        EXPECT_NE(error.find(lang == Lang::De ? "Schreibrechte" : "write permission"), std::string::npos) << error;
    }
}

TEST_F(Backups, CommandLineListsNewestFirst) {
    const std::string quelix = std::string(QX_BINARY_DIR) + "/cli/quelix";
    if (!fs::exists(quelix)) GTEST_SKIP() << "quelix not built";
    const std::string data = dir_.path().string();
    // With no backups yet the command still exits 0 and, stderr joined to stdout by 2>&1, prints
    // INF9177 with the folder.
    const ProgramResult none = RunProgram(QuelixCommand("backups list --data-folder " + data + " 2>&1"));
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(none.out, "INF9177 No backups in " + Folder().string() + "\n");

    const std::string older = Save("Halle", At(1));
    const std::string newer = Save("Halle", At(2));
    const std::string werk = Save("Werk", At(0));
    // Across projects the listing is newest first: Halle 08:02, Halle 08:01, then Werk 08:00; each
    // line is stamp, project and path, separated by two spaces.
    const ProgramResult all = RunProgram(QuelixCommand("backups list --data-folder " + data));
    EXPECT_EQ(all.rc, 0);
    EXPECT_EQ(all.out, Stamp(2) + "  Halle  " + newer + "\n" + Stamp(1) + "  Halle  " + older + "\n" + Stamp(0) +
                           "  Werk  " + werk + "\n");
    const ProgramResult one = RunProgram(QuelixCommand("backups list --project Werk --data-folder " + data));
    EXPECT_EQ(one.out, Stamp(0) + "  Werk  " + werk + "\n");
}

}  // namespace
}  // namespace qx::test
