#pragma once
// TFEspaComCfg: the ESPA line's port, speed, framing, hardware driver and the SIM PIN of a modem on it.
#include <QDialog>

#include "model/espa_record.h"
#include "model/language.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qx::ui {

class EspaPortDialog : public QDialog {
    Q_OBJECT
public:
    explicit EspaPortDialog(QWidget* parent = nullptr);

    // Shows the record's values; COM 0 may be chosen only on an ESPA module.
    void LoadEspaData(const TComPort& port, bool espaModule);
    // The chosen values into the record; a hardware interface the dialog could not change stays.
    void SaveEspaData(TComPort& port) const;
    void Relabel(Lang lang);

private:
    void FollowPort();
    QGroupBox* AddRadioGroup(const char* name, QButtonGroup*& group, int count);

    QGroupBox *rg_Port_, *rg_IfParameter_, *rg_BaudRate_, *rg_Databits_, *rg_StopBits_, *rg_Parity_;
    QButtonGroup *port_, *hw_, *baud_, *data_, *stop_, *parity_;
    QLabel* lbl_GsmPin_;
    QLineEdit* edt_GsmPin_;
    QPushButton *btn_Save_, *btn_Cancel_;
    bool isEspaModule_ = false;
    TComPort loaded_;
};

}  // namespace qx::ui
