// "Read Device ID" as a user runs it: the device on the port is switched on and tells its ID, the
// downloads window looks it up at the (local) web service, and what the user accepts there becomes a
// new one-device project with that ID and firmware.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <thread>

#include "pty_link.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "web/downloads_window.h"
#include "web/local_service.h"

namespace qx::ui {
namespace {

using Clock = std::chrono::steady_clock;

// Acts on the modal dialog named `name` once `ready` holds for it; gives up (and closes whatever
// dialog is up) after 20 seconds, so a test never hangs in a modal loop.
void WhenModal(const char* name, std::function<bool(QWidget&)> ready, std::function<void(QWidget&)> act) {
    auto* timer = new QTimer;
    const auto end = Clock::now() + std::chrono::seconds(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String(name) && modal->isVisible() && ready(*modal)) {
            timer->deleteLater();
            act(*modal);
        } else if (Clock::now() > end) {
            timer->deleteLater();
            ADD_FAILURE() << name << " never became ready";
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        }
    });
    timer->start(20);
}

QPushButton* Button(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

bool Usable(QPushButton* b) { return b && b->isVisible() && b->isEnabled(); }

class NewDeviceProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new test::LocalService(false, 5.0); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        sim::AddDefaultDevices(bus, 1);
        bus.devices()[0].data.cfg.deviceInfo.DeviceId = "NEWDEVICE001";
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        ShellSetup s;
        s.dataFolder = dir.Slash();
        s.settings.languageId = IdOfLang(Lang::En);
        s.settings.pathProjects = dir.path().string();
        s.settings.menueOptionDeviceId = true;  // shows the ribbon's "Search Device" group
        s.settings.web.host = service->host();
        s.settings.web.caFile = service->caFile();
        s.portName = pty.slavePath();
        s.port.ComPort = s.portName;
        SilentDialogs quiet;
        s.catalogue = AppServices(s.dataFolder).Catalogue(quiet, Lang::En);
        w = OpenMainWindow(s, {});
        w->dialogs().SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            shown.push_back(text.toStdString());
            return DialogAnswer::Yes;
        });
        w->resize(1280, 720);
        w->ShowStartPage(false);
    }
    void TearDown() override {
        w.reset();
        runner->Stop();
    }
    void ClickReadId() {
        Ribbon& r = w->ribbon();
        for (int i = 0; i < r.count(); ++i)
            for (QToolButton* b : r.widget(i)->findChildren<QToolButton*>())
                if (b->defaultAction() == r.action(Cmd::ReadId)) {
                    r.setCurrentIndex(i);
                    QApplication::processEvents();
                    ASSERT_TRUE(b->isVisible() && b->isEnabled());
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        FAIL() << "no Read Device ID button";
    }
    // Ready once the dialog found an ID; the first look at the open dialog switches the device on.
    std::function<bool(QWidget&)> PressResetOnce() {
        return [this, pressed = false](QWidget& d) mutable {
            if (!std::exchange(pressed, true)) bus.PowerUp();
            return Usable(Button(d, "btn_OK"));
        };
    }
    std::string Shown() const {
        std::string all;
        for (const auto& s : shown) all += s + "|";
        return all;
    }

    static test::LocalService* service;
    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    test::TempDir dir;
    std::unique_ptr<MainWindow> w;
    std::vector<std::string> shown;
};

test::LocalService* NewDeviceProjectTest::service = nullptr;

TEST_F(NewDeviceProjectTest, TheAcceptedIdAndFirmwareBecomeANewOneDeviceProject) {
    // The user presses the device's reset key once the dialog listens; its start-up text gives the ID,
    // which the user takes.
    WhenModal("TForm_NewDevice", PressResetOnce(), [](QWidget& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("edt_DeviceId"))->text(), QStringLiteral("NEWDEVICE001"));
        QTest::mouseClick(Button(d, "btn_OK"), Qt::LeftButton);
        // The downloads window: Read, then take what the service knows.
        WhenModal("TForm_Download", [](QWidget& dl) { return Usable(Button(dl, "btn_read")); }, [](QWidget& dl) {
            EXPECT_EQ(dl.findChild<QLineEdit*>(QStringLiteral("edt_DeviceId"))->text(), QStringLiteral("NEWDEVICE001"));
            QTest::mouseClick(Button(dl, "btn_read"), Qt::LeftButton);
            WhenModal("TForm_Download", [](QWidget& d2) { return Usable(Button(d2, "btn_Accept")); }, [](QWidget& d2) {
                SaveScreenshot(d2, QStringLiteral("downloads_new_device"));
                QTest::mouseClick(Button(d2, "btn_Accept"), Qt::LeftButton);
            });
        });
    });
    ClickReadId();

    const ProjectDocument& doc = w->document();
    ASSERT_EQ(doc.deviceCount(), 1) << Shown();
    const TDevInfoRec& info = doc.device(0).cfg.deviceInfo;
    EXPECT_EQ(info.DeviceId, "NEWDEVICE001");
    EXPECT_EQ(info.szFirmware, "BOSC_B800_QRED_13b02");
    EXPECT_EQ(info.Zentrale, "BMC 800 Netz");
    EXPECT_EQ(info.DeviceName, "Quelix Redundanzmodul");
    EXPECT_EQ(info.devRelease, 13);
    EXPECT_TRUE(doc.changed()) << "a new project is unsaved";
    auto* tree = w->findChild<ProjectTree*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->DeviceNode(0), nullptr);
    SaveScreenshot(*w, QStringLiteral("new_device_project"));
}

// Cancel in the downloads window: the command ends with the cleared, empty project.
TEST_F(NewDeviceProjectTest, CancelInTheDownloadsWindowLeavesAnEmptyProject) {
    WhenModal("TForm_NewDevice", PressResetOnce(), [](QWidget& d) {
        QTest::mouseClick(Button(d, "btn_OK"), Qt::LeftButton);
        WhenModal("TForm_Download", [](QWidget& dl) { return Usable(Button(dl, "btn_Ok")); },
                  [](QWidget& dl) { QTest::mouseClick(Button(dl, "btn_Ok"), Qt::LeftButton); });
    });
    ClickReadId();
    EXPECT_EQ(w->document().deviceCount(), 0) << Shown();
}

}  // namespace
}  // namespace qx::ui
