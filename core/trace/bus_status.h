#pragma once
// Redundancy status of the VEXO bus: per device and channel whether traffic is seen, with
// a warning confirmed only by a second sign and an error after a silence limit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "seams/clock.h"

namespace qx {

enum class TLevel { stOK = 0, stWarning = 1, stError = 2, stPresent = 3, stUnknown = 4, stUnused = 5 };

struct TChRecord {
    TLevel Status = TLevel::stUnknown;
    TLevel StatusTmp = TLevel::stUnknown;
    bool NewStatus = false;
    std::int64_t TimeStamp = 0;  // ms of the clock
    std::string ErrText;
};

struct TStatRecord {
    TLevel Stat = TLevel::stUnused;
    TChRecord Ch1;
    TChRecord Ch2;
};

// One row of the status list as shown: symbols 0 OK, 1 warning, 2 error.
struct BusStatusRow {
    std::string caption;
    int symbol1 = 0;
    int symbol2 = 0;
    std::string description;
};

class BusStatusModel {
public:
    static constexpr int kDevices = 33;  // record n for device n, 1-based
    static constexpr int kTimerMs = 1000;

    explicit BusStatusModel(const Clock& clock) : clock_(clock) {}

    // Showing the view: every record unused, the list empty, the timer on.
    void Open();
    void Close() { timerOn_ = false; }
    void SetTimerActive(bool on) { timerOn_ = on; }
    bool TimerActive() const { return timerOn_; }

    // source 0: the device sent on the channel; source 1: it was addressed on it.
    void SetData(int deviceNr, int channel, int source);
    void RefreshRow(int n);
    // One tick of the 1000 ms timer.
    void OnTimer();

    int RowsInUse() const { return rowsInUse_; }
    // Silence after which a channel counts as dead.
    std::int64_t SilenceLimitMs() const { return static_cast<std::int64_t>(rowsInUse_) * 1000 + 2000; }
    const TStatRecord& Record(int deviceNr) const { return recs_.at(static_cast<std::size_t>(deviceNr)); }
    const std::vector<BusStatusRow>& Rows() const { return rows_; }

private:
    TChRecord& Ch(TStatRecord& r, int channel) { return channel == 1 ? r.Ch1 : r.Ch2; }
    void ShowChannel(TChRecord& ch, int channel, int& symbol);

    const Clock& clock_;
    std::array<TStatRecord, kDevices + 1> recs_{};
    int rowsInUse_ = 0;  // lives for the run, not reset by Open
    bool timerOn_ = false;
    std::vector<BusStatusRow> rows_;
};

}  // namespace qx
