#pragma once
// The input dialog of one message text row: group, detector and the alarm texts, extended by the fault
// and disablement texts. Save and Copy close it only when group and detector are right.
#include <QDialog>
#include <array>

#include "model/language.h"
#include "model/records.h"
#include "seams/user_dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

namespace qx::ui {

class TextInputDialog : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Cancelled = 0, Saved = 1, Copied = 2 };

    TextInputDialog(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Maximum lengths and the third line by the text format.
    void SetFormat(int cTxtformat);
    // Fills the fields; empty fault and disablement texts show their defaults.
    void SetRecord(const TFatDataType& rec);
    // The fields as a record (the defaults still in; the caller drops them).
    TFatDataType Record() const;
    void SetExtended(bool extended);
    bool extended() const { return extended_; }
    void Relabel(Lang lang);

    QLineEdit* field(const char* objectName) const;

private:
    void Finish(Outcome outcome);
    void FollowAlarmText(int line);
    void ShowRows();
    bool eventFilter(QObject* watched, QEvent* e) override;

    UserDialogs& dialogs_;
    Lang lang_ = Lang::De;
    bool extended_ = false;
    bool isText3_ = false;
    bool freeText_ = false;
    QLineEdit *group_, *detector_;
    std::array<std::array<QLineEdit*, 3>, 3> texts_{};  // [kind][line]: alarm, fault, disablement
    std::array<QString, 2> openedAlarm_;                // alarm texts 2 and 3 as opened
    std::array<QLabel*, 3> kindLabels_{};
    std::array<QLabel*, 3> lineLabels_{};
    QLabel *groupLabel_, *detectorLabel_;
    QPushButton *save_, *copy_, *cancel_, *help_, *extend_;
};

}  // namespace qx::ui
