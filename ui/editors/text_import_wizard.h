#pragma once
// The text import wizard (`TForm_TextImport`): reads the chosen file into a preview with the options
// of its kind; "&Importieren" accepts the previewed rows. Created once and reused, so the options
// keep their values between imports.
#include <QDialog>

#include "model/language.h"
#include "model/text_import.h"
#include "seams/user_dialogs.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qx::ui {

class ImportPreviewModel;

class TForm_TextImport : public QDialog {
    Q_OBJECT
public:
    TForm_TextImport(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TForm_TextImport() override;
    void Relabel(Lang lang);
    // The kind of file; set with FName before the wizard is shown.
    void SetSource(ImportSource kind) { source_ = kind; }
    // The texts the device holds: the preview reads the file no further.
    void SetMaxRows(std::size_t rows) { maxRows_ = rows; }

    // Empties the preview and fills it by the reader of the source kind; enables "&Importieren".
    void LoadPreview();
    const ImportRows& PreviewRows() const;

    QString FName;
    char delimiter = ',';
    std::int32_t FirstRow = 1;
    TTextMode TextMode = EsserT1;
    TDataSelection DataSelection = S_Normal;
    bool Esser_SteuerLinien = false;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QWidget* BuildOptions();
    void TakeOptions();
    void ShowCount();

    UserDialogs& dialogs_;
    Lang lang_ = Lang::De;
    ImportSource source_ = ImportSource::Tabcon;
    std::size_t maxRows_ = kMaxImportRows;
    ImportPreviewModel* model_ = nullptr;
    QTableView* lv_Preview_ = nullptr;
    QLabel* lbl_Anzahl_ = nullptr;
    QPushButton* btn_PreView_ = nullptr;
    QPushButton* btn_Cancel_ = nullptr;
    QPushButton* btn_Ok_ = nullptr;
    QWidget* pnl_Option_ = nullptr;
    QWidget* pnl_Esser_ = nullptr;
    QWidget* pnl_Selection_ = nullptr;
    QLabel* esserIntro_ = nullptr;
    QGroupBox* esserModeBox_ = nullptr;
    QButtonGroup* rg_EsserMode_ = nullptr;
    QCheckBox* cb_Steuerlinien_ = nullptr;
    QGroupBox* selectionBox_ = nullptr;
    QButtonGroup* rg_Selection_ = nullptr;
    QGroupBox* separatorBox_ = nullptr;
    QButtonGroup* rg_Seperator_ = nullptr;
    QLabel* startRowLabel_ = nullptr;
    QSpinBox* edt_StartRow_ = nullptr;
};

}  // namespace qx::ui
