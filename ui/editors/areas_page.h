/*
 * Declares the page for a device's display areas: a list of kBereichCount checkable rows with
 * start and end address fields, plus the snapshot arrays that Load and Store compare.
 */
#pragma once
// TForm_Bereich: the 24 display areas of a device (active flag, first and last group).
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "common/editor_page.h"
#include "editors/page_controls.h"

namespace qx::ui {

class AreasPage : public EditorPage {
    Q_OBJECT
public:
    explicit AreasPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

private:
    void LoadBereichArr(const TBereichArr& areas);
    TBereichArr Collect() const;
    void SelectItem(QTreeWidgetItem* item);
    void EditField(int column, const QString& text);

    QTreeWidget* lv_Bereich = nullptr;
    QLineEdit* edt_Range_Start = nullptr;
    QLineEdit* edt_Range_End = nullptr;
    QPushButton* btn_Save = nullptr;
    PageTexts texts_;
    // A holds the array as last loaded or saved, and C receives the collected edits in Store.
    TBereichArr BereichArr_A{}, BereichArr_B{}, BereichArr_C{};
    // The row the fields write into; it is null while nothing is selected.
    QTreeWidgetItem* CurrentItem = nullptr;
};

}  // namespace qx::ui
