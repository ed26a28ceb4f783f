#pragma once
// The message texts of one device as a table: group, detector, the texts of the current view and the
// duplicate mark. An empty list is shown as one blank row, which the first added row replaces.
#include <QAbstractTableModel>
#include <vector>

#include "model/language.h"
#include "model/message_text_rules.h"
#include "model/records.h"

namespace qx::ui {

class MessageTextsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        // Characters of the cell from this index on lie beyond what the text format allows (-1: none).
        OverflowFromRole = Qt::UserRole + 1,
        DuplicateRole,
        // The cell shows an own fault or disablement text rather than its default.
        OwnTextRole,
    };

    explicit MessageTextsModel(QObject* parent = nullptr);

    // Takes the rows, sorts them and marks duplicates.
    void Reset(std::vector<TFatDataType> rows, int cTxtformat);
    const std::vector<TFatDataType>& records() const { return rows_; }
    const TFatDataType& record(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    bool blank() const { return blank_; }

    int txtFormat() const { return txtFormat_; }
    bool isText3() const { return isText3_; }
    const TFatInputMask& mask() const { return FatInputMask(txtFormat_); }
    int duplicateColumn() const { return DuplicateColumn(isText3_); }
    int textLines() const { return isText3_ ? 3 : 2; }

    TGridView view() const { return view_; }
    void SetView(TGridView view);
    void SetLanguage(Lang lang);

    void Sort();
    int duplicateCount() const { return duplicates_; }
    // Adds a row or overwrites the row of the same key; the row's index afterwards.
    int Upsert(const TFatDataType& rec);
    // Overwrites one row where it stands (no sort), e.g. after an inline edit.
    void SetRecord(int row, const TFatDataType& rec);
    // Appends below the last row without sorting; its index.
    int Append(const TFatDataType& rec);
    void RemoveRows(std::vector<int> rows);
    // Texts 1 and 2 of the view's kind emptied in every row.
    void ReplaceOwnTexts(TGridView view);
    TextCounters counters() const { return counters_; }

    // The cell as shown, in Windows-1252.
    std::string CellBytes(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void MarkDuplicates();
    void AllChanged();

    std::vector<TFatDataType> rows_;
    std::vector<bool> duplicate_;
    int duplicates_ = 0;
    bool blank_ = true;
    int txtFormat_ = 0;
    bool isText3_ = false;
    TGridView view_ = gsAlarm;
    Lang lang_ = Lang::De;
    TextCounters counters_;
};

}  // namespace qx::ui
