/*
 * Tracks a status for each bus device and channel: SetData raises it from bus reports, and OnTimer
 * turns it to error after a silence. NewStatus marks a channel whose row still needs redrawing,
 * and RefreshRow clears it through ShowChannel. Row n-1 shows device n. rowsInUse_ only grows, so
 * the silence limit lengthens as higher device numbers appear.
 */
#include "trace/bus_status.h"

namespace qx {

void BusStatusModel::Open() {
    for (auto& r : recs_) {
        r.Stat = TLevel::stUnused;
        for (TChRecord* ch : {&r.Ch1, &r.Ch2}) {
            ch->Status = ch->StatusTmp = TLevel::stUnknown;
            ch->ErrText.clear();
            ch->NewStatus = false;
        }
    }
    rows_.clear();
    timerOn_ = true;
}

void BusStatusModel::SetData(int deviceNr, int channel, int source) {
    // Device 0 has no row; higher numbers cannot come from the bus.
    if (deviceNr < 1 || deviceNr > kDevices - 1 || (channel != 1 && channel != 2)) return;
    const std::int64_t now = clock_.NowMs();
    // Devices skipped below a new highest number get present records with fresh time stamps, so
    // they only turn to error after a full silence. For example, with rowsInUse_ 2, device 5 fills
    // records 3 to 5.
    for (int n = rowsInUse_ + 1; n <= deviceNr; ++n) {
        recs_[n].Stat = TLevel::stPresent;
        for (TChRecord* ch : {&recs_[n].Ch1, &recs_[n].Ch2}) {
            ch->Status = TLevel::stUnknown;
            ch->TimeStamp = now;
            ch->NewStatus = true;
        }
    }
    if (deviceNr > rowsInUse_) rowsInUse_ = deviceNr;

    TStatRecord& rec = recs_[deviceNr];
    rec.Stat = TLevel::stPresent;
    TChRecord& ch = Ch(rec, channel);
    // A device heard sending is OK at once, while being addressed only sets a tentative warning.
    if (source == 0) {
        if (ch.Status != TLevel::stOK) ch.NewStatus = true;
        ch.Status = ch.StatusTmp = TLevel::stOK;
    } else if (ch.StatusTmp == TLevel::stWarning) {
        // second time addressed without an answer in between: confirmed
        if (ch.Status != TLevel::stWarning) ch.NewStatus = true;
        ch.Status = TLevel::stWarning;
    } else {
        ch.StatusTmp = TLevel::stWarning;
    }
    ch.TimeStamp = now;
    RefreshRow(deviceNr);
}

void BusStatusModel::ShowChannel(TChRecord& ch, int channel, int& symbol) {
    ch.NewStatus = false;
    const std::string chName = channel == 1 ? "CH 1 " : "CH 2 ";
    switch (ch.Status) {
        case TLevel::stOK:
            symbol = 0;
            ch.ErrText.clear();
            break;
        case TLevel::stWarning:
            symbol = 1;
            ch.ErrText = chName + "antwortet nicht ";
            break;
        case TLevel::stError:
            symbol = 2;
            ch.ErrText = chName + "tot ";
            break;
        default: break;
    }
}

void BusStatusModel::RefreshRow(int n) {
    while (static_cast<int>(rows_.size()) < rowsInUse_)
        rows_.push_back({std::to_string(rows_.size() + 1), 0, 0, {}});
    if (n < 1 || n > rowsInUse_) return;
    TStatRecord& rec = recs_[n];
    BusStatusRow& row = rows_[n - 1];
    bool changed = false;
    if (rec.Ch1.NewStatus) {
        ShowChannel(rec.Ch1, 1, row.symbol1);
        changed = true;
    }
    if (rec.Ch2.NewStatus) {
        ShowChannel(rec.Ch2, 2, row.symbol2);
        changed = true;
    }
    if (changed) row.description = rec.Ch1.ErrText + rec.Ch2.ErrText;
}

void BusStatusModel::OnTimer() {
    if (!timerOn_) return;
    const std::int64_t now = clock_.NowMs();
    const std::int64_t limit = SilenceLimitMs();
    for (int n = 1; n <= rowsInUse_; ++n) {
        bool marked = false;
        for (TChRecord* ch : {&recs_[n].Ch1, &recs_[n].Ch2}) {
            // With 3 rows the limit is 5000 ms, so a channel last stamped at 1000 turns to error
            // at the first tick after 6000.
            if (now - ch->TimeStamp <= limit) continue;
            if (ch->Status != TLevel::stError) ch->NewStatus = true;
            ch->Status = TLevel::stError;
            marked = true;
        }
        if (marked) RefreshRow(n);
    }
}

}  // namespace qx
