#include "commands/device_command_jobs.h"

#include <future>

namespace qx {

DialogAnswer DeviceCommandJobs::NotingDialogs::Show(DialogKind kind, const std::string& text) {
    recorder_.Note(kind, text);
    const DialogAnswer answer = shown_.Show(kind, text);
    const bool question = kind != DialogKind::Error && kind != DialogKind::Warning && kind != DialogKind::Information;
    if (question && (answer == DialogAnswer::No || answer == DialogAnswer::Cancel || answer == DialogAnswer::NoToAll))
        recorder_.NoteDeclined();
    return answer;
}

DeviceCommandJobs::DeviceCommandJobs(Seams seams)
    : s_(seams), dialogs_(s_.dialogs, recorder_), commands_(work_, {s_.ops, s_.link, dialogs_, s_.post, {}, &recorder_}) {}

bool DeviceCommandJobs::Execute(TransferEnv& env, const Body& body) {
    // Messages of the link and the transfers below the command count as the command's.
    env.link.errors().SetWitness([this](DialogKind kind, const std::string& text) { recorder_.Note(kind, text); });
    commands_.ClearSummary();
    bool ok = false;
    try {
        ok = body(commands_);
    } catch (const std::exception& e) {
        recorder_.Note(DialogKind::Error, e.what());
    }
    env.link.errors().SetWitness({});
    portState_ = env.link.actPortState();
    return ok;
}

bool DeviceCommandJobs::Start(const ProjectDocument& doc, Body body, Apply apply) {
    if (running_.exchange(true)) return false;
    work_.CopyFrom(doc);
    // The worker may be busy with a port check: the command waits its turn behind it.
    const bool posted = s_.ops.Submit<bool>(
        [this, body = std::move(body)](TransferEnv& env, Progress*) { return Execute(env, body); },
        [this, apply = std::move(apply)](bool ok) {
            CommandOutcome outcome = recorder_.Take(ok, s_.link.UserCancel());
            outcome.summary = commands_.summary();
            outcome.noDevice = !ok && portState_ != tPrtConnected;
            running_ = false;
            if (apply) apply(outcome, work_);
        },
        LinkWorker::WhenBusy::Queue);
    if (!posted) running_ = false;
    return posted;
}

CommandOutcome DeviceCommandJobs::Run(ProjectDocument& doc, Body body) {
    std::promise<CommandOutcome> result;
    auto future = result.get_future();
    const bool started = Start(doc, std::move(body), [&](const CommandOutcome& o, const ProjectDocument& work) {
        doc.CopyFrom(work);
        result.set_value(o);
    });
    if (!started) return {OutcomeKind::Failed, {}, {}, false, false};
    CommandOutcome outcome = future.get();
    // The result arrives before the worker is free again; the next command must find it free.
    s_.ops.Wait();
    return outcome;
}

}  // namespace qx
