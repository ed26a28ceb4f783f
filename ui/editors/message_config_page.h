#pragma once
// TForm_DevMsg: the message configuration block of a device (message kinds, text source and format,
// display rules, processing options, level LED, buzzer, display format and group offset).
#include <QCheckBox>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/editor_page.h"
#include "editors/page_controls.h"

namespace qx::ui {

// Asks for a new text of `current`; nullopt when the user cancelled.
using TextEditor = std::function<std::optional<std::string>(const std::string& current)>;

// The display format dialog of the message texts (TForm_FmtGrp) on `format`; nullopt when cancelled.
std::optional<std::string> EditDisplayFormat(QWidget* parent, PageContext& ctx, const std::string& format);
// The parameter dialog (TForm_Config) on the group offset; nullopt when cancelled.
std::optional<std::string> EditGroupOffset(QWidget* parent, PageContext& ctx, const std::string& offset);

class MessageConfigPage : public EditorPage {
    Q_OBJECT
public:
    explicit MessageConfigPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

    // The dialogs behind the two buttons (texts in Windows-1252); tests put their own in.
    void SetEditors(TextEditor format, TextEditor offset);

private:
    void Build();
    void ShowBlock(const TMsgConfData& m);
    void Collect();
    void Refresh();
    void Mark();
    QCheckBox* Box(const char* name) const;

    RadioGroup* rg_PlugPlay = nullptr;
    RadioGroup* rg_MsgFormat = nullptr;
    RadioGroup* rg_Summer_St = nullptr;
    RadioGroup* rg_Summer_Ab = nullptr;
    std::vector<QCheckBox*> boxes_;  // as MsgConfigBoxes()
    QPushButton* btn_GrpFormat = nullptr;
    QPushButton* btn_Parameter = nullptr;
    PageTexts texts_;
    TextEditor formatEditor_, offsetEditor_;

    TMsgConfData confMsg_A, confMsg_B, confMsg_C, confMsg_Default;
    bool loading_ = false;
};

}  // namespace qx::ui
