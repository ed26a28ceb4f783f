#pragma once
// The ribbon's device commands as the window runs them: one job each on the link worker, started from
// the selected device, with only the device commands and the pages' editing off meanwhile; the outcome
// is applied to the project on the GUI thread. The window stays alive and the progress dialog's Cancel
// stays live the whole time.
#include <QObject>
#include <QPointer>
#include <functional>

#include "commands/device_command_jobs.h"
#include "shell/ribbon.h"

class QWidget;

namespace qx::ui {

class DeviceCommandHost : public QObject {
    Q_OBJECT
public:
    // What the window does around a command.
    struct Hooks {
        std::function<bool()> storeShownPage;  // false: the page refused its edits and nothing runs
        std::function<void(bool running)> lock;  // device commands and page editing off while one runs
        std::function<void(Cmd c, const CommandOutcome& outcome)> applied;  // after the project took it
    };
    using After = std::function<void(const CommandOutcome& outcome)>;

    DeviceCommandHost(ProjectDocument& doc, DeviceCommandJobs::Seams seams, Hooks hooks, QWidget* window);

    // False when nothing was started: a command runs already, the page refused its edits, or the user
    // kept a running recording. `after` runs on the GUI thread once the project took the outcome.
    bool Start(Cmd c, DeviceCommandJobs::Body body, After after = {});
    bool Running() const { return jobs_.Running(); }
    DeviceCommandJobs& jobs() { return jobs_; }
    const CommandOutcome& lastOutcome() const { return last_; }

signals:
    void finished(qx::ui::Cmd c, int kind);

private:
    // A trace or debug recording holds the port: the user decides whether it ends for the command.
    bool StopRecordingFirst(Cmd c);
    void Apply(Cmd c, const CommandOutcome& outcome, const ProjectDocument& work, int activeAtStart,
               const After& after);
    void Report(Cmd c, const CommandOutcome& outcome);

    ProjectDocument& doc_;
    DeviceCommandJobs::Seams seams_;
    DeviceCommandJobs jobs_;
    Hooks hooks_;
    QPointer<QWidget> window_;
    CommandOutcome last_;
};

}  // namespace qx::ui
