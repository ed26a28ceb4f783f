#pragma once
// The import source dialog (`TForm_ImportQuelle`): which kind of file the texts come from. Created
// once and reused, so the choice is kept from one import to the next.
#include <QDialog>

#include "model/language.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

namespace qx::ui {

class TForm_ImportQuelle : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ImportQuelle(QWidget* parent = nullptr);
    void Relabel(Lang lang);

    // The checked item's 0-based position, taken when the dialog shows and on "&weiter".
    std::int32_t SourceIdx = 0;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QGroupBox* box_ = nullptr;
    QButtonGroup* rg_Quelle_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace qx::ui
