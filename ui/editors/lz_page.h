#pragma once
// TForm_LZ: which message kind each of the 256 LZ code numbers of the panel means.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "common/editor_page.h"
#include "editors/page_controls.h"

namespace qx::ui {

class LzPage : public EditorPage {
    Q_OBJECT
public:
    explicit LzPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

private:
    void SelectRow(int row);
    void Assign(int kind);
    void SetStandard();
    void ShowRows();
    void NoteChange();

    QTableWidget* vle_LZ = nullptr;
    QComboBox* cbx_LZ = nullptr;
    QLabel* lbl_EdtLz = nullptr;
    QLabel* lbl_StandardLz = nullptr;
    QPushButton* btn_Standard = nullptr;
    PageTexts texts_;
    TLzArray LZ_Default{}, lzArr_A{}, lzArr_B{}, lzArr_C{};
    int SelectedRow = 0;
    Lang shown_ = Lang::De;  // the language of the last Relabel
};

}  // namespace qx::ui
