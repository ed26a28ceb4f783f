#pragma once
// TForm_RedBus: the two channels of each VEXO bus device, fed by the debug monitor's bus reports.
// The trace window and the debug monitor switch its timer with their start and stop.
//
// Open with BusStatusView::Show(clock, lang, parent); Report() and SetTimerActive() on the GUI thread.
#include <QDialog>
#include <memory>

#include "model/language.h"
#include "trace/bus_status.h"

class QPushButton;
class QTableView;
class QTimer;

namespace qx::ui {

class BusStatusTable;

class BusStatusView : public QDialog {
    Q_OBJECT
public:
    BusStatusView(const Clock& clock, Lang lang, QWidget* parent = nullptr);
    ~BusStatusView() override;
    static BusStatusView* Show(const Clock& clock, Lang lang, QWidget* parent);
    // The open view of `parent`, if any.
    static BusStatusView* Find(QWidget* parent);

    void Relabel(Lang lang);
    // source 0: the device sent on the channel; 1: it was addressed on it.
    void Report(int deviceNr, int channel, int source);
    void SetTimerActive(bool on);
    // One tick of the silence check (the timer's, or a test's).
    void Tick();

    const BusStatusModel& status() const { return status_; }
    QTableView& table() { return *table_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    BusStatusModel status_;
    std::unique_ptr<BusStatusTable> rows_;
    QTableView* table_;
    QPushButton* close_;
    QTimer* timer_;
    bool active_ = false;
};

}  // namespace qx::ui
