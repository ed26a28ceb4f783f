#pragma once
// TForm_ReadMsg and TForm_ReadSysEvents: the pending messages or the system events of the target
// device as a table, read through the progress dialog and saved as CSV. One window class, two kinds.
//
// Open with DeviceLogWindow::Show(kind, seams, lang, parent): one window of each kind per parent.
#include <QDialog>
#include <memory>
#include <string>

#include "link/blocks/event_rows.h"
#include "model/language.h"

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qx {
class OperationRunner;
class UserDialogs;
struct LinkContext;
}  // namespace qx

namespace qx::ui {

class LogRowsModel;

class DeviceLogWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Messages, SysEvents };
    struct Seams {
        OperationRunner& runner;
        LinkContext& link;      // its TargetDevAdr is the device read
        UserDialogs& dialogs;
        std::string dataFolder;  // the save dialog starts in its "Daten" folder
        blocks::EventTextLookup eventTexts;  // the catalogue's texts of the event codes
    };

    DeviceLogWindow(Kind kind, Seams seams, Lang lang, QWidget* parent = nullptr);
    ~DeviceLogWindow() override;
    static DeviceLogWindow* Show(Kind kind, Seams seams, Lang lang, QWidget* parent);

    void Relabel(Lang lang);
    Kind kind() const { return kind_; }
    // What the buttons do. Read starts a job (queued behind a running device operation, which the
    // window then says); readFinished(ok) is false when the device did not end its list (the rows that
    // came stay, marked incomplete). SaveTo says a failed write.
    void Read();
    bool running() const { return running_; }
    bool SaveTo(const QString& path);
    // A header click: the same column again reverses the order (system events only).
    void SortBy(int column);

    QAbstractItemModel& model();
    QString countText() const;
    QString status() const;

signals:
    void readFinished(bool ok);

private:
    void AskAndSave();
    void ShowRead(bool ok);
    void SetRunning(bool running, bool waits);
    void ShowComplete(bool complete);

    Kind kind_;
    Seams seams_;
    Lang lang_;
    std::unique_ptr<LogRowsModel> rows_;
    int sortColumn_ = 0;
    bool sortAscending_ = true;
    bool complete_ = true;
    bool running_ = false;
    QTableView* table_;
    QLabel* countLabel_;
    QLineEdit* count_;
    QLabel* incomplete_;
    QLabel* status_;
    QPushButton* read_;
    QPushButton* save_;
    QPushButton* exit_;
};

}  // namespace qx::ui
