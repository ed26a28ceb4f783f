#pragma once
// Each device command as one job on the link worker: the project is copied in, the command runs on the
// copy with progress, questions and Cancel through the seams, and the front end gets a typed outcome and
// the copy as the command left it, on its own thread. The front end's thread never waits for the port.
#include <atomic>
#include <functional>

#include "commands/command_outcome.h"
#include "commands/device_commands.h"

namespace qx {

class DeviceCommandJobs {
public:
    struct Seams {
        OperationRunner& ops;
        LinkContext& link;
        UserDialogs& dialogs;  // safe to show from the worker (it waits for the answer)
        PostQueue& post;
    };
    using Body = std::function<bool(DeviceCommands&)>;
    // The outcome and the working copy; the copy is valid until the next command starts.
    using Apply = std::function<void(const CommandOutcome& outcome, const ProjectDocument& work)>;

    explicit DeviceCommandJobs(Seams seams);
    DeviceCommandJobs(const DeviceCommandJobs&) = delete;
    DeviceCommandJobs& operator=(const DeviceCommandJobs&) = delete;

    // Copies `doc` in and queues `body` on the worker (behind a port check, say); false when a command
    // is already under way.
    bool Start(const ProjectDocument& doc, Body body, Apply apply);
    // Start and wait, for front ends whose executor runs tasks inline; `doc` takes over the working copy.
    CommandOutcome Run(ProjectDocument& doc, Body body);
    bool Running() const { return running_; }
    // For plans and settings while no command runs.
    DeviceCommands& commands() { return commands_; }

private:
    // The seam's dialogs with every error and warning noted, and declined questions remembered.
    class NotingDialogs : public UserDialogs {
    public:
        NotingDialogs(UserDialogs& shown, OutcomeRecorder& recorder) : shown_(shown), recorder_(recorder) {}
        DialogAnswer Show(DialogKind kind, const std::string& text) override;

    private:
        UserDialogs& shown_;
        OutcomeRecorder& recorder_;
    };

    bool Execute(TransferEnv& env, const Body& body);

    Seams s_;
    OutcomeRecorder recorder_;
    NotingDialogs dialogs_;
    ProjectDocument work_;
    DeviceCommands commands_;
    std::atomic<bool> running_{false};
    std::atomic<TPortState> portState_{tPrtUnknown};  // as the last command left the port
};

}  // namespace qx
