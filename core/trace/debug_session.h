#pragma once
// A live debug session: the device's debug output of the chosen areas, stamped line by line, with
// the VEXO bus status fed from the bus reports. The whole session is one job on the link worker;
// its lines reach the front end through a callback and are kept for saving afterwards.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/link_worker.h"
#include "trace/bus_status.h"
#include "trace/debug_stream.h"
#include "trace/trace_recording.h"
#include "trace/trace_session.h"

namespace qx {

struct DebugSettings {
    DebugCheckBoxes boxes;
    std::int64_t durationMs = 0;     // 0: until stopped
    std::function<bool()> alsoStop;  // besides the job's stop token (the console's Ctrl-C)
};

class DebugSession {
public:
    // Called on the link worker's thread with each line (UTF-8), the end line included.
    using LineFn = std::function<void(const std::string& utf8Line)>;

    DebugSession(DebugSettings settings, LineFn onLine);

    // The session as one link worker job; the session must outlive it. The job's stop token ends
    // the stream (a window's Stop button: `LinkWorker::RequestStop`). Questions (the older start
    // command) go to the worker's dialogs.
    LinkWorker::Job Job();

    // After the job: how the stream ended; empty when it never started.
    std::optional<StreamEnd> End() const { return end_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // Lines the device sent (without the end line).
    int MsgCount() const { return msgCount_; }
    // While the job runs, for a window: the lines counted so far (device lines and receive timeouts,
    // not the program's own notes), and whether the line still runs at maximum speed.
    int CountedNow() const { return countedNow_; }
    bool MaxSpeedNow() const { return maxSpeedNow_; }
    // The bus status of the communication window; null before the job ran. The job writes it while it
    // runs, so like the rest here it is read once the job has ended.
    const BusStatusModel* Status() const { return status_ ? &*status_ : nullptr; }

private:
    void Run(TransferEnv& env, const std::stop_token& stop);
    void AddLine(const std::string& line);

    DebugSettings settings_;
    LineFn onLine_;
    std::vector<std::string> lines_;
    std::optional<BusStatusModel> status_;
    int msgCount_ = 0;
    std::atomic<int> countedNow_{0};
    std::atomic<bool> maxSpeedNow_{false};
    std::optional<StreamEnd> end_;
};

}  // namespace qx
