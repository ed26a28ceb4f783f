// The main window running Read Project and then Write Project (every device with a changed name and
// LZ, so each gets blocks and a restart) against three simulated devices paced at the line rate on a
// pseudo-terminal, under the offscreen platform. Prints, per command and second, the GUI thread's
// longest stall: the longest gap between two runs of a 1 ms timer, time in which the window could not
// have answered the user.
//
//   device_command_stall_bench [--rounds N]
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "block_handlers.h"
#include "pty_link.h"
#include "shell/main_window.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace {

using namespace qx;

struct Stalls {
    std::vector<qint64> perSecond;  // ns
    double seconds = 0;
};

// Runs `c` from the ribbon and samples the GUI thread until its outcome is applied.
Stalls Measure(QApplication& app, ui::MainWindow& w, ui::Cmd c) {
    Stalls s;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    bool started = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const auto second = static_cast<std::size_t>(now / 1'000'000'000);
        if (s.perSecond.size() <= second) s.perSecond.resize(second + 1, 0);
        s.perSecond[second] = std::max(s.perSecond[second], now - last);
        last = now;
        if (started && !w.deviceCommands().Running()) app.quit();
    });
    tick.start();
    QTimer::singleShot(0, &w, [&] {
        w.Run(c);
        started = true;
    });
    app.exec();
    s.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    return s;
}

void Print(const char* name, const Stalls& s) {
    std::vector<qint64> sorted = s.perSecond;
    std::sort(sorted.begin(), sorted.end());
    const qint64 worst = sorted.empty() ? 0 : sorted.back();
    const qint64 median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    std::printf("%-14s %6.1f s  longest stall %7.2f ms  median of the per-second longest %6.2f ms  (goal: under 50 ms)\n",
                name, s.seconds, worst / 1e6, median / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        std::fprintf(help ? stdout : stderr, "usage: device_command_stall_bench [--rounds N]\n");
        return help ? 0 : 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);

    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 3);
    sim::InstallBlockHandlers(bus);
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty, {}, /*pace=*/true);
    runner.Start();

    char folder[] = "/tmp/qx-stall-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    ui::ShellSetup setup;
    setup.dataFolder = std::string(folder) + "/";
    setup.settings.languageId = IdOfLang(Lang::En);
    setup.portName = setup.port.ComPort = pty.slavePath();
    std::unique_ptr<ui::MainWindow> w = ui::OpenMainWindow(setup, {});
    // Every question of the commands says go; a question to save the project (not the bench's) says No.
    w->dialogs().SetPresenter([](QWidget*, DialogKind kind, const QString&) {
        if (kind == DialogKind::YesNoCancel) return DialogAnswer::No;
        return kind == DialogKind::OkCancel ? DialogAnswer::Ok : DialogAnswer::Yes;
    });
    w->ShowStartPage(false);

    std::printf("three devices paced at the line rate; each figure is one whole command as the ribbon runs it\n");
    for (int r = 0; r < rounds; ++r) {
        Print("Read Project", Measure(app, *w, ui::Cmd::ReadProject));
        ProjectDocument& doc = w->document();
        for (int i = 0; i < doc.deviceCount(); ++i) {
            auto d = std::make_unique<TDeviceData>(doc.device(i));
            d->cfg.deviceConf.szDeviceName = "Round " + std::to_string(r) + " " + std::to_string(i);
            d->LzArr[2] = d->LzArr[2] == tLzRuhe ? tLzAlarm : tLzRuhe;
            doc.StoreIfChanged(i, *d);
        }
        Print("Write Project", Measure(app, *w, ui::Cmd::WriteProject));
        if (w->deviceCommands().lastOutcome().kind != OutcomeKind::Done)
            std::fprintf(stderr, "write project did not end done (%d)\n", static_cast<int>(w->deviceCommands().lastOutcome().kind));
    }
    w.reset();
    runner.Stop();
    std::filesystem::remove_all(folder);
    return 0;
}
