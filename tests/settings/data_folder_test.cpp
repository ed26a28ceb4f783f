/*
 * Tests choosing and preparing the data folder. SettleDataFolder takes the program folder when it
 * can write there (portable). Otherwise it creates the user folder with its parents, and otherwise
 * gives nothing, with DataFolderError giving the ERR2056 text. CreateDataSubfolders reuses folders
 * that exist in another letter case and returns those it could not create. PathNoCase and
 * FindDataFileIn resolve relative paths without regard to case, the data folder before the
 * installed one.
 */
#include "model/data_folder.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace qx {
namespace {

using test::TempDir;
using test::WriteAll;

TEST(DataFolder, WritableProgramFolderIsPortable) {
    TempDir program, user;
    // The program folder is passed without a trailing slash, yet the chosen folder has one.
    const auto choice = SettleDataFolder(program.path().string(), user.Slash() + "Dornfeld/Orbentis/");
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->portable);
    EXPECT_EQ(choice->folder, program.Slash());
    // The write check leaves the LOG folder but removes its probe file, and the user folder is
    // never touched.
    EXPECT_TRUE(std::filesystem::is_directory(program / "LOG"));
    EXPECT_FALSE(std::filesystem::exists(program / "LOG" / "fileTest.txt"));
    EXPECT_FALSE(std::filesystem::exists(user / "Dornfeld"));
}

TEST(DataFolder, OtherwiseTheUserFolderWithItsParents) {
    TempDir program, user;
    WriteAll(program / "file", "x");  // a folder below a file can never be written
    const std::string blocked = (program / "file" / "bin").string() + "/";
    const std::string userFolder = user.Slash() + "Dornfeld/Orbentis/";
    const auto choice = SettleDataFolder(blocked, userFolder);
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->portable);
    EXPECT_EQ(choice->folder, userFolder);
    // Both missing parents, Dornfeld and Orbentis, are created along with LOG.
    EXPECT_TRUE(std::filesystem::is_directory(user / "Dornfeld" / "Orbentis" / "LOG"));
}

TEST(DataFolder, NeitherWritableGivesErr2056) {
    TempDir dir;
    WriteAll(dir / "file", "x");
    const std::string a = (dir / "file" / "a").string(), b = (dir / "file" / "b").string();
    EXPECT_FALSE(SettleDataFolder(a, b));
    // The message parts are joined with CRLF. The German text keeps its spacing and spelling
    // exactly as the function writes it.
    EXPECT_EQ(DataFolderError(Lang::En, a, b),
              "ERR2056 WARNING No valid data directory found\r\n" + a + "\r\n" + b +
                  "\r\nNo write permissions available\r\n\r\nProgram will be closed");
    EXPECT_EQ(DataFolderError(Lang::De, a, b),
              "ERR2056 ACHTUNG kein gültiges Datenverzeichnis gefunden \r\n" + a + "\r\n" + b +
                  "\r\nKeine Schreibberechtigungen vorhanden\r\n\r\n Progamm wird beendet");
}

TEST(DataFolder, SubfoldersKeepAnExistingSpelling) {
    TempDir dir;
    std::filesystem::create_directory(dir / "system");
    std::filesystem::create_directory(dir / "log");
    // An empty result means no subfolder failed. The existing "system" and "log" are reused
    // instead of creating "System" and "LOG".
    EXPECT_TRUE(CreateDataSubfolders(dir.Slash()).empty());
    for (const char* name : {"system", "log", "Firmware", "Projekte", "Debug", "Trace"})
        EXPECT_TRUE(std::filesystem::is_directory(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / "System"));
    EXPECT_FALSE(std::filesystem::exists(dir / "LOG"));

    WriteAll(dir / "plain", "x");
    // Below a plain file every subfolder fails, so one name comes back per kDataSubfolders entry.
    EXPECT_EQ(CreateDataSubfolders(dir.Slash() + "plain/").size(), kDataSubfolders.size());
}

TEST(DataFolder, PathsAreLookedUpWithoutRegardToCase) {
    TempDir dir;
    std::filesystem::create_directories(dir / "System" / "Sub");
    WriteAll(dir / "System" / "Sub" / "quelixPro.xml", "x");
    struct Case {
        const char* relative;
        const char* resolved;
    };
    // Each existing component is matched without regard to case and returned in its stored
    // spelling. Components that do not exist keep the requested spelling: "system/none.xml" gives
    // "System/none.xml".
    const Case cases[] = {
        {"system/sub/quelixPro.xml", "System/Sub/quelixPro.xml"},
        {"SYSTEM/SUB/QUELIXPRO.XML", "System/Sub/quelixPro.xml"},
        {"system/none.xml", "System/none.xml"},
        {"other/x", "other/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathNoCase(dir.path().string(), c.relative), dir.Slash() + c.resolved);
}

TEST(DataFolder, CopyInTheDataFolderWins) {
    TempDir data, installed;
    std::filesystem::create_directories(installed / "System");
    WriteAll(installed / "System" / "system.xml", "installed");
    const std::vector<std::string> folders{data.path().string(), installed.path().string()};
    // Only the installed folder has the file, and the lower-case request still finds
    // "System/system.xml".
    EXPECT_EQ(FindDataFileIn(folders, "system/system.xml"), installed.Slash() + "System/system.xml");

    std::filesystem::create_directories(data / "system");
    WriteAll(data / "system" / "System.xml", "own copy");
    EXPECT_EQ(FindDataFileIn(folders, "System/system.xml"), data.Slash() + "system/System.xml");
    // A file missing from every folder gives an empty string.
    EXPECT_EQ(FindDataFileIn(folders, "System/missing.xml"), "");
}

}  // namespace
}  // namespace qx
