// The Bluetooth credential key comes from the settings file; projects saved with it need it again.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <pugixml.hpp>

#include "model/app_settings.h"
#include "model/settings_file.h"
#include "project_test_support.h"

namespace qx::test {
namespace {

// Exactly 32 characters, the only length the setting accepts. Its first eight characters are what
// the command-line test looks for in error output to show that the key is never echoed.
const std::string kOwnKey32 = "Own+Key0123456789abcdefghijklmnO";

// The full test project, saved to `path` under kOwnKey32.
ProjectState SavedWithOwnKey(const std::string& path) {
    ProjectState s = FullProject();
    ProjectWriterInfo info = FixedWriterInfo();
    // Only the key differs from a default save, so a test can tell what the key itself changes. A
    // failed save is recorded with EXPECT rather than ASSERT, so the caller still gets the state
    // back and its own checks report the failure.
    info.blueUserKey = kOwnKey32;
    EXPECT_TRUE(SaveProjectFile(s, path, info)) << path;
    return s;
}

// A missing section or missing entry falls back to the built-in key. A present but unusable value
// gives nullopt instead of the default. The cases reject 31 and 33 characters, a space, two bytes
// above 0x7F and an empty value, and they accept section and entry names in any letter case.
TEST(BlueUserKeySetting, ValueMustBe32PrintableAsciiCharacters) {
    struct Case {
        std::string ini;
        std::optional<std::string> key;
    };
    const std::string set = "[Security]\nBlueUserKey=";
    const Case cases[] = {
        {"", std::string(kDefaultBlueUserKey)},
        {"[Security]\nOther=1\n", std::string(kDefaultBlueUserKey)},
        {set + kOwnKey32 + "\n", kOwnKey32},
        {"[security]\nblueuserkey=" + kOwnKey32 + "\n", kOwnKey32},
        {set + kOwnKey32.substr(1) + "\n", std::nullopt},
        {set + kOwnKey32 + "Q\n", std::nullopt},
        {set + "Own Key" + kOwnKey32.substr(7) + "\n", std::nullopt},
        {set + "\xC3\xA4" + kOwnKey32.substr(2) + "\n", std::nullopt},
        {set + "\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SettingsFile file;
        ASSERT_TRUE(file.LoadFromString(c.ini)) << c.ini;
        EXPECT_EQ(ReadBlueUserKey(file), c.key) << c.ini;
        // ReadAppSettings must agree with ReadBlueUserKey. When the value is rejected, blueUserKey
        // is left empty rather than holding the default.
        EXPECT_EQ(ReadAppSettings(file, "/nonexistent/").blueUserKey, c.key.value_or("")) << c.ini;
    }
}

TEST(BlueUserKeySetting, ProjectSavedWithTheSetKeyNeedsThatKey) {
    SettingsFile file;
    ASSERT_TRUE(file.LoadFromString("[Security]\nBlueUserKey=" + kOwnKey32 + "\n"));
    const std::string key = ReadAppSettings(file, "/nonexistent/").blueUserKey;
    ASSERT_EQ(key, kOwnKey32);

    ScratchDir dir;
    const std::string path = dir.File("keyed.qpf");
    ProjectState saved = FullProject();
    ProjectWriterInfo info = FixedWriterInfo();
    info.blueUserKey = key;
    ASSERT_TRUE(SaveProjectFile(saved, path, info));

    // What the same project gives back when written and read with the built-in key.
    ProjectState plain = FullProject();
    // The reference comes from a save and load under the built-in key, so the logins are compared
    // with what the loader itself produces rather than with FullProject's values.
    ASSERT_TRUE(SaveProjectFile(plain, dir.File("plain.qpf"), FixedWriterInfo()));
    ProjectState reference;
    ASSERT_EQ(LoadProjectFile(reference, dir.File("plain.qpf"), {}).status, LoadStatus::Ok);

    // This context leaves blueUserKey unset, so the file saved under the set key is read with the
    // default key.
    Collecting withDefault;
    ProjectState a;
    ASSERT_EQ(LoadProjectFile(a, path, withDefault.ctx).status, LoadStatus::Ok);
    Collecting withSetKey;
    withSetKey.ctx.blueUserKey = key;
    ProjectState b;
    ASSERT_EQ(LoadProjectFile(b, path, withSetKey.ctx).status, LoadStatus::Ok);

    for (std::size_t d = 0; d < reference.devices.size(); ++d) {
        for (std::size_t slot = 0; slot < static_cast<std::size_t>(kBlueUserCount); ++slot) {
            SCOPED_TRACE("device " + std::to_string(d) + " slot " + std::to_string(slot));
            const TBlueUser& want = reference.devices[d]->cfg.deviceInfo.BlueUserArr[slot];
            const TBlueUser& right = b.devices[d]->cfg.deviceInfo.BlueUserArr[slot];
            EXPECT_EQ(right.szUser, want.szUser);
            EXPECT_EQ(right.szPw, want.szPw);
            // An empty slot has nothing to hide, so the wrong-key check is skipped for it. For a
            // filled slot, a matching user and password under the default key would mean the set
            // key had no effect.
            if (want.szUser.empty()) continue;
            const TBlueUser& wrong = a.devices[d]->cfg.deviceInfo.BlueUserArr[slot];
            EXPECT_FALSE(wrong.szUser == want.szUser && wrong.szPw == want.szPw) << "readable without the set key";
        }
    }
    // The message operand of a gtest assertion runs only on failure, and failure means lines is
    // non-empty, so front() is never called on an empty vector.
    EXPECT_TRUE(withSetKey.lines.empty()) << withSetKey.lines.front();
}

// Element name -> stored text of every Bluetooth login in a project file, in file order.
std::vector<std::pair<std::string, std::string>> StoredLogins(const std::string& path) {
    // The XML is read directly rather than through the loader, so tests compare the exact
    // encrypted text on disk. Each child element of each BluetoothUser node counts as one login,
    // in document order.
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    std::vector<std::pair<std::string, std::string>> out;
    for (const pugi::xpath_node& n : doc.select_nodes("//BluetoothUser/*"))
        out.emplace_back(n.node().name(), n.node().text().get());
    return out;
}

// Loaded under a key that does not fit, the logins stay encrypted, are reported, and a save writes
// them back as they were: the right key still opens them afterwards.
TEST(BlueUserKeySetting, LoginsTheKeyCannotOpenAreKeptAsStored) {
    ScratchDir dir;
    const std::string in = dir.File("in.qpf"), out = dir.File("out.qpf");
    // Each save draws a new IV, and now and then the wrong key happens to open a login (see
    // AWrongKeyRarelyGivesALogin): this case needs a file whose two logins it cannot open.
    ProjectState original;
    std::unique_ptr<ScriptedDialogs> dialogsOwner;
    std::unique_ptr<Collecting> collecting;
    ProjectState s;
    LoadResult r;
    // The file is saved again, with a fresh IV each time, until the default key fails on both
    // logins. Each attempt builds new dialogs and a new collector, so lines from a discarded
    // attempt do not reach the checks. The unique_ptrs keep the dialogs alive for as long as the
    // context points at them. After 50 failed attempts the last result stays, and the
    // sealedCredentials check reports the failure.
    for (int attempt = 0; attempt < 50; ++attempt) {
        original = SavedWithOwnKey(in);
        dialogsOwner = std::make_unique<ScriptedDialogs>();
        collecting = std::make_unique<Collecting>();
        collecting->ctx.dialogs = dialogsOwner.get();
        collecting->ctx.lang = Lang::En;
        s = ProjectState{};
        r = LoadProjectFile(s, in, collecting->ctx);
        if (r.sealedCredentials == 2) break;
    }
    ScriptedDialogs& dialogs = *dialogsOwner;
    Collecting& c = *collecting;
    const auto stored = StoredLogins(in);
    // FullProject holds two filled logins, in slots 0 and 3 of the first device, which messages
    // number as device 1.
    ASSERT_EQ(stored.size(), 2u) << "device 1, slots 0 and 3";
    ASSERT_EQ(r.status, LoadStatus::Ok);
    EXPECT_EQ(r.sealedCredentials, 2);
    EXPECT_TRUE(c.Has("E ERR1070 Bluetooth user 0 of device 1 cannot be decrypted with the key of the settings"));
    EXPECT_TRUE(c.Has("E ERR1070 Bluetooth user 3 of device 1 "));
    // Both failures are logged, but one load shows a single dialog, and its text begins with the
    // first failure.
    ASSERT_EQ(dialogs.shown.size(), 1u) << "one box for the whole load";
    EXPECT_EQ(dialogs.shown[0].text.rfind("ERR1070 Bluetooth user 0 of device 1", 0), 0u);
    for (int slot : {0, 3}) {
        const TBlueUser& u = s.devices[0]->cfg.deviceInfo.BlueUserArr[static_cast<std::size_t>(slot)];
        // A sealed login shows an empty user and password but still counts as in use, which is why
        // the save below keeps the slot instead of dropping it.
        EXPECT_TRUE(u.szUser.empty() && u.szPw.empty()) << slot;
        EXPECT_TRUE(u.InUse()) << slot;
    }

    // The default writer info, without the own key, is used for this save, yet the stored text
    // must come out byte for byte. Sealed logins are copied, not encrypted again.
    ASSERT_TRUE(SaveProjectFile(s, out, FixedWriterInfo()));
    EXPECT_EQ(StoredLogins(out), stored) << "the stored text passes through unchanged";
    Collecting right;
    right.ctx.blueUserKey = kOwnKey32;
    ProjectState back;
    ASSERT_EQ(LoadProjectFile(back, out, right.ctx).status, LoadStatus::Ok);
    // Under the right key every slot, empty or filled, must match the original, and an empty
    // sealed shows that nothing was left undecrypted.
    for (int slot = 0; slot < kBlueUserCount; ++slot) {
        const TBlueUser& want = original.devices[0]->cfg.deviceInfo.BlueUserArr[static_cast<std::size_t>(slot)];
        const TBlueUser& got = back.devices[0]->cfg.deviceInfo.BlueUserArr[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(got.szUser == want.szUser && got.szPw == want.szPw && got.sealed.empty()) << slot;
    }

    // A login entered again replaces the kept text.
    s.devices[0]->cfg.deviceInfo.BlueUserArr[3] = TBlueUser{"neu", "pw", false};
    // Slot 3 is encrypted anew under the writer's key, so a default context reads it back. Slot 0
    // was not touched and keeps its first stored text.
    ASSERT_TRUE(SaveProjectFile(s, out, FixedWriterInfo()));
    ProjectState edited;
    ASSERT_EQ(LoadProjectFile(edited, out, {}).status, LoadStatus::Ok);
    EXPECT_EQ(edited.devices[0]->cfg.deviceInfo.BlueUserArr[3].szUser, "neu");
    EXPECT_EQ(StoredLogins(out).at(0), stored.at(0));
}

// An unchanged login is written back as the file held it, under the right key and under a wrong one
// that now and then seems to fit: a resave never replaces a login by what a wrong key made of it.
TEST(BlueUserKeySetting, ResaveWritesUnchangedLoginsBackAsStored) {
    ScratchDir dir;
    const std::string in = dir.File("in.qpf"), out = dir.File("out.qpf");
    // Each round saves ten new user names, one per slot, with fresh IVs. Over 40 rounds this gives
    // the default key hundreds of chances to appear to open a login.
    for (int round = 0; round < 40; ++round) {
        ProjectState s;
        AddNewDevice(s);
        for (int slot = 0; slot < kBlueUserCount; ++slot)
            s.devices[0]->cfg.deviceInfo.BlueUserArr[static_cast<std::size_t>(slot)] =
                TBlueUser{"user" + std::to_string(round * 10 + slot), "pw", false};
        ProjectWriterInfo own = FixedWriterInfo();
        own.blueUserKey = kOwnKey32;
        ASSERT_TRUE(SaveProjectFile(s, in, own));
        const auto stored = StoredLogins(in);
        ASSERT_EQ(stored.size(), 10u);
        // Loading and saving under the same key must leave every stored element unchanged. This
        // holds under the right key and under the built-in one, including the rare case where it
        // seems to decrypt a login.
        for (const std::string& key : {kOwnKey32, std::string(kDefaultBlueUserKey)}) {
            ProjectReadContext ctx;
            ctx.blueUserKey = key;
            ProjectState loaded;
            ASSERT_EQ(LoadProjectFile(loaded, in, ctx).status, LoadStatus::Ok);
            ProjectWriterInfo info = FixedWriterInfo();
            info.blueUserKey = key;
            ASSERT_TRUE(SaveProjectFile(loaded, out, info));
            ASSERT_EQ(StoredLogins(out), stored) << "round " << round;
        }
    }
}

TEST(BlueUserKeySetting, SettingsFileInUseFollowsTheWritableProgramFolder) {
    ScratchDir dir;
    const auto program = dir.path() / "program";
    const auto user = dir.path() / "user";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(user);
    // With no settings file beside the program, none is in use, and a file in the user folder
    // alone does not change that. Once the program folder holds one, its full path is returned.
    EXPECT_EQ(SettingsFileInUse(program.string(), user.string()), "");
    WriteBytes((user / "QuelixPro.ini").string(), "");
    EXPECT_EQ(SettingsFileInUse(program.string(), user.string()), "") << "a writable program folder is portable";
    WriteBytes((program / "QuelixPro.ini").string(), "");
    EXPECT_EQ(SettingsFileInUse(program.string(), user.string()), (program / "QuelixPro.ini").string());
}

// quelix reads the key from the settings file beside it (its folder is writable in a build tree).
// A portable copy of quelix reads the settings file beside it; the copy keeps the build's own
// program folder free of settings that other tests running at the same time would see.
class QuelixWithSettings : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so programDir exists before quelix and ini
    // take paths inside it.
    ScratchDir programDir;
    const std::string quelix = programDir.File("quelix");
    const std::string ini = programDir.File("QuelixPro.ini");
    void SetUp() override {
        const std::string built = std::string(QX_BINARY_DIR) + "/cli/quelix";
        if (!std::filesystem::exists(built)) GTEST_SKIP() << "quelix not built";
        std::filesystem::copy_file(built, quelix);
    }
    int Run(const std::string& args, const std::string& errFile) const {
        // Standard output is discarded and standard error goes to errFile. A child that did not
        // exit normally, for example one ended by a signal, gives -1 instead of an exit code.
        const int rc = std::system((quelix + " --lang en " + args + " >/dev/null 2>" + errFile).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

// With the matching key, resave exits 0 and prints nothing. With a 33-character key, which the
// settings reject, show and resave both exit 2 with an ERR1067 message, and resave writes no
// output file.
TEST_F(QuelixWithSettings, ProjectCommandsUseTheKeyAndNeverPrintIt) {
    ScratchDir dir;
    const std::string in = dir.File("in.qpf"), out = dir.File("out.qpf"), err = dir.File("err.txt");
    const ProjectState s = SavedWithOwnKey(in);

    WriteBytes(ini, "[Security]\nBlueUserKey=" + kOwnKey32 + "\n");
    ASSERT_EQ(Run("--yes project resave " + in + " " + out, err), 0) << ReadBytes(err);
    EXPECT_EQ(ReadBytes(err), "") << "every credential decrypts with the set key";
    ProjectState back;
    Collecting c;
    c.ctx.blueUserKey = kOwnKey32;
    ASSERT_EQ(LoadProjectFile(back, out, c.ctx).status, LoadStatus::Ok);
    EXPECT_EQ(back.devices[0]->cfg.deviceInfo.BlueUserArr[0].szUser, s.devices[0]->cfg.deviceInfo.BlueUserArr[0].szUser);

    WriteBytes(ini, "[Security]\nBlueUserKey=" + kOwnKey32 + "X\n");
    EXPECT_EQ(Run("project show " + in, err), 2);
    const std::string message = ReadBytes(err);
    EXPECT_EQ(message.rfind("ERR1067 ", 0), 0u) << message;
    // Searching for the first eight characters of the configured value shows that the message does
    // not echo it.
    EXPECT_EQ(message.find(kOwnKey32.substr(0, 8)), std::string::npos) << "the key is never shown";
    EXPECT_EQ(Run("--yes project resave " + in + " " + dir.File("never.qpf"), err), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.qpf")));
}

// Another key than the project's: resave keeps the logins as stored and says so with exit 3.
TEST_F(QuelixWithSettings, ResaveUnderAnotherKeyKeepsTheLoginsAndSaysSo) {
    ScratchDir dir;
    const std::string in = dir.File("in.qpf"), out = dir.File("out.qpf"), err = dir.File("err.txt");
    SavedWithOwnKey(in);
    WriteBytes(ini, "");  // the built-in key
    // The built-in key cannot open the logins, yet resave still writes the file. It exits 3, logs
    // ERR1070 and copies the stored texts unchanged, and show also exits 3.
    EXPECT_EQ(Run("--yes project resave " + in + " " + out, err), 3);
    EXPECT_NE(ReadBytes(err).find("E ERR1070 Bluetooth user 0 of device 1 cannot be decrypted"), std::string::npos)
        << ReadBytes(err);
    EXPECT_EQ(StoredLogins(out), StoredLogins(in));
    EXPECT_EQ(Run("project show " + in, err), 3);
}

// The simulator reads and writes project files under the same key as quelix.
TEST(BlueUserKeySetting, SimulatorProjectsUseTheKeyOfItsSettingsFile) {
    const std::string built = std::string(QX_BINARY_DIR) + "/sim/quelix-sim";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "quelix-sim not built";
    ScratchDir programDir, dir;
    const std::string sim = programDir.File("quelix-sim"), ini = programDir.File("QuelixPro.ini");
    std::filesystem::copy_file(built, sim);
    const std::string in = dir.File("in.qpf"), out = dir.File("out.qpf"), link = dir.File("port");
    const ProjectState s = SavedWithOwnKey(in);

    WriteBytes(ini, "[Security]\nBlueUserKey=" + kOwnKey32 + "\n");
    // The child runs the simulator, which is taken as ready once the link file appears. SIGTERM
    // then stops it, and it must exit 0 after dumping the project to out.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(sim.c_str(), sim.c_str(), "--link", link.c_str(), "--project", in.c_str(), "--dump", out.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The link is polled every 10 ms up to 300 times, giving the simulator about 3 seconds to
    // start.
    for (int i = 0; i < 300 && !std::filesystem::exists(link); ++i) ::usleep(10'000);
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ProjectState back;
    Collecting c;
    c.ctx.blueUserKey = kOwnKey32;
    ASSERT_EQ(LoadProjectFile(back, out, c.ctx).status, LoadStatus::Ok);
    const TBlueUser& want = s.devices[0]->cfg.deviceInfo.BlueUserArr[0];
    ASSERT_FALSE(want.szUser.empty());
    EXPECT_EQ(back.devices[0]->cfg.deviceInfo.BlueUserArr[0].szUser, want.szUser);
    EXPECT_EQ(back.devices[0]->cfg.deviceInfo.BlueUserArr[0].szPw, want.szPw);
    EXPECT_TRUE(c.lines.empty()) << c.lines.front();

    WriteBytes(ini, "[Security]\nBlueUserKey=short\n");
    const std::string err = dir.File("err.txt");
    // A five-character key is rejected, so the simulator must stop with exit 2 and an ERR1067 line
    // prefixed by its name. timeout bounds a run that never ends, and timeout's own exit status
    // would then fail the check.
    const int rc = std::system(("timeout 20 " + sim + " --project " + in + " 2>" + err).c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << rc;
    EXPECT_EQ(ReadBytes(err).rfind("quelix-sim: ERR1067 ", 0), 0u) << ReadBytes(err);
}

}  // namespace
}  // namespace qx::test
