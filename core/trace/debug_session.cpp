/*
 * Runs one debug session as a link worker job. It builds a DebugStream wired to the link and the
 * bus status and sends the start command. It then pumps received bytes and idle polls through the
 * stream until stopped or out of time, and finally stops the device and adds the end line. After
 * each step the counters are copied to atomics, so a window can read them while the job runs.
 */
#include "trace/debug_session.h"

#include "trace/tick_timer.h"

namespace qx {

DebugSession::DebugSession(DebugSettings settings, LineFn onLine)
    : settings_(std::move(settings)), onLine_(std::move(onLine)), maxSpeedNow_(settings_.boxes.Speed) {}

LinkWorker::Job DebugSession::Job() {
    return [this](TransferEnv& env, std::stop_token stop) { Run(env, stop); };
}

void DebugSession::AddLine(const std::string& line) {
    lines_.push_back(line);
    if (onLine_) onLine_(line);
}

void DebugSession::Run(TransferEnv& env, const std::stop_token& stop) {
    // emplace builds a fresh status model on each run, bound to this run's clock.
    BusStatusModel& status = status_.emplace(env.clock);
    if (settings_.boxes.Vexo_Data) status.Open();
    DeviceLink& link = env.link;
    DebugStream::Events ev;
    ev.addLine = [this](const std::string& l) { AddLine(l); };
    ev.fallbackTo19200 = [&link] { link.SetBaudRate(19200); };
    ev.sendOldStart = [&link](std::uint8_t para) { link.DebugStartOld(false, para); };
    DebugStream ds(env.clock, env.dialogs, env.ctx.lang, ev);
    ds.boxes = settings_.boxes;
    ds.status = &status;
    const auto publish = [this, &ds] {
        countedNow_ = ds.MsgCount();
        maxSpeedNow_ = ds.boxes.Speed;
    };

    ds.Start();
    link.DebugStart(ds.boxes.Speed, BuildDebugOptions(OptionBytesOf(ds.boxes)));
    // An unanswered start still goes on: the timeout decides about the older start command.
    if (!link.Port().IsOpen()) return;
    TickTimer statusTimer(env.clock, BusStatusModel::kTimerMs);
    statusTimer.SetEnabled(true);
    StreamPump pump;
    pump.onBytes = [&](std::string_view b) {
        ds.OnReceive(b);
        publish();
    };
    pump.onIdle = [&] {
        ds.Poll();
        publish();
        // The bus status ticks only while its timer flag is on, which Open and DebugStream::Start
        // set and DebugStream::Stop clears.
        if (status.TimerActive()) statusTimer.Poll([&status] { status.OnTimer(); });
    };
    pump.stop = StreamStopOf(stop, settings_.alsoStop);
    pump.durationMs = settings_.durationMs;
    end_ = PumpStream(link.Port(), env.clock, pump);

    ds.Stop();
    msgCount_ = ds.MsgCount();
    publish();
    const std::string endLine = ds.EndLine();
    link.DebugStop();
    AddLine(endLine);
}

}  // namespace qx
