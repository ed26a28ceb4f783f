#pragma once
// TForm_Projekt: the project's information record (names, customer, notes, dates).
#include <QLineEdit>
#include <QPlainTextEdit>
#include <vector>

#include "common/editor_page.h"
#include "editors/page_controls.h"

namespace qx::ui {

class ProjectPage : public EditorPage {
    Q_OBJECT
public:
    explicit ProjectPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;
    // "Bearbeiten" of the tree's menu: the cursor at the end of the project name.
    void EditName();

private:
    TProjectRec Collect() const;

    std::vector<QLineEdit*> edits_;  // in the order of the field table
    QPlainTextEdit* Memo1 = nullptr;
    PageTexts texts_;
    TProjectRec confPrjData_A, confPrjData_C;
};

}  // namespace qx::ui
