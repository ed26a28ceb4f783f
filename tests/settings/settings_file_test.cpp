/*
 * Tests the INI settings file and the application settings read from and written to it. A save
 * keeps keys and sections these settings do not own, a missing file gives defaults and creates the
 * documents folder, values turn into numbers and flags by fixed rules, missing folders fall back
 * to defaults, the old window section is erased, and the language comes from the program folder or
 * the user folder. ReadAppSettings and WriteAppSettings work on a loaded SettingsFile, which Save
 * then writes out.
 */
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include "link/interface_settings.h"
#include "model/app_settings.h"
#include "model/settings_keys.h"
#include "temp_dir.h"

namespace qx {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

TEST(SettingsFile, RoundTripKeepsKeysOfOtherOwners) {
    TempDir dir;
    const std::string path = (dir / "QuelixPro.ini").string();
    // The file mixes keys the settings own with an unknown key in Application and a section
    // nothing reads, plus a comment and UTF-8 text.
    WriteAll(path,
             "; kept comment\n"
             "[Application]\nLanguage=1033\nFutureKey=keep me\n"
             "[Interface]\nComPort=/dev/ttyUSB0\nProtokollieren=0\nMaxFlashSpeed=57600\n"
             "[Somebody Else]\nA=1\nB=Grüße\n");
    SettingsFile file;
    ASSERT_TRUE(file.Load(path));
    AppSettings s = ReadAppSettings(file, dir.Slash());
    s.languageId = kLangIdGerman;
    s.logLevel = 2;
    WriteAppSettings(file, s);
    ASSERT_TRUE(file.Save(path));

    SettingsFile again;
    ASSERT_TRUE(again.Load(path));
    // kLangIdGerman is written as the number 1031.
    EXPECT_EQ(again.GetInt("Application", "Language", 0), 1031);
    EXPECT_EQ(again.GetInt("Application", "LogLevel", 0), 2);
    EXPECT_EQ(again.GetString("Application", "FutureKey", ""), "keep me");
    EXPECT_EQ(again.GetString("Interface", "ComPort", ""), "/dev/ttyUSB0");
    EXPECT_FALSE(again.GetBool("Interface", "Protokollieren", true));
    EXPECT_EQ(again.GetString("Interface", "MaxFlashSpeed", ""), "57600");
    EXPECT_EQ(again.GetString("Somebody Else", "B", ""), "Grüße");
    // Every WEB key is written with an empty value, so the default "x" never comes back.
    for (const char* key : ini::kWebKeys) {
        EXPECT_TRUE(again.HasKey("WEB", key)) << key;
        EXPECT_EQ(again.GetString("WEB", key, "x"), "") << key;
    }
    // The comment line survives both the load and the save.
    EXPECT_NE(ReadAll(path).find("; kept comment"), std::string::npos);
    EXPECT_NE(ReadAll(path).find("LogLevel=2"), std::string::npos);
}

TEST(SettingsFile, MissingFileGivesDefaults) {
    TempDir dir;
    SettingsFile file;
    // Load returns false for a missing file, and the settings still read with defaults.
    EXPECT_FALSE(file.Load((dir / "none.ini").string()));
    const AppSettings s = ReadAppSettings(file, dir.Slash());
    EXPECT_EQ(s.languageId, 1031);
    EXPECT_EQ(s.logLevel, 0);
    EXPECT_STREQ(s.comPort.c_str(), kDefaultComPort) << "the link's default, which it opens";
    EXPECT_STREQ(ini::kComPortDefault, kDefaultComPort);
    // Each folder defaults to a named subfolder of the program folder passed in.
    EXPECT_EQ(s.pathFirmware, dir.Slash() + "Firmware");
    EXPECT_EQ(s.pathProjects, dir.Slash() + "Projekte");
    EXPECT_EQ(s.pathImport, dir.Slash() + "Import");
    EXPECT_EQ(s.pathDocuments, dir.Slash() + "Dokumente");
    // Reading creates the documents folder when it is missing.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Dokumente"));
    EXPECT_FALSE(s.menueOptionSpecial);
    EXPECT_FALSE(s.menueOptionDeviceId);
}

// The main window shows the port the link opens: the same value for every form of the key.
TEST(SettingsFile, ComPortAgreesWithTheLink) {
    // Three forms: no key, an empty key and a set key; each must give the same port on both sides.
    for (const char* ini : {"", "[Interface]\nComPort=\n", "[Interface]\nComPort=/dev/ttyUSB3\n"}) {
        SettingsFile file;
        ASSERT_TRUE(file.LoadFromString(ini));
        EXPECT_EQ(ReadAppSettings(file, "/nonexistent/").comPort, LoadInterfaceSettings(file).ComPort) << ini;
    }
}

TEST(SettingsFile, ValueConversions) {
    struct Case {
        const char* value;
        long asInt;  // default 7
        bool asBool;  // default true
    };
    const Case cases[] = {
        {"0", 0, false}, {"1", 1, true},  {"-3", -3, true},   {"$1F", 31, true}, {"abc", 7, true},
        {"", 7, true},   {"12x", 7, true}, {" 5 ", 5, true}, {"true", 7, true}, {"- 1", 7, true},
    };
    SettingsFile file;
    for (const auto& c : cases) {
        file.SetString("S", "K", c.value);
        EXPECT_EQ(file.GetInt("S", "K", 7), c.asInt) << '"' << c.value << '"';
        EXPECT_EQ(file.GetBool("S", "K", true), c.asBool) << '"' << c.value << '"';
    }
    EXPECT_EQ(file.GetString("s", "k", "?"), "- 1");  // names ignore letter case
    file.SetBool("S", "B", true);
    // A true flag is stored as "1".
    EXPECT_EQ(file.GetString("S", "B", ""), "1");
}

TEST(SettingsFile, FoldersThatDoNotExistFallBack) {
    TempDir dir;
    std::filesystem::create_directory(dir / "elsewhere");
    SettingsFile file;
    // gone does not exist, Import is empty, and Documents is three levels that do not exist yet.
    file.SetString("Directory", "Projects", (dir / "gone").string());
    file.SetString("Directory", "Firmware", (dir / "elsewhere").string());
    file.SetString("Directory", "Import", "");
    file.SetString("Directory", "Documents", (dir / "deep" / "er" / "docs").string());
    file.SetString("Option", "MenueOptionSpecial", "5");
    // The program folder is given without a trailing slash, yet the defaults still come out as
    // folder, slash and name.
    const AppSettings s = ReadAppSettings(file, dir.path().string());
    EXPECT_EQ(s.pathProjects, dir.Slash() + "Projekte");
    EXPECT_EQ(s.pathFirmware, (dir / "elsewhere").string());
    EXPECT_EQ(s.pathImport, dir.Slash() + "Import");
    // The missing documents folder is created together with all its parent folders.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "deep" / "er" / "docs"));
    // A value of 5 turns the menu option on.
    EXPECT_TRUE(s.menueOptionSpecial);
}

TEST(SettingsFile, OldTextWindowSectionIsErased) {
    SettingsFile file;
    ASSERT_TRUE(file.LoadFromString("[WND FATTEXT]\nMain.Left=1\nMain.Top=2\nOther=3\n[Keep]\nX=1\n"));
    EraseOldWindowSection(file);
    const std::string text = file.ToString();
    EXPECT_EQ(text.find("WND FATTEXT"), std::string::npos);
    // The whole section is removed, not only the Main. keys.
    EXPECT_EQ(text.find("Other"), std::string::npos);
    EXPECT_EQ(file.GetInt("Keep", "X", 0), 1);
}

TEST(SettingsFile, SaveFailureIsReported) {
    TempDir dir;
    SettingsFile file;
    std::string error;
    // The folder missing does not exist, so the file cannot be written there.
    EXPECT_FALSE(file.Save((dir / "missing" / "QuelixPro.ini").string(), &error));
    EXPECT_FALSE(error.empty());
}

TEST(DefaultLanguage, ComesFromTheSettingsFile) {
    struct Case {
        const char* content;  // nullptr: no file
        Lang lang;
    };
    // Only 1033 in the Application section gives English; another number, a word, the key in
    // another section or no file at all gives German.
    const Case cases[] = {
        {"[Application]\nLanguage=1033\n", Lang::En},
        {"[Application]\nLanguage=1031\n", Lang::De},
        {"[Application]\nLanguage=2055\n", Lang::De},
        {"[Application]\nLanguage=english\n", Lang::De},
        {"[Other]\nLanguage=1033\n", Lang::De},
        {nullptr, Lang::De},
    };
    for (const auto& c : cases) {
        TempDir program, user;
        // Each case gets fresh program and user folders, so the user folder is empty here.
        if (c.content) WriteAll(program / "QuelixPro.ini", c.content);
        EXPECT_EQ(DefaultLanguage(program.Slash(), user.Slash()), c.lang) << (c.content ? c.content : "no file");
    }
}

TEST(DefaultLanguage, InstalledProgramReadsTheUserFolder) {
    TempDir user;
    WriteAll(user / "QuelixPro.ini", "[Application]\nLanguage=1033\n");
    // A program folder that cannot be written to (here: one that does not exist).
    const std::string program = (user / "no" / "such" / "folder").string() + "/";
    // The program folder has no settings file, so the Language=1033 in the user folder gives
    // English.
    EXPECT_EQ(DefaultLanguage(program, user.Slash()), Lang::En);
}

}  // namespace
}  // namespace qx
