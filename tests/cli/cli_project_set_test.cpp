// quelix project set / get: fields changed with the editors' limits and rules, read back, saved in place.
#include <gtest/gtest.h>

#include "run_program.h"
#include "settings/temp_dir.h"

namespace qx::test {
namespace {

// stderr is merged into the output, so the error codes are found at the start of r.out.
ProgramResult Quelix(const std::string& args) { return RunProgram(QuelixCommand(args + " 2>&1")); }

class CliProjectSet : public ::testing::Test {
protected:
    // Every test starts from a single-device project with cb_RedActive at 1; the last refused case
    // shows that with it at 0 the bus fields are held at 1.
    void SetUp() override {
        file = (dir / "p.qpf").string();
        ASSERT_EQ(Quelix("project new " + file + " --template single").rc, 0);
        ASSERT_EQ(Quelix("project set " + file + " --device 1 cb_RedActive=1").rc, 0);
    }
    // With an empty field list the output is used below as a snapshot of the whole device.
    std::string Get(const std::string& fields) { return Quelix("project get " + file + " --device 1 " + fields).out; }

    TempDir dir;
    std::string file;
};

TEST_F(CliProjectSet, ChangesRoundTripThroughTheFile) {
    // The backslash keeps the blank from the shell, so szDeviceName receives "Foyer Süd" as a
    // single value.
    const ProgramResult set = Quelix("project set " + file +
                                     " --device 1 szDeviceName=Foyer\\ Süd cBmzAdr=7 cTxtformat=6 szTxtOffset=-12 "
                                     "Kde_Ort=Köln cb_View_Bereich=1");
    ASSERT_EQ(set.rc, 0) << set.out;
    // Each change is reported as old value -> new value.
    EXPECT_NE(set.out.find("szTxtOffset: 0 -> -12"), std::string::npos) << set.out;
    // get prints one name=value line per field, in the order the fields were asked for.
    EXPECT_EQ(Get("szDeviceName cBmzAdr cTxtformat szTxtOffset Kde_Ort cb_View_Bereich"),
              "szDeviceName=Foyer Süd\ncBmzAdr=7\ncTxtformat=6\nszTxtOffset=-12\nKde_Ort=Köln\ncb_View_Bereich=1\n");
    // The same values again: nothing to save.
    const ProgramResult again = Quelix("project set " + file + " --device 1 cBmzAdr=7");
    // An unchanged value still exits with 0; INF9232 says there was nothing to save.
    EXPECT_EQ(again.rc, 0);
    EXPECT_NE(again.out.find("INF9232"), std::string::npos) << again.out;
}

TEST_F(CliProjectSet, RefusedValuesNameTheFieldAndChangeNothing) {
    // The snapshot is compared again after every refused case, so a partly applied set would be
    // caught.
    const std::string before = Get("");
    const struct {
        std::string args, code, names;
    } cases[] = {
        {"cVexoAdr=100", "ERR9233", "from 0 to 99"},
        {"cVexoAdr=x", "ERR9233", "from 0 to 99"},
        {"szDeviceName=ABCDEFGHIJKLMNOP", "ERR9233", "at most 15 characters"},
        {"szDeviceName=\xE2\x82\xAC\xE2\x98\x83", "ERR9233", "at most 15"},
        {"cTxtformat=1", "ERR9233", "5, 2, 6, 4"},
        {"cb_RuheTexte=2", "ERR9233", "0 or 1"},
        {"szTxtOffset=10000", "ERR9233", "-9999 to 9999"},
        {"LzArr.256=1", "ERR9231", "LzArr.256"},
        // Only devices with an LZ page keep the assignment in the file.
        {"LzArr.3=2", "ERR9235", "LZ"},
        {"cVexoAdr=3 nosuchfield=1", "ERR9231", "nosuchfield"},
        {"cVexoAdr", "ERR9232", "FIELD=VALUE"},
        {"szDeviceName=\"$(printf 'a\\033[2J')\"", "ERR9233", "without control characters"},
        // The page keeps the bus fields at 1 while the VEXO bus is off.
        {"cb_RedActive=0 cVexoAdr=4", "ERR9234", "becomes 1"},
    };
    // Every refusal must exit with 2, start with its code, name the rule that was broken, and
    // print no ESC byte, not even for the value built to hold one.
    for (const auto& c : cases) {
        const ProgramResult r = Quelix("project set " + file + " --device 1 " + c.args);
        EXPECT_EQ(r.rc, 2) << c.args << '\n' << r.out;
        EXPECT_EQ(r.out.rfind(c.code, 0), 0u) << c.args << '\n' << r.out;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << c.args << '\n' << r.out;
        EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << c.args << '\n' << r.out;
    }
    // This includes the case with a valid cVexoAdr=3 followed by an unknown field: the whole set
    // is refused, not only the bad field.
    EXPECT_EQ(Get(""), before);
    // The single template has only device 1, so device 2 is refused with ERR9146.
    const ProgramResult noDevice = Quelix("project get " + file + " --device 2 cVexoAdr");
    EXPECT_EQ(noDevice.rc, 2);
    EXPECT_EQ(noDevice.out.rfind("ERR9146", 0), 0u) << noDevice.out;
}

// A project file may hold any bytes: what people read names control characters, --json keeps them exact.
TEST_F(CliProjectSet, ControlCharactersFromTheFileNeverReachTheTerminal) {
    // Plain values are set first, so that sed has known text to replace.
    ASSERT_EQ(Quelix("project set " + file + " --device 1 szDeviceName=Foyer Kde_Ort=Ulm").rc, 0);
    // sed writes raw ESC, BEL and DEL bytes into the file, bypassing the checks that project set
    // applies.
    ASSERT_EQ(RunProgram("sed -i 's/Foyer/\\x1b]0;x\\x07Foyer\\x1b[2J/; s/Ulm/Ulm\\x7f/' " + file).rc, 0);
    const struct {
        std::string args, shown;
    } cases[] = {
        {"project get " + file + " --device 1 szDeviceName", "szDeviceName=<1B>]0;x<07>Foyer<1B>[2J\n"},
        {"project get " + file + " --device 1 Kde_Ort", "Kde_Ort=Ulm<7F>\n"},
        {"project show " + file, "<1B>]0;x<07>Foyer<1B>[2J"},
    };
    // Readable output shows each control byte as <XX> in hex and must contain none of the raw
    // bytes.
    for (const auto& c : cases) {
        const ProgramResult r = Quelix(c.args);
        EXPECT_EQ(r.rc, 0) << c.args << '\n' << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.args << '\n' << r.out;
        for (const char control : {'\x1B', '\x07', '\x7F'})
            EXPECT_EQ(r.out.find(control), std::string::npos) << c.args << '\n' << r.out;
    }
    const ProgramResult json = Quelix("project get " + file + " --device 1 szDeviceName --json");
    EXPECT_NE(json.out.find("\"\\u001b]0;x\\u0007Foyer\\u001b[2J\""), std::string::npos) << json.out;
}

// The qpffat template is used here; the conflict is still saved, exit code 3 with INF9231.
TEST_F(CliProjectSet, ABusConflictIsSavedWithAWarning) {
    const std::string second = (dir / "two.qpf").string();
    ASSERT_EQ(Quelix("project new " + second + " --template qpffat").rc, 0);
    const ProgramResult r = Quelix("project set " + second + " --device 1 cb_RedActive=1 cVexoAdr=2 cVexoAnz=1");
    EXPECT_EQ(r.rc, 3) << r.out;
    EXPECT_NE(r.out.find("INF9231"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qx::test
