/*
 * Tests PortDialog, which lists serial ports from a supplier function, explains why the chosen
 * port cannot be used, and returns a choice from Ask. The fixture gives the dialog a lambda over a
 * mutex-guarded port list, so a test can plug or unplug a port and call PortsChanged from another
 * thread. ProcessUntil then waits for the list to catch up on the GUI thread. The last test writes
 * a simulator link announcement under a temporary XDG_RUNTIME_DIR and checks how the dialog lists
 * and describes that link.
 */
#include "link/port_dialog.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <thread>

#include "screenshot.h"

namespace qx::ui {
namespace {

// Up to 200 rounds of at most 5 ms of events plus a 5 ms sleep, so at least one second passes
// before it gives up; the result comes from one more call to `done`.
template <class Pred>
bool ProcessUntil(Pred done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A machine whose ports the test plugs in and out; names no real machine has.
class PortDialogTest : public ::testing::Test {
protected:
    // Returns a copy taken under the lock, so the dialog gets a snapshot while another thread may
    // change the list.
    std::vector<SerialPortInfo> Ports() {
        std::lock_guard lock(mu);
        return ports;
    }
    void Plug(SerialPortInfo p) {
        std::lock_guard lock(mu);
        ports.push_back(std::move(p));
    }
    // Removes every entry with that path.
    void Unplug(const std::string& path) {
        std::lock_guard lock(mu);
        std::erase_if(ports, [&](const auto& p) { return p.path == path; });
    }
    // Reads one cell of the port combo's model; the tests use column 1 for the adapter description
    // and column 2 for the by-id path.
    QString Cell(int row, int column) { return dialog.findChild<QComboBox*>("cbx_Com")->model()->index(row, column).data().toString(); }

    std::mutex mu;
    // ttyQX10 comes before ttyQX2 here, yet the first test expects ttyQX2 listed first, a numeric
    // order rather than a text order; a false last field gives the no-permission explanation in
    // ExplainsWhyAPortCannotBeUsed.
    std::vector<SerialPortInfo> ports{
        {"/dev/ttyQX10", "/dev/serial/by-id/usb-Acme_Ten-if00", "Acme Ten", true},
        {"/dev/ttyQX2", "/dev/serial/by-id/usb-Acme_Two-if00", "Acme Two", true},
    };
    // Declared after `mu` and `ports`, which are initialised first in declaration order, so the
    // supplier works from construction on.
    PortDialog dialog{nullptr, [this] { return Ports(); }};
    // Starting choice: ttyQX2, no log file, 57600.
    InterfaceSettings current{"/dev/ttyQX2", false, "57600"};
};

TEST_F(PortDialogTest, ListsPortsNaturallyWithAdapterAndStableNameAndFollowsPlugEvents) {
    dialog.SetLanguage(Lang::En);
    dialog.Load(current);
    EXPECT_EQ(dialog.ListedPorts(), (std::vector<std::string>{"/dev/ttyQX2", "/dev/ttyQX10"}));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Acme Two"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("/dev/serial/by-id/usb-Acme_Ten-if00"));
    EXPECT_TRUE(dialog.Explanation().isEmpty());

    // Events come on the monitor's thread; the list follows on the GUI thread and the choice stays.
    Plug({"/dev/ttyQX3", "", "Beta Serial", true});
    // Called from a separate thread and joined; the listed ports change only after the GUI thread
    // processes events.
    std::thread([&] { dialog.PortsChanged(); }).join();
    ASSERT_TRUE(ProcessUntil([&] { return dialog.ListedPorts().size() == 3; }));
    // ttyQX3 sorts between ttyQX2 and ttyQX10.
    EXPECT_EQ(dialog.ListedPorts()[1], "/dev/ttyQX3");
    EXPECT_EQ(dialog.Chosen().ComPort, "/dev/ttyQX2");

    Unplug("/dev/ttyQX2");
    std::thread([&] { dialog.PortsChanged(); }).join();
    ASSERT_TRUE(ProcessUntil([&] { return dialog.ListedPorts().size() == 2; }));
    // The unplugged port stays chosen, and the explanation reports it as missing.
    EXPECT_EQ(dialog.Chosen().ComPort, "/dev/ttyQX2");
    EXPECT_TRUE(dialog.Explanation().startsWith("ERR9142 The port /dev/ttyQX2 does not exist")) << dialog.Explanation().toStdString();
    SaveScreenshot(dialog, "port_dialog");
    auto* combo = dialog.findChild<QComboBox*>("cbx_Com");
    dialog.show();
    // The popup is opened on a shown dialog so the window of its view can be captured.
    combo->showPopup();
    SaveScreenshot(*combo->view()->window(), "port_dialog_list");
    combo->hidePopup();
}

TEST_F(PortDialogTest, ExplainsWhyAPortCannotBeUsed) {
    Plug({"/dev/ttyQX4", "", "Locked", false});
    dialog.SetLanguage(Lang::En);
    dialog.Load({"/dev/ttyQX4", true, "115200"});
    EXPECT_TRUE(dialog.Explanation().startsWith("ERR9140 No permission to open the port /dev/ttyQX4"));

    // A failure recorded for ttyQX2 is not explained while ttyQX4 is chosen; it appears once
    // ttyQX2 is loaded, and its text follows a later language switch.
    dialog.SetOpenFailure("/dev/ttyQX2", {PortOpenError::Busy, "busy", ""});
    EXPECT_FALSE(dialog.Explanation().contains("ERR9141"));  // another port is chosen
    dialog.Load(current);
    EXPECT_TRUE(dialog.Explanation().startsWith("ERR9141 The port /dev/ttyQX2 is in use by another program"));
    dialog.SetLanguage(Lang::De);
    EXPECT_TRUE(dialog.Explanation().startsWith("ERR9141 Die Schnittstelle /dev/ttyQX2 wird von einem anderen Programm"));
}

TEST_F(PortDialogTest, SaveReturnsTheChoiceAndCancelNothing) {
    // Ask returns only after a button is pressed, so each press is queued with a zero-delay timer
    // on the dialog and runs inside Ask; `before` changes the controls first.
    auto press = [&](const char* button, std::function<void()> before = {}) {
        QTimer::singleShot(0, &dialog, [this, button, before] {
            if (before) before();
            dialog.findChild<QPushButton*>(button)->click();
        });
    };
    press("btn_OK", [this] {
        // Index 1 is ttyQX10 in the sorted list.
        dialog.findChild<QComboBox*>("cbx_Com")->setCurrentIndex(1);
        dialog.findChild<QComboBox*>("cbx_Speed")->setCurrentText("19200");
        dialog.findChild<QCheckBox*>("cb_Logfile")->setChecked(true);
    });
    const auto saved = dialog.Ask(current);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ComPort, "/dev/ttyQX10");
    EXPECT_EQ(saved->MaxFlashSpeed, "19200");
    EXPECT_TRUE(saved->ComLogActive);

    // What the dialog showed on opening is what it was given, not its last state.
    press("btn_Cancel", [this] {
        // These run inside the second Ask, after the first Ask had changed all three controls.
        EXPECT_EQ(dialog.Chosen().ComPort, current.ComPort);
        EXPECT_EQ(dialog.Chosen().MaxFlashSpeed, "57600");
        EXPECT_FALSE(dialog.Chosen().ComLogActive);
    });
    EXPECT_FALSE(dialog.Ask(current).has_value());
}

TEST_F(PortDialogTest, APortTheSystemDoesNotListCanBeTypedIn) {
    dialog.Load(current);
    // The trailing space is expected to be trimmed from the chosen port.
    dialog.findChild<QComboBox*>("cbx_Com")->setEditText("/dev/pts/7 ");
    EXPECT_EQ(dialog.Chosen().ComPort, "/dev/pts/7");
    dialog.findChild<QComboBox*>("cbx_Com")->setEditText("");
    // An empty port name disables OK.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("btn_OK")->isEnabled());
}

TEST_F(PortDialogTest, EveryControlHasAnAccessibleName) {
    for (Lang l : {Lang::De, Lang::En}) {
        dialog.SetLanguage(l);
        // The hint label also needs an accessible name, in both languages.
        for (const char* name : {"cbx_Com", "cbx_Speed", "cb_Logfile", "btn_OK", "btn_Cancel", "lbl_PortHint"}) {
            const auto* w = dialog.findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
        }
    }
    dialog.SetLanguage(Lang::En);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure PC Interface"));
}

// What `quelix ports --all` lists is what the dialog offers: a running simulator's link, described as
// such, beside the machine's ports; the port a device answered on says so.
TEST(PortDialogChoice, ListsRunningSimulatorsAndNamesThePortThatAnswered) {
    // Runtime directory for this test, named by process id, with a quelix-sim folder for the
    // announcement.
    const std::filesystem::path runtime = std::filesystem::temp_directory_path() / ("qx-port-choice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(runtime / "quelix-sim");
    const std::string link = (runtime / "sim-link").string();
    { std::ofstream(link) << ""; }
    // Announces the link with 2 devices and this process's id, which the dialog is expected to
    // show as "quelix-sim, 2 devices".
    const SimLinkInfo announced{link, 2, static_cast<long>(::getpid())};
    { std::ofstream(runtime / "quelix-sim" / "1.link") << SimLinkFileText(announced); }
    // The previous value is kept and restored at the end, or the variable is unset if there was
    // none.
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    // Built without a supplier from the test; the announced link must still appear among its
    // ports.
    PortDialog dialog;
    dialog.SetLanguage(Lang::En);
    dialog.Load({link, false, "57600"});
    const std::vector<std::string> listed = dialog.ListedPorts();
    EXPECT_NE(std::find(listed.begin(), listed.end(), link), listed.end());
    const auto* model = dialog.findChild<QComboBox*>("cbx_Com")->model();
    const int row = static_cast<int>(std::find(listed.begin(), listed.end(), link) - listed.begin());
    EXPECT_EQ(model->index(row, 1).data().toString(), QStringLiteral("quelix-sim, 2 devices"));
    EXPECT_TRUE(dialog.Explanation().isEmpty());

    // Marking address 1 as answering on the link appends ", answers" to its description and sets
    // the explanation.
    dialog.SetAnsweringPort(link, 1);
    EXPECT_EQ(model->index(row, 1).data().toString(), QStringLiteral("quelix-sim, 2 devices, answers"));
    EXPECT_EQ(dialog.Explanation(), QStringLiteral("The device at address 1 answers on this port"));
    SaveScreenshot(dialog, "port_dialog_simulator_en");

    if (before) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    // Removes the runtime directory with the announcement and the link file.
    std::filesystem::remove_all(runtime);
}

}  // namespace
}  // namespace qx::ui
