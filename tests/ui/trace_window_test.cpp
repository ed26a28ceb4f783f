// The trace window against a simulated device's trace stream, and with recorded raw traces.
#include "trace/trace_window.h"

#include <QFile>
#include <QTimer>
#include <QTest>
#include <QSignalSpy>
#include <QLineEdit>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "close_ways.h"
#include "link_window_fixture.h"
#include "model/codepage.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "trace/bus_status_view.h"
#include "trace/trace_decoders.h"
#include "trace/trace_text.h"
#include "trace_streams.h"
#include "trace_pane_text.h"

namespace qx::ui {
namespace {

using qx::test::Lines;
using qx::test::ReadFile;
using qx::test::Stamped;
using qx::test::WithoutTime;

// The decoded lines of a saved pane without their time: all between the trace's header and its end block.
std::vector<std::string> DecodedLines(const std::string& pane) {
    // The saved pane starts with a header and ends with a three-line block. Decoded lines begin
    // two lines after the version tag and stop before the last three lines. With the tag at index
    // k in ten lines, indices k+2 to 6 are returned. With five lines from the tag onward, nothing
    // is returned.
    const std::vector<std::string> all = Lines(pane);
    const auto version = std::find(all.begin(), all.end(), "TraceVersion: trcVersion2");
    std::vector<std::string> out;
    if (version == all.end() || all.end() - version < 5) return out;
    for (auto it = version + 2; it != all.end() - 3; ++it) out.push_back(WithoutTime(*it));
    return out;
}

// What the offline decoding (quelix trace decode) makes of a raw trace, readable, without time.
std::vector<std::string> OfflineLines(TraceDecoderKind kind, const std::string& raw) {
    FakeClock clock;
    auto decoder = MakeTraceDecoder(kind, clock);
    std::vector<std::string> out;
    // Only events with readable or hex text count. Both are empty for events that produce no line.
    decoder->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view) {
        if (!a.empty() || !h.empty()) out.push_back(WithoutTime(ReadableCp1252(a)));
    };
    // The decoder runs on a fake clock, and times are stripped, so only the text is compared with
    // the window's panes.
    DecodeRecording(*decoder, raw);
    return out;
}

class TraceWindowTest : public LinkWindowTest {
protected:
    // Waits for a condition with up to 1000 rounds. Each round lets Qt handle events for up to 5
    // ms and then sleeps 5 ms, so a wait tops out at a few seconds. The last check happens after
    // the loop, so a condition met in the final round still counts.
    template <class Pred>
    static bool Until(Pred done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // The default devices carry an older build, which the window refuses to trace. Every test that
    // needs a running trace calls this first.
    void NewFirmware() {
        for (auto& d : bus.devices()) d.buildText = "Jan 15 2024 12:00:00";
    }
    TraceWindow::Seams Seams(std::size_t maxLines = TraceWindow::kMaxLines) {
        // Each window gets the fixture's worker, link context and scripted dialogs, the temporary
        // directory as its folder, and a pane line limit. The limit is lowered only by the tests
        // that overflow it.
        return {*worker, lctx, dialogs, dir.Slash(), nullptr, maxLines};
    }
    QString Path(const char* name) const { return QString::fromStdString(dir.Slash() + name); }
    test::TempDir dir;
};

TEST_F(TraceWindowTest, ATraceShownStoppedAndSavedDecodesOfflineToTheSavedText) {
    NewFirmware();
    lctx.lang = Lang::De;  // the header speaks the program's language, which the link shares
    TraceWindow w(Seams(), Lang::De);
    w.show();
    ASSERT_TRUE(w.Start());
    // A second Start while a trace runs is refused.
    EXPECT_FALSE(w.Start()) << "one trace at a time";
    ASSERT_TRUE(Until([&] { return w.lineCount() >= 60; }));
    SaveScreenshot(w, QStringLiteral("trace_window_live_de"));
    w.Stop();
    ASSERT_TRUE(Until([&] { return !w.running(); }));
    // Stop only sends the command. The test waits until running() is false before checking that
    // the simulated stream ended.
    EXPECT_EQ(bus.stream(), sim::StreamKind::None) << "the stop command reached the device";
    const QString text = w.readableText();
    EXPECT_TRUE(text.contains(QStringLiteral("Geräte ID   : QX0000000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("Trace beendet : ")));
    EXPECT_TRUE(text.contains(QStringLiteral("RX < <ACK><STX>M0001/01 Rauch Lager 2<ETX>")));
    // Nothing is asked while tracing, stopping and reading back.
    EXPECT_TRUE(shown.empty());

    ASSERT_TRUE(w.SaveTo(Path("run.TRC")));
    // One save writes separate raw, readable and hex files derived from the given name.
    const TraceFileNames names = TraceFileNamesOf(dir.Slash() + "run");
    const std::string raw = ReadFile(names.raw);
    // The raw file holds exactly the bytes the window collected, starting with the version tag.
    EXPECT_EQ(raw, w.rawData());
    ASSERT_TRUE(raw.starts_with("trcVersion2"));
    const std::vector<std::string> live = DecodedLines(ReadFile(names.text));
    ASSERT_GT(live.size(), 30u);
    EXPECT_EQ(DecodedLines(ReadFile(names.hex)).size(), live.size());
    // The readable file matches the pane text character for character, times included.
    EXPECT_EQ(QString::fromStdString(ReadFile(names.text)), text);
    // At most the lines pending at the stop (one a channel) come on top offline.
    const std::vector<std::string> offline = OfflineLines(TraceDecoderKind::Default, raw);
    // The offline count may exceed the live count by up to two, and the live lines must be a
    // prefix of the offline ones.
    ASSERT_GE(offline.size(), live.size());
    EXPECT_LE(offline.size(), live.size() + 2);
    for (std::size_t i = 0; i < live.size(); ++i) ASSERT_EQ(offline[i], live[i]) << i;

    // A second run appends: two version tags in the raw data; closing it unsaved asks once.
    const int before = w.lineCount();
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return w.lineCount() >= before + 30; }));
    answer = DialogAnswer::No;
    w.close();
    EXPECT_FALSE(w.running()) << "closing ends the trace";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Möchten Sie die Trace Daten speichern ?"));
    const std::string all = w.rawData();
    // The second run's tag starts right where the first run's bytes end, so the first run's saved
    // bytes stay untouched at the front.
    EXPECT_EQ(all.find("trcVersion2", 1), raw.size());
    // The test ends only once the worker has nothing left to do.
    EXPECT_TRUE(Until([&] { return !worker->Busy(); }));
}

TEST_F(TraceWindowTest, EveryWayOfClosingAsksToSaveAnUnsavedTrace) {
    NewFirmware();
    for (const CloseWay& way : CloseWays()) {
        SCOPED_TRACE(way.name);
        // Show builds a window owned through the host. QPointer turns null if a close way deletes
        // it.
        QPointer<TraceWindow> w = TraceWindow::Show(Seams(), Lang::En, &host);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_Start")), Qt::LeftButton);
        ASSERT_TRUE(Until([&] { return w->lineCount() >= 20; }));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_Stop")), Qt::LeftButton);
        ASSERT_TRUE(Until([&] { return !w->running(); }));
        shown.clear();
        answer = DialogAnswer::No;
        // Each way closes the window once, after shown was cleared. Exactly one save question must
        // appear, and answering No lets the close go through.
        way.close(*w, "btn_exit");
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Would you like to save the trace data?")});
        EXPECT_TRUE(!w || !w->isVisible());
        // Deleting through a null QPointer does nothing. Flushing deferred deletes ensures no
        // window from this round is left for the next.
        delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TraceWindowTest, ALongStreamKeepsThePanesAtTheirLimit) {
    NewFirmware();
    constexpr std::size_t kLimit = 300;
    TraceWindow w(Seams(kLimit), Lang::En);
    w.show();
    ASSERT_TRUE(w.Start());
    // The decoded lines, header included, run past the limit several times over.
    int most = 0;
    EXPECT_TRUE(Until([&] {
        most = std::max(most, w.lineCount());
        // Five limits' worth of dropped lines, 1500 with a limit of 300, means the panes were
        // trimmed many times.
        return w.droppedLines() >= 5 * kLimit;
    }));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("lbl_Lines"))->text().contains(QStringLiteral("older ones dropped")));
    w.Stop();
    ASSERT_TRUE(Until([&] { return !w.running(); }));
    // After the stop the panes hold exactly the limit.
    EXPECT_EQ(w.lineCount(), static_cast<int>(kLimit));
    EXPECT_LE(most, static_cast<int>(kLimit));
    EXPECT_TRUE(w.readableText().endsWith(QStringLiteral("----------------------------------------------\n")))
        << "the newest lines stay";
    // The header's device line is among the oldest, so it must be gone.
    EXPECT_FALSE(w.readableText().contains(QStringLiteral("Device ID"))) << "the oldest lines went";
}

// The panes keep the newest lines; the saved .txt and .hex keep them all, from the header on.
TEST_F(TraceWindowTest, TheSavedTextFilesHoldEveryLineAlsoThoseThePanesLetGo) {
    NewFirmware();
    constexpr std::size_t kLimit = 300;
    TraceWindow w(Seams(kLimit), Lang::En);
    w.show();
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return w.droppedLines() >= 2 * kLimit; }));
    w.Stop();
    ASSERT_TRUE(Until([&] { return !w.running(); }));
    ASSERT_TRUE(w.SaveTo(Path("long.TRC")));
    const TraceFileNames names = TraceFileNamesOf(dir.Slash() + "long");
    const std::vector<std::string> text = Lines(ReadFile(names.text)), hex = Lines(ReadFile(names.hex));
    // The text file holds every line: those still in the panes plus those dropped from them.
    ASSERT_EQ(text.size(), static_cast<std::size_t>(w.lineCount()) + w.droppedLines());
    EXPECT_EQ(hex.size(), text.size());
    // The header appears within the first 20 lines of the file, though the panes no longer have
    // it.
    EXPECT_NE(std::find(text.begin(), text.begin() + 20, "Device ID    : QX0000000001"), text.begin() + 20)
        << "the header, which the panes let go";
    const std::vector<std::string> panes = Lines(w.readableText().toStdString());
    // The pane lines must equal the file's last lines, so trimming drops from the front only.
    EXPECT_TRUE(std::equal(panes.begin(), panes.end(), text.end() - static_cast<std::ptrdiff_t>(panes.size())))
        << "the newest lines as the panes show them";
    EXPECT_TRUE(shown.empty());

    // A recording opened again: every line the offline decoding gives, however few the panes show.
    TraceWindow opened(Seams(kLimit), Lang::En);
    ASSERT_TRUE(opened.OpenFile(Path("long.TRC")));
    ASSERT_TRUE(opened.SaveTo(Path("again.TRC")));
    const std::vector<std::string> offline = OfflineLines(TraceDecoderKind::Default, ReadFile(names.raw));
    const std::vector<std::string> again = Lines(ReadFile(TraceFileNamesOf(dir.Slash() + "again").text));
    ASSERT_EQ(again.size(), offline.size());
    ASSERT_GT(again.size(), kLimit);
    // The saved line carries a time and the offline line does not, so the time is stripped before
    // comparing.
    EXPECT_EQ(WithoutTime(again.back()), offline.back());
}

TEST_F(TraceWindowTest, OldFirmwareIsRefusedWithTheHeaderShownAndTheBusViewTimerFollowsTheTrace) {
    FakeClock clock;
    BusStatusView view(clock, Lang::En, &host);
    view.show();
    // The view's timer is switched off first, so that turning it on can only come from Start.
    view.SetTimerActive(false);
    TraceWindow w(Seams(), Lang::En, &host);  // the default devices carry a 2021 build
    w.show();
    EXPECT_FALSE(view.status().TimerActive()) << "opening the window leaves the view alone";
    ASSERT_TRUE(w.Start());
    EXPECT_TRUE(view.status().TimerActive());
    // The refused trace stops by itself, and the bus view's timer is switched off again.
    ASSERT_TRUE(Until([&] { return !w.running(); }));
    EXPECT_FALSE(view.status().TimerActive());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ERR3050 Trace not possible"))) << shown[0].toStdString();
    EXPECT_TRUE(w.readableText().contains(QStringLiteral("TraceVersion: trcVersion1")));
    // A refused start still records the header and the version 1 tag, but no trace bytes.
    EXPECT_EQ(w.rawData(), "trcVersion1");
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
}

TEST_F(TraceWindowTest, AnOpenedTraceDecodesWithTheChosenDecoderAndTheSearchFindsItsLines) {
    sim::TraceStream stream;
    // Forty chunks from a simulated Redbus stream follow a version 2 tag, giving a recording that
    // the default decoder reads without heartbeat markers.
    stream.Start(sim::TraceKind::Redbus);
    std::string raw = "trcVersion2";
    for (int i = 0; i < 40; ++i) {
        const auto b = stream.Next();
        raw.append(b.begin(), b.end());
    }
    {
        // The temporary stream is flushed and closed when the statement ends, before the window
        // reads the file.
        std::ofstream(dir.Slash() + "bus.TRC", std::ios::binary) << raw;
    }
    TraceWindow w(Seams(), Lang::De);
    w.show();
    ASSERT_TRUE(w.OpenFile(Path("bus.TRC")));
    EXPECT_EQ(w.rawData(), raw);
    EXPECT_FALSE(w.readableText().contains(QStringLiteral("<HB>"))) << "automatic: the default decoder";
    // Choosing a decoder decodes the opened bytes again. The panes must then match the offline
    // Redbus decoding line for line.
    w.SetDecoder(TraceDecoderKind::Redbus);
    const std::vector<std::string> offline = OfflineLines(TraceDecoderKind::Redbus, raw);
    ASSERT_EQ(w.lineCount(), static_cast<int>(offline.size()));
    ASSERT_GT(offline.size(), 10u);
    EXPECT_TRUE(w.readableText().contains(QStringLiteral("<HB>")));

    // Searching goes from line to line and round; either case matches.
    ASSERT_TRUE(w.FindNext(QStringLiteral("<hb>")));
    const int first = w.currentLine();
    EXPECT_NE(offline[static_cast<std::size_t>(first)].find("<HB>"), std::string::npos);
    // A second search starts after the current line and so lands further down.
    ASSERT_TRUE(w.FindNext(QStringLiteral("<HB>")));
    EXPECT_GT(w.currentLine(), first);
    SaveScreenshot(w, QStringLiteral("trace_window_opened_de"));
    // A search for missing text fails and shows the German not-found label.
    EXPECT_FALSE(w.FindNext(QStringLiteral("gibt es nicht")));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbl_Found"))->text(), QStringLiteral("nicht gefunden"));

    // Saved again, the opened trace keeps its bytes and gets the text of the chosen decoder.
    ASSERT_TRUE(w.SaveTo(Path("again.TRC")));
    // The raw file is written back byte for byte, and the text file follows the chosen decoder.
    EXPECT_EQ(ReadFile(dir.Slash() + "again.TRC"), raw);
    EXPECT_EQ(Lines(ReadFile(dir.Slash() + "again.txt")).size(), offline.size());

    // Opening a missing file shows one error and leaves the loaded trace in the panes.
    EXPECT_FALSE(w.OpenFile(Path("missing.TRC")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ERR3060 Trace-Datei"))) << shown[0].toStdString();
    EXPECT_EQ(w.lineCount(), static_cast<int>(offline.size())) << "a failed open keeps what is shown";
}

TEST_F(TraceWindowTest, HelpNamesItsTopic) {
    TraceWindow w(Seams(), Lang::En);
    w.show();
    QSignalSpy help(&w, &TraceWindow::helpRequested);
    // A click on the help button emits helpRequested once, with topic number 730 as its argument.
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn_Help")), Qt::LeftButton);
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.at(0).at(0).toInt(), 730);
}

}  // namespace
}  // namespace qx::ui
