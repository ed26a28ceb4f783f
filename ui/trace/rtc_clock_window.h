#pragma once
// TForm_RtcClock: the device clock beside the PC clock; reads it and sets it to the PC time. The
// transfers run on the link worker through the operation runner (address 0: the device on the cable).
//
// Open it with RtcClockWindow::Show(runner, dialogs, lang, parent): one window per parent, raised when open.
#include <QDialog>

#include "link/blocks/clock_value.h"
#include "model/language.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qx {
class OperationRunner;
class UserDialogs;
}  // namespace qx

namespace qx::ui {

class RtcClockWindow : public QDialog {
    Q_OBJECT
public:
    RtcClockWindow(OperationRunner& runner, UserDialogs& dialogs, Lang lang, QWidget* parent = nullptr);
    static RtcClockWindow* Show(OperationRunner& runner, UserDialogs& dialogs, Lang lang, QWidget* parent);

    void Relabel(Lang lang);
    // What the buttons do; false when the device did not answer.
    bool ReadClock();
    bool SetClock();

    QString deviceTime() const;
    QString pcTime() const;
    bool oldFormatShown() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ShowPcTime();
    void ShowFormat(blocks::typeDateFormat fmt);

    OperationRunner& runner_;
    UserDialogs& dialogs_;
    Lang lang_;
    bool read_ = false;
    QLabel* deviceLabel_;
    QLabel* pcLabel_;
    QLineEdit* device_;
    QLineEdit* pc_;
    QPushButton* readBtn_;
    QPushButton* setBtn_;
    QLabel* firmware_;
    QTimer* tick_;
};

}  // namespace qx::ui
