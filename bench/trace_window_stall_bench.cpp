// The trace window fed a continuous trace at 115200 baud (the simulated device, paced at the line
// rate, on a pseudo-terminal) for --seconds seconds (60 by default), under the offscreen platform.
// Prints, per second, the GUI thread's longest stall: the longest gap between two runs of a 1 ms
// timer, so a gap is time in which the window could not have answered the user.
//
//   trace_window_stall_bench [--seconds N] [--max-lines N]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "common/qt_seams.h"
#include "link/device_link.h"
#include "link/link_worker.h"
#include "link/posix_serial_port.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "trace/trace_window.h"

namespace {

int OptionOf(int argc, char** argv, const char* name, int otherwise) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
    return otherwise;
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        const bool known = std::strcmp(argv[i], "--seconds") == 0 || std::strcmp(argv[i], "--max-lines") == 0;
        if (help || !known) {
            std::fprintf(help ? stdout : stderr, "usage: trace_window_stall_bench [--seconds N] [--max-lines N]\n");
            return help ? 0 : 2;
        }
        ++i;  // the option's value
    }
    const int seconds = OptionOf(argc, argv, "--seconds", 60);
    // A small limit shows the cost of dropping the oldest lines, which a minute at 115200 baud does not reach.
    const int maxLines = OptionOf(argc, argv, "--max-lines", static_cast<int>(qx::ui::TraceWindow::kMaxLines));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace qx;

    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 2);
    for (auto& d : bus.devices()) d.buildText = "Jan 15 2024 12:00:00";
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty, {}, /*pace=*/true);
    runner.Start();

    QWidget host;
    LinkContext lctx;
    lctx.lang = Lang::En;
    lctx.TargetDevAdr = 1;
    PostQueue post;
    ui::GuiDialogs dialogs(&host);
    dialogs.SetPresenter([](QWidget*, DialogKind, const QString& text) {
        std::fprintf(stderr, "dialog: %s\n", text.toUtf8().constData());
        return DialogAnswer::No;
    });
    auto link = std::make_unique<DeviceLink>(
        [](const std::string& name) { return std::make_unique<PosixSerialPort>(name); }, lctx, post, dialogs);
    link->SetPortName(pty.slavePath());
    LinkWorker worker(std::move(link), lctx, post);

    ui::TraceWindow w({worker, lctx, dialogs, "/tmp/", nullptr, static_cast<std::size_t>(maxLines)}, Lang::En);
    w.show();
    if (!w.Start()) {
        std::fprintf(stderr, "the trace did not start\n");
        return 1;
    }

    // The stream begins once the identity was read and the line sped up: count from the first line.
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> worst(static_cast<std::size_t>(seconds), 0);
    qint64 last = -1, begun = -1;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (begun < 0 && w.lineCount() > 20) begun = now;
        if (begun >= 0 && last >= 0) {
            const auto second = static_cast<std::size_t>((now - begun) / 1'000'000'000);
            if (second >= worst.size()) {
                app.quit();
                return;
            }
            worst[second] = std::max(worst[second], now - last);
        }
        last = now;
    });
    tick.start();
    app.exec();

    w.Stop();
    while (w.running()) QApplication::processEvents(QEventLoop::AllEvents, 10);
    const double secondsRun = static_cast<double>(clock.nsecsElapsed() - begun) / 1e9;
    std::printf("second  longest GUI stall (ms)\n");
    for (std::size_t s = 0; s < worst.size(); ++s) std::printf("%6zu  %8.2f\n", s + 1, worst[s] / 1e6);
    const qint64 max = *std::max_element(worst.begin(), worst.end());
    std::vector<qint64> sorted = worst;
    std::sort(sorted.begin(), sorted.end());
    std::printf("longest stall %.2f ms, median of the per-second longest %.2f ms (goal: under 50 ms)\n", max / 1e6,
                sorted[sorted.size() / 2] / 1e6);
    std::printf("stream: %zu raw bytes in %.1f s (%.0f bytes/s; 115200 baud carries 11520), %d lines shown, "
                "%llu dropped, peak RSS %ld MiB\n",
                w.rawData().size(), secondsRun, static_cast<double>(w.rawData().size()) / secondsRun, w.lineCount(),
                static_cast<unsigned long long>(w.droppedLines()), PeakRssKb() / 1024);
    dialogs.Abort();
    runner.Stop();
    return 0;
}
