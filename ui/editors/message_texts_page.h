#pragma once
// The message texts of a device: one row per group/detector with alarm, fault and disablement texts in
// three views, the input dialog for new and changed rows, inline editing of cells, duplicates and the
// live display preview.
#include <QPointer>
#include <vector>

#include "common/editor_page.h"
#include "editors/message_texts_model.h"

class QAction;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace qx::ui {

class TextFindBar;
class TextInputDialog;

class MessageTextsPage : public EditorPage {
    Q_OBJECT
public:
    explicit MessageTextsPage(PageContext& ctx, QWidget* parent = nullptr);

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;
    void SetEditMode(bool editing, bool moveTexts) override;
    void SetPreviewFeed(bool feedPreview) override;
    int PreviewRows() const override;

    // Shows `list` in the format of `msgConfig`; nothing counts as edited afterwards.
    void LoadMsgListData(const std::vector<TFatDataType>& list, const TMsgConfData& msgConfig);
    // Stores the rows into the device when anything was edited; whether it stored. `refused` tells
    // that a pending cell did not pass its check.
    bool saveFatMeldungen(bool* refused = nullptr);

    // The counters the main window shows on TextCounts.
    TextCounters Counters() const { return model_->counters(); }
    TGridView View() const { return model_->view(); }
    bool edited() const { return FBearbeitet_; }

    void SetView(TGridView view);
    void NewText();
    void EditText();
    void DeleteTexts();
    void ReplaceOwnTexts();

    MessageTextsModel& model() { return *model_; }
    QTableView* grid() const { return grid_; }
    QLineEdit* cellEditor() const { return cell_; }
    TextInputDialog* inputDialog() const { return input_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildGrid();
    void SetColumns();
    void RunInput(TFatDataType rec);
    void Edited();
    void SelectRow(int row);
    void CurrentChanged(const QModelIndex& now, const QModelIndex& before);
    void PlaceEditor(QModelIndex at);  // by value: callers pass editing_, which it resets
    void RepositionEditor();
    bool CommitCell();
    bool CellKey(QKeyEvent* key);
    void MoveTo(int row, int column);
    void MoveNext();
    void PreviewRow(int row);
    void PreviewTyping();
    void PreviewCursor();
    // Texts 1-3 edited as one line.
    bool Joined(int column) const { return FT1T2Edit_ && column >= 2 && column < model_->duplicateColumn(); }
    void UpdateClearButton();

    MessageTextsModel* model_;
    QTabBar* tabs_;
    QTableView* grid_;
    QLineEdit* cell_;
    QPushButton* clear_;
    QAction *actNew_, *actEdit_, *actDel_;
    TextInputDialog* input_;
    TextFindBar* find_;

    QModelIndex editing_;  // the cell under cell_, when shown
    bool moving_ = false;  // a move back after a refused commit
    bool FBearbeitet_ = false;
    bool enableEditMode_ = false;
    bool FT1T2Edit_ = false;
    bool FPreView_ = false;
    std::uint8_t cAppSys1_ = 0;
};

}  // namespace qx::ui
