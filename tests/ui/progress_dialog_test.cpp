/*
 * Drives the progress dialog through the operation runner against a simulated device. The fixture
 * builds a link, moves it into a LinkWorker and wraps that in an OperationRunner, which toggles
 * the dialog and advances the test clock in place of waiting. Every question the link asks goes to
 * a presenter that records its text and whether the dialog was visible, and answers Ok. One test
 * cancels a text read while the wire responder holds it. The other drives the dialog directly from
 * a second thread and checks Escape, close and a fresh show.
 */
#include "link/progress_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <thread>

#include "common/qt_seams.h"
#include "screenshot.h"
#include "link/transfers/operation_runner.h"
#include "link/transfers/text_transfers.h"
#include "text_memory.h"
#include "transfers/transfer_fixture.h"

namespace qx::ui {
namespace {

// Pumps GUI events in 5 ms slices for at most 400 rounds, roughly two to four seconds, so queued
// calls from other threads reach the dialog. It returns done() once more, so a condition met in
// the last round still counts.
template <class Pred>
bool ProcessUntil(Pred done) {
    for (int i = 0; i < 400 && !done(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// A text read from the simulated device on the link worker, in the dialog, with the link's questions
// shown on the GUI thread. The device holds its fifth text request until the user has pressed Cancel,
// so the press lands in the middle of the read whatever the machine's speed.
class ProgressDialogTest : public test::TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        sim::InstallTextHandlers(bus, texts);
        for (int i = 0; i < 10; ++i) {
            TFatDataType r;
            r.sLinie = std::to_string(100 + i);
            r.sMelder = std::to_string(1 + i);
            r.AlText1 = "Brand " + std::to_string(i);
            Dev().data.FatTexte.push_back(r);
        }
        // The test body reads questions under the same lock, so each entry is added under mu.
        gui.SetPresenter([this](QWidget*, DialogKind, const QString& text) {
            std::lock_guard lock(mu);
            questions.push_back({text, pgb.isVisible()});
            return DialogAnswer::Ok;
        });
        BuildLink(gui);
        link->EvaluatePortState();
        // Every write to the simulated wire passes through Hold before it gets its normal
        // response.
        wire->SetResponder([this](const Bytes& b) { return Hold(b); });
        // link is moved into the worker, so from here on the fixture reaches it only through
        // worker and runner.
        worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
        // The runner's wait callback advances the test clock by the requested milliseconds instead
        // of sleeping.
        runner = std::make_unique<OperationRunner>(*worker, pgb, executor, gui, [this](bool v) { pgb.ShowFor(v); },
                                                   [this](int ms) { clock.Advance(ms); });
    }
    void TearDown() override {
        // Abort comes before the worker is destroyed, so a worker still blocked in a GUI question
        // is released first.
        gui.Abort();
        worker.reset();
    }

    Bytes Hold(const Bytes& written) {
        // Short-circuiting means only frames longer than three bytes that start with kStx and
        // carry 'E' third are counted. On the fifth such frame the worker thread blocks under mu.
        if (written.size() > 3 && written[0] == kStx && written[2] == 'E' && ++textRequests == 5) {
            std::unique_lock lock(mu);
            held = true;
            // The predicate makes the wait end only once UserCancel is set, even on a spurious
            // wakeup. The five-second limit keeps a missed click from hanging the test.
            cv.wait_for(lock, std::chrono::seconds(5), [this] { return pgb.UserCancel.load(); });
        }
        return Respond(written);
    }
    bool Held() {
        std::lock_guard lock(mu);
        return held;
    }

    QWidget window;
    ProgressDialog pgb{&window};
    GuiExecutor executor{&window};
    GuiDialogs gui{&window};
    std::shared_ptr<sim::TextMemoryStore> texts = std::make_shared<sim::TextMemoryStore>();
    std::unique_ptr<LinkWorker> worker;
    std::unique_ptr<OperationRunner> runner;
    std::mutex mu;
    std::condition_variable cv;
    bool held = false;
    int textRequests = 0;  // worker thread only
    struct Question {
        QString text;
        bool dialogVisible;
    };
    std::vector<Question> questions;
};

TEST_F(ProgressDialogTest, CancelEndsTheRunningTextReadAndTheDialogCloses) {
    auto dev = std::make_shared<TDeviceData>();
    auto report = std::make_shared<TextReadReport>();
    std::optional<bool> result;
    // dev and report are shared pointers captured by value, so they stay alive for the job on the
    // worker; the completion callback only sets result.
    ASSERT_TRUE(runner->Submit<bool>(
        [dev, report](TransferEnv& env, Progress* p) { return TextTransfers(env).ReadTexte(*dev, 1, p, report.get()); },
        [&](bool ok) { result = ok; }));

    // First wait until the worker is parked on the fifth request, then until the dialog is shown;
    // the read cannot have finished yet.
    ASSERT_TRUE(ProcessUntil([&] { return Held(); }));
    ASSERT_TRUE(ProcessUntil([&] { return pgb.isVisible(); }));
    EXPECT_TRUE(pgb.isModal());
    EXPECT_FALSE(result.has_value());
    // The click sets UserCancel; notify_all then wakes Hold, whose predicate is now true.
    QTest::mouseClick(pgb.findChild<QPushButton*>("btn_Cancel"), Qt::LeftButton);
    cv.notify_all();

    ASSERT_TRUE(ProcessUntil([&] { return result.has_value() && !pgb.isVisible(); }));
    EXPECT_TRUE(*result);  // a cancelled read keeps what came
    EXPECT_TRUE(report->cancelled);
    // Only the texts read before the cancel took effect are kept, far fewer than the ten on the
    // device.
    EXPECT_EQ(dev->FatTexte.size(), 3u);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "WRN9021"));
    // Fewer than ten text requests shows the read stopped early instead of running to its end.
    EXPECT_LT(textRequests, 10);
    std::lock_guard lock(mu);
    ASSERT_FALSE(questions.empty());
    EXPECT_TRUE(questions.front().text.contains("Expected number: 10")) << questions.front().text.toStdString();
    EXPECT_TRUE(questions.front().dialogVisible);  // asked while the operation still ran
}

TEST_F(ProgressDialogTest, ShowsTheOperationsLabelAndProgressFromAnyThread) {
    pgb.SetLanguage(Lang::En);
    pgb.ShowFor(true);
    EXPECT_EQ(pgb.windowTitle(), QStringLiteral("Data Transfer"));
    EXPECT_EQ(pgb.findChild<QLabel*>("lbl_wait")->text(), QStringLiteral("Please wait"));
    EXPECT_FALSE(pgb.windowFlags() & Qt::WindowCloseButtonHint);
    // The setters run on a plain thread; their effect is seen only after GUI events are processed,
    // hence the wait on value().
    std::thread([this] {
        pgb.SetLabel("INF9004 a\r\nb");
        pgb.SetRange(40);
        pgb.SetPosition(30);
    }).join();
    ASSERT_TRUE(ProcessUntil([&] { return pgb.value() == 30; }));
    // The label's \r\n arrives as \n.
    EXPECT_EQ(pgb.labelText(), QStringLiteral("INF9004 a\nb"));
    EXPECT_EQ(pgb.maximum(), 40);
    SaveScreenshot(pgb, "progress_dialog");

    // Escape and closing the window mean Cancel; only the operation's end hides the dialog.
    QTest::keyClick(&pgb, Qt::Key_Escape);
    EXPECT_TRUE(pgb.UserCancel);
    EXPECT_TRUE(pgb.isVisible());
    pgb.close();
    EXPECT_TRUE(pgb.isVisible());
    pgb.ShowFor(false);
    EXPECT_FALSE(pgb.isVisible());

    // A new show starts from an empty bar in the current language.
    pgb.SetLanguage(Lang::De);
    // The language is set before this show, and the show resets the bar's value from 30 to 0.
    pgb.ShowFor(true);
    EXPECT_EQ(pgb.value(), 0);
    EXPECT_EQ(pgb.findChild<QPushButton*>("btn_Cancel")->text(), QStringLiteral("Abbrechen"));
    pgb.ShowFor(false);
}

}  // namespace
}  // namespace qx::ui
