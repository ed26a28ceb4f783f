#pragma once
// TForm_RtcClock: the device clock beside the PC clock; reads it and sets it to the PC time. The
// transfers run as jobs on the link worker (address 0: the device on the cable); the window stays live
// and a job queued behind another device operation says it waits.
//
// Open it with RtcClockWindow::Show(seams, lang, parent): one window per parent, raised when open.
#include <QDialog>

#include "link/blocks/clock_value.h"
#include "model/language.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qx {
class OperationRunner;
class PostQueue;
class UserDialogs;
}  // namespace qx

namespace qx::ui {

class RtcClockWindow : public QDialog {
    Q_OBJECT
public:
    struct Seams {
        OperationRunner& runner;
        UserDialogs& dialogs;
        PostQueue* log = nullptr;  // where a set clock is logged
    };
    RtcClockWindow(Seams seams, Lang lang, QWidget* parent = nullptr);
    static RtcClockWindow* Show(Seams seams, Lang lang, QWidget* parent);

    void Relabel(Lang lang);
    // What the buttons do: each starts one job; finished(ok) says how it ended.
    void ReadClock();
    void SetClock();
    bool running() const { return running_; }

    QString deviceTime() const;
    QString pcTime() const;
    QString status() const;
    bool oldFormatShown() const;

signals:
    void finished(bool ok);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Result;
    void Start(bool set);
    void Finish(bool set, const Result& r);
    void SetRunning(bool running, bool waits);
    void ShowStatus(const QString& text);
    void ShowPcTime();
    void ShowFormat(blocks::typeDateFormat fmt);

    Seams seams_;
    Lang lang_;
    bool read_ = false;
    bool running_ = false;
    QLabel* deviceLabel_;
    QLabel* pcLabel_;
    QLineEdit* device_;
    QLineEdit* pc_;
    QPushButton* readBtn_;
    QPushButton* setBtn_;
    QLabel* firmware_;
    QLabel* status_;
    QTimer* tick_;
};

}  // namespace qx::ui
