#pragma once
// The small dialogs of the ESPA page: rule (TFEditRegel), header (TFHeader), pager (TFEditPager) and
// group (TFGrpEdit). Texts in and out are record bytes.
#include <QDialog>
#include <array>
#include <string>

#include "model/espa_record.h"
#include "model/language.h"
#include "seams/user_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QGroupBox;

namespace qx::ui {

class EspaRuleDialog : public QDialog {
    Q_OBJECT
public:
    EspaRuleDialog(UserDialogs& dialogs, QWidget* parent = nullptr);
    // A new rule: only "alarms raised" ticked, empty group range, beep code 0, no replacement text.
    void Reset(const std::string& name);
    void SetRule(const std::string& name, const TRegelRec& rec);
    std::string Name() const;
    TRegelRec Rec() const;
    void Relabel(Lang lang);

    // Checks the fields; on a problem shows it, puts the focus on the field and stays open.
    void accept() override;

private:
    void ShowPreview();

    UserDialogs& dialogs_;
    Lang lang_ = Lang::De;
    QLabel *lbl_Regel_, *lbl_GrpStart_, *lbl_GrpEnde_, *lbl_BeepCode_, *lbl_NewText_, *lbl_Anzeige_;
    QLabel *lbl_Raised_, *lbl_Idle_;
    QGroupBox *gb_Rule_, *gb_Options_;
    QLineEdit *edt_Regel_, *edt_GrpStart_, *edt_GrpEnde_, *edt_BeepCode_, *edt_NewText_, *edt_Anzeige_;
    std::array<std::array<QCheckBox*, 2>, 6> events_{};
    QPushButton *btn_Save_, *btn_Cancel_;
};

class EspaHeaderDialog : public QDialog {
    Q_OBJECT
public:
    explicit EspaHeaderDialog(QWidget* parent = nullptr);
    void SetHeaders(const std::array<std::string, kEspaHeaderCount>& headers, bool keyword);
    std::array<std::string, kEspaHeaderCount> Headers() const;
    bool Keyword() const;
    int ExamplePosition() const;
    void Relabel(Lang lang);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowExample(int position);

    Lang lang_ = Lang::De;
    std::array<QLineEdit*, kEspaHeaderCount> edits_{};
    std::array<QLabel*, 4> rowLabels_{};
    QLabel *lbl_Raised_, *lbl_Idle_, *lbl_Bsp_;
    QCheckBox* cbx_KeyWord_;
    QLineEdit* edt_Bsp_;
    QSpinBox* ud_Bsp_;
    QPushButton *btn_Save_, *btn_Cancel_, *btn_Default_;
};

class EspaPagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit EspaPagerDialog(QWidget* parent = nullptr);
    void Set(const std::string& name, const std::string& number);
    std::string Name() const;
    std::string Number() const;
    void Relabel(Lang lang);

private:
    QLabel *lbl_pgName_, *lbl_pgNr_;
    QLineEdit *edt_pgName_, *edt_pgNr_;
    QPushButton *btn_Save_, *btn_Cancel_;
};

class EspaGroupDialog : public QDialog {
    Q_OBJECT
public:
    EspaGroupDialog(UserDialogs& dialogs, QWidget* parent = nullptr);
    void Set(const std::string& name);
    std::string Name() const;
    void Relabel(Lang lang);
    // An empty name is refused and the dialog stays open.
    void accept() override;

private:
    UserDialogs& dialogs_;
    Lang lang_ = Lang::De;
    QLabel* lbl_Grp_;
    QLineEdit* edt_Grp_;
    QPushButton *btn_Save_, *btn_Cancel_;
};

}  // namespace qx::ui
