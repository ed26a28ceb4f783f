// The new-device dialog against a simulated device that is switched on at the line.
#include "trace/new_device_dialog.h"

#include "link_window_fixture.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

class NewDeviceDialogTest : public LinkWindowTest {
protected:
    // Pumps events for at most 5 ms and then sleeps 5 ms, for up to 1000 rounds, so it waits at
    // least 5 seconds before giving up; the result comes from one more call to `done`, so a
    // condition met in the last round still counts.
    template <class Pred>
    static bool Until(Pred done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
};

TEST_F(NewDeviceDialogTest, APowerUpWithItsIdLineFillsTheIdAndAllowsTakingIt) {
    // The device is switched on before the dialog is built, yet the dialog has no ID until events
    // run after show().
    bus.PowerUp();
    NewDeviceDialog d(*worker, Lang::En);
    EXPECT_FALSE(d.canAccept());
    d.show();
    ASSERT_TRUE(Until([&] { return d.canAccept(); }));
    EXPECT_FALSE(d.deviceId().isEmpty());
    EXPECT_TRUE(d.lines().contains(QStringLiteral("-ID: ") + d.deviceId())) << d.lines().toStdString();
    EXPECT_FALSE(d.lines().contains(QStringLiteral("\n\n"))) << "line ends add no empty lines";
    SaveScreenshot(d, QStringLiteral("new_device_dialog"));

    d.Clear();
    EXPECT_FALSE(d.canAccept());
    EXPECT_TRUE(d.deviceId().isEmpty());
    d.hide();
    // Polled rather than checked once, since the worker may still report Busy() for a while after
    // hide().
    EXPECT_TRUE(Until([&] { return !worker->Busy(); })) << "hiding ends the listening";
}

}  // namespace
}  // namespace qx::ui
