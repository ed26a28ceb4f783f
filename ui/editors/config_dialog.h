#pragma once
// TForm_Config: the parameter dialog with the detector group offset.
#include <QDialog>
#include <QLineEdit>

#include "editors/page_controls.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

class ConfigDialog : public QDialog {
    Q_OBJECT
public:
    ConfigDialog(UserDialogs& dialogs, Lang lang, QWidget* parent = nullptr);

    void LoadOffset(const QString& offset);
    QString Offset() const;
    // OK only with a valid offset (the field's check runs first).
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The check when the field is left; false (after the message) when the value is refused.
    bool CheckField();

    UserDialogs& dialogs_;
    Lang lang_;
    QLineEdit* edt_Config_Offset = nullptr;
    QWidget* cancel_ = nullptr;
    bool checking_ = false;
    PageTexts texts_;
};

}  // namespace qx::ui
