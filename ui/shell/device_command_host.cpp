/*
 * Runs one ribbon device command at a time through DeviceCommandJobs and applies its outcome.
 * Start refuses while a job runs; otherwise it stores the shown page, settles running recordings,
 * remembers the active device, locks the window and starts the job. Apply then takes the worked
 * copy into the document, unlocks, reports, and calls after, the applied hook and the finished
 * signal in that order.
 */
#include "shell/device_command_host.h"

#include <QWidget>

#include "common/qt_seams.h"
#include "model/message_code.h"
#include "shell/shell_texts.h"
#include "trace/debug_window.h"
#include "trace/trace_window.h"

namespace qx::ui {

using namespace shelltext;

DeviceCommandHost::DeviceCommandHost(ProjectDocument& doc, DeviceCommandJobs::Seams seams, Hooks hooks,
                                     QWidget* window)
    : QObject(window), doc_(doc), seams_(seams), jobs_(seams), hooks_(std::move(hooks)), window_(window) {}

namespace {
QString CommandName(QWidget* window, Cmd c) {
    const auto* ribbon = window ? window->findChild<Ribbon*>() : nullptr;
    // Example: the action text "Read\nproject" gives "Read". Without a window or a ribbon the name
    // is empty.
    return ribbon ? ribbon->action(c)->text().section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
}
}  // namespace

bool DeviceCommandHost::StopRecordingFirst(Cmd c) {
    // Stops are collected first and run only after a Yes, so a No leaves every recording running
    // and nothing starts.
    std::vector<std::function<void()>> stops;
    for (QDialog* d : window_->findChildren<QDialog*>()) {
        if (auto* t = dynamic_cast<TraceWindow*>(d); t && t->running()) stops.push_back([t] { t->Stop(); });
        if (auto* w = dynamic_cast<DebugWindow*>(d); w && w->running()) stops.push_back([w] { w->Stop(); });
    }
    if (stops.empty()) return true;
    const std::string question = Fmt(kInf2073, seams_.link.lang, CommandName(window_, c).toStdString());
    if (seams_.dialogs.Show(DialogKind::YesNo, question) != DialogAnswer::Yes) return false;
    // The command queues behind the stream, which ends at its next step.
    for (const auto& stop : stops) stop();
    return true;
}

bool DeviceCommandHost::Start(Cmd c, DeviceCommandJobs::Body body, After after) {
    if (jobs_.Running()) return false;
    if (hooks_.storeShownPage && !hooks_.storeShownPage()) return false;
    if (!StopRecordingFirst(c)) return false;
    const int activeAtStart = doc_.state().activeDevice;
    if (hooks_.lock) hooks_.lock(true);
    const bool started = jobs_.Start(doc_, std::move(body),
                                     [this, c, activeAtStart, after](const CommandOutcome& o, const ProjectDocument& w) {
                                         Apply(c, o, w, activeAtStart, after);
                                     });
    // A job that did not start undoes the lock, so the window is not left disabled.
    if (!started && hooks_.lock) hooks_.lock(false);
    return started;
}

void DeviceCommandHost::Apply(Cmd c, const CommandOutcome& outcome, const ProjectDocument& work, int activeAtStart,
                              const After& after) {
    last_ = outcome;
    // TakeOver gets the active device from the start of the command, not the one selected now.
    doc_.TakeOver(work, activeAtStart);
    if (hooks_.lock) hooks_.lock(false);
    Report(c, outcome);
    if (after) after(outcome);
    if (hooks_.applied) hooks_.applied(c, outcome);
    emit finished(c, static_cast<int>(outcome.kind));
}

void DeviceCommandHost::Report(Cmd c, const CommandOutcome& outcome) {
    const Lang l = seams_.link.lang;
    const std::string name = CommandName(window_, c).toStdString();
    // The line starts at the Done text, so a kind outside the switch still logs a line.
    const Text* line = &kInf2074;
    switch (outcome.kind) {
        case OutcomeKind::Done: line = &kInf2074; break;
        case OutcomeKind::DoneWithWarnings: line = &kWrn2075; break;
        case OutcomeKind::Cancelled: line = &kWrn2076; break;
        case OutcomeKind::Failed: line = &kErr2077; break;
    }
    seams_.post.PostLogLine(LogLine(Fmt(*line, l, name)));
    // A non-empty summary is logged and shown as a warning for every kind, not just a stopped
    // write.
    if (outcome.summary.empty()) return;
    seams_.post.PostLogLine(LogLine(outcome.summary));
    // What a stopped write left behind is worth a box: the devices may now differ from the project.
    seams_.dialogs.Warning(outcome.summary);
}

}  // namespace qx::ui
